#pragma once
// The drawing state that Windows metafiles (WMF and EMF) record their drawing against: mapping
// mode, window and viewport, world transform, the objects selected, colours, modes, clipping,
// the current position and an open path, with a stack of saved states. Both players turn their
// records into calls on this one class, which draws with QPainter.

#include <QBrush>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace metafile {

enum MapMode {
    MM_TEXT = 1,
    MM_LOMETRIC,
    MM_HIMETRIC,
    MM_LOENGLISH,
    MM_HIENGLISH,
    MM_TWIPS,
    MM_ISOTROPIC,
    MM_ANISOTROPIC
};

/// A colour as metafiles store it: 0x00BBGGRR.
QColor ColorRef(uint32_t value);

struct PenObject {
    int Style = 0; // PS_SOLID, PS_DASH, ... PS_NULL
    double Width = 0;
    QColor Color = Qt::black;
};
struct BrushObject {
    int Style = 0; // BS_SOLID, BS_NULL, BS_HATCHED
    QColor Color = Qt::white;
    int Hatch = 0;
};
struct FontObject {
    double Height = -12; // negative: character height; positive: cell height
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    double Escapement = 0; // tenths of a degree
    QString Face;
};
/// Palettes, regions and pattern brushes: they take a handle but draw nothing here.
struct OtherObject {};
using GdiObject = std::variant<PenObject, BrushObject, FontObject, OtherObject>;

/// Where text stands relative to its reference point.
enum TextAlign { TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24 };

class DeviceContext {
public:
    /// Draws on `painter`; `base` maps the reference device's pixels onto the target.
    DeviceContext(QPainter& painter, const QTransform& base);

    // Mapping.
    void SetMapMode(int mode);
    void SetWindowOrg(double x, double y);
    void SetWindowExt(double x, double y);
    void SetViewportOrg(double x, double y);
    void SetViewportExt(double x, double y);
    void OffsetWindowOrg(double dx, double dy);
    void SetWorldTransform(const QTransform& transform);
    void ModifyWorldTransform(const QTransform& transform, int mode);

    void SaveDC();
    /// A positive level restores that saved state, a negative one goes back that many.
    void RestoreDC(int level);

    // Objects: metafile handles index a table; stock objects have handles of their own.
    void CreateObject(uint32_t handle, GdiObject object);
    void SelectObject(uint32_t handle);
    void DeleteObject(uint32_t handle);
    /// The lowest free handle, as a WMF assigns them.
    uint32_t FreeHandle() const;
    void SelectStockObject(int index);

    // Attributes.
    void SetTextColor(uint32_t color) { FState.TextColor = ColorRef(color); }
    void SetBkColor(uint32_t color) { FState.BkColor = ColorRef(color); }
    void SetBkMode(int mode) { FState.BkOpaque = mode == 2; }
    void SetPolyFillMode(int mode) { FState.Winding = mode == 2; }
    void SetTextAlign(int align) { FState.TextAlign = align; }
    void IntersectClipRect(double left, double top, double right, double bottom);

    // Drawing, in logical coordinates.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Rectangle(double left, double top, double right, double bottom);
    void RoundRect(double left, double top, double right, double bottom, double width,
                   double height);
    void Ellipse(double left, double top, double right, double bottom);
    enum class ArcKind { Arc, Chord, Pie };
    void Arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
    void Polygon(const QPolygonF& points);
    void Polyline(const QPolygonF& points);
    /// Lines on from the current position, which moves to the last point.
    void PolylineTo(const QPolygonF& points);
    /// Cubic curves: a start point, then two control points and an end point per curve.
    void PolyBezier(const QPolygonF& points);
    /// Cubic curves from the current position, which moves to the last end point.
    void PolyBezierTo(const QPolygonF& points);
    void PolyPolygon(const std::vector<QPolygonF>& polygons);
    /// `dx`, when given, holds the advance of each character in logical units.
    void TextOut(double x, double y, const QString& text, const std::vector<double>& dx = {},
                 const QRectF* opaqueRect = nullptr);
    void DrawImage(const QRectF& target, const QImage& image, const QRectF& source);
    void FillRectWithBrush(const QRectF& rect);

    // Paths (EMF).
    void BeginPath();
    void EndPath() { FState.InPath = false; }
    void CloseFigure() { FPath.closeSubpath(); }
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    /// Drops the path being made or kept, drawing nothing.
    void AbortPath();

private:
    struct State {
        int MapMode = MM_TEXT;
        QPointF WindowOrg{0, 0};
        QSizeF WindowExt{1, 1};
        QPointF ViewportOrg{0, 0};
        QSizeF ViewportExt{1, 1};
        QTransform World;
        PenObject Pen;
        BrushObject Brush;
        FontObject Font;
        QColor TextColor = Qt::black;
        QColor BkColor = Qt::white;
        bool BkOpaque = true;
        bool Winding = false;
        int TextAlign = 0;
        QPointF Position{0, 0};
        bool InPath = false;
    };

    QTransform PageTransform() const;
    QRectF Box(double left, double top, double right, double bottom) const;
    void ApplyTransform();
    QPen CurrentPen() const;
    QBrush CurrentBrush() const;
    void Draw(const QPainterPath& path, bool fill, bool stroke);
    void AddToPathOrDraw(const QPainterPath& path, bool closedShape);
    /// The figure that lines and curves from the current position extend: the open path's,
    /// or else `line`, started at the current position, which the caller strokes.
    QPainterPath& FigureFromPosition(QPainterPath& line);

    QPainter& FPainter;
    QTransform FBase;
    State FState;
    std::vector<State> FSaved;
    std::map<uint32_t, GdiObject> FObjects;
    QPainterPath FPath;
};

} // namespace metafile
