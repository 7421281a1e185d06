#include "ConvertCommand.h"

#include "ArtOutput.h"
#include "Bitmap.h"
#include "BuiltinPicture.h"
#include "ConversionRun.h"
#include "FileConversion.h"
#include "Picture.h"
#include "Terminal.h"

#include <QFileInfo>

namespace {

// The window program's open dialog offers JPEG as its first filter and bitmaps as its second;
// the command line picks the filter that fits the file, so JPEG files take the JPEG path.

} // namespace

void RunConvertCommand(const ConvertOptions& options) {
    const bool toTerminal =
        options.OutputPath.empty() && options.Art.PngPath.empty() && IsTerminal(stdout);
    const ArtPlan plan = PlanArt(options.Art, toTerminal);
    ConversionResult result;
    if (options.Picture.empty()) {
        TPicture picture;
        auto builtin = std::make_unique<TBitmap>();
        builtin->LoadFromStream(BuiltinPictureBytes());
        picture.SetGraphic(std::move(builtin));
        result = RunConversion(picture, BitmapFilterIndex, plan.Conversion);
    } else {
        // Straight from the file, so that JPEG files convert while they decode.
        result = ConvertPictureFile(options.Picture, plan.Conversion);
    }
    if (!options.Art.PngPath.empty()) {
        WriteArtPicture(result, options.Art, plan);
        return;
    }
    const std::string title =
        options.Picture.empty()
            ? std::string("Tessaro")
            : QFileInfo(QString::fromStdString(options.Picture)).fileName().toStdString();
    WriteOutput(options.OutputPath, EncodeArt(result, options.Art, plan, options.Encoding, title));
}
