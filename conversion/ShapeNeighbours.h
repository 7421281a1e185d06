#pragma once
// What a cell's glyph does beside its neighbours. A reader does not see cells apart: a stroke
// at a cell's edge runs on into the next cell's strokes, ink crowded on both sides of a border
// reads as a blot there, and a cell beside a dark one reads against that darkness. So once
// every cell has a glyph, each is chosen again knowing its neighbours' glyphs: the cost of a
// glyph is what its ink, blurred as the eye blurs it at several scales, adds to the blurred
// difference between the neighbours' ink and the tone their picture asks.
//
// For two glyphs side by side that cost is a fixed number for each pair and each place of the
// neighbour, worked out once for all candidates; a neighbour's picture counts by its wanted
// tone, a fixed number for each glyph and place times that tone. Choosing again is then a sum
// of table rows per cell, with no pass over its pixels.

#include "TextGrid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

/// The places of the neighbours that count, in cells: two each side along a line, one above
/// and one below.
struct NeighbourPlace {
    int Across, Down;
};
constexpr int NeighbourReach = 2;
constexpr int NeighbourCount = (2 * NeighbourReach + 1) * 3 - 1;
const std::array<NeighbourPlace, NeighbourCount>& NeighbourPlaces();

/// How much each scale of detail counts between neighbours, and in all.
struct NeighbourWeights {
    float Weight = 0.1f;
    // The bands of detail between blurs of 1, 2, 4 and 8 pixels (each blur taken of the last).
    std::array<float, 4> Bands{{0.02f, 0.05f, 1.0f, 1.0f}};
};

/// The tables, for `slots` candidates (the real ones first, by the order of `inks`, 0 paper
/// .. 1 full ink, CellWidth * CellHeight values each row by row).
class NeighbourTables {
public:
    NeighbourTables() = default;
    NeighbourTables(
        const std::vector<std::array<float, static_cast<size_t>(CellWidth* CellHeight)>>& inks,
        size_t slots, const NeighbourWeights& weights);

    bool Empty() const { return FPairs.empty(); }
    /// The cost to every candidate (slots values) of candidate `neighbour` at place `place`.
    const float* Pair(int place, int neighbour) const {
        return FPairs.data() +
               (static_cast<size_t>(place) * FSlots + static_cast<size_t>(neighbour)) * FSlots;
    }
    /// The cost to every candidate of a unit of wanted tone at place `place`.
    const float* Lead(int place) const {
        return FLeads.data() + static_cast<size_t>(place) * FSlots;
    }

    /// A candidate's own ink seen with itself, and its cost against a unit of its own
    /// cell's wanted tone.
    const float* Self() const { return FSelf.data(); }
    const float* SelfLead() const { return FSelfLead.data(); }

private:
    size_t FSlots = 0;
    std::vector<float> FSelf, FSelfLead;
    std::vector<float> FPairs; // by place, then neighbour, then candidate
    std::vector<float> FLeads; // by place, then candidate
};

/// Adds to `scores` (slots values) the rows of `count` neighbours: `pairs[n]` less `tones[n]`
/// times `leads[n]`.
void AddNeighbours(const float* const* pairs, const float* const* leads, const float* tones,
                   int count, int slots, float* scores);
