#pragma once
// The conversion as a pipeline: rows come from a row source a band of CellHeight at a time, and
// each full band is handed to the way of choosing cells (see CellChooser.h) as the rows it asked
// for; its lines of cells go on to the text and the listener. Nothing holds more than one band,
// so a picture converts in the memory of a few rows (and of the cells a chooser holds until the
// end: those of a source whose rows come bottom-up until the top line has come, those of a
// chooser that needs the whole picture until it has been read).

#include "CellChooser.h"
#include "ConversionProgress.h"
#include "LineListener.h"
#include "Strings.h"

#include <cstdint>
#include <vector>

class RowSource;

/// What the pipeline may do beside the text, each when set.
struct RowPipelineExtras {
    /// Colours are asked for: appends each cell's foreground, as 0xRRGGBB, line by line (the
    /// mean colour, each channel rounded to nearest, for a chooser that sets no colours).
    std::vector<uint32_t>* Colours = nullptr;
    /// Reports the height at the start and the rows done after every band.
    ConversionProgress* Progress = nullptr;
    /// Gets every line, top line first, as it is made, or from a bottom-up source or a chooser
    /// that needs the whole picture once all rows have been read (Begin even when there are
    /// none).
    LineListener* Listener = nullptr;
    /// Takes a source of one row (see ConversionOptions::OneRowPictures).
    bool OneRowPictures = false;
};

/// The lines of a source's text: height / 14 lines of width / 7 cells, as `chooser` chooses
/// them, each character the byte its codes give it. Reads every row, those below the last full
/// line too, so a decoder sees its whole input and reports its errors as a whole decode would.
/// Fails with the source's error, or with "Scan line index out of range" for a source of fewer
/// than two rows (with OneRowPictures, for one of none: "the picture has no pixels").
TStringList ConvertRows(RowSource& source, const CellChooser& chooser,
                        const RowPipelineExtras& extras = {});
