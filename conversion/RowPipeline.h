#pragma once
// The conversion as a pipeline: rows come from a row source a band of CellHeight at a time,
// are stretched and summed into one band of sums, and each full band becomes one line of text.
// Nothing holds more than one band, so a picture converts in the memory of a few rows (and,
// from a source whose rows come bottom-up, of the lines made until the top one is).

#include "CharacterRamp.h"
#include "ConversionProgress.h"
#include "LineListener.h"
#include "Strings.h"

#include <cstdint>
#include <vector>

class RowSource;
class ShapeMatcher;

/// What the pipeline may do beside the text, each when set.
struct RowPipelineExtras {
    /// Appends each cell's mean colour, as 0xRRGGBB (each channel rounded to nearest).
    std::vector<uint32_t>* Colours = nullptr;
    /// Reports the height at the start and the rows done after every band.
    ConversionProgress* Progress = nullptr;
    /// Gets every line, top line first, as it is made, or from a bottom-up source once all
    /// rows have been read (Begin even when there are none).
    LineListener* Listener = nullptr;
    /// Takes a source of one row (see ConversionOptions::OneRowPictures).
    bool OneRowPictures = false;
    /// Chooses the characters by their shapes instead of the ramp. The matching needs the whole
    /// picture's levels, so the lines are made, and handed on, once every row has been read.
    const ShapeMatcher* Shapes = nullptr;
};

/// The lines of a source's text: height / 14 lines of width / 7 characters, each the character
/// of its cell's mean stretched grey (see GreyKernel, with contrast `strength`, 0..100). Reads
/// every row, those below the last full line too, so a decoder sees its whole input and reports
/// its errors as a whole decode would. Fails with the source's error, or with "Scan line index
/// out of range" for a source of fewer than two rows (with OneRowPictures, for one of none:
/// "the picture has no pixels"). `ramp` is a 256-entry table like CharRamp.
TStringList ConvertRows(RowSource& source, int strength, const uint8_t* ramp = CharRamp,
                        const RowPipelineExtras& extras = {});
