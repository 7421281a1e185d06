/*
 * Serves a BMP file's rows a band at a time, read straight from the open file at the places
 * PlanBmpRows found. Uncompressed rows are read by position, so both storage orders come out top
 * row first. Run-length rows come from one RleRows decoder in file order, which is why BottomUp is
 * true only then. Formats other than 32-bit that map to Bgrx32 go through FFileRow and a palette
 * expander into the band.
 */
#include "BmpRows.h"

#include "Exception.h"
#include "Files.h"

#include <algorithm>

BmpFileRowSource::BmpFileRowSource(int fd, BmpRowLayout layout)
    : FFd(fd), FLayout(std::move(layout)), FFormat(RowFormatFor(FLayout.Format)) {
    std::copy_n(FLayout.Palette.begin(), std::min(FLayout.Palette.size(), FPalette.size()),
                FPalette.begin());
    if (FLayout.Format != pf32bit && FFormat == RowFormat::Bgrx32) {
        FExpand = RowExpanderFor(FLayout.Format);
        FFileRow.resize(FLayout.RowBytes);
    }
    if (FLayout.RunLengthBits != 0) {
        FRleInput.emplace(fd, FLayout.PixelsOffset, FLayout.PixelsEnd);
        FRle.emplace(FLayout.Width, FLayout.Height, FLayout.RunLengthBits, *FRleInput);
    }
}

void BmpFileRowSource::ReadFileRow(uint8_t* target) {
    if (FRle) {
        FRle->NextRow(target);
        return;
    }
    // With Height 100 and a bottom-up file, FNext 0 reads file row 99, the picture's top.
    const int fileRow = FLayout.TopDown ? FNext : FLayout.Height - 1 - FNext;
    size_t got = 0;
    const int error =
        ReadAt(FFd, FLayout.PixelsOffset + FLayout.FileStride * static_cast<uint64_t>(fileRow),
               target, FLayout.RowBytes, got);
    if (error != 0 || got != FLayout.RowBytes)
        throw EReadError(StreamReadErrorMessage);
}

void BmpFileRowSource::ReadRows(int count, RowBand& band) {
    // Band rows hold Width pixels of the row format, not the file's RowBytes.
    const size_t rowBytes = static_cast<size_t>(FLayout.Width) * BytesPerPixel(FFormat);
    for (int r = 0; r < count; ++r, ++FNext) {
        uint8_t* out = band.StorageRow(r, rowBytes);
        uint8_t* target = FExpand != nullptr ? FFileRow.data() : out;
        ReadFileRow(target);
        if (FExpand != nullptr)
            FExpand(target, FLayout.Width, FPalette.data(), out);
        band.Rows[r] = out;
    }
    band.Count = count;
}
