#include "Picture.h"

#include "Bitmap.h"
#include "Exception.h"
#include "GifImage.h"
#include "Icon.h"
#include "JpegImage.h"
#include "Metafile.h"
#include "SysUtils.h"

#include <algorithm>

namespace {

template <class T> std::unique_ptr<TGraphic> Make() {
    return std::make_unique<T>();
}

// The formats in the order the program has always registered them. Lookups go from the last
// to the first, so a later registration of an extension would win.
std::vector<TFileFormat>& Registry() {
    static std::vector<TFileFormat> formats = {
        {"wmf", "Metafiles", Make<TMetafile>},
        {"emf", "Enhanced Metafiles", Make<TMetafile>},
        {"ico", "Icons", Make<TIcon>},
        {"bmp", "Bitmaps", Make<TBitmap>},
        {"jpeg", "JPEG Image File", Make<TJPEGImage>},
        {"jpg", "JPEG Image File", Make<TJPEGImage>},
        {"gif", "GIF Image", Make<TGIFImage>},
    };
    return formats;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

} // namespace

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    FGraphic = std::move(graphic);
    if (OnChange)
        OnChange();
}

TBitmap* TPicture::Bitmap() const {
    return dynamic_cast<TBitmap*>(FGraphic.get());
}

std::string TPicture::FileExtension(const std::string& fileName) {
    const size_t separator = fileName.find_last_of("/\\:");
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || dot < start)
        return {};
    return fileName.substr(dot + 1);
}

std::unique_ptr<TGraphic> TPicture::CreateGraphicFor(const std::string& fileName) {
    const std::string extension = FileExtension(fileName);
    const std::string key = Lower(extension);
    const auto& formats = Registry();
    for (auto it = formats.rbegin(); it != formats.rend(); ++it)
        if (it->Extension == key)
            return it->Create();
    throw EInvalidGraphic(Format("Unknown picture file extension (.%s)", extension.c_str()));
}

void TPicture::LoadFromFile(const std::string& fileName, const TDecodeOptions& options) {
    std::unique_ptr<TGraphic> graphic = CreateGraphicFor(fileName);
    if (auto* jpeg = dynamic_cast<TJPEGImage*>(graphic.get()))
        jpeg->QuantizeColour = options.QuantizeColour;
    graphic->LoadFromFile(fileName);
    SetGraphic(std::move(graphic));
}

void TPicture::RegisterFileFormat(TFileFormat format) {
    format.Extension = Lower(format.Extension);
    Registry().push_back(std::move(format));
}
