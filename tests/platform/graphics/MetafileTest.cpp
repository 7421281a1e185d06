/*
 * Exercises the metafile player end to end: each test builds a WMF or EMF in memory with the
 * writers, loads it through TMetafile, renders it with ToImage and checks single pixels or pixel
 * counts against what the records asked for. Colours go into records with red in the low byte and
 * come back as Qt ARGB pixels, so each colour has two constants. Pixels that no record painted
 * keep zero alpha, which Clear tests. The failure tests compare the message that LoadError returns
 * from loading and playing together. The routing tests call the per-family EMF and WMF handlers
 * directly with a hand-made device context.
 */
#include "Metafile.h"
#include "Bitmap.h"
#include "EmfRecords.h"
#include "Exception.h"
#include "Limits.h"
#include "MetafileWriters.h"
#include "TestPictures.h"
#include "WmfRecords.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstring>
#include <functional>
#include <random>

using metafile::EmfRecord;
using metafile::WmfRecord;

namespace {

// Record colours keep red in the low byte and blue in the third, so Red is 0x0000FF here.
constexpr uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Black = 0, White = 0xFFFFFF;
// Rendered pixels are Qt's 0xAARRGGBB and fully opaque, so the same red reads 0xFFFF0000.
constexpr QRgb RedPixel = 0xFFFF0000, BluePixel = 0xFF0000FF, BlackPixel = 0xFF000000,
               GreenPixel = 0xFF00FF00, WhitePixel = 0xFFFFFFFF;

// Loads and renders in one step, so an exception from either stage reaches the caller.
QImage Play(const ByteArray& bytes) {
    TMetafile metafile;
    metafile.LoadFromStream(bytes);
    return metafile.ToImage();
}

// True where no record painted: the tests expect untouched areas to be fully transparent, so any
// drawn pixel, even a white one, has non-zero alpha.
bool Clear(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y)) == 0;
}

// Runs the whole load-and-play path under ErrorOf; the tests expect "(no error)" when nothing
// throws and compare failures with the messages EInvalidGraphic carries.
std::string LoadError(const ByteArray& bytes) {
    return ErrorOf([&] { Play(bytes); });
}

// A red, black-edged rectangle from (10, 10) to (20, 20) on a 40 x 30 picture.
WmfWriter RectangleWmf() {
    WmfWriter w(40, 30);
    // Object handles follow creation order: the pen becomes 0 and the brush 1, and both are
    // selected before drawing.
    w.Pen(0, 1, Black).Brush(0, Red).Select(0).Select(1);
    // WMF rectangle parameters run bottom, right, top, left, so {20, 20, 10, 10} spans 10..20 on
    // both axes; the right and bottom edges are exclusive, which is why the test finds the outline
    // at 19 and clear pixels at 20.
    w.Add(WmfRecord::Rectangle, {20, 20, 10, 10});
    return w;
}

ByteArray Dib2x2() {
    // Bottom row: blue, green; top row: red, white. 24 bits, rows padded to 8 bytes.
    ByteArray dib;
    // A 40-byte header with width 2 and height 2, then one plane, 24 bits per pixel and six zero
    // fields, which leave the pixel data uncompressed.
    for (uint32_t v : {40u, 2u, 2u})
        PutLe(dib, v, 4);
    PutLe(dib, 1, 2);
    PutLe(dib, 24, 2);
    for (int k = 0; k < 6; ++k)
        PutLe(dib, 0, 4);
    // Sixteen bytes: two rows, each holding two 3-byte pixels and two padding bytes.
    for (int v : {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0})
        dib.push_back(static_cast<uint8_t>(v));
    return dib;
}

// Packs each coordinate as 16 bits, low byte first; negative values wrap to two's complement, so
// -1 becomes FF FF.
ByteArray Points16(std::initializer_list<int> coordinates) {
    ByteArray bytes;
    for (int v : coordinates)
        PutLe(bytes, static_cast<uint32_t>(v), 2);
    return bytes;
}

} // namespace

TEST(Wmf, SizeComesFromThePlaceableHeader) {
    TMetafile metafile;
    // 1440 units at 1440 per inch make one inch, which is 96 pixels at 96 per inch; 720 units make
    // 48.
    metafile.LoadFromStream(WmfWriter(1440, 720, 1440).Bytes());
    EXPECT_EQ(metafile.Width(), 96);
    EXPECT_EQ(metafile.Height(), 48);
    EXPECT_FALSE(metafile.Enhanced());

    // A plain header: the window the records set is the picture's box.
    WmfWriter plain(0, 0);
    // WMF stores the extent y first, so {25, 50} is 50 wide by 25 high, matching the expectations
    // below.
    plain.Add(WmfRecord::SetWindowOrg, {0, 0}).Add(WmfRecord::SetWindowExt, {25, 50});
    // Bytes(false) drops the placeable header and leaves only the standard one, which holds no
    // box.
    metafile.LoadFromStream(plain.Bytes(false));
    EXPECT_EQ(metafile.Width(), 50);
    EXPECT_EQ(metafile.Height(), 25);
}

TEST(Wmf, RectangleOutlineAndFill) {
    const QImage image = Play(RectangleWmf().Bytes());
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(image.pixel(15, 15), RedPixel);
    EXPECT_EQ(image.pixel(10, 15), BlackPixel);
    EXPECT_EQ(image.pixel(19, 15), BlackPixel);
    EXPECT_EQ(image.pixel(15, 10), BlackPixel);
    EXPECT_EQ(image.pixel(15, 19), BlackPixel);
    EXPECT_TRUE(Clear(image, 20, 15));
    EXPECT_TRUE(Clear(image, 15, 20));
    EXPECT_TRUE(Clear(image, 5, 5));
}

TEST(Wmf, EllipsesRoundRectsAndPies) {
    WmfWriter w(60, 60);
    // Style 5 draws no outline here: the round rect's left edge at (40, 10) reads brush blue, not
    // black.
    w.Pen(5, 0, Black).Brush(0, Blue).Select(0).Select(1);
    w.Add(WmfRecord::Ellipse, {20, 20, 0, 0});            // ellipse in 0..20
    w.Add(WmfRecord::RoundRect, {10, 10, 20, 60, 0, 40}); // round rect 40..60 x 0..20, corners 10
    // Parameters run end y, end x, start y, start x, then box bottom, right, top, left: the arc
    // starts at (60, 50), due east of the centre (50, 50), and ends at (50, 40), due north.
    w.Add(WmfRecord::Pie,
          {40, 50, 50, 60, 60, 60, 40, 40}); // pie of 40..60 x 40..60, east to north
    const QImage image = Play(w.Bytes());
    EXPECT_EQ(image.pixel(10, 10), BluePixel);
    EXPECT_TRUE(Clear(image, 1, 1)); // outside the ellipse, inside its box
    EXPECT_EQ(image.pixel(50, 10), BluePixel);
    EXPECT_EQ(image.pixel(40, 10), BluePixel);
    EXPECT_TRUE(Clear(image, 40, 0));
    EXPECT_EQ(image.pixel(55, 45), BluePixel); // the pie's upper right quarter
    EXPECT_TRUE(Clear(image, 45, 55));         // not its lower left
}

TEST(Wmf, PolygonsFollowTheFillMode) {
    // A five-pointed star drawn in one stroke: its middle is inside only when winding.
    const std::initializer_list<int> star = {5, 30, 2, 47, 55, 2, 20, 58, 20, 13, 55};
    // The expectation on (30, 32) requires mode 1 to leave the star's centre empty and mode 2 to
    // fill it.
    for (int mode : {1, 2}) {
        WmfWriter w(60, 60);
        w.Pen(5, 0, Black).Brush(0, Green).Select(0).Select(1);
        w.Add(WmfRecord::SetPolyFillMode, {mode});
        // A point count of 5, then x, y pairs: (30, 2), (47, 55), (2, 20), (58, 20), (13, 55),
        // each point two tips on from the last, so the edges cross around the centre.
        w.Add(WmfRecord::Polygon, star);
        const QImage image = Play(w.Bytes());
        // (30, 5) lies in the top tip, which is inside under either rule.
        EXPECT_EQ(image.pixel(30, 5), GreenPixel) << mode;
        EXPECT_EQ(Clear(image, 30, 32), mode == 1) << mode;
    }
    WmfWriter poly(60, 60);
    poly.Pen(5, 0, Black).Brush(0, Red).Select(0).Select(1);
    // A polygon count of 2, each polygon's point count (4 and 4), then all the points: squares
    // 0..10 and 20..30, so (15, 15) between them stays clear.
    poly.Add(WmfRecord::PolyPolygon,
             {2, 4, 4, 0, 0, 10, 0, 10, 10, 0, 10, 20, 20, 30, 20, 30, 30, 20, 30});
    // The new pen is the third object created, hence handle 2.
    poly.Pen(0, 1, Blue).Select(2);
    // Three points, (40, 50), (59, 50) and (59, 59): an open L whose inside at (45, 55) stays
    // unfilled.
    poly.Add(WmfRecord::Polyline, {3, 40, 50, 59, 50, 59, 59});
    const QImage image = Play(poly.Bytes());
    EXPECT_EQ(image.pixel(5, 5), RedPixel);
    EXPECT_EQ(image.pixel(25, 25), RedPixel);
    EXPECT_TRUE(Clear(image, 15, 15));
    EXPECT_EQ(image.pixel(50, 50), BluePixel);
    EXPECT_EQ(image.pixel(59, 55), BluePixel);
    EXPECT_TRUE(Clear(image, 45, 55));
}

TEST(Wmf, HatchedAndNullBrushes) {
    WmfWriter w(40, 40);
    // Handles are pen 0, hatched brush 1 (style 2, hatch 0) and a style 1 brush as 2; the second
    // rectangle uses brush 2 with the outline-less pen and paints nothing, which (30, 30)
    // confirms.
    w.Pen(5, 0, Black).Brush(2, Blue, 0).Brush(1, Red).Select(0).Select(1);
    // A colour splits into its low and high 16-bit words, here 0xFFFF and 0x00FF.
    w.Add(WmfRecord::SetBkColor, {static_cast<int>(White & 0xFFFF), static_cast<int>(White >> 16)});
    w.Add(WmfRecord::SetBkMode, {2}); // opaque: the hatch's gaps take the background colour
    w.Add(WmfRecord::Rectangle, {20, 20, 0, 0});
    w.Select(2);
    w.Add(WmfRecord::Rectangle, {40, 40, 20, 20});
    const QImage image = Play(w.Bytes());
    int blue = 0, white = 0;
    // A horizontal hatch makes each row uniform, so columns 8 and 9 must agree, while rows
    // alternate between hatch blue and background white, with white in the majority.
    for (int y = 1; y < 18; ++y) {
        const QRgb pixel = image.pixel(8, y);
        blue += pixel == BluePixel;
        white += pixel == WhitePixel;
        EXPECT_EQ(image.pixel(9, y), pixel) << "horizontal lines";
    }
    EXPECT_GT(blue, 0);
    EXPECT_GT(white, blue);
    EXPECT_TRUE(Clear(image, 30, 30));
}

TEST(Wmf, TextWithItsColoursAndBackground) {
    ByteArray text = {1, 0, 'H', 0, 10, 0, 10, 0}; // count 1, "H", y 10, x 10
    for (int opaque : {1, 2}) {
        WmfWriter w(60, 40);
        // Height -20 and weight 700; the face name is packed two characters per 16-bit word, low
        // byte first.
        w.Add(WmfRecord::CreateFontIndirect,
              {-20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 'A' | ('r' << 8), 'i' | ('a' << 8), 'l'});
        // The font is the only object created, so it is handle 0.
        w.Select(0);
        w.Add(WmfRecord::SetTextColor, {static_cast<int>(Red), 0});
        w.Add(WmfRecord::SetBkColor, {static_cast<int>(Green), 0});
        // Mode 1 leaves the glyph's background untouched; mode 2 fills it with green, which the
        // green count checks.
        w.Add(WmfRecord::SetBkMode, {opaque});
        w.AddBytes(WmfRecord::TextOut, text);
        const QImage image = Play(w.Bytes());
        int red = 0, green = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x) {
                red += image.pixel(x, y) == RedPixel;
                green += image.pixel(x, y) == GreenPixel;
            }
        // More than ten red pixels shows that the glyph drew in the text colour.
        EXPECT_GT(red, 10) << opaque;
        EXPECT_EQ(green > 0, opaque == 2) << opaque;
        EXPECT_TRUE(Clear(image, 5, 5));
    }
}

TEST(Wmf, ClippingSavingAndMapping) {
    WmfWriter w(40, 40);
    w.Pen(5, 0, Black).Brush(0, Red).Brush(0, Blue).Select(0).Select(1);
    w.Add(WmfRecord::SaveDC, {}); // save: red brush, no clip
    w.Select(2);
    w.Add(WmfRecord::IntersectClipRect, {20, 20, 0, 0}); // clip to 0..20
    w.Add(WmfRecord::Rectangle, {40, 40, 0, 0});         // blue, clipped
    w.Add(WmfRecord::RestoreDC, {0xFFFF});               // restore -1: red, no clip
    w.Add(WmfRecord::SetWindowExt, {4, 4});    // window extent 4 x 4 units on 40 x 40 pixels
    w.Add(WmfRecord::Rectangle, {4, 4, 3, 3}); // the bottom right 10 x 10 pixels
    const QImage image = Play(w.Bytes());
    EXPECT_EQ(image.pixel(10, 10), BluePixel);
    // (25, 25) and (10, 25) lie outside both the clip of 0..20 and the scaled red rectangle at
    // 30..40.
    EXPECT_TRUE(Clear(image, 25, 25));
    EXPECT_TRUE(Clear(image, 10, 25));
    EXPECT_EQ(image.pixel(35, 35), RedPixel);
}

TEST(Wmf, EmbeddedBitmapsAreStretched) {
    ByteArray params;
    PutLe(params, 0x00CC0020, 4);                 // SRCCOPY
    for (int v : {0, 2, 2, 0, 0, 20, 20, 10, 10}) // usage, source, destination
        PutLe(params, static_cast<uint32_t>(v), 2);
    const ByteArray dib = Dib2x2();
    params.insert(params.end(), dib.begin(), dib.end());
    WmfWriter w(40, 40);
    // The source is 2 x 2 at (0, 0), stretched to 20 x 20 at (10, 10), so each source pixel
    // becomes a 10 x 10 block in 10..30, with the DIB's top row on top.
    w.AddBytes(WmfRecord::StretchDib, params);
    const QImage image = Play(w.Bytes());
    EXPECT_EQ(image.pixel(12, 12), RedPixel);
    EXPECT_EQ(image.pixel(27, 12), WhitePixel);
    EXPECT_EQ(image.pixel(12, 27), BluePixel);
    EXPECT_EQ(image.pixel(27, 27), GreenPixel);
    EXPECT_TRUE(Clear(image, 5, 5));
}

TEST(Emf, SizeFromTheFrameAndShapes) {
    EmfWriter e(48, 48);
    // EMF records are flat lists of 32-bit fields: pen handle 1, style 0, width as the point (1,
    // 0), colour; then brush handle 2, style 0, colour, hatch 0.
    e.Add(EmfRecord::CreatePen, {1, 0, 1, 0, Black})
        .Add(EmfRecord::CreateBrushIndirect, {2, 0, Green, 0})
        .Add(EmfRecord::SelectObject, {1})
        .Add(EmfRecord::SelectObject, {2});
    // EMF rectangles run left, top, right, bottom, the reverse of WMF.
    e.Add(EmfRecord::Rectangle, {4, 4, 20, 20});
    e.Add(EmfRecord::Ellipse, {24, 24, 44, 44});
    e.AddBytes(EmfRecord::Polygon16, [] {
        ByteArray b;
        // A zero bounds rectangle and a point count of 3, followed by the points as 16-bit pairs.
        for (int v : {0, 0, 0, 0, 3})
            PutLe(b, static_cast<uint32_t>(v), 4);
        const ByteArray points = Points16({24, 4, 44, 4, 44, 20});
        b.insert(b.end(), points.begin(), points.end());
        return b;
    }());
    TMetafile metafile;
    metafile.LoadFromStream(e.Bytes());
    EXPECT_TRUE(metafile.Enhanced());
    // The width comes from the frame in 0.01 mm: EmfWriter turns 48 pixels into 1270.
    EXPECT_EQ(metafile.Width(), 48);
    const QImage image = metafile.ToImage();
    EXPECT_EQ(image.pixel(10, 10), GreenPixel);
    EXPECT_EQ(image.pixel(4, 10), BlackPixel);
    EXPECT_EQ(image.pixel(34, 34), GreenPixel);
    EXPECT_TRUE(Clear(image, 25, 25));
    // The triangle (24, 4), (44, 4), (44, 20) holds the points with y ≤ 4 + 0.8 (x - 24): at x =
    // 40 that is y ≤ 16.8, so (40, 8) is in; at x = 28 it is y ≤ 7.2, so (28, 16) is out.
    EXPECT_EQ(image.pixel(40, 8), GreenPixel);
    EXPECT_TRUE(Clear(image, 28, 16));
}

TEST(Emf, PathsAndTheWorldTransform) {
    EmfWriter e(48, 48);
    e.Add(EmfRecord::CreatePen, {1, 5, 0, 0, Black})
        .Add(EmfRecord::CreateBrushIndirect, {2, 0, Red, 0})
        .Add(EmfRecord::SelectObject, {1})
        .Add(EmfRecord::SelectObject, {2});
    e.Add(EmfRecord::BeginPath, {});
    // The path is the triangle (2, 2), (22, 2), (2, 22), whose hypotenuse is x + y = 24, so (18,
    // 18), with a sum of 36, falls outside.
    e.Add(EmfRecord::MoveToEx, {2, 2})
        .Add(EmfRecord::LineTo, {22, 2})
        .Add(EmfRecord::LineTo, {2, 22})
        .Add(EmfRecord::CloseFigure, {});
    e.Add(EmfRecord::EndPath, {});
    e.Add(EmfRecord::FillPath, {0, 0, 48, 48});
    // Identity scale with a shift of 26 on both axes, so the rectangle 0..10 lands at 26..36 and
    // (30, 30) turns red.
    float m[6] = {1, 0, 0, 1, 26, 26};
    ByteArray transform;
    for (float f : m) {
        uint32_t bits;
        // The float's bit pattern is written as it is, not converted to an integer value.
        std::memcpy(&bits, &f, 4);
        PutLe(transform, bits, 4);
    }
    e.AddBytes(EmfRecord::SetWorldTransform, transform);
    e.Add(EmfRecord::Rectangle, {0, 0, 10, 10});
    const QImage image = Play(e.Bytes());
    EXPECT_EQ(image.pixel(5, 5), RedPixel);
    EXPECT_TRUE(Clear(image, 18, 18)); // beyond the triangle's hypotenuse
    EXPECT_EQ(image.pixel(30, 30), RedPixel);
    EXPECT_TRUE(Clear(image, 5, 30));
}

TEST(Emf, MappingModesScaleTheDrawing) {
    EmfWriter e(48, 48);
    e.Add(EmfRecord::CreatePen, {1, 5, 0, 0, Black})
        .Add(EmfRecord::CreateBrushIndirect, {2, 0, Blue, 0})
        .Add(EmfRecord::SelectObject, {1})
        .Add(EmfRecord::SelectObject, {2});
    e.Add(EmfRecord::SetMapMode, {8});            // MM_ANISOTROPIC
    // A window of 480 over a viewport of 48 scales by 1/10: the rectangle 240..480 lands on
    // 24..48, so (40, 40) is inside and (20, 20) is not.
    e.Add(EmfRecord::SetWindowExtEx, {480, 480}); // window extent
    e.Add(EmfRecord::SetViewportExtEx, {48, 48}); // viewport extent
    e.Add(EmfRecord::Rectangle, {240, 240, 480, 480});
    const QImage image = Play(e.Bytes());
    EXPECT_EQ(image.pixel(40, 40), BluePixel);
    EXPECT_TRUE(Clear(image, 20, 20));
}

TEST(Metafile, BrokenFilesFailCleanly) {
    EXPECT_EQ(LoadError({}), InvalidMetafileMessage);
    EXPECT_EQ(LoadError(ByteArray(30, 0)), InvalidMetafileMessage);
    ByteArray overrun = RectangleWmf().Bytes();
    // Offset 40 skips the 22-byte placeable header and the 18-byte standard header, landing on the
    // low byte of the first record's size in words.
    overrun[22 + 18] = 0xFF; // the first record's size runs past the end
    EXPECT_EQ(LoadError(overrun), InvalidMetafileMessage);
    EmfWriter e(48, 48);
    e.Add(EmfRecord::Rectangle, {1, 1, 5, 5});
    // The well-formed file must play, so any later failure comes from the corruption alone.
    EXPECT_EQ(LoadError(e.Bytes()), "(no error)");
    ByteArray emf = e.Bytes();
    // 88 is the header size, so offset 92 is the low byte of the first record's size field.
    emf[88 + 4] = 0x40; // the rectangle claims 64 bytes, past the end of the file
    EXPECT_EQ(LoadError(emf), InvalidMetafileMessage);

    const ByteArray sources[] = {RectangleWmf().Bytes(), e.Bytes()};
    // A fixed seed gives the same flipped bits on every run.
    std::mt19937 random(5);
    for (const ByteArray& source : sources) {
        // Every prefix, from empty to one byte short of whole, must either play or fail with the
        // invalid-metafile message, never with any other error.
        for (size_t size = 0; size < source.size(); ++size) {
            const std::string error =
                LoadError(ByteArray(source.begin(), source.begin() + static_cast<long>(size)));
            EXPECT_TRUE(error == "(no error)" || error == InvalidMetafileMessage) << error;
        }
        for (int round = 0; round < 500; ++round) {
            ByteArray flipped = source;
            // One random bit of one random byte is inverted in each round.
            flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            // A flip in the header can claim a picture of a gigabyte; loading is checked
            // always, playing where the picture stays small.
            TMetafile metafile;
            try {
                metafile.LoadFromStream(flipped);
            } catch (const EInvalidGraphic& error) {
                EXPECT_TRUE(error.Message() == InvalidMetafileMessage ||
                            error.Message().rfind("Metafile is too large: ", 0) == 0)
                    << error.Message();
                continue;
            }
            // The 64-bit product keeps a corrupted width times height from overflowing before the
            // comparison.
            if (static_cast<int64_t>(metafile.Width()) * metafile.Height() <= 1000000)
                metafile.ToImage();
        }
    }
}

// The header's stated size was once trusted to reserve its colour table: 4 GB for a record of
// a few dozen bytes.
TEST(Metafile, BitmapHeaderLargerThanItsRecordIsRefusedBeforeAllocating) {
    for (const char* name : {"bad/emf/bitmap-header-larger-than-its-record.emf",
                             "bad/wmf/bitmap-header-larger-than-its-record.wmf"}) {
        TMetafile metafile;
        // Loading sits outside the try, so it must succeed; only drawing may refuse the file.
        metafile.LoadFromStream(ReadFileBytes(TestData(name)));
        try {
            metafile.ToImage();
            ADD_FAILURE() << name << " was drawn";
        } catch (const EInvalidGraphic& error) {
            EXPECT_EQ(error.Message(), InvalidMetafileMessage);
            EXPECT_EQ(error.Explanation().rfind("Metafile is not valid: a bitmap's header claims "
                                                "4294967295 bytes, but its record holds ",
                                                0),
                      0u)
                << error.Explanation();
        }
    }
}

// A few kilobytes of records asked for hours of drawing: the same rectangle over a large frame,
// again and again. What they paint is counted over all strips, and refused past the limit.
TEST(Metafile, RecordsThatPaintTooMuchAreRefused) {
    const int side = 2048;
    // Each rectangle covers the whole 2048 x 2048 frame, 4,194,304 pixels.
    const int64_t frame = int64_t{side} * side;
    // fits rectangles paint at least two frames less than the limit; fits + 4 is two more than the
    // quotient MaxMetafilePaint() / frame, so it overshoots the limit by more than a frame.
    const int64_t fits = MaxMetafilePaint() / frame - 2;
    for (const bool enhanced : {true, false}) {
        for (const int64_t rectangles : {fits, fits + 4}) {
            ByteArray bytes;
            if (enhanced) {
                EmfWriter e(side, side);
                e.Add(EmfRecord::CreateBrushIndirect, {0, Red, 0})
                    .Add(EmfRecord::SelectObject, {1});
                for (int64_t i = 0; i < rectangles; ++i)
                    e.Add(EmfRecord::Rectangle, {0, 0, side, side});
                bytes = e.Bytes();
            } else {
                WmfWriter w(side, side);
                w.Brush(0, Red).Select(0);
                for (int64_t i = 0; i < rectangles; ++i)
                    w.Add(WmfRecord::Rectangle, {side, side, 0, 0});
                bytes = w.Bytes();
            }
            // LoadError renders as well as loads, so the paint limit applies while the records
            // play.
            const std::string error = LoadError(bytes);
            if (rectangles == fits)
                EXPECT_EQ(error, "(no error)") << enhanced;
            else
                EXPECT_EQ(error, "Metafile is too costly to draw: its records paint more than " +
                                     std::to_string(MaxMetafilePaint()) + " pixels")
                    << enhanced;
        }
    }
}

TEST(Emf, StretchedBitmapsAndText) {
    EmfWriter e(48, 48);
    ByteArray dibits;
    // Bounds 0..47, destination (4, 4), source (0, 0) sized 2 x 2, a 40-byte header at offset 80,
    // 16 bytes of bits at offset 120, and usage 0; 80 is the 8-byte record header plus eighteen
    // 4-byte fields, counting the raster operation and the 20 x 20 destination size written next.
    for (int v : {0, 0, 47, 47, 4, 4, 0, 0, 2, 2, 80, 40, 120, 16, 0})
        PutLe(dibits, static_cast<uint32_t>(v), 4);
    PutLe(dibits, 0x00CC0020, 4);
    PutLe(dibits, 20, 4);
    PutLe(dibits, 20, 4);
    const ByteArray dib = Dib2x2();
    dibits.insert(dibits.end(), dib.begin(), dib.end());
    e.AddBytes(EmfRecord::StretchDIBits, dibits);

    ByteArray font;
    // Handle 1, height -16, weight 700; the 8 zero bytes and the 64-byte face name that follow
    // complete a 92-byte font description.
    for (int v : {1, -16, 0, 0, 0, 700})
        PutLe(font, static_cast<uint32_t>(v), 4);
    for (int k = 0; k < 8 + 64; ++k)
        font.push_back(0);
    e.AddBytes(EmfRecord::ExtCreateFontIndirectW, font)
        .Add(EmfRecord::SelectObject, {1})
        .Add(EmfRecord::SetTextColor, {Blue})
        .Add(EmfRecord::SetBkMode, {1});
    ByteArray text;
    // Bounds, graphics mode 1 and two zero scale floats, then the reference point (4, 30), 1
    // character, its offset 76 (the 8-byte header plus these seventeen fields), options 0, an
    // empty rectangle and no spacing array.
    for (int v : {0, 0, 47, 47, 1, 0, 0, 4, 30, 1, 76, 0, 0, 0, 0, 0, 0})
        PutLe(text, static_cast<uint32_t>(v), 4);
    PutLe(text, 'W', 2);
    e.AddBytes(EmfRecord::ExtTextOutW, text);

    const QImage image = Play(e.Bytes());
    EXPECT_EQ(image.pixel(6, 6), RedPixel);
    EXPECT_EQ(image.pixel(20, 6), WhitePixel);
    EXPECT_EQ(image.pixel(6, 20), BluePixel);
    EXPECT_EQ(image.pixel(20, 20), GreenPixel);
    int blue = 0;
    // The glyph starts at (4, 30), so blue is counted over 4..24 x 30..48.
    for (int y = 30; y < 48; ++y)
        for (int x = 4; x < 24; ++x)
            blue += image.pixel(x, y) == BluePixel;
    EXPECT_GT(blue, 8);
    EXPECT_TRUE(Clear(image, 40, 40));
}

TEST(Emf, AnsiTextIsWindows1252LikeWmfText) {
    const auto draw = [](EmfRecord type, const std::vector<uint16_t>& characters) {
        EmfWriter e(48, 24);
        ByteArray font;
        for (int v : {1, -16, 0, 0, 0, 400})
            PutLe(font, static_cast<uint32_t>(v), 4);
        font.resize(font.size() + 8 + 64, 0);
        e.AddBytes(EmfRecord::ExtCreateFontIndirectW, font).Add(EmfRecord::SelectObject, {1});
        ByteArray text;
        const int count = static_cast<int>(characters.size());
        // The same layout as the previous test, with the reference point at (4, 4) and the
        // character count taken from the argument.
        for (int v : {0, 0, 47, 23, 1, 0, 0, 4, 4, count, 76, 0, 0, 0, 0, 0, 0})
            PutLe(text, static_cast<uint32_t>(v), 4);
        for (uint16_t c : characters)
            PutLe(text, c, type == EmfRecord::ExtTextOutW ? 2 : 1);
        e.AddBytes(type, text);
        return Play(e.Bytes());
    };
    // 0x80 and 0x99 are the euro and trade mark signs, not C1 control characters.
    const QImage ansi = draw(EmfRecord::ExtTextOutA, {0x80, 0x99});
    // Equal images mean the ANSI bytes were mapped to those code points; the next check rules out
    // reading them as the code points of the same number.
    EXPECT_EQ(ansi, draw(EmfRecord::ExtTextOutW, {0x20AC, 0x2122}));
    EXPECT_NE(ansi, draw(EmfRecord::ExtTextOutW, {0x80, 0x99}));
}

// The players route each record once, by its number, to the handler of its family; every
// record they name reaches a handler that takes it (a record of any other number is skipped),
// so a zeroed record of every number plays without a misrouting.
TEST(Metafile, EveryRecordNumberPlaysOrIsSkipped) {
    EmfWriter emf(20, 20);
    // Type 1 is the header's type, and Eof is left out because Bytes already appends the end
    // record.
    for (uint32_t type = 2; type < 300; ++type)
        if (type != static_cast<uint32_t>(EmfRecord::Eof))
            emf.AddBytes(static_cast<EmfRecord>(type), ByteArray(96, 0));
    EXPECT_NO_THROW(Play(emf.Bytes()));
    WmfWriter wmf(20, 20);
    // Function 0 is left out because the writer ends the file with a record of function 0; every
    // other 16-bit number gets a record of 32 zero bytes.
    for (uint32_t function = 1; function < 0x10000; ++function)
        wmf.AddBytes(static_cast<WmfRecord>(function), ByteArray(32, 0));
    EXPECT_NO_THROW(Play(wmf.Bytes()));
}

// A handler given a record of another family fails loudly rather than draw nothing.
TEST(Metafile, ARecordRoutedToTheWrongFamilyFails) {
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // A device context over an 8 x 8 image with the identity transform, enough for a handler to
    // run without a loaded metafile.
    metafile::DeviceContext dc(painter, QTransform());
    const ByteArray zeros(96, 0);
    metafile::RecordReader r(zeros.data(), zeros.size());
    // An Ellipse record of 96 zero bytes, handed below to handlers of families it does not belong
    // to.
    const metafile::emf::Record record{static_cast<uint32_t>(EmfRecord::Ellipse), zeros.data(),
                                       zeros.size()};
    const std::pair<std::string, std::function<void()>> wrong[] = {
        {"record 42 is no path record", [&] { metafile::emf::Paths(dc, EmfRecord::Ellipse); }},
        {"record 42 is no object record",
         [&] { metafile::emf::Objects(dc, record, r, EmfRecord::Ellipse); }},
        {"record 42 is no bitmap record",
         [&] { metafile::emf::Bitmaps(dc, record, r, EmfRecord::Ellipse); }},
        {"record 42 is no region record",
         [&] { metafile::emf::Regions(dc, r, EmfRecord::Ellipse); }},
        {"record 37 is no shape record",
         [&] { metafile::emf::Shapes(dc, r, EmfRecord::SelectObject); }},
        {"record 1048 is no bitmap record",
         [&] { metafile::wmf::Bitmaps(dc, r, WmfRecord::Ellipse); }},
    };
    for (const auto& [message, play] : wrong) {
        // Rewinds the shared reader so each handler reads the record from its start.
        r.Seek(0);
        try {
            play();
            ADD_FAILURE() << "no failure for " << message;
        } catch (const std::logic_error& error) {
            // The message names the record number and the family that refused it: 42 for
            // EmfRecord::Ellipse, 37 for SelectObject and 1048 for WmfRecord::Ellipse.
            EXPECT_EQ(error.what(), message);
        }
    }
}
