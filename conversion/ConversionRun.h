#pragma once
// The whole conversion of a picture to text, as the text page shows it.

#include "CharacterRamp.h"
#include "ConversionProgress.h"
#include "LineListener.h"
#include "Strings.h"

#include <cstdint>
#include <vector>

class TPicture;
class TRowSource;

/// The open dialog's filter indexes: the first filter selects the JPEG path, every other value
/// the bitmap path. The order of the dialog's filter string defines both numbers.
constexpr int JpegFilterIndex = 1;
constexpr int BitmapFilterIndex = 2;
/// The strength of the contrast stretch in front of the cell sampling.
constexpr int ConversionContrast = 40;

/// What the command line may change; the defaults are the window program's conversion.
struct ConversionOptions {
    /// Scale the picture first, aspect kept, to the most columns up to this many (of 7 pixels)
    /// that give at most MaxLines lines (no limit when 0). 0: the picture as it is.
    int Columns = 0;
    int MaxLines = 0;
    CharacterRamp Ramp = CourierRamp();
    bool Colours = false; // also give every cell's mean colour
    /// Where the conversion reports the rows it has read and converted, for a progress bar;
    /// a picture loaded whole first reports only the conversion of its rows.
    ConversionProgress* Progress = nullptr;
    /// Gets the lines as they are made, where the picture's rows are converted as they are
    /// read (see RunConversion); other conversions leave it uncalled.
    TLineListener* Listener = nullptr;
};

struct ConversionResult {
    int Width = 0; // the picture's size in pixels, which the text control takes
    int Height = 0;
    TStringList Lines;
    /// With ConversionOptions::Colours: each cell's mean colour before the contrast stretch, as
    /// 0xRRGGBB, line by line.
    std::vector<uint32_t> Colours;
};

/// Reads the picture's pixels (through a JPEG holder on the JPEG path) row by row, stretches
/// their contrast and samples the cells. The picture itself is never changed nor copied:
/// bitmaps and decoded JPEGs are read in place, other kinds are drawn into a bitmap first;
/// only a scaling width makes a working copy. Fails with the decoder's error,
/// "Cannot assign a %s to a TJPEGImage" for a picture the JPEG path cannot take, or "Scan line
/// index out of range" for a picture of fewer than two rows.
ConversionResult RunConversion(const TPicture& picture, int filterIndex,
                               const ConversionOptions& options = {});

/// The same conversion of rows from a source, such as a decoder streaming a file, with the
/// options' ramp, colours, progress and listener; scaling needs the whole picture and is not
/// done here.
ConversionResult RunConversion(TRowSource& rows, const ConversionOptions& options = {});
