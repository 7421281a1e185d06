#pragma once
// A device-independent bitmap: rows of pixels in one of the classic pixel formats, stored
// bottom-up unless loaded from a top-down file. Copies share their pixel store until one of
// them touches its rows (copy on write), so handing a picture to a conversion is free and the
// conversion can never change the original.

#include "Graphic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum TPixelFormat { pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

/// A palette entry, in the byte order of a DIB colour table.
struct TRGBQuad {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    uint8_t Reserved = 0;
};

int BitsPerPixel(TPixelFormat format);

/// The pixel memory of a bitmap. Rows are `Stride` bytes apart, padded to 4 bytes.
struct TPixelStore {
    int Width = 0;
    int Height = 0;
    TPixelFormat Format = pf24bit;
    bool TopDown = false;
    size_t Stride = 0;
    std::vector<uint8_t> Bits;
    std::vector<TRGBQuad> Palette; // 2^bits entries for the palette formats, else empty

    /// Allocates zeroed pixels; fails for sizes beyond the picture limit.
    TPixelStore(int width, int height, TPixelFormat format, bool topDown = false);
    TPixelStore() = default;

    uint8_t* Row(int row) {
        return Bits.data() + Stride * static_cast<size_t>(TopDown ? row : Height - 1 - row);
    }
    const uint8_t* Row(int row) const {
        return Bits.data() + Stride * static_cast<size_t>(TopDown ? row : Height - 1 - row);
    }
};

/// Row stride in bytes for a width and bit depth, as a DIB pads it.
size_t DibStride(int width, int bitsPerPixel);

class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height, TPixelFormat format);
    TBitmap(const TBitmap& other) = default; // shares the store
    TBitmap& operator=(const TBitmap& other) = default;

    int Width() const override { return FStore->Width; }
    int Height() const override { return FStore->Height; }
    const char* ClassName() const override { return "TBitmap"; }

    TPixelFormat PixelFormat() const { return FStore->Format; }
    /// Converts to 24 or 32 bits per pixel; every pixel keeps its colour (palette entries
    /// resolved, 5- and 6-bit channels widened by repeating their top bits). Setting the
    /// format a bitmap already has changes nothing. Other target formats are refused.
    void SetPixelFormat(TPixelFormat format);

    /// The address of a row, 0 being the top row. Makes the store this bitmap's own first.
    /// Fails with "Scan line index out of range" outside 0..Height-1.
    uint8_t* ScanLine(int row);
    /// Reads a row without taking ownership of a shared store.
    const uint8_t* ConstScanLine(int row) const;

    const std::vector<TRGBQuad>& Palette() const { return FStore->Palette; }
    void SetPaletteEntry(int index, TRGBQuad colour);
    bool TopDown() const { return FStore->TopDown; }
    /// True while the pixel memory is shared with another bitmap.
    bool SharesPixelsWith(const TBitmap& other) const { return FStore == other.FStore; }

    void LoadFromStream(const ByteArray& data) override;
    /// A DIB file: BITMAPINFOHEADER, bottom-up rows.
    ByteArray SaveToBytes() const;

    /// Shares a bitmap's store, or asks other graphics to render themselves into this one.
    void Assign(const TGraphic& source) override;
    QImage ToImage() const override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }

    /// Becomes a 24-bit copy of an image; alpha is ignored.
    void CopyFromImage(const QImage& image);
    /// Takes ownership of a store made by a decoder.
    void SetStore(TPixelStore&& store);

private:
    void Unshare();
    void CheckRow(int row) const;

    std::shared_ptr<TPixelStore> FStore;
};

/// Writes row `row` of `store` as 32-bit pixels (blue, green, red, fourth byte) into `out`,
/// `store.Width` pixels. A 32-bit store is copied as it is, its fourth bytes included; other
/// formats get a fourth byte of 0.
void ExpandRowTo32(const TPixelStore& store, int row, uint8_t* out);
