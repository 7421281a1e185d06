/*
 * Decodes the first frame of a GIF held in memory through giflib, using a read callback over the
 * bytes. LoadFromStream walks the records, keeps the transparent index of the last graphics
 * control extension, and stops at the first image descriptor. It then checks the screen and frame
 * sizes against the limits and the remaining data, and decodes the rows into ARGB32, with
 * transparent pixels at alpha 0. ToImage and DrawRows later place that frame on the logical
 * screen, either whole and transparent around it, or a band at a time over white.
 */
#include "GifImage.h"

#include "Exception.h"
#include "Limits.h"
#include "SysUtils.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Position never passes Size, because Read clamps each copy to what remains.
struct MemoryReader {
    const uint8_t* Data;
    size_t Size;
    size_t Position;
};

// Near the end of the data this returns fewer bytes than asked, which giflib reports as a read
// error or an early end.
int Read(GifFileType* gif, GifByteType* buffer, int wanted) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const size_t available = reader->Size - reader->Position;
    const size_t count = std::min(available, static_cast<size_t>(wanted));
    std::memcpy(buffer, reader->Data + reader->Position, count);
    reader->Position += count;
    return static_cast<int>(count);
}

// Because the handle is closed by the unique_ptr, every throw below also frees giflib's state.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored;
        DGifCloseFile(gif, &ignored);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// What a giflib error code means for a file held in memory, where a short read is the file
// ending early.
const char* WhatIsWrong(int code) {
    switch (code) {
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_EOF_TOO_SOON:
        return "the file ends before the picture does";
    case D_GIF_ERR_NOT_GIF_FILE:
        return "it does not start with GIF87a or GIF89a";
    case D_GIF_ERR_NO_SCRN_DSCR:
        return "its screen descriptor is missing";
    case D_GIF_ERR_NO_IMAG_DSCR:
        return "an image descriptor is missing";
    case D_GIF_ERR_NO_COLOR_MAP:
        return "it has no colour table";
    case D_GIF_ERR_WRONG_RECORD:
        return "it holds a block of an unknown kind";
    case D_GIF_ERR_DATA_TOO_BIG:
        return "its image data holds more pixels than the image has";
    case D_GIF_ERR_NOT_ENOUGH_MEM:
        return "there was not enough memory to read it";
    case D_GIF_ERR_IMAGE_DEFECT:
        return "its compressed image data is damaged";
    default:
        return "giflib refused it";
    }
}

std::string InWords(int code) {
    return Format("GIF image is not valid: %s", WhatIsWrong(code));
}

// giflib's own text, when it has one, is the short message, and the sentence from InWords is the
// explanation.
[[noreturn]] void GifError(int code) {
    const char* text = GifErrorString(code);
    throw EInvalidGraphic(text != nullptr ? text : "GIF image is not valid", InWords(code));
}

// LZW codes of 3 to 12 bits never stand for more than 4096 pixels each, so a frame cannot
// hold more pixels than this many per byte of the file; a header that claims more is refused
// before memory is reserved for it.
constexpr int64_t MaxPixelsPerByte = 11000;

// The order in which an interlaced frame's rows arrive.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // For a height of 5 the passes give rows 0, then 4, then 2, then 1 and 3.
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    return rows;
}

} // namespace

void TGIFImage::LoadFromStream(const ByteArray& data) {
    if (data.size() < 6 ||
        (std::memcmp(data.data(), "GIF87a", 6) != 0 && std::memcmp(data.data(), "GIF89a", 6) != 0))
        throw EInvalidGraphic(InvalidGifSignatureMessage, InWords(D_GIF_ERR_NOT_GIF_FILE));
    MemoryReader reader{data.data(), data.size(), 0};
    int error = 0;
    GifHandle gif(DGifOpen(&reader, Read, &error));
    if (!gif)
        GifError(error);

    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            GifError(gif->Error);
        // The trailer arrived before any image descriptor.
        if (type == TERMINATE_RECORD_TYPE)
            throw EInvalidGraphic("GIF image is not valid: it holds no image");
        if (type == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* block;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                GifError(gif->Error);
            while (block != nullptr) {
                // block[0] is the sub-block's length, and a graphics control block needs 4 bytes.
                // A later extension replaces the transparent index set by an earlier one.
                if (code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) {
                    GraphicsControlBlock control;
                    DGifExtensionToGCB(block[0], block + 1, &control);
                    transparent = control.TransparentColor;
                }
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    GifError(gif->Error);
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            GifError(gif->Error);
        // Only the first image descriptor is read; the loop ends here.
        break;
    }

    const GifImageDesc& frame = gif->Image;
    // Some writers leave the screen size 0; the first frame then sets it.
    const int screenWidth = gif->SWidth > 0 ? gif->SWidth : frame.Left + frame.Width;
    const int screenHeight = gif->SHeight > 0 ? gif->SHeight : frame.Top + frame.Height;
    if (!PictureSizeAllowed(screenWidth, screenHeight))
        PictureTooLarge("GIF image", screenWidth, screenHeight);
    if (!PictureSizeAllowed(frame.Width, frame.Height))
        PictureTooLarge("GIF image", frame.Width, frame.Height);
    // `rest` is the number of bytes giflib has not yet taken through Read. With 1000 bytes left,
    // at most 11,000,000 pixels are allowed.
    const int64_t rest = static_cast<int64_t>(data.size() - reader.Position);
    // The product is taken in 64 bits, so large widths and heights cannot overflow it.
    if (static_cast<int64_t>(frame.Width) * frame.Height > rest * MaxPixelsPerByte)
        throw EInvalidGraphic("GIF image is not valid: its image data is too short");
    if (frame.Width <= 0 || frame.Height <= 0 || screenWidth <= 0 || screenHeight <= 0)
        throw EInvalidGraphic("GIF image is not valid: it has no pixels");

    // The frame's local colour table takes precedence over the global one; when neither exists
    // every opaque pixel is black.
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    QImage pixels(frame.Width, frame.Height, QImage::Format_ARGB32);
    if (pixels.isNull())
        throw EOutOfMemory(OutOfMemoryMessage);
    // Every pixel of every row is written below, the transparent ones included, so the frame
    // is not cleared first.
    std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
    // Each line giflib returns is written to the row that RowOrder names for it.
    for (const int row : RowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
            GifError(gif->Error);
        auto* out = reinterpret_cast<QRgb*>(pixels.scanLine(row));
        for (int x = 0; x < frame.Width; ++x) {
            const int index = line[static_cast<size_t>(x)];
            // A transparent index becomes fully transparent even if it also lies in the colour
            // table.
            if (index == transparent) {
                out[x] = 0;
                continue;
            }
            // An index past the table's colour count is drawn opaque black.
            if (colours != nullptr && index < colours->ColorCount) {
                const GifColorType& c = colours->Colors[index];
                out[x] = qRgb(c.Red, c.Green, c.Blue);
            } else {
                out[x] = qRgb(0, 0, 0);
            }
        }
    }
    // The members change only once the whole frame has decoded.
    FScreen = QSize(screenWidth, screenHeight);
    FOrigin = QPoint(frame.Left, frame.Top);
    FFrame = std::move(pixels);
}

QImage TGIFImage::ToImage() const {
    // When the frame covers the whole screen from the origin, the frame itself is returned and no
    // screen is composed.
    if (FOrigin.isNull() && FFrame.size() == FScreen)
        return FFrame;
    QImage screen(FScreen, QImage::Format_ARGB32);
    if (screen.isNull())
        return screen;
    screen.fill(Qt::transparent);
    QPainter painter(&screen);
    // Source mode copies each frame pixel as it is, alpha included, instead of blending it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(FOrigin, FFrame);
    return screen;
}

bool TGIFImage::DrawRows(int top, QImage& band) const {
    band.fill(Qt::white);
    // The frame's pixels are opaque or fully transparent, so drawing them over white is a
    // choice per pixel; the screen outside the frame stays white.
    const int left = FOrigin.x();
    // Columns are clipped to the screen's right edge. A screen 100 wide with a frame at x 90 that
    // is 20 wide draws 10 columns.
    const int columns = std::min(FFrame.width(), FScreen.width() - left);
    // Rows are clipped to the band, the frame and the screen. A band of rows 0 to 63 over a frame
    // starting at y 100 gives first 100 and last 64, so no row is drawn and the band stays white.
    const int first = std::max(top, FOrigin.y());
    const int last =
        std::min({top + band.height(), FOrigin.y() + FFrame.height(), FScreen.height()});
    for (int y = first; y < last; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(FFrame.constScanLine(y - FOrigin.y()));
        auto* out = reinterpret_cast<QRgb*>(band.scanLine(y - top)) + left;
        for (int x = 0; x < columns; ++x)
            if (qAlpha(in[x]) != 0)
                out[x] = in[x];
    }
    // GIFs always draw by band, so the result is always true.
    return true;
}
