#pragma once
// The shape matching's choice for one cell written out plainly, in double precision, pixel by
// pixel, its measure of patterns an explicit matrix built with direct two-dimensional blurs:
// what the blocked, vectorised kernel and its separable blurs must agree with.

#include "ShapeMatch.h"

#include <vector>

/// The candidate whose score (see ShapeMatcher::Best) is least for the cell's `darkness`
/// (CellWidth * CellHeight values, 0..1) and wanted `tone`; the first of equal scores. Also
/// gives each candidate's score.
uint8_t ReferenceShapeChoice(const std::vector<ShapeCandidate>& candidates,
                             const ShapeWeights& weights, const float* darkness, float tone,
                             std::vector<double>* scores = nullptr);
