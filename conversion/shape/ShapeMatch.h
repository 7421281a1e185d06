#pragma once
// Choosing each cell's character by where its ink lies, not only by how much: every candidate
// glyph, as the text font draws it in its 7 x 14 cell, is compared with the cell's pixels, and
// the one whose strokes and tone come nearest is taken.
//
// A cell's score for a glyph weighs two things: structure, the agreement of the cell's light
// and dark pattern with the glyph's strokes (both less their means, measured as a reader sees
// them, at three scales of detail, see ShapeWeights::Scales), and tone, the glyph's mean
// ink against the cell's darkness mapped into what the glyphs can show. For tone the picture's
// levels are stretched (its darkest and lightest cells span the full scale), cell tones are
// sharpened a little against their neighbours, and what a glyph's tone misses is carried on to
// the cells right of and below it, so that areas keep their tone. A picture most of whose cells
// share one tone has its middle tones lightened, so that its few strokes stand out.
//
// Structure, the costly part, needs only the cell itself, so it is scored as each line of cells
// arrives, while the picture is still being decoded: a cell keeps its product with every
// glyph's strokes, two bytes each (a cell of no pattern keeps none), summed exactly in 16-bit
// integers (see ShapeProducts.h) so that every processor chooses alike. Once the picture's levels
// are known, each cell's tone and those products pick its glyph in one pass over the glyphs.
//
// Lines are scored on a second thread while the caller goes on decoding; when that thread falls
// behind, the caller scores the next line itself rather than wait, so both cores stay busy.

#include "MappedSlab.h"
#include "ShapeProducts.h"
#include "TextGrid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One character the matching may choose, with its ink in its cell row by row: 0 paper .. 255
/// full ink, as the font record keeps it.
struct ShapeCandidate {
    uint8_t Code = ' ';
    std::array<uint8_t, static_cast<size_t>(CellWidth* CellHeight)> Ink{};
};

/// The weights of the method, apart so that tests can pin a single cell's choice and a bench
/// can try others.
struct ShapeWeights {
    float Structure = 3.0f;  // the cell's pattern against a glyph's strokes
    float Tone = 6.0f;       // the cell's mapped darkness against a glyph's mean ink, per pixel
    float Diffusion = 0.25f; // the share of a cell's missed tone carried to its neighbours
    float Sharpen = 1.5f;    // how far a cell's tone is pushed from its neighbours' blur
    bool Stretch = true;     // map the picture's darkest and lightest cells to the full scale
    // How much steeper the tone curve grows, lightening middle tones, for each unit by which
    // the middle half of the cells' darkness spans less than a quarter of the scale.
    float Lighten = 8.0f;
    // How much a pattern counts at each scale of detail: what a blur of 1 pixel takes away,
    // what a further blur of 2 pixels takes away, and the rest. The finest detail counts least:
    // a stroke one pixel off its place still reads as the same stroke; the rest, much of it
    // the cell's tone, is weighed by Tone as well.
    std::array<float, 3> Scales{{0.2f, 0.5f, 0.5f}};
};

class ShapeMatcher {
public:
    /// `lightInk`: the text is light on dark, so ink shows light rather than dark. Takes 1
    /// to 256 candidates.
    ShapeMatcher(const std::vector<ShapeCandidate>& candidates, bool lightInk,
                 const ShapeWeights& weights = {});

    /// The best candidate for one cell on its own, its ink `darkness` (CellWidth * CellHeight
    /// values, 0 paper .. 1 full ink, row by row) wanting a mean glyph ink of `tone`: the
    /// structure scored and kept as for a picture, open for tests.
    uint8_t Choose(const float* darkness, float tone) const;

    /// The most ink any candidate has: the tone of a full-ink cell.
    float DarkestTone() const { return FDarkest; }

private:
    friend class ShapeLines;
    // The products of two cells' darkness, `first` and `second` (laid out by LinePairs, pairs
    // of rows `stride` apart), with the candidates' strokes, as kept: Slots() steps of FStep
    // each.
    void Products(const int16_t* first, const int16_t* second, size_t stride, int16_t* firstKept,
                  int16_t* secondKept) const;
    // The candidate whose score is least for a cell of kept products `kept` wanting `tone`.
    uint8_t Best(const int16_t* kept, float tone) const;
    size_t Slots() const;

    ShapeWeights FWeights;
    bool FLightInk;
    int FCount = 0;  // candidates, by increasing mean ink
    int FBlocks = 0; // blocks of BlockSize candidates, the last padded
    std::vector<uint8_t> FCodes;
    std::vector<int16_t> FStrokes; // ink less its mean, as seen, laid out for the kernel
    int FShift = 0;                // of the kernel's sums to kept products
    ProductKernel FKernel = ProductKernel::Plain;
    std::vector<float> FMeans;   // mean ink, 0..1
    std::vector<float> FOffsets; // of each glyph's score line: |strokes|^2 + W mean^2, padding
                                 // above every other
    std::vector<float> FSlopes;  // and its slope in the tone wanted, 2 W mean
    std::vector<int16_t> FFlat;  // the kept products of a cell without a pattern: none
    float FStep = 1.0f;          // the product of one step of a kept product
    float FDarkest = 0.0f;
    float FLow = 0.0f, FHigh = 0.0f; // the tones a cell may want, what is carried included
};

/// The lines of a picture matched as they come: each line's structure is scored as it is
/// added, in any order of lines, each line once; Finish chooses the characters once all are
/// there.
class ShapeLines {
public:
    ShapeLines(const ShapeMatcher& matcher, int columns, int lines);
    ~ShapeLines();
    ShapeLines(const ShapeLines&) = delete;
    ShapeLines& operator=(const ShapeLines&) = delete;

    /// Line `index` (0 the top) from its CellHeight rows of greys (0 black .. 255 white),
    /// `stride` bytes apart, each of at least columns * CellWidth greys. The greys are copied:
    /// the caller may reuse them at once.
    void AddLine(int index, const uint8_t* greys, size_t stride);
    /// The same from CellHeight rows anywhere, top row first.
    void AddLine(int index, const uint8_t* const* rows);

    /// The lines of text, one character per cell; a line never added takes the first
    /// candidate throughout.
    std::vector<std::string> Finish();

private:
    class Scorer;
    // What one thread scores with: its scratch, and the chunks its cells' products are kept in.
    struct Workspace {
        // For lines of `columns` cells, of `cells` in all.
        Workspace(const ShapeMatcher& matcher, int columns, size_t cells);
        // Room for one more cell's products: Chunks.back() + Used.
        int16_t* Room();
        std::vector<int16_t> Pairs;    // a line's darkness, as the kernel takes it
        std::vector<uint32_t> Sums;    // and each column's sum of greys
        std::vector<uint32_t> Squares; // and of their squares
        std::vector<int16_t> Spare;    // where a lone cell's twin goes
        std::vector<std::unique_ptr<MappedSlab>> Chunks;
        size_t Used = 0;
        const size_t Slots;
        const size_t Chunk; // products a chunk holds: no more than the picture's cells need
    };
    // Scores one line into its cells with `work`; safe beside other lines on other workspaces.
    void ScoreLine(int index, const uint8_t* greys, size_t stride, Workspace& work);
    void ScoreLine(int index, const uint8_t* const* rows, Workspace& work);

    const ShapeMatcher& FMatcher;
    const int FColumns, FLines;
    std::vector<uint8_t> FMeans;       // each cell's mean grey
    std::vector<const int16_t*> FKept; // each cell's kept products, none for a line not added
    Workspace FWork;                   // the caller's
    std::unique_ptr<Scorer> FScorer;   // the second thread, if it could start
};
