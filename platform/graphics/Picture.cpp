/*
 * Picks a graphic class from the lower-cased file extension through the Formats table and loads
 * the file into a fresh graphic. Only then does it hand that graphic to SetGraphic, which brackets
 * the swap with OnChanging and OnChange.
 */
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

struct FileFormat {
    const char* Extension; // lower case, no full stop
    std::unique_ptr<TGraphic> (*Create)();
};

// The file formats a picture loads, by extension; each extension appears once.
constexpr FileFormat Formats[] = {
    {"wmf", Make<TMetafile>}, {"emf", Make<TMetafile>},   {"ico", Make<TIcon>},
    {"bmp", Make<TBitmap>},   {"jpeg", Make<TJPEGImage>}, {"jpg", Make<TJPEGImage>},
    {"gif", Make<TGIFImage>},
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        // Changes only ASCII letters, whatever the locale; other bytes pass unchanged.
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return text;
}

} // namespace

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    // OnChanging runs before FGraphic moves, so if it throws the old graphic stays and the new one
    // is destroyed with the argument.
    if (OnChanging)
        OnChanging(graphic.get());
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
    // A dot inside a folder name is ignored: for "a.b/photo" the dot lies before start, so the
    // result is empty. "name." also gives empty, and "x.tar.gz" gives "gz".
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || dot < start)
        return {};
    return fileName.substr(dot + 1);
}

std::unique_ptr<TGraphic> TPicture::CreateGraphicFor(const std::string& fileName) {
    const std::string extension = FileExtension(fileName);
    const std::string key = Lower(extension);
    for (const FileFormat& format : Formats)
        if (key == format.Extension)
            return format.Create();
    // The message shows the extension as written, not lowered.
    throw EInvalidGraphic(Format(UnknownExtensionFormat, extension.c_str()));
}

void TPicture::LoadFromFile(const std::string& fileName, const DecodeOptions& options) {
    std::unique_ptr<TGraphic> graphic = CreateGraphicFor(fileName);
    // Set before loading, because a JPEG reads it only when it decodes.
    if (auto* jpeg = dynamic_cast<TJPEGImage*>(graphic.get()))
        jpeg->QuantizeColour = options.QuantizeColour;
    graphic->LoadFromFile(fileName);
    SetGraphic(std::move(graphic));
}
