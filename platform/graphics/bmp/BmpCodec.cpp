/*
 * Reads BMP files and header-first packed DIBs into a PixelStore, plans row-by-row reads of plain
 * files, and writes stores back as BMP files. ReadHeader parses a 12-byte core header or a 16- to
 * 124-byte info header, with any masks after it. CheckHeader refuses bad sizes and bad depth and
 * compression pairs, and StoreFormat picks the store's format. ReadPixels checks that the rows
 * fit, then reads the palette and the uncompressed, masked or run-length pixels. ReadBmp finds the
 * pixels through the file header's offset and ReadPackedDib right after the palette; PlanBmpRows
 * only computes the layout.
 */
#include "BmpCodec.h"

#include "BmpRle.h"
#include "Exception.h"
#include "Limits.h"
#include "LittleEndian.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// The header's compression field; a file may hold any value, which the checks refuse.
enum class BmpCompression : uint32_t {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    Bitfields = 3,
    // Values 4 and 5, and any others, reach CheckHeader's default and are refused.
    AlphaBitfields = 6
};

// Two signature bytes, the file size, two reserved 16-bit words and the pixel offset, as WriteBmp
// emits them.
constexpr size_t FileHeaderSize = 14;

[[noreturn]] void ReadError() {
    throw EReadError(StreamReadErrorMessage);
}

struct Header {
    int64_t Width = 0;
    int64_t Height = 0; // negative for top-down rows
    int BitCount = 0;
    BmpCompression Compression = BmpCompression::Rgb;
    uint32_t ColoursUsed = 0;
    uint32_t Masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    bool Core = false;
    uint32_t Size = 0;
    // Also moves past masks that follow a header too short to hold them.
    size_t PaletteOffset = 0; // from the start of the info header
};

// `info` points at the info header, `size` bytes before the data ends.
Header ReadHeader(const uint8_t* info, size_t size) {
    if (size < 4)
        ReadError();
    Header h;
    h.Size = ReadU32(info);
    // A header claiming more bytes than remain is a read error, so every field read below lies
    // inside the data.
    if (h.Size > size)
        ReadError();
    if (h.Size == 12) {
        h.Core = true;
        h.Width = ReadU16(info + 4);
        // The core height is a signed 16-bit value, so core files can be top-down; the width is
        // unsigned.
        h.Height = static_cast<int16_t>(ReadU16(info + 6));
        h.BitCount = ReadU16(info + 10);
    } else if (h.Size >= 16 && h.Size <= 124) {
        h.Width = ReadI32(info + 4);
        h.Height = ReadI32(info + 8);
        h.BitCount = ReadU16(info + 14);
        if (h.Size >= 20)
            h.Compression = static_cast<BmpCompression>(ReadU32(info + 16));
        if (h.Size >= 36)
            h.ColoursUsed = ReadU32(info + 32);
        // An OS/2 header's 3 and 4 are its Huffman and RLE24 codes.
        const uint32_t os2Code = static_cast<uint32_t>(h.Compression);
        // Checked before 3 could be taken as bit fields below.
        if (h.Size == 64 && (os2Code == 3 || os2Code == 4))
            InvalidBitmap("OS/2 Huffman and RLE24 compression are not supported");
        // Masks lie inside headers of 52 bytes or more, with alpha from 56.
        if (h.Size >= 52)
            for (int k = 0; k < (h.Size >= 56 ? 4 : 3); ++k)
                h.Masks[k] = ReadU32(info + 40 + 4 * k);
    } else {
        InvalidBitmap("unknown header size");
    }
    h.PaletteOffset = h.Size;
    const bool bitfields = h.Compression == BmpCompression::Bitfields ||
                           h.Compression == BmpCompression::AlphaBitfields;
    // For a 40-byte header with bit fields, the 3 masks sit at 40 to 52 and the palette moves to
    // 52, or 56 with alpha.
    if (bitfields && h.Size < 52) {
        // The masks follow a short header.
        const int count = h.Compression == BmpCompression::AlphaBitfields ? 4 : 3;
        if (h.PaletteOffset + 4u * count > size)
            ReadError();
        for (int k = 0; k < count; ++k)
            h.Masks[k] = ReadU32(info + h.PaletteOffset + 4 * k);
        h.PaletteOffset += 4u * count;
    }
    return h;
}

void CheckHeader(const Header& h) {
    // The width must be positive; a negative height means top-down rows.
    if (h.Width <= 0 || h.Height == 0)
        InvalidBitmap("its width or height is 0 or negative");
    // In 64 bits, so negating the lowest 32-bit height cannot overflow.
    const int64_t height = h.Height < 0 ? -h.Height : h.Height;
    if (!PictureSizeAllowed(h.Width, height))
        PictureTooLarge("Bitmap image", h.Width, height);
    switch (h.Compression) {
    case BmpCompression::Rgb:
        if (h.BitCount != 1 && h.BitCount != 4 && h.BitCount != 8 && h.BitCount != 16 &&
            h.BitCount != 24 && h.BitCount != 32)
            InvalidBitmap("unsupported bit depth");
        // Core headers allow only 1, 4, 8 or 24 bits.
        if (h.Core && (h.BitCount == 16 || h.BitCount == 32))
            InvalidBitmap("unsupported bit depth");
        break;
    case BmpCompression::Rle8:
        if (h.BitCount != 8)
            InvalidBitmap("RLE8 needs 8 bits per pixel");
        break;
    case BmpCompression::Rle4:
        if (h.BitCount != 4)
            InvalidBitmap("RLE4 needs 4 bits per pixel");
        break;
    case BmpCompression::Bitfields:
    case BmpCompression::AlphaBitfields:
        if (h.BitCount != 16 && h.BitCount != 32)
            InvalidBitmap("bit fields need 16 or 32 bits per pixel");
        break;
    default:
        InvalidBitmap("unsupported compression");
    }
    if (h.Height < 0 &&
        (h.Compression == BmpCompression::Rle8 || h.Compression == BmpCompression::Rle4))
        InvalidBitmap("compressed rows cannot be top-down");
}

size_t PaletteBytes(const Header& h) {
    // Entries are 3 bytes after a core header and 4 otherwise.
    return DibPaletteSize(h.BitCount, h.ColoursUsed) * (h.Core ? 3 : 4);
}

void ReadPalette(const Header& h, const uint8_t* info, size_t size, PixelStore& store) {
    size_t count = DibPaletteSize(h.BitCount, h.ColoursUsed);
    const size_t entrySize = h.Core ? 3 : 4;
    // Only entries wholly inside the data are read; with 16 declared and room for 2, the other 14
    // keep what the store held.
    const size_t available = h.PaletteOffset < size ? (size - h.PaletteOffset) / entrySize : 0;
    if (count > available)
        count = available;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = info + h.PaletteOffset + i * entrySize;
        store.Palette[i] = TRGBQuad{p[0], p[1], p[2], 0};
    }
}

struct MaskChannel {
    int Shift = 0;
    int Bits = 0;
};

MaskChannel Analyse(uint32_t mask) {
    MaskChannel c;
    // A zero mask gives 0 bits, which Extract turns into 0.
    if (mask == 0)
        return c;
    // Counts the zeros below the mask, then its first run of ones: 0x07E0 gives shift 5 and 6
    // bits.
    while (!(mask & 1u)) {
        mask >>= 1;
        ++c.Shift;
    }
    while (mask & 1u) {
        mask >>= 1;
        ++c.Bits;
    }
    return c;
}

uint8_t Extract(uint32_t value, MaskChannel c) {
    if (c.Bits == 0)
        return 0;
    // For a 32-bit field, 1u << 32 is avoided; 0 - 1 wraps to all ones.
    return ChannelTo8Bits((value >> c.Shift) & ((c.Bits >= 32 ? 0 : (1u << c.Bits)) - 1u), c.Bits);
}

void ReadUncompressed(const Header& h, const uint8_t* pixels, PixelStore& store) {
    // The store's format has the file's pixel layout and stride, so only each row's used bytes are
    // copied and the store's zeroed padding stays.
    const size_t fileStride = DibStride(store.Width, h.BitCount);
    const size_t rowBytes = (static_cast<size_t>(store.Width) * h.BitCount + 7) / 8;
    for (int fileRow = 0; fileRow < store.Height; ++fileRow) {
        const uint8_t* in = pixels + fileStride * static_cast<size_t>(fileRow);
        // File rows are in the store's own order, so they land at the same memory offset.
        std::memcpy(store.Bits.data() + store.Stride * static_cast<size_t>(fileRow), in, rowBytes);
    }
}

template <int Bits> void ReadMasked(const Header& h, const uint8_t* pixels, PixelStore& store) {
    // Each pixel becomes 4 bytes of blue, green, red and alpha in a 32-bit store.
    const size_t fileStride = DibStride(store.Width, Bits);
    const MaskChannel red = Analyse(h.Masks[0]);
    const MaskChannel green = Analyse(h.Masks[1]);
    const MaskChannel blue = Analyse(h.Masks[2]);
    const MaskChannel alpha = Analyse(h.Masks[3]);
    for (int fileRow = 0; fileRow < store.Height; ++fileRow) {
        const uint8_t* in = pixels + fileStride * static_cast<size_t>(fileRow);
        uint8_t* out = store.Bits.data() + store.Stride * static_cast<size_t>(fileRow);
        for (int x = 0; x < store.Width; ++x) {
            uint32_t v;
            if constexpr (Bits == 16)
                v = ReadU16(in + 2 * x);
            else
                v = ReadU32(in + 4 * x);
            out[4 * x] = Extract(v, blue);
            out[4 * x + 1] = Extract(v, green);
            out[4 * x + 2] = Extract(v, red);
            // Without an alpha mask this byte is 0.
            out[4 * x + 3] = Extract(v, alpha);
        }
    }
}

// Run-length rows are stored bottom row first, as the store holds them.
void ReadRle(int bits, const uint8_t* p, const uint8_t* end, PixelStore& store) {
    RleInput input(p, static_cast<size_t>(end - p));
    RleRows rows(store.Width, store.Height, bits, input);
    for (int fileRow = 0; fileRow < store.Height; ++fileRow)
        rows.NextRow(store.Bits.data() + store.Stride * static_cast<size_t>(fileRow));
}

bool StandardMasks(const Header& h, TPixelFormat& format) {
    const uint32_t* m = h.Masks;
    // These three layouts are the store's own 15-, 16- and 32-bit formats, so such files copy
    // without conversion.
    if (h.BitCount == 16 && m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F && m[3] == 0) {
        format = pf15bit;
        return true;
    }
    if (h.BitCount == 16 && m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F && m[3] == 0) {
        format = pf16bit;
        return true;
    }
    if (h.BitCount == 32 && m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF &&
        (m[3] == 0 || m[3] == 0xFF000000)) {
        format = pf32bit;
        return true;
    }
    return false;
}

bool RunLength(const Header& h) {
    return h.Compression == BmpCompression::Rle8 || h.Compression == BmpCompression::Rle4;
}

// The store's format for the file's pixels; `masked` when they need their bit fields applied
// one by one.
TPixelFormat StoreFormat(const Header& h, bool& masked) {
    const bool bitfields = h.Compression == BmpCompression::Bitfields ||
                           h.Compression == BmpCompression::AlphaBitfields;
    TPixelFormat format;
    masked = false;
    switch (h.BitCount) {
    case 1:
        format = pf1bit;
        break;
    case 4:
        format = pf4bit;
        break;
    case 8:
        format = pf8bit;
        break;
    case 16:
        // Plain 16-bit pixels are 5-5-5. With bit fields, StandardMasks may switch to 5-6-5, and
        // any other masks expand to 32 bits.
        format = pf15bit;
        masked = bitfields && !StandardMasks(h, format);
        if (masked)
            format = pf32bit;
        break;
    case 24:
        format = pf24bit;
        break;
    default:
        format = pf32bit;
        // After CheckHeader only 32 bits reaches here; custom masks are applied pixel by pixel.
        masked = bitfields && !StandardMasks(h, format);
        break;
    }
    return format;
}

// Decodes the pixels at `offset` bytes from the info header; `size` bytes follow the header's
// start. Returns the bytes the uncompressed rows take (0 for run-length data).
size_t ReadPixels(const Header& h, const uint8_t* info, size_t size, size_t offset,
                  PixelStore& store) {
    bool masked = false;
    const TPixelFormat format = StoreFormat(h, masked);
    // 0 when the offset lies at or beyond the end.
    const size_t available = offset < size ? size - offset : 0;
    const int width = static_cast<int>(h.Width);
    const int height = static_cast<int>(h.Height < 0 ? -h.Height : h.Height);
    // The rows must all be in the file; check before reserving memory for them.
    size_t needed = 0;
    if (!RunLength(h)) {
        // The last row needs only its used bytes, not its padding: 3 x 2 at 24 bits needs 12 + 9 =
        // 21 bytes.
        needed = DibStride(width, h.BitCount) * (static_cast<size_t>(height) - 1) +
                 (static_cast<size_t>(width) * h.BitCount + 7) / 8;
        if (available < needed)
            throw EInvalidGraphic(Format("Bitmap image is not valid: the file ends inside its "
                                         "pixels (%zu of %zu bytes)",
                                         available, needed));
    } else if (available == 0) {
        InvalidBitmap("it has no pixel data");
    }

    // The store is top-down exactly when the file's height is negative.
    PixelStore result(width, height, format, h.Height < 0);
    ReadPalette(h, info, size, result);
    const uint8_t* pixels = info + offset;
    if (RunLength(h))
        ReadRle(h.BitCount, pixels, info + size, result);
    else if (masked && h.BitCount == 16)
        ReadMasked<16>(h, pixels, result);
    else if (masked)
        ReadMasked<32>(h, pixels, result);
    else
        ReadUncompressed(h, pixels, result);
    // The caller's store changes only after every row has decoded, so a failure leaves it as it
    // was.
    store = std::move(result);
    // Counts full strides for every row, so 3 x 2 at 24 bits gives 24 bytes; ReadPackedDib adds
    // this to find the data's end.
    return RunLength(h) ? 0 : DibStride(width, h.BitCount) * static_cast<size_t>(height);
}

// Where the pixels start, from the info header, in a file of `size` bytes.
size_t PixelOffset(const Header& h, const uint8_t* file, uint64_t size) {
    const size_t offset = ReadU32(file + 10);
    // The file's offset counts from the file start. It is used when it lies past both headers and
    // inside the file, and is returned relative to the info header.
    if (offset >= FileHeaderSize + h.PaletteOffset && offset < size)
        return offset - FileHeaderSize;
    // Some writers leave the offset 0; the pixels then follow the colour table.
    return h.PaletteOffset + PaletteBytes(h);
}

} // namespace

void ReadBmp(const uint8_t* data, size_t size, PixelStore& store) {
    // An empty file loads as an empty store, not as an error.
    if (size == 0) {
        store = PixelStore();
        return;
    }
    // A file too short for its file header is a read error; one without the signature is an
    // invalid bitmap.
    if (size < FileHeaderSize)
        ReadError();
    if (data[0] != 'B' || data[1] != 'M')
        throw EInvalidGraphic(InvalidBitmapMessage);
    const uint8_t* info = data + FileHeaderSize;
    const size_t infoSize = size - FileHeaderSize;
    const Header h = ReadHeader(info, infoSize);
    CheckHeader(h);
    // The byte count ReadPixels returns is not needed here.
    ReadPixels(h, info, infoSize, PixelOffset(h, data, size), store);
}

// Lays out a file for reading rows straight from it, given its first headSize bytes and its total
// size. Returns nothing whenever the full load is needed instead.
std::optional<BmpRowLayout> PlanBmpRows(const uint8_t* head, size_t headSize, uint64_t fileSize) {
    if (headSize < FileHeaderSize || fileSize < headSize || head[0] != 'B' || head[1] != 'M')
        return std::nullopt;
    const uint8_t* info = head + FileHeaderSize;
    const size_t infoHead = headSize - FileHeaderSize;
    const uint64_t infoSize = fileSize - FileHeaderSize;
    Header h;
    try {
        h = ReadHeader(info, infoHead);
        CheckHeader(h);
    } catch (const std::exception&) {
        return std::nullopt; // ReadBmp tells what is wrong
    }
    bool masked = false;
    BmpRowLayout layout;
    layout.Format = StoreFormat(h, masked);
    // Custom masks need conversion pixel by pixel, and the palette must lie within the bytes
    // given.
    if (masked || h.PaletteOffset + PaletteBytes(h) > infoHead)
        return std::nullopt;
    layout.Width = static_cast<int>(h.Width);
    layout.Height = static_cast<int>(h.Height < 0 ? -h.Height : h.Height);
    layout.TopDown = h.Height < 0;
    layout.FileStride = DibStride(layout.Width, h.BitCount);
    layout.RowBytes = (static_cast<size_t>(layout.Width) * h.BitCount + 7) / 8;
    const size_t offset = PixelOffset(h, head, fileSize);
    // offset is relative to the info header, so it must be below infoSize.
    if (offset >= infoSize)
        return std::nullopt;
    if (RunLength(h)) {
        // Whether the data holds the rows shows only while they are decoded.
        layout.RunLengthBits = h.BitCount;
    } else {
        // In 64 bits against the whole file's size, counting the last row without its padding as
        // ReadPixels does.
        const uint64_t needed =
            layout.FileStride * (static_cast<uint64_t>(layout.Height) - 1) + layout.RowBytes;
        if (infoSize - offset < needed)
            return std::nullopt;
    }
    // Turned back into an offset from the file's start.
    layout.PixelsOffset = FileHeaderSize + offset;
    layout.PixelsEnd = fileSize;
    // The same palette as a loaded store's: every entry the depth can index, missing ones black.
    if (BitsPerPixel(layout.Format) <= 8) {
        // A scratch store carries the palette through ReadPalette, which reads entries from the
        // head only.
        PixelStore palette;
        palette.Palette.resize(size_t{1} << BitsPerPixel(layout.Format));
        ReadPalette(h, info, infoHead, palette);
        layout.Palette = std::move(palette.Palette);
    }
    return layout;
}

// A packed DIB starts with its info header. Its palette follows the header and its pixels follow
// the palette, with no offset field.
PackedDib ReadPackedDib(const uint8_t* data, size_t size, PixelStore& store,
                        bool heightCountsMask) {
    Header h = ReadHeader(data, size);
    // With the flag, a stored height of 64 becomes 32 before checking, so only the first 32 rows
    // in the data are read as pixels.
    if (heightCountsMask)
        h.Height /= 2;
    CheckHeader(h);
    const size_t offset = h.PaletteOffset + PaletteBytes(h);
    const size_t pixelBytes = ReadPixels(h, data, size, offset, store);
    // For uncompressed data the end lies past the pixels; for run-length data it lies only past
    // the palette, since ReadPixels returns 0 there.
    return PackedDib{h.Size, h.BitCount, static_cast<uint32_t>(h.Compression), offset + pixelBytes};
}

namespace {

void Put16(ByteArray& out, uint32_t v) {
    // Low byte first, as BMP fields are little-endian.
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(ByteArray& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

// Writes a 40-byte info header, bottom-up rows and the store's palette. Only 16-bit 5-6-5 stores
// add masks, because plain 16-bit data reads back as 5-5-5.
ByteArray WriteBmp(const PixelStore& store) {
    const int bits = BitsPerPixel(store.Format);
    const bool masks = store.Format == pf16bit;
    // A 16-bit store gets no palette from its constructor, so masks and palette do not both
    // appear.
    const size_t paletteBytes = store.Palette.size() * 4 + (masks ? 12 : 0);
    const size_t offBits = FileHeaderSize + 40 + paletteBytes;
    const size_t imageBytes = store.Stride * static_cast<size_t>(store.Height);
    ByteArray out;
    out.reserve(offBits + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<uint32_t>(offBits + imageBytes));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(offBits));
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(store.Width));
    // A positive height marks the rows as bottom-up.
    Put32(out, static_cast<uint32_t>(store.Height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, static_cast<uint32_t>(masks ? BmpCompression::Bitfields : BmpCompression::Rgb));
    Put32(out, static_cast<uint32_t>(imageBytes));
    // Pixels per metre: 96 / 0.0254 is about 3780.
    Put32(out, 3780); // 96 pixels per inch
    Put32(out, 3780);
    // 0 colours used means the full table for the depth, which is the palette's size.
    Put32(out, 0);
    Put32(out, 0);
    if (masks) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    for (const TRGBQuad& c : store.Palette) {
        out.push_back(c.Blue);
        out.push_back(c.Green);
        out.push_back(c.Red);
        out.push_back(0);
    }
    // Last row first, each with its whole stride, so the padding is written too.
    for (int y = store.Height - 1; y >= 0; --y) {
        const uint8_t* row = store.Row(y);
        out.insert(out.end(), row, row + store.Stride);
    }
    return out;
}
