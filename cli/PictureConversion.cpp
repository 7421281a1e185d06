#include "PictureConversion.h"

#include "Bitmap.h"
#include "BuiltinPicture.h"
#include "JpegImage.h"
#include "Picture.h"
#include "PictureLoader.h"

namespace {

// The command line picks the open dialog's filter that fits the file, so JPEG files take the
// JPEG path.
ConversionResult Convert(std::unique_ptr<TGraphic> graphic, const ConversionOptions& options) {
    TPicture picture;
    picture.SetGraphic(std::move(graphic));
    const bool jpeg = dynamic_cast<const TJPEGImage*>(picture.Graphic()) != nullptr;
    return RunConversion(picture, jpeg ? JpegFilterIndex : BitmapFilterIndex, options);
}

} // namespace

ConversionResult ConvertPictureBytes(const std::string& name, const ByteArray& bytes,
                                     const ConversionOptions& options) {
    return Convert(LoadPicture(name, bytes), options);
}

ConversionResult ConvertBuiltinPicture(const ConversionOptions& options) {
    auto builtin = std::make_unique<TBitmap>();
    builtin->LoadFromStream(BuiltinPictureBytes());
    return Convert(std::move(builtin), options);
}
