#include "FileConversion.h"

#include "Bitmap.h"
#include "JpegImage.h"
#include "Picture.h"
#include "StreamedConversion.h"

ConversionResult ConvertJpegBytes(const ByteArray& data, const ConversionOptions& options) {
    // An empty JPEG file is an empty picture, which the loaded path refuses in its own words.
    if (!data.empty())
        return StreamJpegBytes(data, options);
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->LoadFromStream(data);
    TPicture picture;
    picture.SetGraphic(std::move(jpeg));
    return RunConversion(picture, DecodePath::Jpeg, options);
}

ConversionResult ConvertPictureFile(const std::string& fileName, const ConversionOptions& options) {
    std::unique_ptr<TGraphic> graphic = TPicture::CreateGraphicFor(fileName);
    if (dynamic_cast<const TBitmap*>(graphic.get()) != nullptr)
        if (std::optional<ConversionResult> result = ConvertBmpFileRows(fileName, options))
            return *std::move(result);
    const ByteArray data = ReadFileBytes(fileName);
    if (dynamic_cast<const TJPEGImage*>(graphic.get()) != nullptr)
        return ConvertJpegBytes(data, options);
    graphic->LoadFromStream(data);
    TPicture picture;
    picture.SetGraphic(std::move(graphic));
    return RunConversion(picture, DecodePath::Bitmap, options);
}
