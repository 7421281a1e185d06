#include "Metafile.h"

#include "Exception.h"
#include "Limits.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// About 16 MB of 32-bit pixels per strip; a picture of that size or less plays in one.
constexpr size_t StripBytes = size_t{16} << 20;

} // namespace

void TMetafile::LoadFromStream(const ByteArray& data) {
    const bool enhanced = data.size() >= 44 && data[0] == 1 && data[1] == 0 && data[2] == 0 &&
                          data[3] == 0 && data[40] == ' ' && data[41] == 'E' && data[42] == 'M' &&
                          data[43] == 'F';
    FInfo = enhanced ? metafile::ReadEmfStructure(data) : metafile::ReadWmfStructure(data);
    FData = data;
    FImage = QImage();
    FStrip = QImage();
    FStripTop = -1;
    FStripPaint.clear();
}

void TMetafile::Play(QImage& band, int top) const {
    // The limit holds for the whole picture: a strip may paint what the others, as last
    // played, have left of it.
    const size_t strip = static_cast<size_t>(top / StripRows());
    if (FStripPaint.size() <= strip)
        FStripPaint.resize(strip + 1, 0);
    FStripPaint[strip] = 0;
    const int64_t others = std::accumulate(FStripPaint.begin(), FStripPaint.end(), int64_t{0});
    const int64_t allowed = std::max<int64_t>(0, MaxMetafilePaint() - others);
    int64_t left = allowed;
    try {
        if (FInfo.Enhanced)
            metafile::PlayEmf(FData, FInfo, band, top, left);
        else
            metafile::PlayWmf(FData, FInfo, band, top, left);
    } catch (...) {
        FStripPaint[strip] = allowed - left;
        throw;
    }
    FStripPaint[strip] = allowed - left;
}

QImage TMetafile::ToImage() const {
    if (FImage.isNull() && !Empty()) {
        QImage image(Width(), Height(), QImage::Format_ARGB32);
        if (image.isNull())
            return image;
        const size_t rowBytes = 4 * static_cast<size_t>(Width());
        for (int top = 0; top < Height(); top += StripRows()) {
            const QImage* played = Strip(top);
            if (played == nullptr)
                return QImage(); // memory ran out, as a null image says
            const QImage& strip = *played;
            for (int y = top; y < std::min(Height(), top + strip.height()); ++y)
                std::memcpy(image.scanLine(y), strip.constScanLine(y - top), rowBytes);
        }
        FImage = image;
        FStrip = QImage(); // the whole picture serves from now on
        FStripTop = -1;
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
    const int rows = StripRows();
    for (int start = top / rows * rows; start < top + band.height() && start < Height();
         start += rows)
        if (const QImage* strip = Strip(start))
            painter.drawImage(QPoint(0, start - top), *strip);
        else
            throw EOutOfMemory(OutOfMemoryMessage);
    return true;
}

int TMetafile::StripRows() const {
    const size_t rows = StripBytes / (4 * static_cast<size_t>(std::max(Width(), 1)));
    return static_cast<int>(
        std::clamp<size_t>(rows, 1, static_cast<size_t>(std::max(Height(), 1))));
}

const QImage* TMetafile::Strip(int top) const {
    if (FStripTop == top && !FStrip.isNull())
        return &FStrip;
    // One image serves every strip, so that a conversion does not fault in fresh pages for each.
    const QSize size(Width(), StripRows());
    if (FStrip.size() != size)
        FStrip = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FStripTop = -1;
    if (FStrip.isNull())
        return nullptr;
    // Cleared to transparent, which reads the same in either format.
    FStrip.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    FStrip.fill(Qt::transparent);
    Play(FStrip, top);
    // Kept unpremultiplied, as the picture has always been drawn.
    FStrip.convertTo(QImage::Format_ARGB32);
    FStripTop = top;
    return &FStrip;
}
