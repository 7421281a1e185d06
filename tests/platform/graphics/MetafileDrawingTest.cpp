// Metafiles drawn as GDI draws them: each feature a table of hand-made files and the exact
// pixels they must give.

#include "Metafile.h"
#include "MetafileWriters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <array>
#include <cstring>

using metafile::EmfRecord;
using metafile::WmfRecord;

namespace {

constexpr uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Black = 0, White = 0xFFFFFF;
constexpr QRgb R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, K = 0xFF000000, W = 0xFFFFFFFF,
               Clear = 0, Magenta = 0xFFFF00FF, Cyan = 0xFF00FFFF;

struct Probe {
    int X, Y;
    QRgb Colour;
};
struct Case {
    const char* Name;
    ByteArray File;
    std::vector<Probe> Probes;
};

QImage Play(const ByteArray& bytes) {
    TMetafile metafile;
    metafile.LoadFromStream(bytes);
    return metafile.ToImage();
}

// The picture as rows of characters ('.' clear, '#' black, 'R' 'G' 'B' 'W', '?' other), shown
// when a probe fails.
std::string Map(const QImage& image) {
    std::string map;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            map += qAlpha(p) == 0 ? '.'
                   : p == K       ? '#'
                   : p == R       ? 'R'
                   : p == G       ? 'G'
                   : p == B       ? 'B'
                   : p == W       ? 'W'
                                  : '?';
        }
        map += '\n';
    }
    return map;
}

void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const QImage image = Play(c.File);
        for (const Probe& p : c.Probes)
            EXPECT_EQ(image.pixel(p.X, p.Y), p.Colour)
                << c.Name << " at " << p.X << ", " << p.Y << "\n"
                << Map(image);
    }
}

ByteArray Fields(std::initializer_list<int64_t> values, int bytes = 4) {
    ByteArray out;
    for (int64_t v : values)
        PutLe(out, static_cast<uint32_t>(v), bytes);
    return out;
}

ByteArray operator+(ByteArray a, const ByteArray& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An EMF whose pen (handle 1) and brush (handle 2) are selected.
EmfWriter Emf(int width, int height, uint32_t penStyle, int penWidth, uint32_t penColour,
              int brushStyle, uint32_t brushColour) {
    EmfWriter e(width, height);
    e.Add(EmfRecord::CreatePen, {1, penStyle, penWidth, 0, penColour});
    e.Add(EmfRecord::CreateBrushIndirect, {2, brushStyle, brushColour, 0});
    e.Add(EmfRecord::SelectObject, {1}).Add(EmfRecord::SelectObject, {2});
    return e;
}
constexpr uint32_t NullPen = 5, NullBrush = 1;

// A circle of radius 16 round (24, 24) in four cubic curves, starting east.
std::vector<int> CirclePoints() {
    const int k = 9; // 16 * 0.552, the control distance of a quarter circle
    return {40, 24, 40,     24 + k, 24 + k, 40, 24, 40,     24 - k, 40, 8,      24 + k, 8,
            24, 8,  24 - k, 24 - k, 8,      24, 8,  24 + k, 8,      40, 24 - k, 40,     24};
}

ByteArray PolyRecord(const std::vector<int>& coordinates, bool small, size_t skip = 0) {
    ByteArray out = Fields({0, 0, 0, 0, static_cast<int64_t>((coordinates.size() - skip) / 2)});
    for (size_t i = skip; i < coordinates.size(); ++i)
        PutLe(out, static_cast<uint32_t>(coordinates[i]), small ? 2 : 4);
    return out;
}

// A bottom-up DIB with a BITMAPINFOHEADER; `table` colours, then rows padded to 4 bytes.
ByteArray Dib(int width, int height, int bits, const std::vector<uint32_t>& table,
              const ByteArray& rows, uint32_t compression = 0, uint32_t used = 0) {
    ByteArray dib = Fields({40, width, height});
    PutLe(dib, 1, 2);
    PutLe(dib, static_cast<uint32_t>(bits), 2);
    dib = dib + Fields({compression, static_cast<int64_t>(rows.size()), 0, 0, used, 0});
    for (uint32_t c : table)
        PutLe(dib, c, 4);
    return dib + rows;
}

// An 8 x 8 checkerboard of 1-bit pixels: bit 0 where x + y is even.
ByteArray CheckerRows() {
    ByteArray rows;
    for (int y = 0; y < 8; ++y)
        rows = rows + ByteArray{static_cast<uint8_t>(y % 2 ? 0xAA : 0x55), 0, 0, 0};
    return rows;
}

// EMR_STRETCHDIBITS of `dib` (header of 40 bytes plus `tableBytes` of colours) onto a box.
ByteArray StretchDibits(int x, int y, int cx, int cy, int srcW, int srcH, uint32_t rop,
                        const ByteArray& dib, size_t tableBytes) {
    const int64_t offInfo = 80, infoSize = 40 + static_cast<int64_t>(tableBytes);
    const int64_t bitsSize = static_cast<int64_t>(dib.size()) - infoSize;
    return Fields({0, 0, 47, 47, x, y, 0, 0, srcW, srcH, offInfo, infoSize, offInfo + infoSize,
                   bitsSize, 0, rop, cx, cy}) +
           dib;
}

} // namespace

TEST(MetafileDrawing, BezierCurvesOnTheirOwnAndInPaths) {
    const std::vector<int> circle = CirclePoints();
    const std::vector<Probe> ring = {{40, 24, K}, {24, 40, K}, {8, 24, K},      {24, 8, K},
                                     {35, 35, K}, {13, 12, K}, {24, 24, Clear}, {30, 30, Clear}};
    const std::vector<Probe> disc = {{24, 24, R},    {24, 10, R},     {10, 24, R},
                                     {24, 5, Clear}, {37, 37, Clear}, {11, 11, Clear}};
    std::vector<Case> cases;
    for (bool small : {false, true}) {
        EmfWriter stroke = Emf(48, 48, 0, 1, Black, NullBrush, 0);
        stroke.AddBytes(small ? EmfRecord::PolyBezier16 : EmfRecord::PolyBezier,
                        PolyRecord(circle, small));
        cases.push_back({small ? "POLYBEZIER16" : "POLYBEZIER", stroke.Bytes(), ring});

        EmfWriter to = Emf(48, 48, 0, 1, Black, NullBrush, 0);
        to.Add(EmfRecord::MoveToEx, {40, 24});
        to.AddBytes(small ? EmfRecord::PolyBezierTo16 : EmfRecord::PolyBezierTo,
                    PolyRecord(circle, small, 2));
        to.Add(EmfRecord::LineTo, {40, 47}); // from where the curves end
        std::vector<Probe> probes = ring;
        probes.push_back({40, 44, K});
        cases.push_back({small ? "POLYBEZIERTO16" : "POLYBEZIERTO", to.Bytes(), probes});

        EmfWriter path = Emf(48, 48, NullPen, 0, 0, 0, Red);
        path.Add(EmfRecord::BeginPath, {}).Add(EmfRecord::MoveToEx, {40, 24});
        path.AddBytes(small ? EmfRecord::PolyBezierTo16 : EmfRecord::PolyBezierTo,
                      PolyRecord(circle, small, 2));
        path.Add(EmfRecord::CloseFigure, {}).Add(EmfRecord::EndPath, {});
        path.Add(EmfRecord::FillPath, {0, 0, 48, 48});
        cases.push_back(
            {small ? "path of POLYBEZIERTO16" : "path of POLYBEZIERTO", path.Bytes(), disc});
    }
    EmfWriter aborted = Emf(48, 48, NullPen, 0, 0, 0, Red);
    aborted.Add(EmfRecord::BeginPath, {}).Add(EmfRecord::Rectangle, {0, 0, 48, 48});
    aborted.Add(EmfRecord::EndPath, {}).Add(EmfRecord::AbortPath, {});
    aborted.Add(EmfRecord::FillPath, {0, 0, 48, 48});
    aborted.Add(EmfRecord::Rectangle, {30, 30, 40, 40}); // drawn again once the path is gone
    cases.push_back({"ABORTPATH", aborted.Bytes(), {{10, 10, Clear}, {35, 35, R}}});
    Check(cases);
}

namespace {

// The box of everything drawn, and the number of pixels drawn in one row of it.
QRect InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}
int RowInk(const QImage& image, int y) {
    int ink = 0;
    for (int x = 0; x < image.width(); ++x)
        ink += qAlpha(image.pixel(x, y)) != 0;
    return ink;
}
int Ink(const QImage& image) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        ink += RowInk(image, y);
    return ink;
}

// A WMF font record: height, weight and face, the rest zero.
std::vector<uint16_t> WmfFont(int height, int weight, const std::string& face = "") {
    std::vector<uint16_t> words = {
        static_cast<uint16_t>(height), 0, 0, 0, static_cast<uint16_t>(weight), 0, 0, 0, 0};
    std::string name = face;
    name.resize(32, '\0');
    for (size_t i = 0; i < name.size(); i += 2)
        words.push_back(static_cast<uint16_t>(static_cast<uint8_t>(name[i]) |
                                              (static_cast<uint8_t>(name[i + 1]) << 8)));
    return words;
}

ByteArray WmfText(int x, int y, const std::string& text) {
    ByteArray bytes;
    PutLe(bytes, static_cast<uint32_t>(text.size()), 2);
    bytes.insert(bytes.end(), text.begin(), text.end());
    if (text.size() % 2)
        bytes.push_back(0);
    PutLe(bytes, static_cast<uint32_t>(y), 2);
    PutLe(bytes, static_cast<uint32_t>(x), 2);
    return bytes;
}

// An EMF font record (handle 1): height and weight, the face empty.
ByteArray EmfFont(int height, int weight) {
    ByteArray font = Fields({1, height, 0, 0, 0, weight});
    font.resize(font.size() + 8 + 64, 0);
    return font;
}

ByteArray ExtTextOutW(int x, int y, const std::u16string& text) {
    ByteArray bytes = Fields(
        {0, 0, 47, 47, 1, 0, 0, x, y, static_cast<int64_t>(text.size()), 76, 0, 0, 0, 0, 0, 0});
    for (char16_t c : text)
        PutLe(bytes, c, 2);
    return bytes;
}

} // namespace

TEST(MetafileDrawing, TextStaysUprightUnderAFlippedAxis) {
    // A 'T' whose reference point is its top left: its bar must be the top of its ink.
    WmfWriter wmf(100, 60);
    wmf.Add(WmfRecord::SetWindowOrg, {60, 0}).Add(WmfRecord::SetWindowExt, {-60, 100});
    wmf.AddWords(WmfRecord::CreateFontIndirect, WmfFont(-20, 400)).Select(0);
    wmf.Add(WmfRecord::SetBkMode, {1});
    wmf.AddBytes(WmfRecord::TextOut, WmfText(10, 50, "T"));

    EmfWriter emf(48, 48);
    emf.Add(EmfRecord::SetMapMode, {8}).Add(EmfRecord::SetWindowExtEx, {48, -48});
    emf.Add(EmfRecord::SetViewportExtEx, {48, 48}).Add(EmfRecord::SetWindowOrgEx, {0, 48});
    emf.AddBytes(EmfRecord::ExtCreateFontIndirectW, EmfFont(-20, 400));
    emf.Add(EmfRecord::SelectObject, {1}).Add(EmfRecord::SetBkMode, {1});
    emf.AddBytes(EmfRecord::ExtTextOutW, ExtTextOutW(4, 44, u"T"));

    const std::pair<const char*, ByteArray> cases[] = {{"WMF", wmf.Bytes()}, {"EMF", emf.Bytes()}};
    for (const auto& [name, file] : cases) {
        const QImage image = Play(file);
        const QRect ink = InkBox(image);
        const QPoint reference = std::string(name) == "WMF" ? QPoint(10, 10) : QPoint(4, 4);
        EXPECT_GE(ink.top(), reference.y()) << name << "\n" << Map(image);
        EXPECT_LE(ink.bottom(), reference.y() + 20) << name;
        EXPECT_GE(ink.left(), reference.x()) << name;
        EXPECT_GT(RowInk(image, ink.top()), 3 * RowInk(image, ink.bottom())) << name;
    }
}

TEST(MetafileDrawing, TextRecordsAndFonts) {
    // EMR_SMALLTEXTOUT of bytes, without a clip box, draws as EMR_EXTTEXTOUTW does.
    const auto textEmf = [](bool small) {
        EmfWriter e(48, 48);
        e.AddBytes(EmfRecord::ExtCreateFontIndirectW, EmfFont(-16, 400));
        e.Add(EmfRecord::SelectObject, {1}).Add(EmfRecord::SetBkMode, {1});
        if (small)
            e.AddBytes(EmfRecord::SmallTextOut,
                       Fields({4, 10, 2, 0x0300, 1, 0, 0}) + ByteArray{'H', 'i'});
        else
            e.AddBytes(EmfRecord::ExtTextOutW, ExtTextOutW(4, 10, u"Hi"));
        return Play(e.Bytes());
    };
    const QImage small = textEmf(true);
    EXPECT_GT(Ink(small), 20);
    EXPECT_EQ(small, textEmf(false));

    // A font of 3478 units at 1440 units per inch is 232 pixels high: its 'H' is about 166.
    WmfWriter large(7200, 4320, 1440);
    large.AddWords(WmfRecord::CreateFontIndirect, WmfFont(-3478, 400)).Select(0);
    large.Add(WmfRecord::SetBkMode, {1});
    large.AddBytes(WmfRecord::TextOut, WmfText(0, 0, "H"));
    const QRect ink = InkBox(Play(large.Bytes()));
    EXPECT_GT(ink.height(), 155);
    EXPECT_LT(ink.height(), 180);

    // Weight 0 is the default weight, normal, not the thinnest.
    const auto weighted = [](int weight) {
        WmfWriter w(80, 30);
        w.AddWords(WmfRecord::CreateFontIndirect, WmfFont(-20, weight, "DejaVu Sans")).Select(0);
        w.Add(WmfRecord::SetBkMode, {1});
        w.AddBytes(WmfRecord::TextOut, WmfText(2, 2, "Mow"));
        return Ink(Play(w.Bytes()));
    };
    EXPECT_EQ(weighted(0), weighted(400));
    EXPECT_LT(weighted(100), weighted(400));
}

namespace {

// A 2 x 2 24-bit pattern: top row red, green; bottom row blue, white.
ByteArray Dib2x2() {
    return Dib(2, 2, 24, {}, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
}

// EMR_CREATEMONOBRUSH or EMR_CREATEDIBPATTERNBRUSHPT (handle 3) of `dib`.
ByteArray PatternBrush(const ByteArray& dib, size_t tableBytes) {
    const int64_t infoSize = 40 + static_cast<int64_t>(tableBytes);
    return Fields(
               {3, 0, 32, infoSize, 32 + infoSize, static_cast<int64_t>(dib.size()) - infoSize}) +
           dib;
}

} // namespace

TEST(MetafileDrawing, PatternBrushesAreLaidInTargetPixels) {
    std::vector<Case> cases;
    const ByteArray checker = Dib(8, 8, 1, {Black, White}, CheckerRows());
    EmfWriter mono = Emf(16, 16, NullPen, 0, 0, 0, Green);
    mono.Add(EmfRecord::SetTextColor, {Red}).Add(EmfRecord::SetBkColor, {Blue});
    mono.AddBytes(EmfRecord::CreateMonoBrush, PatternBrush(checker, 8));
    mono.Add(EmfRecord::SelectObject, {3}).Add(EmfRecord::Rectangle, {2, 2, 15, 15});
    // 0 bits, where x + y is even, take the text colour; 1 bits the background colour.
    cases.push_back({"mono brush",
                     mono.Bytes(),
                     {{2, 2, R}, {3, 2, B}, {2, 3, B}, {9, 5, R}, {10, 5, B}, {1, 1, Clear}}});

    EmfWriter dib = Emf(16, 16, NullPen, 0, 0, 0, Green);
    dib.AddBytes(EmfRecord::CreateDibPatternBrushPt, PatternBrush(Dib2x2(), 0));
    dib.Add(EmfRecord::SelectObject, {3}).Add(EmfRecord::Rectangle, {1, 1, 15, 15});
    cases.push_back({"DIB pattern brush",
                     dib.Bytes(),
                     {{2, 2, R}, {3, 2, G}, {2, 3, B}, {3, 3, W}, {13, 13, W}, {0, 0, Clear}}});

    // An old-style pattern brush of a monochrome Bitmap16: a mono brush too.
    ByteArray bitmap = Fields({0, 8, 8, 2}, 2) + ByteArray{1, 1} + ByteArray(18, 0);
    for (int y = 0; y < 8; ++y)
        bitmap = bitmap + ByteArray{static_cast<uint8_t>(y % 2 ? 0xAA : 0x55), 0};
    WmfWriter old(16, 16);
    old.Add(WmfRecord::SetTextColor, {Red, 0}).Add(WmfRecord::SetBkColor, {Blue & 0xFFFF, 0xFF});
    old.Pen(5, 0, Black).AddBytes(WmfRecord::CreatePatternBrush, bitmap).Select(0).Select(1);
    old.Add(WmfRecord::Rectangle, {15, 15, 2, 2});
    cases.push_back({"WMF Bitmap16 pattern brush",
                     old.Bytes(),
                     {{2, 2, R}, {3, 2, B}, {2, 3, B}, {9, 5, R}, {1, 1, Clear}}});

    ByteArray params = Fields({5, 0}, 2) + Dib2x2();
    WmfWriter wmf(16, 16);
    wmf.Pen(5, 0, Black).AddBytes(WmfRecord::DibCreatePatternBrush, params).Select(0).Select(1);
    wmf.Add(WmfRecord::Rectangle, {15, 15, 1, 1});
    cases.push_back({"WMF DIB pattern brush",
                     wmf.Bytes(),
                     {{2, 2, R}, {3, 2, G}, {2, 3, B}, {3, 3, W}, {0, 0, Clear}}});

    // A wide pen painted with a vertical hatch: lines of its colour, never solid black.
    EmfWriter hatched(32, 16);
    hatched.Add(EmfRecord::ExtCreatePen, {1, 0, 0, 0, 0, 0x10000 | 0x200, 8, 2, Red, 1, 0});
    hatched.Add(EmfRecord::SelectObject, {1}).Add(EmfRecord::SetBkMode, {1});
    hatched.Add(EmfRecord::MoveToEx, {0, 8}).Add(EmfRecord::LineTo, {32, 8});
    std::vector<Probe> probes;
    for (int x = 0; x < 16; ++x)
        probes.push_back({x, 8, x % 8 == 4 ? R : Clear});
    cases.push_back({"hatched pen", hatched.Bytes(), probes});
    Check(cases);
}

TEST(MetafileDrawing, RasterOperationsCombineWithWhatIsThere) {
    const ByteArray black1x1 = Dib(1, 1, 24, {}, {0, 0, 0, 0});
    const ByteArray white1x1 = Dib(1, 1, 24, {}, {255, 255, 255, 0});
    const auto blit = [&](uint32_t rop, const ByteArray& dib) {
        EmfWriter e = Emf(16, 16, NullPen, 0, 0, 0, Red);
        e.Add(EmfRecord::Rectangle, {0, 0, 9, 17}); // red on the left half, paper on the right
        e.AddBytes(EmfRecord::StretchDIBits, StretchDibits(0, 0, 16, 16, 1, 1, rop, dib, 0));
        return e.Bytes();
    };
    const auto draw = [](int rop2, uint32_t colour) {
        EmfWriter e = Emf(16, 16, NullPen, 0, 0, 0, Red);
        e.Add(EmfRecord::Rectangle, {0, 0, 9, 17});
        e.Add(EmfRecord::CreateBrushIndirect, {3, 0, colour, 0}).Add(EmfRecord::SelectObject, {3});
        e.Add(EmfRecord::SetRop2, {rop2}).Add(EmfRecord::Rectangle, {0, 0, 17, 9});
        return e.Bytes();
    };
    const QRgb yellow = 0xFFFFFF00;
    Check({
        // OR with black changes nothing, on colour or on paper.
        {"SRCPAINT black", blit(0x00EE0086, black1x1), {{4, 4, R}, {12, 4, Clear}}},
        {"SRCAND white", blit(0x008800C6, white1x1), {{4, 4, R}, {12, 4, Clear}}},
        {"SRCAND black", blit(0x008800C6, black1x1), {{4, 4, K}, {12, 4, K}}},
        {"SRCINVERT white", blit(0x00660046, white1x1), {{4, 4, Cyan}, {12, 4, K}}},
        {"NOTSRCCOPY white", blit(0x00330008, white1x1), {{4, 4, K}, {12, 4, K}}},
        {"DSTINVERT", blit(0x00550009, {}), {{4, 4, Cyan}, {12, 4, K}}},
        {"BLACKNESS", blit(0x00000042, {}), {{4, 4, K}, {12, 4, K}}},
        {"PATCOPY", blit(0x00F00021, {}), {{4, 4, R}, {12, 4, R}}},
        // ROP2: the lower rectangle is drawn over red (left) and paper (right).
        {"R2_COPYPEN", draw(13, Blue), {{4, 4, B}, {12, 4, B}, {4, 12, R}}},
        {"R2_XORPEN", draw(7, Blue), {{4, 4, Magenta}, {12, 4, yellow}, {4, 12, R}}},
        {"R2_MERGEPEN", draw(15, Blue), {{4, 4, Magenta}, {12, 4, Clear}}},
        {"R2_MASKPEN", draw(9, Green), {{4, 4, K}, {12, 4, G}}},
        {"R2_NOT", draw(6, Blue), {{4, 4, Cyan}, {12, 4, K}}},
        {"R2_NOP", draw(11, Blue), {{4, 4, R}, {12, 4, Clear}}},
        {"R2_BLACK", draw(1, Blue), {{4, 4, K}, {12, 4, K}}},
        {"R2_NOTCOPYPEN", draw(4, Blue), {{4, 4, yellow}, {12, 4, yellow}}},
    });
    // Raster operations work in bands of rows; a tall picture is inverted through all of them.
    EmfWriter tall = Emf(8, 600, NullPen, 0, 0, 0, Red);
    tall.Add(EmfRecord::Rectangle, {0, 0, 9, 601});
    tall.AddBytes(EmfRecord::StretchDIBits, StretchDibits(0, 0, 8, 600, 1, 1, 0x00550009, {}, 0));
    Check({{"DSTINVERT of a tall picture",
            tall.Bytes(),
            {{4, 0, Cyan}, {4, 255, Cyan}, {4, 256, Cyan}, {4, 599, Cyan}}}});
}

namespace {

// RGNDATA of rectangles, each left, top, right, bottom.
ByteArray RegionData(const std::vector<std::array<int, 4>>& rects) {
    ByteArray data = Fields({32, 1, static_cast<int64_t>(rects.size()),
                             static_cast<int64_t>(rects.size() * 16), 0, 0, 0, 0});
    for (const auto& r : rects)
        data = data + Fields({r[0], r[1], r[2], r[3]});
    return data;
}

// A WMF region object of one rectangle.
std::vector<int> WmfRegion(int left, int top, int right, int bottom) {
    return {0, 6, 0, 0, 0, 1, 0, left, top, right, bottom, 2, top, bottom, left, right, 2};
}

} // namespace

TEST(MetafileDrawing, ClipsAreSetCombinedAndReset) {
    const auto wmf = [] {
        WmfWriter w(32, 32);
        w.Pen(5, 0, Black).Brush(0, Red).Select(0).Select(1);
        return w;
    };
    std::vector<Case> cases;
    // An empty clip hides everything until SELECTCLIPREGION without a region resets it.
    WmfWriter reset = wmf();
    reset.Add(WmfRecord::IntersectClipRect, {0, 0, 0, 0});
    reset.Add(WmfRecord::Rectangle, {16, 16, 0, 0});
    reset.Add(WmfRecord::SelectClipRegion, {7});
    reset.Add(WmfRecord::Rectangle, {32, 32, 16, 16});
    cases.push_back({"SELECTCLIPREGION reset", reset.Bytes(), {{8, 8, Clear}, {24, 24, R}}});

    WmfWriter exclude = wmf();
    exclude.Add(WmfRecord::ExcludeClipRect, {24, 24, 8, 8})
        .Add(WmfRecord::Rectangle, {33, 33, 0, 0});
    cases.push_back(
        {"EXCLUDECLIPRECT", exclude.Bytes(), {{4, 4, R}, {16, 16, Clear}, {24, 24, R}}});

    WmfWriter offset = wmf();
    offset.Add(WmfRecord::IntersectClipRect, {8, 8, 0, 0}).Add(WmfRecord::OffsetClipRgn, {16, 16});
    offset.Add(WmfRecord::Rectangle, {33, 33, 0, 0});
    cases.push_back(
        {"OFFSETCLIPRGN", offset.Bytes(), {{4, 4, Clear}, {20, 20, R}, {25, 25, Clear}}});

    const auto emf = [] { return Emf(32, 32, NullPen, 0, 0, 0, Red); };
    EmfWriter select = emf();
    select.AddBytes(EmfRecord::ExtSelectClipRgn, Fields({48, 5}) + RegionData({{0, 0, 8, 8}}));
    select.Add(EmfRecord::Rectangle, {0, 0, 33, 33});
    select.Add(EmfRecord::ExtSelectClipRgn, {0, 5}); // no region: the clip is gone
    select.Add(EmfRecord::Rectangle, {24, 24, 33, 33});
    cases.push_back(
        {"EXTSELECTCLIPRGN", select.Bytes(), {{4, 4, R}, {12, 12, Clear}, {28, 28, R}}});

    EmfWriter excludeEmf = emf();
    excludeEmf.Add(EmfRecord::ExcludeClipRect, {8, 8, 24, 24});
    excludeEmf.Add(EmfRecord::OffsetClipRgn, {4, 0});
    excludeEmf.Add(EmfRecord::Rectangle, {0, 0, 33, 33});
    // The whole clip moves: the hole to 12..28, and the picture's own edge with it.
    cases.push_back({"EMF EXCLUDECLIPRECT and OFFSETCLIPRGN",
                     excludeEmf.Bytes(),
                     {{2, 16, Clear}, {10, 16, R}, {14, 16, Clear}, {27, 16, Clear}, {29, 16, R}}});

    EmfWriter path = emf();
    path.Add(EmfRecord::BeginPath, {}).Add(EmfRecord::MoveToEx, {0, 0});
    path.Add(EmfRecord::LineTo, {32, 0}).Add(EmfRecord::LineTo, {0, 32});
    path.Add(EmfRecord::CloseFigure, {}).Add(EmfRecord::EndPath, {});
    path.Add(EmfRecord::SelectClipPath, {5}).Add(EmfRecord::Rectangle, {0, 0, 33, 33});
    cases.push_back({"SELECTCLIPPATH", path.Bytes(), {{4, 4, R}, {28, 28, Clear}}});
    Check(cases);
}

TEST(MetafileDrawing, RegionsAreFilled) {
    std::vector<Case> cases;
    EmfWriter emf = Emf(32, 32, NullPen, 0, 0, 0, Red);
    emf.Add(EmfRecord::CreateBrushIndirect, {3, 0, Blue, 0});
    const ByteArray one = RegionData({{0, 0, 8, 8}}), two = RegionData({{16, 16, 24, 24}});
    emf.AddBytes(EmfRecord::FillRgn,
                 Fields({0, 0, 8, 8, static_cast<int64_t>(one.size()), 3}) + one);
    emf.AddBytes(EmfRecord::PaintRgn,
                 Fields({16, 16, 24, 24, static_cast<int64_t>(two.size())}) + two);
    cases.push_back({"FILLRGN and PAINTRGN",
                     emf.Bytes(),
                     {{4, 4, B}, {20, 20, R}, {12, 12, Clear}, {24, 24, Clear}}});

    WmfWriter wmf(32, 32);
    wmf.Pen(5, 0, Black).Brush(0, Red).Brush(0, Blue).Select(0).Select(1); // handles 0, 1, 2
    const std::vector<int> first = WmfRegion(0, 0, 8, 8), second = WmfRegion(16, 16, 24, 24);
    wmf.AddWords(WmfRecord::CreateRegion, {first.begin(), first.end()});   // handle 3
    wmf.AddWords(WmfRecord::CreateRegion, {second.begin(), second.end()}); // handle 4
    wmf.Add(WmfRecord::FillRegion, {3, 2}).Add(WmfRecord::PaintRegion, {4});
    cases.push_back({"FILLREGION and PAINTREGION",
                     wmf.Bytes(),
                     {{4, 4, B}, {20, 20, R}, {12, 12, Clear}, {24, 24, Clear}}});

    // A region as a WMF clip.
    WmfWriter clip(32, 32);
    clip.Pen(5, 0, Black).Brush(0, Red).Select(0).Select(1);
    clip.AddWords(WmfRecord::CreateRegion, {second.begin(), second.end()}); // handle 2
    clip.Add(WmfRecord::SelectClipRegion, {2}).Add(WmfRecord::Rectangle, {33, 33, 0, 0});
    cases.push_back({"SELECTCLIPREGION", clip.Bytes(), {{20, 20, R}, {12, 12, Clear}}});
    Check(cases);
}

TEST(MetafileDrawing, MappingOfTheFileItself) {
    std::vector<Case> cases;
    // A WMF's own viewport records leave its window mapped onto the picture.
    WmfWriter viewport(32, 32);
    viewport.Pen(5, 0, Black).Brush(0, Red).Select(0).Select(1);
    viewport.Add(WmfRecord::SetMapMode, {8}).Add(WmfRecord::SetViewportOrg, {100, 100});
    viewport.Add(WmfRecord::SetViewportExt, {5, 5}).Add(WmfRecord::SetWindowExt, {64, 64});
    viewport.Add(WmfRecord::Rectangle, {32, 32, 0, 0});
    cases.push_back({"WMF SETVIEWPORTORG and SETVIEWPORTEXT",
                     viewport.Bytes(),
                     {{4, 4, R}, {14, 14, R}, {17, 17, Clear}}});

    // MM_LOMETRIC on a reference device of 3.2 pixels per mm: 64 units are 6.4 mm, 20.48
    // reference pixels; the 48-pixel frame is 12.7 mm, 40.64 reference pixels. So the square
    // covers 24.2 of the picture's pixels, not the 28.6 that 96 pixels per inch would give.
    EmfWriter lometric = Emf(48, 48, NullPen, 0, 0, 0, Blue);
    lometric.Device(1024, 768, 320, 240);
    lometric.Add(EmfRecord::SetMapMode, {2}).Add(EmfRecord::Rectangle, {0, 0, 64, -64});
    cases.push_back({"MM_LOMETRIC",
                     lometric.Bytes(),
                     {{2, 2, B}, {22, 22, B}, {26, 26, Clear}, {2, 30, Clear}}});
    EmfWriter twips = Emf(48, 48, NullPen, 0, 0, 0, Blue);
    twips.Device(1024, 768, 320, 240);
    twips.Add(EmfRecord::SetMapMode, {6}).Add(EmfRecord::SetWindowOrgEx, {0, 720});
    twips.Add(EmfRecord::Rectangle, {0, 720, 363, 357}); // 6.4 mm in twips, from the top
    cases.push_back({"MM_TWIPS", twips.Bytes(), {{2, 2, B}, {22, 22, B}, {26, 26, Clear}}});
    Check(cases);
}

namespace {

// A Bitmap16 header of a 1-bit 8 x 2 bitmap: its top row 0x0F (black then white), its bottom
// row 0xF0, each row a word long.
ByteArray MonoBitmap16() {
    return Fields({0, 8, 2, 2}, 2) + ByteArray{1, 1, 0x0F, 0, 0xF0, 0};
}

ByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return ByteArray(bytes.begin(), bytes.end());
}

} // namespace

TEST(MetafileDrawing, BitmapsOfEveryKind) {
    std::vector<Case> cases;
    // Old-style blits: a monochrome bitmap takes the text and background colours.
    WmfWriter bitblt(16, 4);
    bitblt.Add(WmfRecord::SetTextColor, {Red, 0}).Add(WmfRecord::SetBkColor, {Blue & 0xFFFF, 0xFF});
    bitblt.AddBytes(WmfRecord::BitBlt,
                    Fields({0x00CC0020}) + Fields({0, 0, 2, 8, 0, 0}, 2) + MonoBitmap16());
    bitblt.AddBytes(WmfRecord::StretchBlt,
                    Fields({0x00CC0020}) + Fields({2, 8, 0, 0, 4, 8, 0, 8}, 2) + MonoBitmap16());
    cases.push_back({"BITBLT and STRETCHBLT with a Bitmap16",
                     bitblt.Bytes(),
                     {{0, 0, R},
                      {3, 0, R},
                      {4, 0, B},
                      {0, 1, B},
                      {7, 1, R},
                      {8, 0, R},
                      {12, 1, B},
                      {8, 3, B},
                      {12, 3, R}}});

    // A BITBLT without a bitmap is a pattern blit, with a reserved word before its size.
    WmfWriter patblt(16, 16);
    patblt.Brush(0, Green).Select(0);
    patblt.Add(WmfRecord::BitBlt, {0x0021, 0x00F0, 0, 0, 0, 8, 8, 4, 4});
    cases.push_back({"BITBLT without a bitmap",
                     patblt.Bytes(),
                     {{4, 4, G}, {11, 11, G}, {12, 12, Clear}, {3, 3, Clear}}});

    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, R);
    picture.setPixel(1, 0, G);
    picture.setPixel(0, 1, B);
    picture.setPixel(1, 1, W);
    const ByteArray png = Encoded(picture, "PNG");
    const auto compressed = [&](const ByteArray& file, uint32_t compression) {
        EmfWriter e(16, 16);
        e.AddBytes(EmfRecord::StretchDIBits, StretchDibits(0, 0, 16, 16, 2, 2, 0x00CC0020,
                                                           Dib(2, 2, 0, {}, file, compression), 0));
        return e.Bytes();
    };
    cases.push_back(
        {"PNG DIB", compressed(png, 5), {{4, 4, R}, {12, 4, G}, {4, 12, B}, {12, 12, W}}});
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QImage jpeg = Play(compressed(Encoded(red, "JPEG"), 4));
    EXPECT_GT(qRed(jpeg.pixel(8, 8)), 240);
    EXPECT_LT(qGreen(jpeg.pixel(8, 8)), 16);

    // An 8-bit DIB that says nothing of its colours but holds only two.
    EmfWriter shortTable(16, 16);
    shortTable.AddBytes(EmfRecord::StretchDIBits,
                        StretchDibits(0, 0, 16, 16, 2, 1, 0x00CC0020,
                                      Dib(2, 1, 8, {0x0000FF, 0x00FF00}, {1, 0, 0, 0}), 8));
    cases.push_back({"short colour table", shortTable.Bytes(), {{4, 8, G}, {12, 8, B}}});
    WmfWriter shortWmf(16, 16);
    shortWmf.AddBytes(WmfRecord::StretchDib, Fields({0x00CC0020}) +
                                                 Fields({0, 1, 2, 0, 0, 16, 16, 0, 0}, 2) +
                                                 Dib(2, 1, 8, {0x0000FF, 0x00FF00}, {1, 0, 0, 0}));
    cases.push_back({"WMF short colour table", shortWmf.Bytes(), {{4, 8, G}, {12, 8, B}}});

    // Negative destination sizes mirror: red, green over blue, white turns round both ways.
    const auto mirrored = [](int cx, int cy) {
        EmfWriter e(16, 16);
        const int x = cx < 0 ? 16 : 0, y = cy < 0 ? 16 : 0;
        e.AddBytes(EmfRecord::StretchDIBits,
                   StretchDibits(x, y, cx, cy, 2, 2, 0x00CC0020, Dib2x2(), 0));
        return e.Bytes();
    };
    cases.push_back({"mirrored across", mirrored(-16, 16), {{4, 4, G}, {12, 4, R}, {4, 12, W}}});
    cases.push_back({"mirrored down", mirrored(16, -16), {{4, 4, B}, {12, 4, W}, {4, 12, R}}});
    Check(cases);
}

TEST(MetafileDrawing, ArcsGradientsCapsAndJoins) {
    std::vector<Case> cases;
    // ARCTO: a line to the arc's start, the arc counter-clockwise, and the position at its end.
    EmfWriter arcto = Emf(48, 48, 0, 1, Black, NullBrush, 0);
    arcto.Add(EmfRecord::MoveToEx, {0, 24});
    arcto.Add(EmfRecord::ArcTo, {8, 8, 41, 41, 47, 24, 24, 0});
    arcto.Add(EmfRecord::LineTo, {0, 0});
    cases.push_back({"ARCTO",
                     arcto.Bytes(),
                     {{4, 24, K}, {39, 20, K}, {12, 4, K}, {24, 30, Clear}, {24, 40, Clear}}});

    // GRADIENTFILL: a rectangle from red to blue across, a triangle between three colours.
    EmfWriter gradient(64, 16);
    gradient.AddBytes(EmfRecord::GradientFill, Fields({0, 0, 64, 16, 2, 1, 0, 0, 0}) +
                                                   Fields({0xFF00, 0, 0, 0}, 2) + Fields({64, 16}) +
                                                   Fields({0, 0, 0xFF00, 0}, 2) + Fields({0, 1}));
    const QImage shaded = Play(gradient.Bytes());
    EXPECT_GT(qRed(shaded.pixel(0, 8)), 248);
    EXPECT_GT(qBlue(shaded.pixel(63, 8)), 248);
    EXPECT_NEAR(qRed(shaded.pixel(32, 8)), 128, 4);
    EXPECT_EQ(shaded.pixel(32, 0), shaded.pixel(32, 15));
    EmfWriter triangle(60, 60);
    triangle.AddBytes(EmfRecord::GradientFill,
                      Fields({0, 0, 60, 60, 3, 1, 2, 0, 0}) + Fields({0xFF00, 0, 0, 0}, 2) +
                          Fields({60, 0}) + Fields({0, 0xFF00, 0, 0}, 2) + Fields({0, 60}) +
                          Fields({0, 0, 0xFF00, 0}, 2) + Fields({0, 1, 2}));
    const QImage corners = Play(triangle.Bytes());
    EXPECT_GT(qRed(corners.pixel(1, 1)), 240);
    EXPECT_NEAR(qRed(corners.pixel(20, 20)), 85, 4);
    EXPECT_NEAR(qGreen(corners.pixel(20, 20)), 85, 4);
    EXPECT_NEAR(qBlue(corners.pixel(20, 20)), 85, 4);
    EXPECT_EQ(qAlpha(corners.pixel(50, 50)), 0);

    // Pens: round ends and joins unless the pen asks for flat or square ends, mitre or bevel.
    // A polyline's corner is a join; separate lines only meet.
    const std::vector<int> corner = {10, 10, 30, 10, 30, 30};
    const auto pen = [&](uint32_t style) {
        EmfWriter e(48, 48);
        e.Add(EmfRecord::ExtCreatePen, {1, 0, 0, 0, 0, 0x10000 | style, 10, 0, Black, 0, 0});
        e.Add(EmfRecord::SelectObject, {1});
        e.AddBytes(EmfRecord::Polyline16, PolyRecord(corner, true));
        return e.Bytes();
    };
    EmfWriter plain = Emf(48, 48, 0, 10, Black, NullBrush, 0);
    plain.AddBytes(EmfRecord::Polyline16, PolyRecord(corner, true));
    cases.push_back({"CreatePen of width 10",
                     plain.Bytes(),
                     {{6, 10, K}, {5, 5, Clear}, {34, 6, Clear}, {33, 7, K}}});
    cases.push_back({"round", pen(0x0000), {{6, 10, K}, {5, 5, Clear}, {34, 6, Clear}}});
    cases.push_back({"flat ends", pen(0x0200), {{7, 10, Clear}, {11, 10, K}, {30, 33, Clear}}});
    cases.push_back({"square ends", pen(0x0100), {{5, 5, K}, {30, 34, K}}});
    cases.push_back({"mitre joins", pen(0x2000 | 0x0200), {{34, 6, K}}});
    cases.push_back({"bevel joins", pen(0x1000 | 0x0200), {{34, 6, Clear}, {32, 8, K}}});
    Check(cases);
}
