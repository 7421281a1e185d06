#pragma once
// Choosing each cell's character by where its ink lies, not only by how much: every candidate
// glyph, as the text font draws it in its 7 x 14 cell, is compared with the cell's pixels, and
// the one whose strokes and tone come nearest is taken.
//
// A cell's score for a glyph weighs two things: structure, the agreement of the cell's light
// and dark pattern with the glyph's strokes (both less their means), and tone, the glyph's mean
// ink against the cell's darkness mapped into what the glyphs can show. The picture's levels
// are stretched first (its darkest and lightest cells span the full scale), cell tones are
// sharpened a little against their neighbours, and what a glyph's tone misses is carried on to
// the cells right of and below it, so that areas keep their tone.

#include "BitmapToText.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// One character the matching may choose, with its ink in its cell row by row: 0 paper .. 255
/// full ink, as the font record keeps it.
struct ShapeCandidate {
    uint8_t Code = ' ';
    std::array<uint8_t, static_cast<size_t>(CellWidth* CellHeight)> Ink{};
};

/// A picture's greys (0 black .. 255 white), row by row, kept until its last row so that the
/// matching knows the whole picture's levels.
struct ShapeCells {
    int Columns = 0; // cells across; each row holds Columns * CellWidth greys
    int Lines = 0;   // lines of cells; Greys holds Lines * CellHeight rows
    std::vector<uint8_t> Greys;
};

/// The weights of the method, apart so that tests can pin a single cell's choice and a bench
/// can try others.
struct ShapeWeights {
    float Structure = 3.0f; // the cell's pattern against a glyph's strokes
    float Tone = 10.0f;     // the cell's mapped darkness against a glyph's mean ink, per pixel
    float Diffusion = 0.5f; // the share of a cell's missed tone carried to its neighbours
    float Sharpen = 1.0f;   // how far a cell's tone is pushed from its neighbours' blur
    bool Stretch = true;    // map the picture's darkest and lightest cells to the full scale
};

class TShapeMatcher {
public:
    /// `lightInk`: the text is light on dark, so ink shows light rather than dark. Needs at
    /// least one candidate.
    TShapeMatcher(const std::vector<ShapeCandidate>& candidates, bool lightInk,
                  const ShapeWeights& weights = {});

    /// The lines of text of the cells, one character per cell.
    std::vector<std::string> Match(const ShapeCells& cells) const;

    /// The best candidate for one cell on its own, its ink `darkness` (CellWidth * CellHeight
    /// values, 0 paper .. 1 full ink, row by row) wanting a mean glyph ink of `tone`; the
    /// matching's kernel, open for tests.
    uint8_t Choose(const float* darkness, float tone) const;

    /// The most ink any candidate has: the tone of a full-ink cell.
    float DarkestTone() const { return FDarkest; }

private:
    int Best(const float* darkness, float tone) const;

    ShapeWeights FWeights;
    bool FLightInk;
    int FCount = 0;  // candidates
    int FBlocks = 0; // blocks of BlockSize candidates, the last padded
    std::vector<uint8_t> FCodes;
    std::vector<float> FStrokes; // by block, then pixel, then candidate: ink less its mean
    std::vector<float> FEnergy;  // sum of squares of the strokes; padding is never chosen
    std::vector<float> FMeans;   // mean ink, 0..1
    float FDarkest = 0.0f;
};
