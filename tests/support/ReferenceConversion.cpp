/*
 * Whole-picture reference forms of the conversion steps that the tests compare streamed output
 * against. Contrast uses a 256-entry table built from a strength, which is applied either to one
 * row's greys or in place to a 32-bit bitmap. Text and cell colours sum each cell of CellWidth by
 * CellHeight pixels, one pixel row at a time, through the two helpers, then turn the sums into
 * characters or colours. Resampling pulls bands from a resampling row source into a new bitmap,
 * and file conversion picks its path from the graphic kind that the file name gives.
 */
#include "ReferenceConversion.h"

#include "Bitmap.h"
#include "BitmapRows.h"
#include "FileConversion.h"
#include "JpegImage.h"
#include "Limits.h"
#include "Picture.h"
#include "ResampledRows.h"
#include "RowColours.h"
#include "StreamedConversion.h"
#include "Strings.h"

#include <algorithm>
#include <cstddef>

namespace {

// Each pixel's grey is the truncated mean of its first three bytes, so (10, 20, 31) gives 61 / 3 =
// 20; the fourth byte is ignored. The CellWidth greys of one cell's share of this row are added to
// that cell's sum.
void AddRowGreys(const uint8_t* pixels, int columns, uint32_t* cellSums) {
    for (int j = 0; j < columns; ++j) {
        const uint8_t* p = pixels + 4 * CellWidth * static_cast<ptrdiff_t>(j);
        uint32_t sum = 0;
        for (int k = 0; k < CellWidth; ++k)
            sum += (p[4 * k] + p[4 * k + 1] + p[4 * k + 2]) / 3u;
        cellSums[j] += sum;
    }
}

// Keeps three sums per cell, one for each of the first three bytes in the pixel's byte order, at
// cellSums[3 * j + c]; the fourth byte is ignored.
void AddRowColours(const uint8_t* pixels, int columns, uint32_t* cellSums) {
    for (int j = 0; j < columns; ++j) {
        const uint8_t* p = pixels + 4 * CellWidth * static_cast<ptrdiff_t>(j);
        for (int k = 0; k < CellWidth; ++k)
            for (int c = 0; c < 3; ++c)
                cellSums[3 * j + c] += p[4 * k + c];
    }
}

} // namespace

uint8_t ReferenceClampByte(int64_t value) {
    if (value < 0)
        return 0;
    if (value > 255)
        return 255;
    return static_cast<uint8_t>(value);
}

ContrastTable ReferenceContrastTable(int strength) {
    ContrastTable table{};
    for (int v = 0; v < 256; ++v) {
        // Values up to 127 are scaled by (100 - strength) / 100 and the rest by (100 + strength) /
        // 100, then clamped. With strength 20, 100 becomes 80, 200 becomes 240, and 230 becomes
        // 276, which is clamped to 255. With strength 150, 100 gives -50, which is clamped to 0.
        const int64_t factor = v <= 127 ? int64_t{100} - strength : int64_t{100} + strength;
        table[static_cast<size_t>(v)] = ReferenceClampByte(v * factor / 100);
    }
    return table;
}

void ReferenceAddGreys(const uint8_t* row, RowFormat format, const TRGBQuad* palette, int width,
                       const ContrastTable& table, uint16_t* columnSums) {
    const int step = BytesPerPixel(format);
    for (int x = 0; x < width; ++x) {
        const uint8_t* p = row + step * static_cast<ptrdiff_t>(x);
        unsigned b, g, r;
        // Indexed rows look each byte up in the palette; other formats take the pixel's first
        // three bytes as blue, green and red, BytesPerPixel apart.
        if (format == RowFormat::Indexed8) {
            const TRGBQuad& c = palette[*p];
            b = c.Blue, g = c.Green, r = c.Red;
        } else {
            b = p[0], g = p[1], r = p[2];
        }
        columnSums[x] =
            static_cast<uint16_t>(columnSums[x] + (table[b] + table[g] + table[r]) / 3u);
    }
}

void ReferenceAdjustContrast(TBitmap& bitmap, int strength) {
    // After this every pixel is 4 bytes, which the p += 4 step below relies on; only the first
    // three bytes are mapped.
    bitmap.SetPixelFormat(pf32bit);
    // Both rows are asked for before any pixel is touched, so a bitmap of one row fails
    // unchanged.
    uint8_t* row0 = bitmap.ScanLine(0);
    // Rows are assumed evenly spaced, and the signed difference serves whichever way the rows lie
    // in memory.
    const ptrdiff_t pitch = bitmap.ScanLine(1) - row0;
    const ContrastTable table = ReferenceContrastTable(strength);
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t* p = row0 + y * pitch;
        for (int x = 0; x < bitmap.Width(); ++x, p += 4)
            for (int c = 0; c < 3; ++c)
                p[c] = table[p[c]];
    }
}

void ReferenceBitmapToText(TBitmap* bitmap, TStrings& target, const uint8_t* ramp) {
    target.Clear();
    if (bitmap == nullptr)
        return;
    bitmap->SetPixelFormat(pf32bit);
    const uint8_t* row0 = bitmap->ScanLine(0);
    const ptrdiff_t pitch = bitmap->ScanLine(1) - row0;
    // Integer division drops partial cells: if CellHeight is 14, a 30-row bitmap gives 2 lines and
    // its last 2 rows are unused.
    const int rows = bitmap->Height() / CellHeight;
    const int columns = bitmap->Width() / CellWidth;
    TStringList lines;
    std::vector<uint32_t> sums(static_cast<size_t>(columns));
    std::string line;
    for (int i = 0; i < rows; ++i) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = i * CellHeight; y < (i + 1) * CellHeight; ++y)
            AddRowGreys(row0 + y * pitch, columns, sums.data());
        line.resize(static_cast<size_t>(columns));
        for (int j = 0; j < columns; ++j)
            line[static_cast<size_t>(j)] = static_cast<char>(CellCharacter(sums[j], ramp));
        lines.Add(line);
    }
    target.Assign(lines);
}

std::vector<uint32_t> ReferenceCellColours(TBitmap& bitmap) {
    bitmap.SetPixelFormat(pf32bit);
    const int rows = bitmap.Height() / CellHeight;
    const int columns = bitmap.Width() / CellWidth;
    std::vector<uint32_t> colours;
    std::vector<uint32_t> sums(3 * static_cast<size_t>(columns));
    for (int i = 0; i < rows; ++i) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = i * CellHeight; y < (i + 1) * CellHeight; ++y)
            AddRowColours(bitmap.ConstScanLine(y), columns, sums.data());
        AppendCellColours(sums.data(), columns, colours);
    }
    return colours;
}

TBitmap ReferenceResampleBitmap(const TBitmap& source, int width, int height) {
    if (source.Width() == 0 || source.Height() == 0)
        return source; // nothing to scale; the conversion refuses it as it would unscaled
    if (!PictureSizeAllowed(width, height))
        PictureTooLarge("The scaled picture", width, height);
    TBitmap target(width, height, pf32bit);
    BitmapRowSource rows(source);
    ResampledRowSource scaled(rows, width, height);
    RowBand band;
    // The loop advances by however many rows ReadRows delivered, never asking past the last row:
    // if MaxRows were 64, a height of 100 would read 64 rows and then 36.
    for (int y = 0; y < height; y += band.Count) {
        scaled.ReadRows(std::min(RowBand::MaxRows, height - y), band);
        for (int r = 0; r < band.Count; ++r)
            std::copy(band.Rows[r], band.Rows[r] + 4 * static_cast<size_t>(width),
                      target.ScanLine(y + r));
    }
    return target;
}

ConversionResult ReferenceConvertPictureFile(const std::string& fileName,
                                             const ConversionOptions& options) {
    std::unique_ptr<TGraphic> graphic = TPicture::CreateGraphicFor(fileName);
    // A BMP is first tried as rows streamed from the file; when that gives no result, it falls
    // through to the whole-file path below like any other kind.
    if (dynamic_cast<const TBitmap*>(graphic.get()) != nullptr)
        if (std::optional<ConversionResult> result = ConvertBmpFileRows(fileName, options))
            return *std::move(result);
    const ByteArray data = ReadFileBytes(fileName);
    // A JPEG is converted from its bytes and is never loaded into the graphic.
    if (dynamic_cast<const TJPEGImage*>(graphic.get()) != nullptr)
        return ConvertJpegBytes(data, options);
    graphic->LoadFromStream(data);
    TPicture picture;
    picture.SetGraphic(std::move(graphic));
    return RunConversion(picture, DecodePath::Bitmap, options);
}
