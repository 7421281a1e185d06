#include "PictureConversion.h"

#include "Bitmap.h"
#include "BuiltinPicture.h"
#include "JpegImage.h"
#include "Picture.h"
#include "PictureLoader.h"

namespace {

// The window program's open dialog offers JPEG as its first filter and bitmaps as its second;
// the command line picks the filter that fits the file, so JPEG files take the JPEG path.
constexpr int BitmapFilterIndex = 2;

ConversionResult Convert(std::unique_ptr<TGraphic> graphic) {
    TPicture picture;
    picture.SetGraphic(std::move(graphic));
    const bool jpeg = dynamic_cast<const TJPEGImage*>(picture.Graphic()) != nullptr;
    return RunConversion(picture, jpeg ? JpegFilterIndex : BitmapFilterIndex);
}

} // namespace

ConversionResult ConvertPictureBytes(const std::string& name, const ByteArray& bytes) {
    return Convert(LoadPicture(name, bytes));
}

ConversionResult ConvertBuiltinPicture() {
    auto builtin = std::make_unique<TBitmap>();
    builtin->LoadFromStream(BuiltinPictureBytes());
    return Convert(std::move(builtin));
}
