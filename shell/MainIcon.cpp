#include "MainIcon.h"

#include <QPainter>
#include <QPainterPath>

// A rounded dark tile with a bright disc built from rows of "characters": short bars whose
// width follows the disc, the way the program sets a picture in text.
void PaintMainIcon(QPainter& painter, int size) {
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.18, s * 0.18);
    QLinearGradient sky(0, 0, 0, s);
    sky.setColorAt(0, QColor(30, 38, 78));
    sky.setColorAt(1, QColor(92, 84, 120));
    painter.fillPath(tile, sky);
    const int rows = size >= 32 ? 6 : 4;
    const qreal rowHeight = s * 0.7 / rows;
    for (int r = 0; r < rows; ++r) {
        const qreal y = s * 0.15 + r * rowHeight;
        const qreal t = (r + 0.5) / rows * 2 - 1;
        const qreal half = s * 0.34 * std::sqrt(std::max(0.0, 1 - t * t));
        painter.fillRect(QRectF(s / 2 - half, y + rowHeight * 0.2, 2 * half, rowHeight * 0.6),
                         QColor(250, 246, 226));
    }
    painter.setPen(QPen(QColor(12, 14, 24), std::max(1.0, s / 24)));
    painter.drawPath(tile);
}

namespace {

QPixmap Draw(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintMainIcon(painter, size);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

QIcon MainIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(Draw(size));
    return icon;
}
