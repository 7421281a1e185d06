/*
 * Keeps a JPEG file's bytes until its pixels are first needed. LoadFromStream reads only the
 * header, for the size. Bitmap decodes once and then drops the bytes, and drawing and conversion
 * go through Bitmap. ToPreviewImage decodes a reduced copy that is not kept, while the bytes
 * remain. Assign shares the bytes of another JPEG or copies a plain bitmap.
 */
#include "JpegImage.h"

#include "JpegDecoder.h"

void TJPEGImage::LoadFromStream(const ByteArray& data) {
    // The header is read before FData or the size changes, so a failing file keeps the earlier
    // bytes and size; the decoded pixels are dropped either way.
    FBitmap.reset();
    if (data.empty()) {
        FData.reset();
        FWidth = FHeight = 0;
        return;
    }
    const JpegHeader header = ReadJpegHeader(data.data(), data.size());
    FData = std::make_shared<const ByteArray>(data);
    FWidth = header.Width;
    FHeight = header.Height;
}

void TJPEGImage::Assign(const TGraphic& source) {
    if (&source == this)
        return;
    if (auto* jpeg = dynamic_cast<const TJPEGImage*>(&source)) {
        FData = jpeg->FData;
        QuantizeColour = jpeg->QuantizeColour;
        FWidth = jpeg->FWidth;
        FHeight = jpeg->FHeight;
        // The encoded bytes are shared through FData, but each picture gets its own TBitmap
        // object.
        FBitmap = jpeg->FBitmap ? std::make_shared<TBitmap>(*jpeg->FBitmap) : nullptr;
        return;
    }
    if (auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
        FData.reset();
        FWidth = bitmap->Width();
        FHeight = bitmap->Height();
        FBitmap = std::make_shared<TBitmap>(*bitmap);
        return;
    }
    TGraphic::Assign(source);
}

const TBitmap& TJPEGImage::Bitmap() const {
    // Decodes at most once; a picture with no bytes yields an empty bitmap.
    if (!FBitmap) {
        auto decoded = std::make_shared<TBitmap>();
        if (FData)
            decoded->SetStore(DecodeJpeg(FData->data(), FData->size(), QuantizeColour));
        FBitmap = std::move(decoded);
        // The pixels serve every later use from now on (the settings are read only above), so
        // the file's bytes go: a large photo would otherwise keep them beside its pixels and
        // the screen's copy of them.
        FData.reset();
    }
    return *FBitmap;
}

void TJPEGImage::AssignTo(TBitmap& target) const {
    target.Assign(Bitmap());
}

QImage TJPEGImage::ToImage() const {
    return Bitmap().ToImage();
}

QImage TJPEGImage::ToScreenImage() const {
    return Bitmap().ToScreenImage();
}

QImage TJPEGImage::ToPreviewImage(int side) const {
    // Once decoded, or with no bytes, the full picture is the only one there is.
    if (FBitmap || !FData)
        return ToImage();
    int denominator = 8;
    // Halves the divisor while both reduced sides fall short of side: 1000 x 800 with side 300
    // gives 125 x 100, then 250 x 200, and stops at 2 with 500 x 400.
    while (denominator > 1 && (FWidth / denominator < side && FHeight / denominator < side))
        denominator /= 2;
    TBitmap small;
    small.SetStore(DecodeJpeg(FData->data(), FData->size(), QuantizeColour, denominator));
    return small.ToImage();
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
    auto copy = std::make_unique<TJPEGImage>();
    copy->Assign(*this);
    return copy;
}
