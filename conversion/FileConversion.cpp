#include "FileConversion.h"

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
