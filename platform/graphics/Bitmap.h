#pragma once
// A device-independent bitmap: rows of pixels in one of the classic pixel formats, stored
// bottom-up unless loaded from a top-down file. Copies share their pixel store until one of
// them touches its rows (copy on write), so handing a picture to a conversion is free and the
// conversion can never change the original.

#include "Graphic.h"
#include "PixelStore.h"

#include <cstdint>
#include <memory>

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
    /// A 24- or 8-bit top-down bitmap (a decoded JPEG) is read in place; the image holds a
    /// share of the store, so a later ScanLine writes to a copy.
    QImage ToScreenImage() const override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }

    /// Becomes a 24-bit copy of an image; alpha is ignored.
    void CopyFromImage(const QImage& image);
    /// Takes ownership of a store made by a decoder.
    void SetStore(PixelStore&& store);

private:
    void Unshare();
    void CheckRow(int row) const;

    std::shared_ptr<PixelStore> FStore;
};
