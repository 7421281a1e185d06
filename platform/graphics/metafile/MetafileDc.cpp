#include "MetafileDc.h"

#include <QFontMetricsF>
#include <QVector>
#include <cmath>

namespace metafile {

namespace {

constexpr int PS_NULL = 5;
constexpr int BS_NULL = 1;
constexpr int BS_HATCHED = 2;
constexpr double Pi = 3.14159265358979323846;
// Pixels of the 96-pixel-per-inch reference device per logical unit of the fixed map modes.
double UnitsPerPixel(int mode) {
    switch (mode) {
    case MM_LOMETRIC:
        return 254.0 / 96;
    case MM_HIMETRIC:
        return 2540.0 / 96;
    case MM_LOENGLISH:
        return 100.0 / 96;
    case MM_HIENGLISH:
        return 1000.0 / 96;
    case MM_TWIPS:
        return 1440.0 / 96;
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
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

DeviceContext::DeviceContext(QPainter& painter, const QTransform& base)
    : FPainter(painter), FBase(base) {
    FState.Pen = PenObject{};
    FState.Brush = BrushObject{0, Qt::white, 0};
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    ApplyTransform();
}

QTransform DeviceContext::PageTransform() const {
    const State& s = FState;
    double sx = 1, sy = 1;
    switch (s.MapMode) {
    case MM_ANISOTROPIC:
    case MM_ISOTROPIC: {
        const double wx = s.WindowExt.width() != 0 ? s.WindowExt.width() : 1;
        const double wy = s.WindowExt.height() != 0 ? s.WindowExt.height() : 1;
        sx = s.ViewportExt.width() / wx;
        sy = s.ViewportExt.height() / wy;
        if (s.MapMode == MM_ISOTROPIC) {
            const double scale = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(scale, sx);
            sy = std::copysign(scale, sy);
        }
        break;
    }
    case MM_TEXT:
        break;
    default:
        sx = 1 / UnitsPerPixel(s.MapMode);
        sy = -sx;
        break;
    }
    return QTransform(sx, 0, 0, sy, s.ViewportOrg.x() - s.WindowOrg.x() * sx,
                      s.ViewportOrg.y() - s.WindowOrg.y() * sy);
}

void DeviceContext::ApplyTransform() {
    FPainter.setTransform(FState.World * PageTransform() * FBase);
}

void DeviceContext::SetMapMode(int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return;
    FState.MapMode = mode;
    ApplyTransform();
}
void DeviceContext::SetWindowOrg(double x, double y) {
    FState.WindowOrg = {x, y};
    ApplyTransform();
}
void DeviceContext::SetWindowExt(double x, double y) {
    if (x == 0 || y == 0)
        return;
    FState.WindowExt = {x, y};
    ApplyTransform();
}
void DeviceContext::SetViewportOrg(double x, double y) {
    FState.ViewportOrg = {x, y};
    ApplyTransform();
}
void DeviceContext::SetViewportExt(double x, double y) {
    if (x == 0 || y == 0)
        return;
    FState.ViewportExt = {x, y};
    ApplyTransform();
}
void DeviceContext::OffsetWindowOrg(double dx, double dy) {
    FState.WindowOrg += QPointF(dx, dy);
    ApplyTransform();
}
void DeviceContext::SetWorldTransform(const QTransform& transform) {
    if (!transform.isInvertible())
        return;
    FState.World = transform;
    ApplyTransform();
}
void DeviceContext::ModifyWorldTransform(const QTransform& transform, int mode) {
    switch (mode) {
    case 1: // MWT_IDENTITY
        FState.World = QTransform();
        break;
    case 2: // MWT_LEFTMULTIPLY
        FState.World = transform * FState.World;
        break;
    case 3: // MWT_RIGHTMULTIPLY
        FState.World = FState.World * transform;
        break;
    case 4: // MWT_SET
        FState.World = transform;
        break;
    default:
        return;
    }
    if (!FState.World.isInvertible())
        FState.World = QTransform();
    ApplyTransform();
}

void DeviceContext::SaveDC() {
    // A metafile cannot make us keep an unbounded stack.
    if (FSaved.size() >= 1000)
        return;
    FSaved.push_back(FState);
    FPainter.save();
}

void DeviceContext::RestoreDC(int level) {
    const int depth = static_cast<int>(FSaved.size());
    const int target = level < 0 ? depth + level : level - 1;
    if (target < 0 || target >= depth)
        return;
    while (static_cast<int>(FSaved.size()) > target + 1) {
        FSaved.pop_back();
        FPainter.restore();
    }
    FState = FSaved.back();
    FSaved.pop_back();
    FPainter.restore();
    ApplyTransform();
}

void DeviceContext::CreateObject(uint32_t handle, GdiObject object) {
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
    if (handle & 0x80000000u) {
        SelectStockObject(static_cast<int>(handle & 0x7FFFFFFF));
        return;
    }
    const auto found = FObjects.find(handle);
    if (found == FObjects.end())
        return;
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
    if (index >= 0 && index <= 4)
        FState.Brush = BrushObject{0, QColor(greys[index], greys[index], greys[index]), 0};
    else if (index == 5)
        FState.Brush = BrushObject{BS_NULL, Qt::white, 0};
    else if (index == 6)
        FState.Pen = PenObject{0, 0, Qt::white};
    else if (index == 7)
        FState.Pen = PenObject{0, 0, Qt::black};
    else if (index == 8)
        FState.Pen = PenObject{PS_NULL, 0, Qt::black};
    else if (index >= 10 && index <= 17)
        FState.Font = FontObject{};
}

void DeviceContext::IntersectClipRect(double left, double top, double right, double bottom) {
    FPainter.setClipRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized(),
                         Qt::IntersectClip);
}

QPen DeviceContext::CurrentPen() const {
    const PenObject& p = FState.Pen;
    if (p.Style == PS_NULL)
        return Qt::NoPen;
    QPen pen(p.Color);
    pen.setWidthF(std::clamp(p.Width, 0.0, MaxPenWidth));
    // Width 0 or 1 is the thinnest line the device draws, whatever the mapping.
    pen.setCosmetic(p.Width <= 1);
    if (p.Width <= 1)
        pen.setWidth(1);
    const Qt::PenStyle styles[] = {Qt::SolidLine,      Qt::DashLine, Qt::DotLine,  Qt::DashDotLine,
                                   Qt::DashDotDotLine, Qt::NoPen,    Qt::SolidLine};
    pen.setStyle(p.Style >= 0 && p.Style <= 6 ? styles[p.Style] : Qt::SolidLine);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QBrush DeviceContext::CurrentBrush() const {
    const BrushObject& b = FState.Brush;
    if (b.Style == BS_NULL)
        return Qt::NoBrush;
    if (b.Style == BS_HATCHED) {
        const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                          Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(b.Color, b.Hatch >= 0 && b.Hatch <= 5 ? hatches[b.Hatch] : Qt::HorPattern);
    }
    if (b.Style != 0)
        return Qt::NoBrush; // pattern brushes are not drawn
    return QBrush(b.Color);
}

void DeviceContext::Draw(const QPainterPath& path, bool fill, bool stroke) {
    QPainterPath shape = path;
    shape.setFillRule(FState.Winding ? Qt::WindingFill : Qt::OddEvenFill);
    if (fill) {
        const QBrush brush = CurrentBrush();
        if (brush.style() != Qt::NoBrush && brush.style() != Qt::SolidPattern && FState.BkOpaque)
            FPainter.fillPath(shape, FState.BkColor);
        FPainter.fillPath(shape, brush);
    }
    if (stroke) {
        const QPen pen = CurrentPen();
        if (pen.style() != Qt::NoPen)
            FPainter.strokePath(shape, pen);
    }
}

void DeviceContext::AddToPathOrDraw(const QPainterPath& path, bool closedShape) {
    if (FState.InPath) {
        FPath.addPath(path);
        return;
    }
    Draw(path, closedShape, true);
}

void DeviceContext::MoveTo(double x, double y) {
    FState.Position = {x, y};
    if (FState.InPath)
        FPath.moveTo(x, y);
}

QPainterPath& DeviceContext::FigureFromPosition(QPainterPath& line) {
    if (!FState.InPath) {
        line = QPainterPath(FState.Position);
        return line;
    }
    if (FPath.elementCount() == 0)
        FPath.moveTo(FState.Position);
    return FPath;
}

void DeviceContext::LineTo(double x, double y) {
    PolylineTo(QPolygonF{QPointF(x, y)});
}

void DeviceContext::PolylineTo(const QPolygonF& points) {
    if (points.isEmpty())
        return;
    QPainterPath line;
    QPainterPath& figure = FigureFromPosition(line);
    for (const QPointF& p : points)
        figure.lineTo(p);
    if (!FState.InPath)
        Draw(line, false, true);
    FState.Position = points.back();
}

void DeviceContext::PolyBezier(const QPolygonF& points) {
    if (points.size() < 4)
        return;
    QPainterPath path(points[0]);
    for (int i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    AddToPathOrDraw(path, false);
}

void DeviceContext::PolyBezierTo(const QPolygonF& points) {
    if (points.size() < 3)
        return;
    QPainterPath line;
    QPainterPath& figure = FigureFromPosition(line);
    int i = 0;
    for (; i + 2 < points.size(); i += 3)
        figure.cubicTo(points[i], points[i + 1], points[i + 2]);
    if (!FState.InPath)
        Draw(line, false, true);
    FState.Position = points[i - 1];
}

// Closed shapes cover left..right-1 and top..bottom-1 in device pixels, as the outline of a
// one-pixel pen does: the box loses one device pixel, whatever a logical unit measures.
QRectF DeviceContext::Box(double left, double top, double right, double bottom) const {
    const QRectF r = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    const QTransform& t = FPainter.transform();
    const double pixelX = 1 / std::max(1e-9, std::hypot(t.m11(), t.m12()));
    const double pixelY = 1 / std::max(1e-9, std::hypot(t.m21(), t.m22()));
    return QRectF(r.left(), r.top(), std::max(0.0, r.width() - pixelX),
                  std::max(0.0, r.height() - pixelY));
}

void DeviceContext::Rectangle(double left, double top, double right, double bottom) {
    QPainterPath path;
    path.addRect(Box(left, top, right, bottom));
    AddToPathOrDraw(path, true);
}

void DeviceContext::RoundRect(double left, double top, double right, double bottom, double width,
                              double height) {
    QPainterPath path;
    path.addRoundedRect(Box(left, top, right, bottom), std::abs(width) / 2, std::abs(height) / 2);
    AddToPathOrDraw(path, true);
}

void DeviceContext::Ellipse(double left, double top, double right, double bottom) {
    QPainterPath path;
    path.addEllipse(Box(left, top, right, bottom));
    AddToPathOrDraw(path, true);
}

void DeviceContext::Arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end) {
    const QRectF r = Box(box.left(), box.top(), box.right(), box.bottom());
    if (r.isEmpty())
        return;
    const QPointF centre = r.center();
    const double from = Angle(centre, start);
    double span = Angle(centre, end) - from;
    while (span <= 0)
        span += 360;
    if (FPainter.transform().determinant() < 0)
        span -= 360; // a mirrored mapping turns the other way on screen
    QPainterPath path;
    if (kind == ArcKind::Pie)
        path.moveTo(centre);
    else
        path.arcMoveTo(r, from);
    path.arcTo(r, from, span);
    if (kind != ArcKind::Arc)
        path.closeSubpath();
    AddToPathOrDraw(path, kind != ArcKind::Arc);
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
    for (const QPolygonF& polygon : polygons) {
        if (polygon.size() < 2)
            continue;
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    AddToPathOrDraw(path, true);
}

void DeviceContext::TextOut(double x, double y, const QString& text, const std::vector<double>& dx,
                            const QRectF* opaqueRect) {
    const FontObject& f = FState.Font;
    QFont font(f.Face.isEmpty() ? QString("Liberation Sans") : f.Face);
    // A positive height is the cell height; the character height is about 0.8 of it.
    const double size = f.Height < 0 ? -f.Height : (f.Height == 0 ? 12 : f.Height * 0.8);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(size, 2000.0)))));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.Weight / 10 * 10, 100, 900)));
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    const QFontMetricsF metrics(font);

    double width = 0;
    if (!dx.empty())
        for (double d : dx)
            width += d;
    else
        width = metrics.horizontalAdvance(text);

    const bool updateCp = FState.TextAlign & TA_UPDATECP;
    QPointF origin = updateCp ? FState.Position : QPointF(x, y);
    const int horizontal = FState.TextAlign & TA_CENTER;
    double left = origin.x();
    if (horizontal == TA_CENTER)
        left -= width / 2;
    else if (horizontal == TA_RIGHT)
        left -= width;
    double top = origin.y();
    const int vertical = FState.TextAlign & TA_BASELINE;
    if (vertical == TA_BASELINE)
        top -= metrics.ascent();
    else if (vertical == TA_BOTTOM)
        top -= metrics.height();

    FPainter.save();
    if (f.Escapement != 0) {
        FPainter.translate(origin);
        FPainter.rotate(-f.Escapement / 10);
        FPainter.translate(-origin);
    }
    if (opaqueRect != nullptr)
        FPainter.fillRect(opaqueRect->normalized(), FState.BkColor);
    else if (FState.BkOpaque)
        FPainter.fillRect(QRectF(left, top, width, metrics.height()), FState.BkColor);
    FPainter.setFont(font);
    FPainter.setPen(FState.TextColor);
    if (dx.empty() || dx.size() < static_cast<size_t>(text.size())) {
        FPainter.drawText(QPointF(left, top + metrics.ascent()), text);
    } else {
        double pen = left;
        for (int i = 0; i < text.size(); ++i) {
            FPainter.drawText(QPointF(pen, top + metrics.ascent()), QString(text[i]));
            pen += dx[static_cast<size_t>(i)];
        }
    }
    FPainter.restore();
    if (updateCp)
        FState.Position.rx() += horizontal == TA_RIGHT ? -width : width;
}

void DeviceContext::DrawImage(const QRectF& target, const QImage& image, const QRectF& source) {
    if (image.isNull() || target.isEmpty())
        return;
    FPainter.drawImage(target.normalized(), image, source);
}

void DeviceContext::FillRectWithBrush(const QRectF& rect) {
    FPainter.fillRect(rect.normalized(), CurrentBrush());
}

void DeviceContext::BeginPath() {
    FPath = QPainterPath();
    FPath.moveTo(FState.Position);
    FState.InPath = true;
}

void DeviceContext::FillPath() {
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
