// Raster operations, blits and the clip of the metafile drawing state.
//
// GDI combines the pen or brush (P), a blit's source (S) and what is already there (D) bit by
// bit by a table of eight entries; the picture starts transparent, which those operations see
// as white paper, and a result of white on paper leaves the paper as it was.

#include "MetafileDc.h"

#include <cmath>

namespace metafile {

namespace {

constexpr uint32_t Rgb = 0x00FFFFFF;

// The truth-table index of a ROP3 code: bit P*4 + S*2 + D holds the result for those inputs.
uint8_t RopIndex(uint32_t rop) {
    return static_cast<uint8_t>(rop >> 16);
}
bool UsesSource(uint8_t index) {
    return (((index >> 2) ^ index) & 0x33) != 0;
}
bool UsesPattern(uint8_t index) {
    return (((index >> 4) ^ index) & 0x0F) != 0;
}

uint32_t Rop3(uint8_t index, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i)
        if ((index >> i) & 1)
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return result & Rgb;
}

QPainterPath RectPath(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

} // namespace

void DeviceContext::SetRop2(int mode) {
    if (mode >= 1 && mode <= 16)
        FState.Rop2 = mode;
}

uint32_t DeviceContext::DrawingRop() const {
    // A ROP2 mode is a table of four entries over pen and destination; the layer drawn with
    // the pen stands in for the source of a ROP3.
    const int table = FState.Rop2 - 1;
    uint32_t index = 0;
    for (int i = 0; i < 8; ++i) {
        const int s = (i >> 1) & 1, d = i & 1;
        index |= static_cast<uint32_t>((table >> (s * 2 + d)) & 1) << i;
    }
    return index << 16;
}

QRectF DeviceContext::TargetRect() const {
    return QRectF(FTarget.rect());
}

void DeviceContext::CombineLayer(const QRectF& bounds, uint32_t rop,
                                 const std::function<void(QPainter&)>& paint) {
    const QRect area = bounds.toAlignedRect() & FTarget.rect();
    if (area.isEmpty())
        return;
    const QTransform toLayer = QTransform::fromTranslate(-area.x(), -area.y());
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setTransform(toLayer);
        if (FState.Clip)
            painter.setClipPath(*FState.Clip);
        painter.setTransform(FPainter.transform() * toLayer);
        paint(painter);
    }
    const uint8_t index = RopIndex(rop);
    QImage pattern;
    if (UsesPattern(index)) {
        pattern = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        pattern.fill(FState.BkColor);
        QPainter painter(&pattern);
        painter.setTransform(toLayer);
        QBrush brush = CurrentBrush();
        brush.setTransform(QTransform());
        painter.fillRect(QRectF(area), brush);
    }
    QImage out(area.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    for (int y = 0; y < area.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        const auto* brush =
            pattern.isNull() ? nullptr : reinterpret_cast<const QRgb*>(pattern.constScanLine(y));
        const auto* there =
            reinterpret_cast<const QRgb*>(FTarget.constScanLine(area.y() + y)) + area.x();
        auto* result = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            if (qAlpha(source[x]) == 0)
                continue;
            const bool paper = qAlpha(there[x]) == 0;
            const uint32_t value =
                Rop3(index, brush != nullptr ? brush[x] : 0, source[x], paper ? Rgb : there[x]);
            if (!(paper && value == Rgb))
                result[x] = 0xFF000000u | value;
        }
    }
    const QTransform transform = FPainter.transform();
    FPainter.resetTransform();
    FPainter.drawImage(area.topLeft(), out);
    FPainter.setTransform(transform);
}

void DeviceContext::Blit(const QRectF& target, const QImage& image, const QRectF& source,
                         uint32_t rop) {
    if (target.width() == 0 || target.height() == 0)
        return;
    const uint8_t index = RopIndex(rop);
    if (image.isNull() && UsesSource(index))
        return;
    // A negative width or height on either side mirrors the picture along that axis.
    QImage picture = image;
    QRectF from = source.normalized();
    const bool mirrorX = (target.width() < 0) != (source.width() < 0);
    const bool mirrorY = (target.height() < 0) != (source.height() < 0);
    if (!picture.isNull() && (mirrorX || mirrorY)) {
        picture = picture.mirrored(mirrorX, mirrorY);
        if (mirrorX)
            from.moveLeft(picture.width() - from.right());
        if (mirrorY)
            from.moveTop(picture.height() - from.bottom());
    }
    const QRectF to = target.normalized();
    if (index == RopIndex(SrcCopy)) {
        FPainter.drawImage(to, picture, from);
        return;
    }
    if (index == 0xF0) { // PATCOPY
        FPainter.fillRect(to, CurrentBrush());
        return;
    }
    CombineLayer(FPainter.transform().mapRect(to).adjusted(-1, -1, 1, 1), rop,
                 [&](QPainter& painter) {
                     if (picture.isNull())
                         painter.fillRect(to, Qt::black);
                     else
                         painter.drawImage(to, picture, from);
                 });
}

void DeviceContext::FillWith(const QPainterPath& shape, const QBrush& brush) {
    FPainter.fillPath(shape, brush);
}

void DeviceContext::ShadeTriangle(const std::array<QPointF, 3>& corners,
                                  const std::array<QColor, 3>& colours) {
    const QTransform& t = FPainter.transform();
    const QPointF a = t.map(corners[0]), b = t.map(corners[1]), c = t.map(corners[2]);
    const double area = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
    const QRect box = QPolygonF({a, b, c}).boundingRect().toAlignedRect() & FTarget.rect();
    if (area == 0 || box.isEmpty())
        return;
    QImage layer(box.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    for (int y = 0; y < box.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        const double py = box.y() + y + 0.5;
        for (int x = 0; x < box.width(); ++x) {
            const double px = box.x() + x + 0.5;
            // Barycentric weights of the pixel's centre; all three positive inside.
            const double wa = ((b.x() - px) * (c.y() - py) - (c.x() - px) * (b.y() - py)) / area;
            const double wb = ((c.x() - px) * (a.y() - py) - (a.x() - px) * (c.y() - py)) / area;
            const double wc = 1 - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0)
                continue;
            const auto mix = [&](int (QColor::*channel)() const) {
                return static_cast<int>(std::lround((colours[0].*channel)() * wa +
                                                    (colours[1].*channel)() * wb +
                                                    (colours[2].*channel)() * wc));
            };
            row[x] = qRgb(mix(&QColor::red), mix(&QColor::green), mix(&QColor::blue));
        }
    }
    const QTransform transform = FPainter.transform();
    FPainter.resetTransform();
    FPainter.drawImage(box.topLeft(), layer);
    FPainter.setTransform(transform);
}

void DeviceContext::FillRegion(const QPainterPath& shape, std::optional<uint32_t> brush) {
    if (!brush) {
        FillWith(shape, CurrentBrush());
        return;
    }
    const auto found = FObjects.find(*brush);
    if (found != FObjects.end())
        if (const auto* b = std::get_if<BrushObject>(&found->second))
            FillWith(shape, BrushOf(*b));
}

void DeviceContext::FillRegionObject(uint32_t region, std::optional<uint32_t> brush) {
    const auto found = FObjects.find(region);
    if (found != FObjects.end())
        if (const auto* r = std::get_if<RegionObject>(&found->second))
            FillRegion(r->Shape, brush);
}

void DeviceContext::ApplyClip() {
    const QTransform transform = FPainter.transform();
    FPainter.resetTransform();
    if (FState.Clip)
        FPainter.setClipPath(*FState.Clip);
    else
        FPainter.setClipping(false);
    FPainter.setTransform(transform);
}

void DeviceContext::CombineClip(const QPainterPath& shape, int mode) {
    const QPainterPath current = FState.Clip ? *FState.Clip : RectPath(TargetRect());
    switch (mode) {
    case RGN_AND:
        FState.Clip = current.intersected(shape);
        break;
    case RGN_OR:
        FState.Clip = current.united(shape);
        break;
    case RGN_XOR:
        FState.Clip = current.subtracted(shape).united(shape.subtracted(current));
        break;
    case RGN_DIFF:
        FState.Clip = current.subtracted(shape);
        break;
    case RGN_COPY:
        FState.Clip = shape;
        break;
    default:
        return;
    }
    ApplyClip();
}

void DeviceContext::IntersectClipRect(double left, double top, double right, double bottom) {
    const QRectF box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    CombineClip(FPainter.transform().map(RectPath(box)), RGN_AND);
}

void DeviceContext::ExcludeClipRect(double left, double top, double right, double bottom) {
    const QRectF box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    CombineClip(FPainter.transform().map(RectPath(box)), RGN_DIFF);
}

void DeviceContext::OffsetClipRgn(double dx, double dy) {
    if (!FState.Clip)
        return;
    const QTransform& t = FPainter.transform();
    FState.Clip->translate(t.map(QPointF(dx, dy)) - t.map(QPointF(0, 0)));
    ApplyClip();
}

void DeviceContext::ExtSelectClipRgn(const std::optional<QPainterPath>& shape, int mode) {
    if (shape) {
        CombineClip(FBase.map(*shape), mode);
    } else if (mode == RGN_COPY) {
        FState.Clip.reset();
        ApplyClip();
    }
}

void DeviceContext::SelectClipRegion(uint32_t handle) {
    const auto found = FObjects.find(handle);
    const auto* region =
        found != FObjects.end() ? std::get_if<RegionObject>(&found->second) : nullptr;
    if (region != nullptr)
        FState.Clip = FPainter.transform().map(region->Shape);
    else
        FState.Clip.reset();
    ApplyClip();
}

void DeviceContext::SelectClipPath(int mode) {
    QPainterPath path = FPath;
    path.setFillRule(FState.Winding ? Qt::WindingFill : Qt::OddEvenFill);
    AbortPath();
    CombineClip(FPainter.transform().map(path), mode);
}

} // namespace metafile
