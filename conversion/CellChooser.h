#pragma once
// A way of choosing the cells of the art: by each cell's tone through a ramp (ToneChooser.h),
// by the shape of its light and dark against the font's glyphs (ShapeChooser.h), or any other.
// Each says for itself what it needs, and the row pipeline (RowPipeline.h) asks it, in one
// place, instead of testing which way it is.
//
// How a chooser is given rows and hands on cells:
// - The pipeline reads its source a band of CellHeight rows at a time, each band one line of
//   cells, in the source's order: top line first, or bottom line first from a source whose rows
//   come bottom-up. The rows below the last whole line are read (so that a decoder reports its
//   errors) but never handed on.
// - For each line it calls the run's AddLine with the line's rows, always top row first, in the
//   kind Rows() asked for (see CellRows), each row at least Columns * CellWidth pixels wide; the
//   rows live only during the call, so a run that needs them later copies what it needs. Lines
//   may be added on the converting thread only, one at a time, each once; a source that fails
//   stops the lines early.
// - A chooser that hands lines on as they come (WholePicture() false) chooses the line's cells
//   in AddLine, into the `cells` it is given, and the pipeline hands them straight on (from a
//   bottom-up source, once the top line has come). One that needs the whole picture first
//   (shape matching scores each line's greys as it comes, and chooses once the picture's
//   levels are known) keeps what it needs in AddLine; once every line has been added, the
//   pipeline calls Finish and then TakeLine for every line, top first, for its cells.
// - The chooser sets each cell's Character. When it colours cells itself (ColoursCells()), it
//   sets both colours too, TerminalColour where the terminal's own shows; otherwise the
//   pipeline sets the Foreground to the cell's mean colour when colours were asked for, and
//   leaves both colours the terminal's own when not.
// - A chooser that keeps threads of its own busy says how many (Threads()), so that a decoder
//   takes a core of its own only where one is left; it starts and joins them within its run.

#include "Cell.h"
#include "RowSource.h"
#include "TextGrid.h"

#include <cstdint>
#include <memory>

/// What a chooser is given of each line's rows.
enum class CellRows {
    /// The rows as the source delivers them: its RowFormat, with its palette for Indexed8.
    Source,
    /// One byte a pixel, its luma (see RowLumas): 0 black .. 255 white, no contrast stretch.
    Luma,
    /// Four bytes a pixel: blue, green, red and alpha, 255 opaque .. 0 fully transparent (255
    /// from every source that has no transparency).
    Colour,
};

/// The picture a run chooses the cells of.
struct CellPicture {
    int Columns = 0; // cells a line
    int Lines = 0;
    RowFormat Format = RowFormat::Bgr24; // of the source's rows, for CellRows::Source
    const TRGBQuad* Palette = nullptr;   // for Indexed8 rows
    bool Colours = false;                // colours were asked for
};

/// One picture's choosing, made by CellChooser::Start.
class CellRun {
public:
    virtual ~CellRun() = default;
    /// Line `index` (0 the top): its CellHeight rows, top row first, and its Columns cells,
    /// whose characters a chooser that hands lines on as they come chooses now.
    virtual void AddLine(int index, const uint8_t* const* rows, Cell* cells) = 0;
    /// For a chooser that needs the whole picture: every line has been added (or the source had
    /// no more); choose the cells.
    virtual void Finish() {}
    /// After Finish: line `index`'s cells, into `cells`. A line never added takes what the
    /// chooser gives an empty line.
    virtual void TakeLine(int /*index*/, Cell* /*cells*/) {}
};

class CellChooser {
public:
    virtual ~CellChooser() = default;

    /// The kind of rows AddLine takes.
    virtual CellRows Rows() const = 0;
    /// Whether the cells can be chosen only once every line has been added.
    virtual bool WholePicture() const = 0;
    /// Whether the chooser sets the cells' colours itself (with colours asked for or not).
    virtual bool ColoursCells() const = 0;
    /// The threads a run keeps busy beside the converting thread: 0 for a run that works on
    /// the caller's thread alone.
    virtual int Threads() const = 0;
    /// The most cells a picture may have, held until its end (see MaxTextCells).
    virtual int64_t MaxCells() const = 0;
    /// What the bytes of the text's lines stand for (the window's text, plain text): a character
    /// that no byte stands for is '?' there, while the cells keep it.
    virtual const CellCodes& Codes() const = 0;

    /// A run for one picture; safe to call from several threads for several pictures.
    virtual std::unique_ptr<CellRun> Start(const CellPicture& picture) const = 0;
};
