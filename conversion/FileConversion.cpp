#include "FileConversion.h"

#include "BandQueue.h"
#include "Files.h"
#include "JpegDecoder.h"
#include "JpegImage.h"
#include "Picture.h"

#include <thread>

ConversionResult ConvertJpegBytes(const ByteArray& data, const ConversionOptions& options) {
    // An empty JPEG file is an empty picture, which the loaded path refuses in its own words.
    if (!data.empty() && options.Columns <= 0 && !options.Colours) {
        TJpegRowSource rows(data.data(), data.size(), false);
        if (std::thread::hardware_concurrency() < 2)
            return RunConversion(rows, options);
        // libjpeg decodes the next bands while this thread converts the last ones.
        TOverlappedRowSource overlapped(rows);
        return RunConversion(overlapped, options);
    }
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->LoadFromStream(data);
    TPicture picture;
    picture.SetGraphic(std::move(jpeg));
    return RunConversion(picture, JpegFilterIndex, options);
}

ConversionResult ConvertPictureFile(const std::string& fileName, const ConversionOptions& options) {
    std::unique_ptr<TGraphic> graphic = TPicture::CreateGraphicFor(fileName);
    const ByteArray data = ReadFileBytes(fileName);
    if (dynamic_cast<const TJPEGImage*>(graphic.get()) != nullptr)
        return ConvertJpegBytes(data, options);
    graphic->LoadFromStream(data);
    TPicture picture;
    picture.SetGraphic(std::move(graphic));
    return RunConversion(picture, BitmapFilterIndex, options);
}
