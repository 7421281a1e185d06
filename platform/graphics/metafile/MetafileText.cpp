// Text of the metafile drawing state. GDI lays text out in device pixels and keeps it upright
// whatever the signs of the mapping: only the reference point and the advances follow the
// mapping, so a chart drawn with y growing upwards still has readable labels.

#include "MetafileDc.h"

#include <QFontMetricsF>
#include <cmath>

namespace metafile {

namespace {

// Fonts beyond this many target pixels are drawn at it; no picture needs larger glyphs.
constexpr double MaxFontPixels = 4000;

} // namespace

void DeviceContext::TextOut(double x, double y, const QString& text, const std::vector<double>& dx,
                            const QRectF* opaqueRect) {
    const QTransform t = FPainter.transform();
    const double scaleX = std::hypot(t.m11(), t.m12());
    const double scaleY = std::hypot(t.m21(), t.m22());
    const FontObject& f = FState.Font;
    QFont font(f.Face.isEmpty() ? QString("Liberation Sans") : f.Face);
    // A positive height is the cell height; the character height is about 0.8 of it.
    const double size = f.Height < 0 ? -f.Height : (f.Height == 0 ? 12 : f.Height * 0.8);
    font.setPixelSize(
        std::max(1, static_cast<int>(std::lround(std::min(size * scaleY, MaxFontPixels)))));
    // Weight 0 asks for the default weight, which is normal.
    const int weight = f.Weight <= 0 ? 400 : f.Weight;
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight / 10 * 10, 100, 900)));
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    const QFontMetricsF metrics(font);

    // Advances, in target pixels along the text's upright baseline.
    std::vector<double> advances;
    for (double d : dx)
        advances.push_back(d * scaleX);
    double width = 0;
    if (!advances.empty())
        for (double d : advances)
            width += d;
    else
        width = metrics.horizontalAdvance(text);

    const bool updateCp = FState.TextAlign & TaUpdateCp;
    const QPointF origin = updateCp ? FState.Position : QPointF(x, y);
    const int horizontal = FState.TextAlign & TaCenter;
    double left = 0;
    if (horizontal == TaCenter)
        left -= width / 2;
    else if (horizontal == TaRight)
        left -= width;
    double top = 0;
    const int vertical = FState.TextAlign & TaBaseline;
    if (vertical == TaBaseline)
        top -= metrics.ascent();
    else if (vertical == TaBottom)
        top -= metrics.height();

    if (opaqueRect != nullptr) {
        Spend(t.mapRect(opaqueRect->normalized()));
        FPainter.fillRect(opaqueRect->normalized(), FState.BkColor);
    }
    QTransform placed = QTransform::fromTranslate(t.map(origin).x(), t.map(origin).y());
    if (f.Escapement != 0)
        placed.rotate(-f.Escapement / 10);
    Spend(placed.mapRect(QRectF(left, top, std::abs(width), metrics.height())));
    FPainter.save();
    FPainter.setTransform(placed);
    if (opaqueRect == nullptr && FState.BkOpaque)
        FPainter.fillRect(QRectF(left, top, width, metrics.height()), FState.BkColor);
    FPainter.setFont(font);
    FPainter.setPen(FState.TextColor);
    if (advances.size() < static_cast<size_t>(text.size())) {
        FPainter.drawText(QPointF(left, top + metrics.ascent()), text);
    } else {
        double pen = left;
        for (int i = 0; i < text.size(); ++i) {
            FPainter.drawText(QPointF(pen, top + metrics.ascent()), QString(text[i]));
            pen += advances[static_cast<size_t>(i)];
        }
    }
    FPainter.restore();
    if (updateCp) {
        const double logical = width / std::max(1e-9, scaleX) * (t.m11() < 0 ? -1 : 1);
        FState.Position.rx() += horizontal == TaRight ? -logical : logical;
    }
}

} // namespace metafile
