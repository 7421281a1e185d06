#include "ConvertCommand.h"

#include "Bitmap.h"
#include "BuiltinPicture.h"
#include "ConversionRun.h"
#include "JpegImage.h"
#include "Picture.h"

namespace {

// The window program's open dialog offers JPEG as its first filter and bitmaps as its second;
// the command line picks the filter that fits the file, so JPEG files take the JPEG path.

} // namespace

void RunConvertCommand(const ConvertOptions& options) {
    TPicture picture;
    if (options.Picture.empty()) {
        auto builtin = std::make_unique<TBitmap>();
        builtin->LoadFromStream(BuiltinPictureBytes());
        picture.SetGraphic(std::move(builtin));
    } else {
        picture.LoadFromFile(options.Picture);
    }
    const bool jpeg = dynamic_cast<const TJPEGImage*>(picture.Graphic()) != nullptr;
    const ConversionResult result =
        RunConversion(picture, jpeg ? JpegFilterIndex : BitmapFilterIndex);
    WriteOutput(options.OutputPath, EncodeLines(result.Lines, options.Encoding));
}
