#include "Metafile.h"

#include "Exception.h"

#include <QPainter>

namespace {

// A null image when memory runs out, as Qt reports it.
QImage ClearedImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

} // namespace

void TMetafile::LoadFromStream(const ByteArray& data) {
    const bool enhanced = data.size() >= 44 && data[0] == 1 && data[1] == 0 && data[2] == 0 &&
                          data[3] == 0 && data[40] == ' ' && data[41] == 'E' && data[42] == 'M' &&
                          data[43] == 'F';
    FInfo = enhanced ? metafile::ReadEmfStructure(data) : metafile::ReadWmfStructure(data);
    FData = data;
    FImage = QImage();
}

void TMetafile::Play(QImage& band, int top) const {
    if (FInfo.Enhanced)
        metafile::PlayEmf(FData, FInfo, band, top);
    else
        metafile::PlayWmf(FData, FInfo, band, top);
}

QImage TMetafile::ToImage() const {
    if (FImage.isNull() && !Empty()) {
        QImage image = ClearedImage(Width(), Height());
        if (image.isNull())
            return image;
        Play(image, 0);
        FImage = image.convertToFormat(QImage::Format_ARGB32);
    }
    return FImage;
}

bool TMetafile::DrawRows(int top, QImage& band) const {
    band.fill(Qt::white);
    QPainter painter(&band);
    // Once drawn whole for the screen, the picture is not played again.
    if (!FImage.isNull()) {
        painter.drawImage(QPoint(0, -top), FImage);
        return true;
    }
    // One strip serves every band, so that a conversion does not fault in fresh pages for each.
    if (FStrip.size() != band.size())
        FStrip = QImage(band.size(), QImage::Format_ARGB32_Premultiplied);
    if (FStrip.isNull())
        throw EOutOfMemory(OutOfMemoryMessage);
    // Cleared to transparent, which reads the same in either format.
    FStrip.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    FStrip.fill(Qt::transparent);
    Play(FStrip, top);
    // The same rounding as the whole picture's, which is kept unpremultiplied.
    FStrip.convertTo(QImage::Format_ARGB32);
    painter.drawImage(0, 0, FStrip);
    return true;
}
