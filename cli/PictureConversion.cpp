#include "PictureConversion.h"

#include "Bitmap.h"
#include "BuiltinPicture.h"
#include "FileConversion.h"
#include "JpegImage.h"
#include "Picture.h"
#include "PictureInput.h"
#include "PictureKind.h"
#include "PictureLoader.h"

namespace {

// The command line picks the open dialog's filter that fits the file, so JPEG files take the
// JPEG path.
ConversionResult Convert(std::unique_ptr<TGraphic> graphic, const ConversionOptions& options) {
    TPicture picture;
    picture.SetGraphic(std::move(graphic));
    const bool jpeg = dynamic_cast<const TJPEGImage*>(picture.Graphic()) != nullptr;
    return RunConversion(picture, jpeg ? DecodePath::Jpeg : DecodePath::Bitmap, options);
}

} // namespace

ConversionResult ConvertPictureBytes(const std::string& name, const ByteArray& bytes,
                                     const ConversionOptions& options) {
    // A JPEG converts while it decodes, so the whole picture never sits in memory.
    if (SniffPictureKind(bytes).Kind == PictureKind::Jpeg)
        return ConvertJpegBytes(bytes, options);
    return Convert(LoadPicture(name, bytes), options);
}

ConversionResult ConvertNamedPicture(const std::string& name, const ConversionOptions& options) {
    if (name != StandardInputName)
        if (std::optional<ConversionResult> result = ConvertBmpFileRows(name, options))
            return *std::move(result);
    return ConvertPictureBytes(name, ReadPictureBytes(name), options);
}

ConversionResult ConvertBuiltinPicture(const ConversionOptions& options) {
    auto builtin = std::make_unique<TBitmap>();
    builtin->LoadFromStream(BuiltinPictureBytes());
    return Convert(std::move(builtin), options);
}
