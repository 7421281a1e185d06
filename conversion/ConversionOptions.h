#pragma once
// What a conversion takes and gives, apart from how it runs, so that every way of running it
// (whole picture, bands, streamed rows) shares one vocabulary.

#include "ConversionProgress.h"
#include "LineListener.h"
#include "Strings.h"
#include "ToneChooser.h"

#include <cstdint>
#include <memory>
#include <vector>

/// How a picture's pixels reach the conversion: through a JPEG holder, which takes JPEG data
/// and bitmaps and refuses every other kind, or as a bitmap, which any picture can be drawn
/// into.
enum class DecodePath { Jpeg, Bitmap };

/// What the command line may change; the defaults are the window program's conversion.
struct ConversionOptions {
    /// Scale the picture first to at most this many columns (of 7 pixels) and at most MaxLines
    /// lines, as TextScale says; both 0: the picture as it is, a character per cell.
    int Columns = 0;
    int MaxLines = 0;
    /// With MaxLines: exactly Columns x MaxLines, the aspect not kept.
    bool Stretch = false;
    /// How the rows are turned or mirrored first, as an EXIF orientation (1 as they come; see
    /// OrientedRows.h). The window converts every picture as it is stored.
    int Orientation = 1;
    /// Unscaled, fail for a picture smaller than one cell (see RequireACell) instead of giving
    /// no text; the window program gives none.
    bool NeedsACell = false;
    /// How the cells are chosen (never null): the window's tone through CharRamp unless set.
    std::shared_ptr<const CellChooser> Chooser = ToneChooser::Window();
    /// Also give every cell's colour: its mean colour, unless the chooser colours cells itself.
    bool Colours = false;
    /// Converts a picture of a single row too (to no lines, unless scaled), where the window's
    /// working bitmap, which needs two rows, fails with "Scan line index out of range".
    bool OneRowPictures = false;
    /// Where the conversion reports the rows it has read and converted, for a progress bar;
    /// a picture loaded whole first reports only the conversion of its rows.
    ConversionProgress* Progress = nullptr;
    /// Gets the lines as they are made, from every source and on every path (rows stored
    /// bottom-up, and a chooser that needs the whole picture, give all lines at the end); a
    /// conversion that fails may have handed on some lines first.
    LineListener* Listener = nullptr;
    /// The threads a streamed decode may take: 1 decodes and converts on the caller's thread
    /// alone, as when several pictures are converted at once and the cores are theirs; 0 takes
    /// a second core when the machine has one.
    int DecodeThreads = 0;
};

struct ConversionResult {
    int Width = 0; // the picture's size in pixels, which the text control takes
    int Height = 0;
    TStringList Lines;
    /// With ConversionOptions::Colours: each cell's foreground (its mean colour before the
    /// contrast stretch, for a chooser that sets no colours), as 0xRRGGBB, line by line.
    std::vector<uint32_t> Colours;
    /// The damage the decoder read past (see RowSource::Warning); empty when none.
    std::string Warning;
};
