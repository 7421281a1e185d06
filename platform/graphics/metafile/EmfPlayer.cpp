// Enhanced metafiles (EMF): a header record with the " EMF" signature, then records of 32-bit
// fields, in the logical units of a reference device. The player walks the records and hands
// each to the handler of its family: the mapping and attribute records here, the objects in
// EmfObjects.cpp, the drawing in EmfDrawing.cpp; EmfHeader.cpp reads the header.

#include "EmfRecords.h"

namespace metafile {

namespace emf {
namespace {

// The mapping from logical units to the reference device, and saving the whole state.
void Mapping(DeviceContext& dc, RecordReader& r, EmfRecord type) {
    switch (type) {
    // The window, viewport, map mode and world setters recompute the painter's transform at once,
    // so later drawing records use the new mapping.
    case EmfRecord::SetWindowExtEx:
        dc.SetWindowExt(ReadExtent(r));
        break;
    case EmfRecord::SetWindowOrgEx:
        dc.SetWindowOrg(ReadPoint(r));
        break;
    case EmfRecord::SetViewportExtEx:
        dc.SetViewportExt(ReadExtent(r));
        break;
    case EmfRecord::SetViewportOrgEx:
        dc.SetViewportOrg(ReadPoint(r));
        break;
    case EmfRecord::SetMapMode:
        dc.SetMapMode(static_cast<int>(r.U32()));
        break;
    case EmfRecord::SaveDC:
        dc.SaveDC();
        break;
    case EmfRecord::RestoreDC:
        // A positive level counts from the bottom of the saved stack and a negative one back from
        // the top; for example, -1 restores the last save.
        dc.RestoreDC(r.I32());
        break;
    case EmfRecord::SetWorldTransform:
        dc.SetWorldTransform(ReadXform(r));
        break;
    case EmfRecord::ModifyWorldTransform: {
        // The transform is read into a local before the mode: the record stores the transform
        // first, and C++ leaves the evaluation order of a call's arguments unspecified.
        const QTransform transform = ReadXform(r);
        dc.ModifyWorldTransform(transform, static_cast<int>(r.U32()));
        break;
    }
    default:
        MisroutedRecord("mapping", static_cast<uint32_t>(type));
    }
}

// Colours and modes, and the clip.
void Attributes(DeviceContext& dc, RecordReader& r, EmfRecord type) {
    switch (type) {
    case EmfRecord::SetBkMode:
        dc.SetBkMode(static_cast<int>(r.U32()));
        break;
    case EmfRecord::SetPolyFillMode:
        dc.SetPolyFillMode(static_cast<int>(r.U32()));
        break;
    case EmfRecord::SetTextAlign:
        dc.SetTextAlign(static_cast<int>(r.U32()));
        break;
    case EmfRecord::SetTextColor:
        dc.SetTextColor(r.U32());
        break;
    case EmfRecord::SetBkColor:
        dc.SetBkColor(r.U32());
        break;
    case EmfRecord::SetRop2:
        dc.SetRop2(static_cast<int>(r.U32()));
        break;
    case EmfRecord::IntersectClipRect:
        dc.IntersectClipRect(ReadBox(r));
        break;
    case EmfRecord::ExcludeClipRect:
        dc.ExcludeClipRect(ReadBox(r));
        break;
    case EmfRecord::OffsetClipRgn:
        dc.OffsetClipRgn(ReadPoint(r));
        break;
    case EmfRecord::ExtSelectClipRgn: {
        // The record holds the region data's size and the mode ahead of the data. Data shorter
        // than the 32-byte region header means no region, and ReadRegion reads no rectangle past
        // `size` bytes.
        const uint32_t size = r.U32();
        const int mode = static_cast<int>(r.U32());
        if (size < 32)
            dc.ExtSelectClipRgn(std::nullopt, mode);
        else
            dc.ExtSelectClipRgn(ReadRegion(r, size), mode);
        break;
    }
    case EmfRecord::SelectClipPath:
        dc.SelectClipPath(static_cast<int>(r.U32()));
        break;
    default:
        MisroutedRecord("attribute", static_cast<uint32_t>(type));
    }
}

void Play(DeviceContext& dc, const Record& record) {
    // The reader is bounded by the record's own size and starts past its 8 bytes of type and size.
    // The type picks the family handler; types that no case names are passed over, and the header
    // and end-of-file records do nothing.
    RecordReader r(record.Data, record.Size);
    r.Seek(8);
    const auto type = static_cast<EmfRecord>(record.Type);
    switch (type) {
    case EmfRecord::PolyBezier:
    case EmfRecord::Polygon:
    case EmfRecord::Polyline:
    case EmfRecord::PolyBezierTo:
    case EmfRecord::PolylineTo:
    case EmfRecord::PolyPolyline:
    case EmfRecord::PolyPolygon:
    case EmfRecord::MoveToEx:
    case EmfRecord::LineTo:
    case EmfRecord::Ellipse:
    case EmfRecord::Rectangle:
    case EmfRecord::RoundRect:
    case EmfRecord::Arc:
    case EmfRecord::Chord:
    case EmfRecord::Pie:
    case EmfRecord::PolyBezier16:
    case EmfRecord::Polygon16:
    case EmfRecord::Polyline16:
    case EmfRecord::PolyBezierTo16:
    case EmfRecord::PolylineTo16:
    case EmfRecord::PolyPolyline16:
    case EmfRecord::PolyPolygon16:
    case EmfRecord::ArcTo:
        Shapes(dc, r, type);
        break;
    case EmfRecord::SetWindowExtEx:
    case EmfRecord::SetWindowOrgEx:
    case EmfRecord::SetViewportExtEx:
    case EmfRecord::SetViewportOrgEx:
    case EmfRecord::SetMapMode:
    case EmfRecord::SaveDC:
    case EmfRecord::RestoreDC:
    case EmfRecord::SetWorldTransform:
    case EmfRecord::ModifyWorldTransform:
        Mapping(dc, r, type);
        break;
    case EmfRecord::SetBkMode:
    case EmfRecord::SetPolyFillMode:
    case EmfRecord::SetRop2:
    case EmfRecord::SetTextAlign:
    case EmfRecord::SetTextColor:
    case EmfRecord::SetBkColor:
    case EmfRecord::OffsetClipRgn:
    case EmfRecord::ExcludeClipRect:
    case EmfRecord::IntersectClipRect:
    case EmfRecord::ExtSelectClipRgn:
        Attributes(dc, r, type);
        break;
    case EmfRecord::SelectObject:
    case EmfRecord::CreatePen:
    case EmfRecord::CreateBrushIndirect:
    case EmfRecord::DeleteObject:
    case EmfRecord::CreatePalette:
    case EmfRecord::CreateMonoBrush:
    case EmfRecord::CreateDibPatternBrushPt:
    case EmfRecord::ExtCreatePen:
    case EmfRecord::ExtCreateFontIndirectW:
        Objects(dc, record, r, type);
        break;
    case EmfRecord::BeginPath:
    case EmfRecord::EndPath:
    case EmfRecord::CloseFigure:
    case EmfRecord::FillPath:
    case EmfRecord::StrokeAndFillPath:
    case EmfRecord::StrokePath:
    case EmfRecord::AbortPath:
        Paths(dc, type);
        break;
    case EmfRecord::ExtTextOutA:
    case EmfRecord::ExtTextOutW:
        Text(dc, record, r, type == EmfRecord::ExtTextOutW);
        break;
    case EmfRecord::BitBlt:
    case EmfRecord::StretchBlt:
    case EmfRecord::SetDIBitsToDevice:
    case EmfRecord::StretchDIBits:
        Bitmaps(dc, record, r, type);
        break;
    case EmfRecord::SmallTextOut:
        SmallText(dc, record, r);
        break;
    case EmfRecord::FillRgn:
    case EmfRecord::PaintRgn:
        Regions(dc, r, type);
        break;
    case EmfRecord::GradientFill:
        Gradient(dc, r);
        break;
    case EmfRecord::SelectClipPath:
        Attributes(dc, r, type);
        break;
    case EmfRecord::Header:
    case EmfRecord::Eof:
        break;
    }
}

} // namespace
} // namespace emf

void PlayEmf(const ByteArray& data, const MetafileInfo& info, QImage& band, int top,
             int64_t& paintLeft) {
    // An empty reference box draws nothing, which also keeps the scale below from dividing by a
    // zero width or height.
    if (info.ReferenceBox.isEmpty())
        return;
    QPainter painter(&band);
    const QRectF& box = info.ReferenceBox;
    // The reference box moves to the origin, is scaled to the picture's pixel size, then shifted
    // up by `top`. A box from x 100, 200 wide, on a 400-pixel picture maps x 300 to pixel 400;
    // with top 256, picture row 256 lands on the band's row 0.
    const QTransform base =
        QTransform::fromTranslate(-box.left(), -box.top()) *
        QTransform::fromScale(info.Size.width() / box.width(), info.Size.height() / box.height()) *
        QTransform::fromTranslate(0, -top);
    // The empty rectangle makes the band's own rectangle the picture, the origin that patterns are
    // laid from; `paintLeft` is the pixel budget that drawing spends.
    DeviceContext dc(painter, base, info.PixelsPerMm, {}, &paintLeft);
    // ForEachRecord checks each record's size before playing it, so a bad size throws
    // MetafileInvalid after the earlier records have been drawn.
    emf::ForEachRecord(data, [&](const emf::Record& record) {
        // A record too short for its fields is dropped and the walk goes on; other failures, such
        // as running out of paint budget, leave PlayEmf.
        try {
            emf::Play(dc, record);
        } catch (const RecordTooShort&) {
        }
    });
}

} // namespace metafile
