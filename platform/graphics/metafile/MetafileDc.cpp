/*
 * Holds the GDI-style drawing state that metafile records change, and turns their drawing into
 * QPainter work on the QImage the painter paints on. Each change to the map mode, window, viewport
 * or world transform recomputes the painter's transform as world, then page, then the caller's
 * base. Objects live in a table keyed by handle, and selecting one copies it into the current
 * state. Shapes are either collected into the open path or drawn at once, after their device-space
 * bounds are charged to a pixel budget.
 */
#include "MetafileDc.h"
#include "MetafilePlayers.h"

#include <QFontMetricsF>
#include <QVector>
#include <cmath>

namespace metafile {

namespace {

constexpr double Pi = 3.14159265358979323846;
// Millimetres per logical unit of the fixed map modes.
double MmPerUnit(int mode) {
    // For example, MmLoEnglish counts hundredths of an inch, 0.254 mm, and twips are 1/1440 inch;
    // PageTransform does not call this for MmText, MmIsotropic or MmAnisotropic.
    switch (mode) {
    case MmLoMetric:
        return 0.1;
    case MmHiMetric:
        return 0.01;
    case MmLoEnglish:
        return 0.254;
    case MmHiEnglish:
        return 0.0254;
    case MmTwips:
        return 25.4 / 1440;
    default:
        return 1;
    }
}

// A drawing of absurd size (a pen a million pixels wide) would keep the rasteriser busy for
// nothing; no legitimate picture needs more.
constexpr double MaxPenWidth = 10000;

double Angle(QPointF centre, QPointF point) {
    // Screen angles: y grows downwards, angles turn counter-clockwise as seen.
    return std::atan2(-(point.y() - centre.y()), point.x() - centre.x()) * 180 / Pi;
}

} // namespace

QColor ColorRef(uint32_t value) {
    // The lowest byte is red, then green, then blue, and the top byte is ignored; for example,
    // 0x00FF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

DeviceContext::DeviceContext(QPainter& painter, const QTransform& base, QSizeF pixelsPerMm,
                             const QRect& picture, int64_t* paintLeft)
    : FPainter(painter), FTarget(*static_cast<QImage*>(painter.device())),
      FPicture(picture.isNull() ? FTarget.rect() : picture), FBase(base), FPixelsPerMm(pixelsPerMm),
      FPaintLeft(paintLeft) {
    // The painter must paint on a QImage, which FTarget refers to, and a null `picture` means the
    // whole target; applying the transform here puts `base` in force before any record plays.
    FState.Pen = PenObject{};
    FState.Brush = BrushObject{};
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    ApplyTransform();
}

QTransform DeviceContext::PageTransform() const {
    // Maps logical units to reference-device pixels, sending the window origin to the viewport
    // origin and scaling by the map mode.
    const State& s = FState;
    double sx = 1, sy = 1;
    switch (s.MapMode) {
    case MmAnisotropic:
    case MmIsotropic: {
        const double wx = s.WindowExt.width() != 0 ? s.WindowExt.width() : 1;
        const double wy = s.WindowExt.height() != 0 ? s.WindowExt.height() : 1;
        sx = s.ViewportExt.width() / wx;
        sy = s.ViewportExt.height() / wy;
        // Isotropic mode keeps both axes at the smaller magnitude, each with its own sign; for
        // example, window 1000x500 and viewport 200x200 give 0.2 and 0.4, then 0.2 for both.
        if (s.MapMode == MmIsotropic) {
            const double scale = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
        break;
    }
    case MmText:
        break;
    default:
        // Fixed modes scale by millimetres per unit times device pixels per millimetre, with y
        // negated; for example, MmHiMetric at 3.78 pixels per mm gives sx 0.0378 and sy -0.0378.
        sx = MmPerUnit(s.MapMode) * FPixelsPerMm.width();
        sy = -MmPerUnit(s.MapMode) * FPixelsPerMm.height();
        break;
    }
    return QTransform(sx, 0, 0, sy, s.ViewportOrg.x() - s.WindowOrg.x() * sx,
                      s.ViewportOrg.y() - s.WindowOrg.y() * sy);
}

void DeviceContext::ApplyTransform() {
    // QTransform maps row vectors, so a point goes through World first, then the page mapping,
    // then `base`.
    FPainter.setTransform(FState.World * PageTransform() * FBase);
}

void DeviceContext::SetMapMode(int mode) {
    if (mode < MmText || mode > MmAnisotropic)
        return;
    FState.MapMode = mode;
    ApplyTransform();
}
void DeviceContext::SetWindowOrg(QPointF origin) {
    FState.WindowOrg = origin;
    ApplyTransform();
}
void DeviceContext::SetWindowExt(QSizeF extent) {
    if (extent.width() == 0 || extent.height() == 0)
        return;
    FState.WindowExt = extent;
    ApplyTransform();
}
void DeviceContext::SetViewportOrg(QPointF origin) {
    FState.ViewportOrg = origin;
    ApplyTransform();
}
void DeviceContext::SetViewportExt(QSizeF extent) {
    if (extent.width() == 0 || extent.height() == 0)
        return;
    FState.ViewportExt = extent;
    ApplyTransform();
}
void DeviceContext::OffsetWindowOrg(QPointF offset) {
    FState.WindowOrg += offset;
    ApplyTransform();
}
void DeviceContext::SetWorldTransform(const QTransform& transform) {
    // A transform that cannot be inverted is ignored; BrushOf inverts the painter's transform.
    if (!transform.isInvertible())
        return;
    FState.World = transform;
    ApplyTransform();
}
void DeviceContext::ModifyWorldTransform(const QTransform& transform, int mode) {
    switch (mode) {
    case MwtIdentity:
        FState.World = QTransform();
        break;
    case MwtLeftMultiply:
        FState.World = transform * FState.World;
        break;
    case MwtRightMultiply:
        FState.World = FState.World * transform;
        break;
    case MwtSet:
        FState.World = transform;
        break;
    default:
        return;
    }
    // A product that cannot be inverted falls back to identity, not to the previous transform.
    if (!FState.World.isInvertible())
        FState.World = QTransform();
    ApplyTransform();
}

void DeviceContext::SaveDC() {
    // A metafile cannot make us keep an unbounded stack.
    if (FSaved.size() >= 1000)
        return;
    // Saves past 1000 are dropped, so a later RestoreDC(-1) lands on the last state that was kept.
    FSaved.push_back(FState);
}

void DeviceContext::RestoreDC(int level) {
    const int depth = static_cast<int>(FSaved.size());
    // A positive level is a 1-based stack position, and a negative one counts back from the top.
    // With 3 saved, -1 targets index 2 and 1 targets index 0; the restored state and all above it
    // leave the stack. Level 0 and out-of-range levels change nothing.
    const int target = level < 0 ? depth + level : level - 1;
    if (target < 0 || target >= depth)
        return;
    FSaved.resize(static_cast<size_t>(target) + 1);
    FState = FSaved.back();
    FSaved.pop_back();
    // The restored state brings its own clip and mapping, so both are applied to the painter
    // again.
    ApplyClip();
    ApplyTransform();
}

void DeviceContext::CreateObject(uint32_t handle, GdiObject object) {
    // Past 65536 objects, new handles are dropped, but a handle already held can always be
    // replaced.
    if (FObjects.size() < 65536 || FObjects.count(handle))
        FObjects[handle] = std::move(object);
}

uint32_t DeviceContext::FreeHandle() const {
    uint32_t handle = 0;
    while (FObjects.count(handle))
        ++handle;
    return handle;
}

void DeviceContext::SelectObject(uint32_t handle) {
    // A handle with the top bit set names a stock object by its low 31 bits.
    if (handle & 0x80000000u) {
        SelectStockObject(static_cast<int>(handle & 0x7FFFFFFF));
        return;
    }
    const auto found = FObjects.find(handle);
    if (found == FObjects.end())
        return;
    // Selection copies the object into the state, so deleting it later leaves the current pen,
    // brush or font in place; objects of other kinds change nothing.
    if (const auto* pen = std::get_if<PenObject>(&found->second))
        FState.Pen = *pen;
    else if (const auto* brush = std::get_if<BrushObject>(&found->second))
        FState.Brush = *brush;
    else if (const auto* font = std::get_if<FontObject>(&found->second))
        FState.Font = *font;
}

void DeviceContext::DeleteObject(uint32_t handle) {
    FObjects.erase(handle);
}

void DeviceContext::SelectStockObject(int index) {
    const int greys[] = {255, 192, 128, 64, 0};
    // Indices 0 to 4 are solid brushes from white to black, for example 2 is grey 128; 5 is the
    // hollow brush, 6 to 8 are the white, black and null pens, and 10 to 17 are the default font.
    // Any other index changes nothing.
    if (index >= 0 && index <= 4)
        FState.Brush =
            BrushObject{0, QColor(greys[index], greys[index], greys[index]), 0, {}, false};
    else if (index == 5)
        FState.Brush = BrushObject{BsNull, Qt::white, 0, {}, false};
    else if (index == 6)
        FState.Pen = PenObject{0, 0, Qt::white, {}};
    else if (index == 7)
        FState.Pen = PenObject{0, 0, Qt::black, {}};
    else if (index == 8)
        FState.Pen = PenObject{PsNull, 0, Qt::black, {}};
    else if (index >= 10 && index <= 17)
        FState.Font = FontObject{};
}

QPen DeviceContext::CurrentPen() const {
    const PenObject& p = FState.Pen;
    // The low four bits hold the line style, 0x0F00 the end cap and 0xF000 the join.
    const int style = p.Style & 0x0F;
    if (style == PsNull)
        return Qt::NoPen;
    QPen pen(p.Color);
    if (p.Brush)
        pen.setBrush(BrushOf(*p.Brush));
    pen.setWidthF(std::clamp(p.Width, 0.0, MaxPenWidth));
    // Width 0 or 1 is the thinnest line the device draws, whatever the mapping.
    pen.setCosmetic(p.Width <= 1);
    if (p.Width <= 1)
        pen.setWidth(1);
    const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                   Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    // Style 6 and any style above it draw solid.
    pen.setStyle(style <= 6 ? styles[style] : Qt::SolidLine);
    // A pen made without end cap and join bits has round ends and round joins.
    const int cap = p.Style & 0x0F00, join = p.Style & 0xF000;
    pen.setCapStyle(cap == 0x0100 ? Qt::SquareCap : cap == 0x0200 ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(join == 0x1000   ? Qt::BevelJoin
                     : join == 0x2000 ? Qt::MiterJoin
                                      : Qt::RoundJoin);
    return pen;
}

QBrush DeviceContext::CurrentBrush() const {
    return BrushOf(FState.Brush);
}

QBrush DeviceContext::BrushOf(const BrushObject& b) const {
    if (b.Style == BsNull)
        return Qt::NoBrush;
    // A pattern wins over the style; a mono pattern becomes 1-bit, with colour 0 the text colour
    // and colour 1 the background colour.
    if (!b.Pattern.isNull()) {
        QImage pattern = b.Pattern;
        if (b.Mono) {
            pattern = pattern.convertToFormat(QImage::Format_Mono);
            pattern.setColorTable({FState.TextColor.rgb(), FState.BkColor.rgb()});
        }
        // Patterns are laid in target pixels from the picture's origin, whatever the mapping.
        QBrush brush(pattern.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // The brush transform works in the painter's logical units. Undoing the painter's current
        // transform and shifting by the picture's origin anchors the pattern to target pixels, as
        // the mapping stands when the brush is made.
        brush.setTransform(QTransform::fromTranslate(FPicture.x(), FPicture.y()) *
                           FPainter.transform().inverted());
        return brush;
    }
    if (b.Style == BsHatched) {
        const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                          Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // Hatch indices outside 0 to 5 fall back to horizontal lines.
        return QBrush(b.Color, b.Hatch >= 0 && b.Hatch <= 5 ? hatches[b.Hatch] : Qt::HorPattern);
    }
    if (b.Style != 0)
        return Qt::NoBrush; // a pattern that could not be read
    return QBrush(b.Color);
}

void DeviceContext::Spend(const QRectF& box) {
    // With no budget there is no limit.
    if (FPaintLeft == nullptr)
        return;
    // Every call costs a pixel at least, so that calls drawing nothing visible are counted too.
    const QRectF on = box.intersected(QRectF(FTarget.rect()));
    // For example, a 10.5 by 3 box wholly on the target costs 10*3+1 = 31, and one wholly off it
    // costs 1.
    const int64_t pixels =
        1 +
        (on.isEmpty() ? 0 : static_cast<int64_t>(on.width()) * static_cast<int64_t>(on.height()));
    // The check comes before the subtraction, so the budget never goes below zero.
    if (pixels > *FPaintLeft)
        MetafilePaintExhausted();
    *FPaintLeft -= pixels;
}

void DeviceContext::Draw(const QPainterPath& path, bool fill, bool stroke) {
    QPainterPath shape = path;
    shape.setFillRule(FState.Winding ? Qt::WindingFill : Qt::OddEvenFill);
    const QBrush brush = fill ? CurrentBrush() : QBrush(Qt::NoBrush);
    const QPen pen = stroke ? CurrentPen() : QPen(Qt::NoPen);
    const auto paint = [&](QPainter& painter) {
        if (brush.style() != Qt::NoBrush) {
            // A hatch over an opaque background first fills the shape with the background colour,
            // which then shows between the hatch lines.
            if (brush.style() >= Qt::HorPattern && brush.style() <= Qt::DiagCrossPattern &&
                FState.BkOpaque)
                painter.fillPath(shape, FState.BkColor);
            painter.fillPath(shape, brush);
        }
        if (pen.style() != Qt::NoPen)
            painter.strokePath(shape, pen);
    };
    // When nothing would be painted, nothing is charged.
    if (brush.style() == Qt::NoBrush && pen.style() == Qt::NoPen)
        return;
    // The bounds are mapped to target pixels and widened by the pen's width plus 2, or by 1 with
    // no pen, before being charged.
    const double margin = pen.style() == Qt::NoPen ? 1 : pen.widthF() + 2;
    const QRectF bounds =
        FPainter.transform().map(shape).boundingRect().adjusted(-margin, -margin, margin, margin);
    Spend(bounds);
    // The copy mode paints straight onto the target; other raster operations paint through
    // CombineLayer over the same bounds.
    if (FState.Rop2 == CopyPen) {
        paint(FPainter);
        return;
    }
    CombineLayer(bounds, DrawingRop(), paint);
}

void DeviceContext::AddToPathOrDraw(const QPainterPath& path, bool closedShape) {
    // Inside a path bracket, shapes are only collected, to be filled or stroked when the path
    // ends.
    if (FState.InPath) {
        FPath.addPath(path);
        return;
    }
    Draw(path, closedShape, true);
}

void DeviceContext::MoveTo(QPointF point) {
    FState.Position = point;
    if (FState.InPath)
        FPath.moveTo(point);
}

void DeviceContext::ExtendFigure(const std::function<void(QPainterPath&)>& add) {
    // In a path, the lines and curves extend the path; outside one, they form a one-off line that
    // is stroked at once and never filled. Either way, the current position moves to the figure's
    // end.
    QPainterPath line(FState.Position);
    QPainterPath& figure = FState.InPath ? FPath : line;
    if (figure.elementCount() == 0)
        figure.moveTo(FState.Position);
    add(figure);
    if (!FState.InPath)
        Draw(line, false, true);
    FState.Position = figure.currentPosition();
}

void DeviceContext::LineTo(QPointF point) {
    PolylineTo(QPolygonF{point});
}

void DeviceContext::PolylineTo(const QPolygonF& points) {
    ExtendFigure([&](QPainterPath& figure) {
        for (const QPointF& p : points)
            figure.lineTo(p);
    });
}

void DeviceContext::PolyBezier(const QPolygonF& points) {
    if (points.size() < 4)
        return;
    QPainterPath path(points[0]);
    // Each curve takes three points after the start; for example, 6 points give one curve from
    // points 0 to 3, and points 4 and 5 are dropped.
    for (int i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    AddToPathOrDraw(path, false);
}

void DeviceContext::PolyBezierTo(const QPolygonF& points) {
    ExtendFigure([&](QPainterPath& figure) {
        // The current position is the start here, so 4 points give one curve and the fourth point
        // is dropped.
        for (int i = 0; i + 2 < points.size(); i += 3)
            figure.cubicTo(points[i], points[i + 1], points[i + 2]);
    });
}

// Closed shapes cover left..right-1 and top..bottom-1 in device pixels, as the outline of a
// one-pixel pen does: the box loses one device pixel, whatever a logical unit measures.
QRectF DeviceContext::Box(const QRectF& box) const {
    const QRectF r = box.normalized();
    const QTransform& t = FPainter.transform();
    // One device pixel in logical units is the reciprocal of a logical unit's mapped length on
    // each axis. At half a pixel per unit, the box loses 2 units, so a box 10 wide becomes 8.
    const double pixelX = 1 / std::max(1e-9, std::hypot(t.m11(), t.m12()));
    const double pixelY = 1 / std::max(1e-9, std::hypot(t.m21(), t.m22()));
    return QRectF(r.left(), r.top(), std::max(0.0, r.width() - pixelX),
                  std::max(0.0, r.height() - pixelY));
}

void DeviceContext::Rectangle(const QRectF& box) {
    QPainterPath path;
    path.addRect(Box(box));
    AddToPathOrDraw(path, true);
}

void DeviceContext::RoundRect(const QRectF& box, QSizeF corner) {
    QPainterPath path;
    path.addRoundedRect(Box(box), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    AddToPathOrDraw(path, true);
}

void DeviceContext::Ellipse(const QRectF& box) {
    QPainterPath path;
    path.addEllipse(Box(box));
    AddToPathOrDraw(path, true);
}

// The start angle and span of an arc drawn counter-clockwise, as GDI draws them, from `start`
// to `end` round `r`'s centre.
std::pair<double, double> DeviceContext::ArcAngles(const QRectF& r, QPointF start,
                                                   QPointF end) const {
    const QPointF centre = r.center();
    const double from = Angle(centre, start);
    double span = Angle(centre, end) - from;
    // The span is brought into (0, 360], so equal start and end give a whole ellipse; for example,
    // from 90 to 0 degrees spans 270.
    while (span <= 0)
        span += 360;
    if (FPainter.transform().determinant() < 0)
        span -= 360; // a mirrored mapping turns the other way on screen
    return {from, span};
}

void DeviceContext::Arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end) {
    const QRectF r = Box(box);
    if (r.isEmpty())
        return;
    const auto [from, span] = ArcAngles(r, start, end);
    QPainterPath path;
    // A pie starts at the centre, so closing it adds both radii; a chord closes with one straight
    // line; an arc stays open and is only stroked.
    if (kind == ArcKind::Pie)
        path.moveTo(r.center());
    else
        path.arcMoveTo(r, from);
    path.arcTo(r, from, span);
    if (kind != ArcKind::Arc)
        path.closeSubpath();
    AddToPathOrDraw(path, kind != ArcKind::Arc);
}

void DeviceContext::ArcTo(const QRectF& box, QPointF start, QPointF end) {
    const QRectF r = Box(box);
    if (r.isEmpty())
        return;
    // Plain names rather than a structured binding: a lambda may not capture those in C++17.
    const std::pair<double, double> angles = ArcAngles(r, start, end);
    const double from = angles.first;
    const double span = angles.second;
    // QPainterPath::arcTo joins the current position to the arc's start with a line, and the arc's
    // end becomes the current position.
    ExtendFigure([&](QPainterPath& figure) { figure.arcTo(r, from, span); });
}

void DeviceContext::Polygon(const QPolygonF& points) {
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    AddToPathOrDraw(path, true);
}

void DeviceContext::Polyline(const QPolygonF& points) {
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.addPolygon(points);
    AddToPathOrDraw(path, false);
}

void DeviceContext::PolyPolygon(const std::vector<QPolygonF>& polygons) {
    QPainterPath path;
    // All the polygons share one path, so the fill rule decides how their overlaps fill; each
    // polygon with fewer than two points is skipped alone.
    for (const QPolygonF& polygon : polygons) {
        if (polygon.size() < 2)
            continue;
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    AddToPathOrDraw(path, true);
}

void DeviceContext::BeginPath() {
    // Starting a path drops any unfinished one and begins at the current position.
    FPath = QPainterPath();
    FPath.moveTo(FState.Position);
    FState.InPath = true;
}

void DeviceContext::FillPath() {
    // Ends the bracket, fills the collected path without an outline, then empties it.
    FState.InPath = false;
    Draw(FPath, true, false);
    FPath = QPainterPath();
}

void DeviceContext::StrokePath() {
    FState.InPath = false;
    Draw(FPath, false, true);
    FPath = QPainterPath();
}

void DeviceContext::AbortPath() {
    FState.InPath = false;
    FPath = QPainterPath();
}

void DeviceContext::StrokeAndFillPath() {
    FState.InPath = false;
    Draw(FPath, true, true);
    FPath = QPainterPath();
}

} // namespace metafile
