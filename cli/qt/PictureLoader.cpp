#include "PictureLoader.h"

#include "Bitmap.h"
#include "CliMessages.h"
#include "Exception.h"
#include "GifImage.h"
#include "GuiApplication.h"
#include "Icon.h"
#include "JpegImage.h"
#include "Limits.h"
#include "Metafile.h"
#include "Picture.h"
#include "PictureKind.h"
#include "SysUtils.h"
#include "TiffReader.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cstring>

namespace {

// Our limit allows 2^28 pixels, 1 GiB at the 32 bits a reader may decode to; Qt's own default
// would refuse far smaller pictures.
constexpr int QtAllocationLimitMiB = 1024;

// Writes premultiplied pixels over white into 24-bit rows: white + (colour - white * alpha).
std::unique_ptr<TBitmap> OverWhite(const QImage& decoded) {
    const QImage image = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    PixelStore store(image.width(), image.height(), pf24bit);
    for (int y = 0; y < store.Height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uint8_t* out = store.Row(y);
        for (int x = 0; x < store.Width; ++x) {
            const int transparency = 255 - qAlpha(in[x]);
            out[3 * x] = static_cast<uint8_t>(qBlue(in[x]) + transparency);
            out[3 * x + 1] = static_cast<uint8_t>(qGreen(in[x]) + transparency);
            out[3 * x + 2] = static_cast<uint8_t>(qRed(in[x]) + transparency);
        }
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetStore(std::move(store));
    return bitmap;
}

// libpng allocates a chunk's length as its header claims before reading it, so a few hundred
// bytes claiming a 2 GB text chunk would cost 2 GB. Qt's reader reads every chunk up to the
// end mark and fails at one the file cannot hold, so such a file is refused here, saying so.
void CheckPngChunks(const ByteArray& bytes) {
    constexpr size_t Signature = 8, Header = 8, Check = 4;
    for (size_t at = Signature; bytes.size() >= at + Header;) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t length =
            static_cast<uint32_t>(chunk[0]) << 24 | chunk[1] << 16 | chunk[2] << 8 | chunk[3];
        if (std::memcmp(chunk + 4, "IEND", 4) == 0)
            return;
        const size_t left = bytes.size() - at - Header;
        if (length > left) {
            const bool named = std::all_of(chunk + 4, chunk + 8, [](uint8_t c) {
                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            });
            throw EInvalidGraphic(Format(PngChunkFormat, named ? "its " : "a", named ? 4 : 0,
                                         reinterpret_cast<const char*>(chunk + 4), length, left));
        }
        at += Header + std::min<size_t>(left, size_t{length} + Check);
    }
}

std::unique_ptr<TGraphic> ReadWithQt(const ByteArray& bytes, const std::string& qtFormat,
                                     bool upright) {
    const QByteArray format = QByteArray::fromStdString(qtFormat);
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const std::string kind = format.toUpper().toStdString() + " image";
    if (format == "png")
        CheckPngChunks(bytes);
    const QSize size = reader.size();
    if (size.isValid() && !PictureSizeAllowed(size.width(), size.height()))
        PictureTooLarge(kind.c_str(), size.width(), size.height());
    // Qt's readers hold the whole picture, and it is copied twice on its way to the rows.
    const int64_t bytesRead = static_cast<int64_t>(bytes.size());
    if (size.isValid() && !HeldPictureAllowed(size.width(), size.height(), bytesRead))
        PictureTooLargeForItsData(kind.c_str(), size.width(), size.height(), bytesRead);
    reader.setAllocationLimit(QtAllocationLimitMiB);
    reader.setAutoTransform(upright);
    QImage image;
    if (!reader.read(&image))
        throw EInvalidGraphic(
            Format(QtInvalidFormat, kind.c_str(), reader.errorString().toUtf8().constData()));
    if (!PictureSizeAllowed(image.width(), image.height()))
        PictureTooLarge(kind.c_str(), image.width(), image.height());
    if (!HeldPictureAllowed(image.width(), image.height(), bytesRead))
        PictureTooLargeForItsData(kind.c_str(), image.width(), image.height(), bytesRead);
    return OverWhite(image);
}

std::unique_ptr<TGraphic> CreateGraphic(const std::string& name, const SniffedKind& kind) {
    switch (kind.Kind) {
    case PictureKind::Jpeg:
        return std::make_unique<TJPEGImage>();
    case PictureKind::Bitmap:
        return std::make_unique<TBitmap>();
    case PictureKind::Gif:
        return std::make_unique<TGIFImage>();
    case PictureKind::Icon:
        return std::make_unique<TIcon>();
    case PictureKind::Metafile:
        return std::make_unique<TMetafile>();
    case PictureKind::QtImage:
    case PictureKind::Unknown:
        break;
    }
    // A damaged signature: the name's extension may still say which decoder can tell why.
    try {
        return TPicture::CreateGraphicFor(name);
    } catch (const EInvalidGraphic&) {
    }
    throw EInvalidGraphic(NotAPictureMessage);
}

// Some kinds are read by Qt's image plugins, which Debian ships apart from Qt: such a file is
// refused by naming the package that is missing.
bool Readable(const SniffedKind& kind) {
    if (QImageReader::supportedImageFormats().contains(QByteArray::fromStdString(kind.QtFormat)))
        return true;
    if (kind.Format != nullptr && kind.Format->Package != nullptr)
        throw EInvalidGraphic(Format(NeedsLibraryFormat, kind.Format->Name, kind.Format->Library,
                                     kind.Format->Package));
    return false;
}

// The kind by its signature, or else as Qt's plugins tell it. Qt's readers of our own kinds are
// laxer about signatures; such a file still goes to our decoder, so that JPEG files keep the
// JPEG path and every kind has one set of messages.
SniffedKind KindOf(const ByteArray& bytes) {
    const SniffedKind kind = SniffPictureKind(bytes);
    if (kind.Kind != PictureKind::Unknown)
        return kind;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty())
        return {};
    return KindOfQtFormat(format.toStdString());
}

} // namespace

std::unique_ptr<TGraphic> LoadPicture(const std::string& name, const ByteArray& bytes,
                                      bool upright) {
    SniffedKind kind = KindOf(bytes);
    // Every TIFF is read by libtiff, whether Qt's TIFF plugin is installed or not, so that it
    // gives the same text either way; libtiff also reads the kinds of TIFF Qt's plugin misreads.
    if (kind.QtFormat == "tiff")
        return OverWhite(ReadTiffRgba(bytes, upright));
    if (kind.Kind == PictureKind::QtImage && !Readable(kind))
        kind = {};
    if (kind.Kind == PictureKind::QtImage)
        return ReadWithQt(bytes, kind.QtFormat, upright);
    std::unique_ptr<TGraphic> graphic = CreateGraphic(name, kind);
    // A metafile's text is drawn with fonts, which need a GUI application.
    if (dynamic_cast<TMetafile*>(graphic.get()) != nullptr)
        EnsureGuiApplication();
    graphic->LoadFromStream(bytes);
    return graphic;
}
