#pragma once
// JPEG pictures through libjpeg. The file's bytes are kept as they are until the pixels are
// decoded; the header is read at load for the size, and the pixels are decoded at first use
// with fixed settings: full size, floating-point inverse DCT, fancy upsampling, block
// smoothing. Colour files become 24-bit BGR, greyscale files an 8-bit picture with 236 greys
// (one pass, Floyd-Steinberg), and CMYK or YCCK files RGB; the rows are stored top row first.

#include "Bitmap.h"

#include <memory>

class TJPEGImage : public TGraphic {
public:
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    const char* ClassName() const override { return "TJPEGImage"; }

    /// A file of 0 bytes gives an empty picture; any libjpeg error fails with
    /// "JPEG error #%d" and the library's message code.
    void LoadFromStream(const ByteArray& data) override;

    /// Takes JPEG data (shared, with a copy of its decoded form) or a bitmap as it is.
    void Assign(const TGraphic& source) override;
    void AssignTo(TBitmap& target) const override;
    QImage ToImage() const override;
    QImage ToScreenImage() const override;
    /// Decodes at 1/2, 1/4 or 1/8 of the size (libjpeg's DCT scaling) when that still covers
    /// `side`, without decoding or keeping the full picture.
    QImage ToPreviewImage(int side) const override;
    std::unique_ptr<TGraphic> Clone() const override;

    /// The decoded picture, decoded now if it was not yet.
    const TBitmap& Bitmap() const;

    /// Whether colour files decode to 236 colours, as for a screen of 8 bits per pixel or
    /// fewer. Read when the pixels are decoded, so set it before the picture is first drawn or
    /// converted; Assign copies it.
    bool QuantizeColour = false;

private:
    mutable std::shared_ptr<const ByteArray> FData; // until decoded
    int FWidth = 0;
    int FHeight = 0;
    mutable std::shared_ptr<TBitmap> FBitmap; // the decoded form, or the bitmap assigned
};
