#include "ConvertCommand.h"

#include "Bitmap.h"
#include "BuiltinPicture.h"
#include "ConversionRun.h"
#include "FileConversion.h"
#include "Picture.h"

namespace {

// The window program's open dialog offers JPEG as its first filter and bitmaps as its second;
// the command line picks the filter that fits the file, so JPEG files take the JPEG path.
constexpr int BitmapFilterIndex = 2;

} // namespace

void RunConvertCommand(const ConvertOptions& options) {
    ConversionResult result;
    if (options.Picture.empty()) {
        TPicture picture;
        auto builtin = std::make_unique<TBitmap>();
        builtin->LoadFromStream(BuiltinPictureBytes());
        picture.SetGraphic(std::move(builtin));
        result = RunConversion(picture, BitmapFilterIndex);
    } else {
        // Straight from the file, so that JPEG files convert while they decode.
        result = ConvertPictureFile(options.Picture);
    }
    WriteOutput(options.OutputPath, EncodeLines(result.Lines, options.Encoding));
}
