#include "FileConversion.h"

#include "Files.h"
#include "JpegDecoder.h"
#include "JpegImage.h"
#include "Picture.h"

namespace {

constexpr int BitmapFilterPath = 2; // any index but the JPEG one

} // namespace

ConversionResult ConvertPictureFile(const std::string& fileName) {
    std::unique_ptr<TGraphic> graphic = TPicture::CreateGraphicFor(fileName);
    const bool jpeg = dynamic_cast<const TJPEGImage*>(graphic.get()) != nullptr;
    const ByteArray data = ReadFileBytes(fileName);
    // An empty JPEG file is an empty picture, which the loaded path refuses in its own words.
    if (jpeg && !data.empty()) {
        TJpegRowSource rows(data.data(), data.size(), false);
        return RunConversion(rows);
    }
    graphic->LoadFromStream(data);
    TPicture picture;
    picture.SetGraphic(std::move(graphic));
    return RunConversion(picture, jpeg ? JpegFilterIndex : BitmapFilterPath);
}
