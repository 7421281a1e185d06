/*
 * Converts a picture one band at a time. A band-high QImage is filled through DrawRows, and each
 * of its rows goes, through a resampler when scaling, to TTextRows. TTextRows sums cell greys and
 * colours and emits one text line every CellHeight rows. With shape matching it also keeps plain
 * greys, and Finish replaces the lines. Only one band of pixels and one line of sums are held at a
 * time.
 */
#include "BandedConversion.h"

#include "BitmapToText.h"
#include "CellColours.h"
#include "Contrast.h"
#include "Exception.h"
#include "Graphic.h"
#include "Limits.h"
#include "Resample.h"
#include "ShapeMatch.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// 16 MiB of 32-bit pixels a band.
constexpr size_t BandBytes = size_t{16} << 20;

// Takes the picture's 32-bit rows top first and builds, line by line, what the cell colours,
// the contrast stretch and the cell sampling give for a bitmap of those rows.
class TTextRows {
public:
    // Columns and lines truncate, so partial cells are dropped. Colour sums take three slots a
    // cell, and only when colours are asked for. FStretched holds one row's copy.
    TTextRows(int width, int height, const ConversionOptions& options, ConversionResult& result)
        : FWidth(width), FColumns(width / CellWidth), FLines(height / CellHeight),
          FOptions(options), FResult(result), FTable(MakeContrastTable(ConversionContrast)),
          FGreys(static_cast<size_t>(FColumns)),
          FColours(options.Colours ? 3 * static_cast<size_t>(FColumns) : 0),
          FStretched(4 * static_cast<size_t>(width)) {
        if (options.Shapes != nullptr) {
            FShapes.emplace(*options.Shapes, FColumns, FLines);
            FLineGreys.resize(static_cast<size_t>(FColumns) * CellWidth * CellHeight);
        }
    }

    void Push(const uint8_t* row) {
        // FRow counts the rows pushed so far. With a height of 30 there are 2 lines, so rows 29
        // and 30 are ignored.
        if (FRow++ >= FLines * CellHeight)
            return; // below the last whole line of cells
        if (FOptions.Shapes != nullptr)
            KeepGreys(row);
        if (FOptions.Colours)
            AddRowColours(row, FColumns, FColours.data());
        // The stretch works in place, so it runs on a copy. The colour sums and the shape greys
        // above were taken from the row unstretched.
        std::memcpy(FStretched.data(), row, FStretched.size());
        StretchRow(FStretched.data(), FWidth, FTable);
        AddRowGreys(FStretched.data(), FColumns, FGreys.data());
        // Rows 14, 28 and so on complete a line.
        if (FRow % CellHeight == 0)
            EndLine();
    }

    // Shape matching needs the whole picture: the lines it chooses replace the placeholders.
    void Finish() {
        if (FOptions.Shapes == nullptr)
            return;
        TStringList lines;
        for (const std::string& line : FShapes->Finish())
            lines.Add(line);
        // Assign replaces the placeholder lines EndLine added one by one.
        FResult.Lines.Assign(lines);
    }

private:
    // Plain greys, unstretched: the matching maps the levels its own way.
    void KeepGreys(const uint8_t* row) {
        const size_t used = static_cast<size_t>(FColumns) * CellWidth;
        // FRow was already incremented in Push, so (FRow - 1) % CellHeight is the row's place
        // within its line.
        uint8_t* out = FLineGreys.data() + static_cast<size_t>((FRow - 1) % CellHeight) * used;
        for (size_t x = 0; x < used; ++x)
            out[x] = static_cast<uint8_t>((row[4 * x] + row[4 * x + 1] + row[4 * x + 2]) / 3u);
    }

    void EndLine() {
        // FRow is a multiple of CellHeight here. At FRow 28 the line index is 1.
        if (FShapes)
            FShapes->AddLine(FRow / CellHeight - 1, FLineGreys.data(),
                             static_cast<size_t>(FColumns) * CellWidth);
        std::string line(static_cast<size_t>(FColumns), ' ');
        for (int j = 0; j < FColumns; ++j)
            line[static_cast<size_t>(j)] = static_cast<char>(
                CellCharacter(FGreys[static_cast<size_t>(j)], FOptions.Ramp.data()));
        FResult.Lines.Add(line);
        // The sums are reset so that the next line starts from zero.
        std::fill(FGreys.begin(), FGreys.end(), 0u);
        if (FOptions.Colours) {
            AppendCellColours(FColours.data(), FColumns, FResult.Colours);
            std::fill(FColours.begin(), FColours.end(), 0u);
        }
    }

    int FWidth, FColumns, FLines;
    const ConversionOptions& FOptions;
    ConversionResult& FResult;
    ContrastTable FTable;
    std::vector<uint32_t> FGreys;
    std::vector<uint32_t> FColours;
    std::vector<uint8_t> FStretched;
    std::optional<TShapeLines> FShapes;
    std::vector<uint8_t> FLineGreys; // the line's rows of plain greys, for shape matching
    int FRow = 0;
};

} // namespace

int BandRows(int width) {
    // max(width, 1) avoids dividing by zero. For width 1000, 16777216 / 4000 gives 4194 rows,
    // which is 299 cells, so the band is 4186 rows.
    const size_t rows = BandBytes / (4 * static_cast<size_t>(std::max(width, 1)));
    // A very wide picture still gets one cell height.
    return static_cast<int>(std::max<size_t>(1, rows / CellHeight)) * CellHeight;
}

bool ConvertInBands(const TGraphic& graphic, const ConversionOptions& options,
                    ConversionResult& result, int bandRows) {
    const int width = graphic.Width();
    const int height = graphic.Height();
    if (width <= 0 || height <= 0)
        return false;
    // The band is no taller than the picture; a positive bandRows replaces the computed height.
    QImage band(width, std::min(height, bandRows > 0 ? bandRows : BandRows(width)),
                QImage::Format_RGB32);
    if (band.isNull())
        throw EOutOfMemory(OutOfMemoryMessage);
    // The first band is drawn before anything else, so a picture that draws only whole returns
    // false with the result untouched.
    if (!graphic.DrawRows(0, band))
        return false;

    const bool scaled = options.Columns > 0;
    const int targetWidth =
        scaled ? CellWidth * FittedColumns(width, height, options.Columns, options.MaxLines)
               : width;
    const int targetHeight = scaled ? ScaledHeight(width, height, targetWidth) : height;
    if (scaled && !PictureSizeAllowed(targetWidth, targetHeight))
        PictureTooLarge("The scaled picture", targetWidth, targetHeight);
    // The whole bitmap's stretch asks for two rows before it touches any.
    if (targetHeight < (options.OneRowPictures ? 1 : 2))
        throw EInvalidOperation("Scan line index out of range");

    // The result is cleared only once every check has passed.
    result = ConversionResult();
    result.Width = targetWidth;
    result.Height = targetHeight;
    TTextRows text(targetWidth, targetHeight, options, result);
    std::optional<TRowResampler> resampler;
    if (scaled)
        resampler.emplace(width, height, targetWidth, targetHeight);
    const TRowResampler::RowSink sink = [&](const uint8_t* row) { text.Push(row); };
    // Unscaled, the rows below the last whole line of cells are never drawn.
    const int needed = scaled ? height : std::min(height, targetHeight / CellHeight * CellHeight);
    if (options.Progress != nullptr) {
        options.Progress->RowsDone = 0;
        options.Progress->Rows = needed;
    }
    for (int top = 0; top < needed; top += band.height()) {
        // Band 0 was drawn above. A later band may run past needed, but only needed - top of its
        // rows are used.
        if (top > 0)
            graphic.DrawRows(top, band);
        const int rows = std::min(band.height(), needed - top);
        for (int y = 0; y < rows; ++y) {
            if (resampler)
                resampler->PushRow(band.constScanLine(y), sink);
            else
                text.Push(band.constScanLine(y));
        }
        if (options.Progress != nullptr)
            options.Progress->RowsDone = top + rows;
    }
    text.Finish();
    return true;
}
