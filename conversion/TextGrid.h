#pragma once
// The grid of cells a picture gives when it is asked for in columns or lines, or cell for cell:
// a text asked for in columns always has a line, and a picture too small for one cell is said
// to be. The one place that says what a size asked for means.

#include <cstdint>
#include <optional>

/// Every character of the text stands for a cell of this many pixels.
constexpr int CellWidth = 7;
constexpr int CellHeight = 14;

/// The most columns the command line scales to: 10,000 characters of 7 pixels is already a
/// 70,000 px picture.
constexpr int MaxColumns = 10000;

/// The height of a picture scaled to `width` pixels with its aspect kept: rounded to nearest,
/// at least 1.
int ScaledHeight(int sourceWidth, int sourceHeight, int width);

/// The most columns of text, up to `columns`, for which the picture scaled to that many cells
/// wide (aspect kept) gives at most `maxLines` lines; `maxLines` 0 is no limit. At least 1.
int FittedColumns(int sourceWidth, int sourceHeight, int columns, int maxLines);

/// The height of a picture scaled to `width` pixels for text: its aspect kept (see
/// ScaledHeight), but never less than one line of cells, so that a wide or tiny picture asked
/// for in columns still gives a line.
int ScaledTextHeight(int sourceWidth, int sourceHeight, int width);

struct ScaledSize {
    int Width = 0, Height = 0; // in pixels, whole cells wide
};

/// The size a picture of sourceWidth x sourceHeight pixels is scaled to for text of at most
/// `columns` columns (0: as many as `lines` allow, up to MaxColumns) and at most `lines` lines
/// (0: any), its aspect kept; with `stretch` and `lines`, exactly that many columns and lines.
/// Nothing when neither is asked for, or the picture has no pixels: it is converted as it is.
std::optional<ScaledSize> TextScale(int sourceWidth, int sourceHeight, int columns, int lines,
                                    bool stretch);

/// Fails with "the picture is smaller than one 7 × 14 cell" for a picture without a whole
/// cell, which cell for cell would give no text at all.
void RequireACell(int width, int height);

/// The most characters a text may have: its lines are held until the end (and its colours),
/// while the picture's rows never are. 2^26 takes any JPEG at its own size, up to a few
/// hundred megabytes of memory.
constexpr int64_t MaxTextCells = int64_t{1} << 26;
/// Matching shapes keeps a cell's products with every glyph (two bytes each) until the end:
/// as many cells as a picture held whole has, 2^28 pixels.
constexpr int64_t MaxShapeCells = (int64_t{1} << 28) / (CellWidth * CellHeight);

/// Fails with "the text would be too large: C columns × L lines, more than the limit of N
/// characters" for the text of a picture of width x height pixels, cell for cell, when it has
/// more than `most`.
void RequireTextSize(int64_t width, int64_t height, int64_t most = MaxTextCells);
