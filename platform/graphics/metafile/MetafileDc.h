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
#include <QRegion>
#include <QTransform>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace metafile {

/// The map modes, as the files number them: how logical units become device pixels.
constexpr int MmText = 1, MmLoMetric = 2, MmHiMetric = 3, MmLoEnglish = 4, MmHiEnglish = 5,
              MmTwips = 6, MmIsotropic = 7, MmAnisotropic = 8;

/// A colour as metafiles store it: 0x00BBGGRR.
QColor ColorRef(uint32_t value);

struct BrushObject {
    int Style = 0; // BsSolid, BsNull, BsHatched, or a pattern when Pattern is set
    QColor Color = Qt::white;
    int Hatch = 0;
    QImage Pattern;    // in target pixels
    bool Mono = false; // a monochrome pattern: 0 bits take the text colour, 1 bits the background
};
struct PenObject {
    int Style = 0; // solid, dashed, ... PsNull in the low bits, with the end cap and join bits
    double Width = 0;
    QColor Color = Qt::black;
    std::optional<BrushObject> Brush; // a geometric pen that paints with a hatch or pattern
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
/// A region: rectangles in the logical units it was made in.
struct RegionObject {
    std::vector<QRectF> Rects;
};
/// Palettes and brushes that cannot be read: they take a handle but draw nothing here.
struct OtherObject {};
using GdiObject = std::variant<PenObject, BrushObject, FontObject, RegionObject, OtherObject>;

/// How a new clip combines with the current one, as the files number the modes.
constexpr int RgnAnd = 1, RgnOr = 2, RgnXor = 3, RgnDiff = 4, RgnCopy = 5;

/// Brush and pen styles both players read.
constexpr int BsSolid = 0, BsNull = 1, BsHatched = 2;
constexpr int PsNull = 5;

/// Raster operations that copy: one for blits, one for drawing.
constexpr uint32_t SrcCopy = 0x00CC0020;
constexpr int CopyPen = 13;

/// Text options: the box is filled with the background colour; the text is clipped to it.
constexpr uint32_t EtoOpaque = 0x0002, EtoClipped = 0x0004;

/// The part of a DIB that a blit's source coordinates name: they count rows from the bottom of
/// the bottom-up DIB, and the image reads top-down. Empty for a null image.
QRectF DibSourceRect(const QImage& image, double x, double y, double width, double height);

/// How ModifyWorldTransform combines a transform with the world transform.
constexpr int MwtIdentity = 1, MwtLeftMultiply = 2, MwtRightMultiply = 3, MwtSet = 4;

/// Where text stands relative to its reference point.
constexpr int TaUpdateCp = 1, TaRight = 2, TaCenter = 6, TaBottom = 8, TaBaseline = 24;

class DeviceContext {
public:
    /// Draws on `painter`, whose device must be a QImage; `base` maps the reference device's
    /// pixels onto it. `pixelsPerMm` is the reference device's resolution, which the fixed map
    /// modes (MmLoMetric ... MmTwips) measure by. `picture` is the whole picture in the
    /// target's pixels when the target is one strip of it (the target's own box when null): an
    /// unclipped picture and pattern brushes are laid out by it.
    /// `paintLeft`, when given, is how many pixels the drawing may still paint on the target;
    /// each drawing call takes what it covers, and one that finds too few left fails with
    /// MetafilePaintExhausted.
    DeviceContext(QPainter& painter, const QTransform& base,
                  QSizeF pixelsPerMm = QSizeF(96 / 25.4, 96 / 25.4), const QRect& picture = {},
                  int64_t* paintLeft = nullptr);

    // Mapping.
    void SetMapMode(int mode);
    void SetWindowOrg(QPointF origin);
    void SetWindowExt(QSizeF extent);
    void SetViewportOrg(QPointF origin);
    void SetViewportExt(QSizeF extent);
    void OffsetWindowOrg(QPointF offset);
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
    QColor TextColor() const { return FState.TextColor; }
    QColor BkColor() const { return FState.BkColor; }
    void SetBkColor(uint32_t color) { FState.BkColor = ColorRef(color); }
    void SetBkMode(int mode) { FState.BkOpaque = mode == 2; }
    void SetPolyFillMode(int mode) { FState.Winding = mode == 2; }
    void SetTextAlign(int align) { FState.TextAlign = align; }
    /// 1 (black) ... 16 (white), CopyPen among them: how lines and fills combine with what is
    /// there.
    void SetRop2(int mode);

    // Clipping. The clip is a region of target pixels: a change of mapping does not move it.
    void IntersectClipRect(const QRectF& box);
    void ExcludeClipRect(const QRectF& box);
    void OffsetClipRgn(QPointF offset);
    /// Combines a region, in reference-device pixels, with the clip; no region with RgnCopy
    /// removes the clip.
    void ExtSelectClipRgn(const std::optional<std::vector<QRectF>>& region, int mode);
    /// The region object `handle` becomes the clip; a handle of no region removes it.
    void SelectClipRegion(uint32_t handle);
    void SelectClipPath(int mode);

    // Drawing, in logical coordinates.
    void MoveTo(QPointF point);
    void LineTo(QPointF point);
    void Rectangle(const QRectF& box);
    void RoundRect(const QRectF& box, QSizeF corner);
    void Ellipse(const QRectF& box);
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
    /// Lines from the current position to the arc's start, then the arc; the current position
    /// moves to the arc's end.
    void ArcTo(const QRectF& box, QPointF start, QPointF end);
    /// A blit: `rop` combines the brush, `image` (may be null for operations without a source)
    /// and what is there. A negative width or height of `target` mirrors the image.
    void Blit(const QRectF& target, const QImage& image, const QRectF& source, uint32_t rop);
    /// Fills a region (logical units) with the brush of `brush`, or the current one.
    void FillRegion(const std::vector<QRectF>& region,
                    std::optional<uint32_t> brush = std::nullopt);
    void FillRegionObject(uint32_t region, std::optional<uint32_t> brush = std::nullopt);
    /// Shades a triangle (logical units) between the colours of its corners.
    void ShadeTriangle(const std::array<QPointF, 3>& corners, const std::array<QColor, 3>& colours);
    /// Fills `shape` (logical units) with `brush`, whatever is selected.
    void FillWith(const QPainterPath& shape, const QBrush& brush);

    // Paths (EMF).
    void BeginPath();
    void EndPath() { FState.InPath = false; }
    void CloseFigure() { FPath.closeSubpath(); }
    const QPainterPath& CurrentPath() const { return FPath; }
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    /// Drops the path being made or kept, drawing nothing.
    void AbortPath();

private:
    struct State {
        int MapMode = MmText;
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
        int Rop2 = CopyPen;
        std::optional<QRegion> Clip; // in target pixels
    };

    QTransform PageTransform() const;
    QRectF Box(const QRectF& box) const;
    std::pair<double, double> ArcAngles(const QRectF& r, QPointF start, QPointF end) const;
    void ApplyTransform();
    QPen CurrentPen() const;
    QBrush CurrentBrush() const;
    QBrush BrushOf(const BrushObject& b) const;
    void Draw(const QPainterPath& path, bool fill, bool stroke);
    void ApplyClip();
    void CombineClip(const QRegion& region, int mode);
    /// Rectangles, mapped by `transform`, as the target pixels they cover.
    QRegion TargetRegion(const std::vector<QRectF>& rects, const QTransform& transform) const;
    /// The target pixels inside `outline`, in target pixels.
    QRegion OutlineRegion(const QPolygonF& outline, Qt::FillRule rule) const;
    QRectF PictureRect() const;
    /// Draws `paint` into a layer and combines the layer with the target by `rop` (a ROP3
    /// code), pixel by pixel: the layer is the source, the brush the pattern.
    void CombineLayer(const QRectF& bounds, uint32_t rop,
                      const std::function<void(QPainter&)>& paint);
    void CombineBand(const QRect& area, uint32_t rop, const std::function<void(QPainter&)>& paint);
    /// Takes the target pixels inside `box` (target pixels) from what may still be painted.
    void Spend(const QRectF& box);
    /// Draws `image` with its top left at `at`, in target pixels whatever the mapping.
    void DrawInTargetPixels(QPoint at, const QImage& image);
    /// The ROP3 code that draws the pen or brush by the current ROP2 mode.
    uint32_t DrawingRop() const;
    void AddToPathOrDraw(const QPainterPath& path, bool closedShape);
    /// Lets `add` extend the open path's figure, or else a line from the current position that
    /// is stroked at once; the current position moves to where the figure ends.
    void ExtendFigure(const std::function<void(QPainterPath&)>& add);

    QPainter& FPainter;
    QImage& FTarget;
    QRect FPicture;
    QTransform FBase;
    QSizeF FPixelsPerMm;
    int64_t* FPaintLeft;
    State FState;
    std::vector<State> FSaved;
    std::map<uint32_t, GdiObject> FObjects;
    QPainterPath FPath;
};

} // namespace metafile
