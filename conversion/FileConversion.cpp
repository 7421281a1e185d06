#include "FileConversion.h"

#include "BandQueue.h"
#include "Files.h"
#include "JpegDecoder.h"
#include "JpegImage.h"
#include "Picture.h"

#include <thread>

ConversionResult ConvertPictureFile(const std::string& fileName, const ConversionOptions& options) {
    std::unique_ptr<TGraphic> graphic = TPicture::CreateGraphicFor(fileName);
    const bool jpeg = dynamic_cast<const TJPEGImage*>(graphic.get()) != nullptr;
    const ByteArray data = ReadFileBytes(fileName);
    // An empty JPEG file is an empty picture, which the loaded path refuses in its own words.
    if (jpeg && !data.empty() && options.Columns <= 0 && !options.Colours) {
        TJpegRowSource rows(data.data(), data.size(), false);
        if (std::thread::hardware_concurrency() < 2)
            return RunConversion(rows, options);
        // libjpeg decodes the next bands while this thread converts the last ones.
        TOverlappedRowSource overlapped(rows);
        return RunConversion(overlapped, options);
    }
    graphic->LoadFromStream(data);
    TPicture picture;
    picture.SetGraphic(std::move(graphic));
    return RunConversion(picture, jpeg ? JpegFilterIndex : BitmapFilterIndex, options);
}
