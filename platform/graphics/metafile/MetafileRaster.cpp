// Raster operations, blits and the clip of the metafile drawing state.
//
// GDI combines the pen or brush (P), a blit's source (S) and what is already there (D) bit by
// bit by a table of eight entries; the picture starts transparent, which those operations see
// as white paper, and a result of white on paper leaves the paper as it was.

#include "MetafileDc.h"

#include <cmath>

namespace metafile {

namespace {

// The 24 colour bits of a QRgb without its alpha; every Rop3 result is masked to them, and a
// result equal to it is white.
constexpr uint32_t Rgb = 0x00FFFFFF;
// Pixel work on the target runs in bands of rows, so a layer never costs a whole picture.
constexpr int BandRows = 256;

// The truth-table index of a ROP3 code: bit P*4 + S*2 + D holds the result for those inputs.
uint8_t RopIndex(uint32_t rop) {
    // Bits 16 to 23 of a ROP3 code are its truth table. SrcCopy (0x00CC0020) gives 0xCC, whose set
    // bits 2, 3, 6 and 7 are exactly the entries with S = 1, so the result is the source.
    return static_cast<uint8_t>(rop >> 16);
}
bool UsesSource(uint8_t index) {
    // Compares each entry having S = 1 with the entry having S = 0 and the same P and D (mask 0x33
    // keeps the S = 0 positions). For PATCOPY 0xF0: 0x3C ^ 0xF0 = 0xCC, and 0xCC & 0x33 = 0, so no
    // source is read.
    return (((index >> 2) ^ index) & 0x33) != 0;
}
bool UsesPattern(uint8_t index) {
    // The same test for P: the upper nibble (P = 1) against the lower. For 0xCC: 0x0C ^ 0xCC =
    // 0xC0, and 0xC0 & 0x0F = 0, so no pattern is read. For 0xF0 the result is 0x0F, so the
    // pattern is read.
    return (((index >> 4) ^ index) & 0x0F) != 0;
}

// A sum of products: each set entry i contributes P, S and D, or their complements, ANDed
// together. This works on all 24 colour bits at once, so each channel's bits combine
// independently.
uint32_t Rop3(uint8_t index, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i)
        if ((index >> i) & 1)
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return result & Rgb;
}

} // namespace

// Modes outside 1..16 are ignored and the previous mode stays.
void DeviceContext::SetRop2(int mode) {
    if (mode >= 1 && mode <= 16)
        FState.Rop2 = mode;
}

// Mode m's four-entry table is m - 1, indexed by S*2 + D; P is ignored. CopyPen 13 gives table
// 0b1100, whose set entries are S = 1. Spread over i = 2, 3, 6 and 7, that is index 0xCC, the same
// as SrcCopy.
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

QRectF DeviceContext::PictureRect() const {
    return QRectF(FPicture);
}

void DeviceContext::CombineLayer(const QRectF& bounds, uint32_t rop,
                                 const std::function<void(QPainter&)>& paint) {
    // The bounds are rounded outward and cut to the target. A 600-row area runs as bands of 256,
    // 256 and 88 rows.
    const QRect area = bounds.toAlignedRect() & FTarget.rect();
    for (int top = area.top(); top <= area.bottom(); top += BandRows)
        CombineBand(
            QRect(area.left(), top, area.width(), std::min(BandRows, area.bottom() + 1 - top)), rop,
            paint);
}

void DeviceContext::CombineBand(const QRect& area, uint32_t rop,
                                const std::function<void(QPainter&)>& paint) {
    // The band's pixels are charged before its layer is allocated, so an exhausted budget fails
    // before the work is done.
    Spend(QRectF(area));
    const QTransform toLayer = QTransform::fromTranslate(-area.x(), -area.y());
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        // The clip is in target pixels, and the painter maps a clip region by its current
        // transform. So the clip is set under the plain band offset, and only then is the drawing
        // transform composed.
        painter.setTransform(toLayer);
        if (FState.Clip)
            painter.setClipRegion(*FState.Clip);
        painter.setTransform(FPainter.transform() * toLayer);
        paint(painter);
    }
    const uint8_t index = RopIndex(rop);
    QImage pattern;
    // The pattern is built only when the operation reads P. It is filled with the background
    // colour first, so the gaps of a hatch take that colour.
    if (UsesPattern(index)) {
        pattern = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        pattern.fill(FState.BkColor);
        QPainter painter(&pattern);
        painter.setTransform(toLayer);
        QBrush brush = CurrentBrush();
        // Anchors the brush to the picture's origin, so a pattern lines up across the strips of
        // one picture.
        brush.setTransform(QTransform::fromTranslate(FPicture.x(), FPicture.y()));
        painter.fillRect(QRectF(area), brush);
    }
    // The result goes back over the target where the layer was drawn; white on paper stays
    // paper.
    for (int y = 0; y < area.height(); ++y) {
        auto* source = reinterpret_cast<QRgb*>(layer.scanLine(y));
        const auto* brush =
            pattern.isNull() ? nullptr : reinterpret_cast<const QRgb*>(pattern.constScanLine(y));
        const auto* there =
            reinterpret_cast<const QRgb*>(FTarget.constScanLine(area.y() + y)) + area.x();
        for (int x = 0; x < area.width(); ++x) {
            // A pixel the layer left transparent was not drawn, so the target keeps it unchanged.
            if (qAlpha(source[x]) == 0)
                continue;
            // A transparent target pixel is still paper, and it enters the table as white.
            const bool paper = qAlpha(there[x]) == 0;
            const uint32_t value =
                Rop3(index, brush != nullptr ? brush[x] : 0, source[x], paper ? Rgb : there[x]);
            // White on paper becomes transparent again, so the paper stays as it was. Every other
            // result is written opaque.
            source[x] = paper && value == Rgb ? 0 : 0xFF000000u | value;
        }
    }
    // Opaque results replace the target's pixels; transparent ones leave them alone.
    DrawInTargetPixels(area.topLeft(), layer);
}

// Resets the transform so that `at` is taken as target pixels, then restores the transform for
// later logical drawing.
void DeviceContext::DrawInTargetPixels(QPoint at, const QImage& image) {
    const QTransform transform = FPainter.transform();
    FPainter.resetTransform();
    FPainter.drawImage(at, image);
    FPainter.setTransform(transform);
}

QRectF DibSourceRect(const QImage& image, double x, double y, double width, double height) {
    // DIB rows count from the bottom. With a 100-row image, y = 10 and height = 20 give top = 100
    // - 10 - 20 = 70, so rows 70 to 89.
    return image.isNull() ? QRectF() : QRectF(x, image.height() - y - height, width, height);
}

void DeviceContext::Blit(const QRectF& target, const QImage& image, const QRectF& source,
                         uint32_t rop) {
    // A target of zero width or height covers nothing.
    if (target.width() == 0 || target.height() == 0)
        return;
    const uint8_t index = RopIndex(rop);
    // An operation that reads the source cannot run without an image, so it draws nothing.
    if (image.isNull() && UsesSource(index))
        return;
    // A negative width or height on either side mirrors the picture along that axis.
    QImage picture = image;
    QRectF from = source.normalized();
    // The picture mirrors when exactly one side's extent is negative; two negatives cancel.
    const bool mirrorX = (target.width() < 0) != (source.width() < 0);
    const bool mirrorY = (target.height() < 0) != (source.height() < 0);
    if (!picture.isNull() && (mirrorX || mirrorY)) {
        picture = picture.mirrored(mirrorX, mirrorY);
        // The source box mirrors with the image. With width 100, columns 10..30 become 70..90.
        if (mirrorX)
            from.moveLeft(picture.width() - from.right());
        if (mirrorY)
            from.moveTop(picture.height() - from.bottom());
    }
    const QRectF to = target.normalized();
    // Charges the normalized target box as mapped into target pixels.
    Spend(FPainter.transform().mapRect(to));
    // A plain copy draws straight onto the target, with no layer or per-pixel work.
    if (index == RopIndex(SrcCopy)) {
        FPainter.drawImage(to, picture, from);
        return;
    }
    // A pattern copy is a plain fill with the current brush.
    if (index == 0xF0) { // PATCOPY
        FPainter.fillRect(to, CurrentBrush());
        return;
    }
    // Every other operation goes through a layer, widened by a pixel to take in the edge pixels of
    // a fractional box. Here a null image means the operation ignores S, so the black fill only
    // marks which pixels the blit covers.
    CombineLayer(FPainter.transform().mapRect(to).adjusted(-1, -1, 1, 1), rop,
                 [&](QPainter& painter) {
                     if (picture.isNull())
                         painter.fillRect(to, Qt::black);
                     else
                         painter.drawImage(to, picture, from);
                 });
}

void DeviceContext::FillWith(const QPainterPath& shape, const QBrush& brush) {
    // Charges the shape's bounding box in target pixels; the pen takes no part in the fill.
    Spend(FPainter.transform().map(shape).boundingRect());
    FPainter.fillPath(shape, brush);
}

void DeviceContext::ShadeTriangle(const std::array<QPointF, 3>& corners,
                                  const std::array<QColor, 3>& colours) {
    const QTransform& t = FPainter.transform();
    const QPointF a = t.map(corners[0]), b = t.map(corners[1]), c = t.map(corners[2]);
    // Twice the signed area of the mapped triangle; zero means the corners are collinear and
    // nothing is shaded.
    const double area = (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
    const QRect box = QPolygonF({a, b, c}).boundingRect().toAlignedRect() & FTarget.rect();
    if (area == 0 || box.isEmpty())
        return;
    Spend(QRectF(box));
    // A channel weighted by the three barycentric weights and rounded, so a pixel at a corner
    // takes that corner's colour exactly.
    const auto mix = [&](int (QColor::*channel)() const, double wa, double wb, double wc) {
        return static_cast<int>(std::lround((colours[0].*channel)() * wa +
                                            (colours[1].*channel)() * wb +
                                            (colours[2].*channel)() * wc));
    };
    // Shades in bands of at most 256 rows, each band drawn before the next is allocated.
    for (int top = box.top(); top <= box.bottom(); top += BandRows) {
        const int rows = std::min(BandRows, box.bottom() + 1 - top);
        QImage band(box.width(), rows, QImage::Format_ARGB32_Premultiplied);
        band.fill(Qt::transparent);
        for (int y = 0; y < rows; ++y) {
            auto* row = reinterpret_cast<QRgb*>(band.scanLine(y));
            const double py = top + y + 0.5;
            for (int x = 0; x < box.width(); ++x) {
                const double px = box.x() + x + 0.5;
                // Barycentric weights of the pixel's centre; all three positive inside.
                const double wa =
                    ((b.x() - px) * (c.y() - py) - (c.x() - px) * (b.y() - py)) / area;
                const double wb =
                    ((c.x() - px) * (a.y() - py) - (a.x() - px) * (c.y() - py)) / area;
                const double wc = 1 - wa - wb;
                // A pixel whose centre lies outside the triangle stays transparent and leaves the
                // target as it was.
                if (wa < 0 || wb < 0 || wc < 0)
                    continue;
                row[x] = qRgb(mix(&QColor::red, wa, wb, wc), mix(&QColor::green, wa, wb, wc),
                              mix(&QColor::blue, wa, wb, wc));
            }
        }
        DrawInTargetPixels(QPoint(box.x(), top), band);
    }
}

void DeviceContext::FillRegion(const std::vector<QRectF>& region, std::optional<uint32_t> brush) {
    // Rectangles are normalized, so those with negative extents still fill.
    QPainterPath shape;
    for (const QRectF& rect : region)
        shape.addRect(rect.normalized());
    if (!brush) {
        FillWith(shape, CurrentBrush());
        return;
    }
    // An unknown handle, or one that is not a brush, fills nothing.
    const auto found = FObjects.find(*brush);
    if (found != FObjects.end())
        if (const auto* b = std::get_if<BrushObject>(&found->second))
            FillWith(shape, BrushOf(*b));
}

void DeviceContext::FillRegionObject(uint32_t region, std::optional<uint32_t> brush) {
    // An unknown handle, or one that is not a region, fills nothing.
    const auto found = FObjects.find(region);
    if (found != FObjects.end())
        if (const auto* r = std::get_if<RegionObject>(&found->second))
            FillRegion(r->Rects, brush);
}

// The clip is held in target pixels, so it is set under an identity transform; the drawing
// transform is put back afterwards. No clip turns clipping off.
void DeviceContext::ApplyClip() {
    const QTransform transform = FPainter.transform();
    FPainter.resetTransform();
    if (FState.Clip)
        FPainter.setClipRegion(*FState.Clip);
    else
        FPainter.setClipping(false);
    FPainter.setTransform(transform);
}

QRegion DeviceContext::OutlineRegion(const QPolygonF& outline, Qt::FillRule rule) const {
    // Cut to the picture first: whole-pixel coordinates must stay in range.
    const QRectF box = PictureRect().adjusted(-1, -1, 1, 1);
    const QPolygonF inside = outline.boundingRect().intersected(box) == outline.boundingRect()
                                 ? outline
                                 : outline.intersected(QPolygonF(box));
    return QRegion(inside.toPolygon(), rule);
}

QRegion DeviceContext::TargetRegion(const std::vector<QRectF>& rects,
                                    const QTransform& transform) const {
    QRegion region;
    for (const QRectF& rect : rects) {
        // A rotation or shear turns a rectangle into a general quadrilateral, so it becomes a
        // polygon region.
        if (transform.type() > QTransform::TxScale) {
            region += OutlineRegion(transform.map(QPolygonF(rect)), Qt::OddEvenFill);
            continue;
        }
        // A pixel is inside when its centre is: edges round to the nearest pixel boundary.
        const QRectF mapped =
            transform.mapRect(rect.normalized()) & PictureRect().adjusted(-1, -1, 1, 1);
        if (mapped.isEmpty())
            continue;
        // A mapped left of 2.4 and right of 5.6 round to 2 and 6, giving pixels 2..5: exactly
        // those whose centres 2.5..5.5 lie inside.
        const QRect pixels(QPoint(static_cast<int>(std::lround(mapped.left())),
                                  static_cast<int>(std::lround(mapped.top()))),
                           QPoint(static_cast<int>(std::lround(mapped.right())) - 1,
                                  static_cast<int>(std::lround(mapped.bottom())) - 1));
        // A rectangle narrower than about half a pixel can round to an invalid box; it is dropped.
        if (pixels.isValid())
            region += pixels;
    }
    return region;
}

void DeviceContext::CombineClip(const QRegion& region, int mode) {
    // No clip stands for the whole picture. So RgnDiff with no clip leaves the picture minus the
    // region.
    const QRegion current = FState.Clip ? *FState.Clip : QRegion(FPicture);
    switch (mode) {
    case RgnAnd:
        FState.Clip = current & region;
        break;
    case RgnOr:
        FState.Clip = current | region;
        break;
    case RgnXor:
        FState.Clip = current ^ region;
        break;
    case RgnDiff:
        FState.Clip = current - region;
        break;
    case RgnCopy:
        FState.Clip = region;
        break;
    // An unknown mode leaves the clip and the painter unchanged.
    default:
        return;
    }
    ApplyClip();
}

void DeviceContext::IntersectClipRect(const QRectF& box) {
    CombineClip(TargetRegion({box}, FPainter.transform()), RgnAnd);
}

void DeviceContext::ExcludeClipRect(const QRectF& box) {
    CombineClip(TargetRegion({box}, FPainter.transform()), RgnDiff);
}

void DeviceContext::OffsetClipRgn(QPointF offset) {
    if (!FState.Clip)
        return;
    const QTransform& t = FPainter.transform();
    // Beyond the picture's size a move leaves nothing of the clip on it.
    const double limit = FPicture.width() + FPicture.height() + 1.0;
    // The offset is mapped as a difference of two points, so translation drops out and only
    // scaling and rotation apply.
    const QPointF moved = t.map(offset) - t.map(QPointF(0, 0));
    FState.Clip->translate(static_cast<int>(std::lround(std::clamp(moved.x(), -limit, limit))),
                           static_cast<int>(std::lround(std::clamp(moved.y(), -limit, limit))));
    ApplyClip();
}

void DeviceContext::ExtSelectClipRgn(const std::optional<std::vector<QRectF>>& region, int mode) {
    if (region) {
        // The region is in reference-device pixels, so only the base mapping applies, whatever the
        // logical mapping is.
        CombineClip(TargetRegion(*region, FBase), mode);
    } else if (mode == RgnCopy) {
        FState.Clip.reset();
        ApplyClip();
    }
}

void DeviceContext::SelectClipRegion(uint32_t handle) {
    const auto found = FObjects.find(handle);
    const auto* region =
        found != FObjects.end() ? std::get_if<RegionObject>(&found->second) : nullptr;
    if (region != nullptr)
        FState.Clip = TargetRegion(region->Rects, FPainter.transform());
    else
        FState.Clip.reset();
    ApplyClip();
}

void DeviceContext::SelectClipPath(int mode) {
    // The path is flattened into target pixels before AbortPath clears it; the other order would
    // clip to an empty path.
    const QPolygonF outline = FPainter.transform().map(FPath).toFillPolygon();
    const Qt::FillRule rule = FState.Winding ? Qt::WindingFill : Qt::OddEvenFill;
    AbortPath();
    CombineClip(OutlineRegion(outline, rule), mode);
}

} // namespace metafile
