#pragma once
// The grid of cells a picture gives when it is asked for in columns or cell for cell: a text
// asked for in columns always has a line, and a picture too small for one cell is said to be.

/// Every character of the text stands for a cell of this many pixels.
constexpr int CellWidth = 7;
constexpr int CellHeight = 14;

/// The height of a picture scaled to `width` pixels for text: its aspect kept (see
/// ScaledHeight), but never less than one line of cells, so that a wide or tiny picture asked
/// for in columns still gives a line.
int ScaledTextHeight(int sourceWidth, int sourceHeight, int width);

/// Fails with "the picture is smaller than one 7 × 14 cell" for a picture without a whole
/// cell, which cell for cell would give no text at all.
void RequireACell(int width, int height);
