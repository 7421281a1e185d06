// Metafiles drawn as GDI draws them: each feature a table of hand-made files and the exact
// pixels they must give.

#include "Metafile.h"
#include "MetafileWriters.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <cstring>

using metafile::EmfRecord;
using metafile::WmfRecord;

namespace {

// These are COLORREF values with red in the low byte, the form written into metafile records. The
// QRgb constants below are ARGB, the form QImage::pixel returns.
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

// Loads and renders the whole metafile. Tests expect pixels that were never drawn to read back as
// Clear, with alpha 0.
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

// Plays each case and compares every probe. On a mismatch it prints the case name, the point and
// the character map of the whole picture.
void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const QImage image = Play(c.File);
        for (const Probe& p : c.Probes)
            EXPECT_EQ(image.pixel(p.X, p.Y), p.Colour)
                << c.Name << " at " << p.X << ", " << p.Y << "\n"
                << Map(image);
    }
}

// Each value is cut to 32 bits and written little-endian in `bytes` bytes. Negative values come
// out in two's complement, so -48 in 4 bytes is D0 FF FF FF.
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
    // The pen record holds handle 1, then style, a width point (width, 0) and colour. The brush
    // record holds handle 2, style, colour and hatch 0. Both objects are selected before any
    // drawing record is added.
    EmfWriter e(width, height);
    e.Add(EmfRecord::CreatePen, {1, penStyle, penWidth, 0, penColour});
    e.Add(EmfRecord::CreateBrushIndirect, {2, brushStyle, brushColour, 0});
    e.Add(EmfRecord::SelectObject, {1}).Add(EmfRecord::SelectObject, {2});
    return e;
}
// These are the GDI styles PS_NULL and BS_NULL, so nothing is stroked or nothing is filled.
constexpr uint32_t NullPen = 5, NullBrush = 1;

// A circle of radius 16 round (24, 24) in four cubic curves, starting east.
std::vector<int> CirclePoints() {
    // 16 * 0.552 = 8.8, rounded to 9.
    const int k = 9; // 16 * 0.552, the control distance of a quarter circle
    // These are 13 points: the start (40, 24), then four groups of control, control, end, each
    // ending a quarter turn on, with the last back at (40, 24).
    return {40, 24, 40,     24 + k, 24 + k, 40, 24, 40,     24 - k, 40, 8,      24 + k, 8,
            24, 8,  24 - k, 24 - k, 8,      24, 8,  24 + k, 8,      40, 24 - k, 40,     24};
}

ByteArray PolyRecord(const std::vector<int>& coordinates, bool small, size_t skip = 0) {
    // The body is a bounds rectangle of zeros, then the point count, then the coordinates. With
    // skip 2 the start point is dropped for the ...To records, which begin at the current
    // position: (26 - 2) / 2 = 12 points.
    ByteArray out = Fields({0, 0, 0, 0, static_cast<int64_t>((coordinates.size() - skip) / 2)});
    for (size_t i = skip; i < coordinates.size(); ++i)
        PutLe(out, static_cast<uint32_t>(coordinates[i]), small ? 2 : 4);
    return out;
}

// A bottom-up DIB with a BITMAPINFOHEADER; `table` colours, then rows padded to 4 bytes.
ByteArray Dib(int width, int height, int bits, const std::vector<uint32_t>& table,
              const ByteArray& rows, uint32_t compression = 0, uint32_t used = 0) {
    // These are BITMAPINFOHEADER fields: size, width, height, 1 plane, bits, compression, image
    // size = rows.size(), two zero resolutions, colours used, and 0 important.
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
    // 80 is the 8-byte record type and size plus the 18 fields of 4 bytes below, so the DIB header
    // starts right after them and its bits follow the header and colour table.
    const int64_t offInfo = 80, infoSize = 40 + static_cast<int64_t>(tableBytes);
    const int64_t bitsSize = static_cast<int64_t>(dib.size()) - infoSize;
    // The fields are bounds, destination x and y, source origin (0, 0), source size, header offset
    // and size, bits offset and size, usage 0, raster operation, then destination size.
    return Fields({0, 0, 47, 47, x, y, 0, 0, srcW, srcH, offInfo, infoSize, offInfo + infoSize,
                   bitsSize, 0, rop, cx, cy}) +
           dib;
}

} // namespace

TEST(MetafileDrawing, BezierCurvesOnTheirOwnAndInPaths) {
    const std::vector<int> circle = CirclePoints();
    // ring probes points on the stroked circle at its compass points and diagonals, and its hollow
    // centre. disc probes the filled inside and points just outside the radius.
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
        // The line must start where the last curve ended, (40, 24), so (40, 44) below it is black.
        to.Add(EmfRecord::LineTo, {40, 47}); // from where the curves end
        std::vector<Probe> probes = ring;
        probes.push_back({40, 44, K});
        cases.push_back({small ? "POLYBEZIERTO16" : "POLYBEZIERTO", to.Bytes(), probes});

        // This uses a null pen and a solid (style 0) red brush, so only the fill shows.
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
    // After AbortPath, FillPath has no path to fill and leaves (10, 10) clear. This rectangle is
    // filled normally, so (35, 35) must be red.
    aborted.Add(EmfRecord::Rectangle, {30, 30, 40, 40}); // drawn again once the path is gone
    cases.push_back({"ABORTPATH", aborted.Bytes(), {{10, 10, Clear}, {35, 35, R}}});
    Check(cases);
}

namespace {

// The box of everything drawn, and the number of pixels drawn in one row of it.
QRect InkBox(const QImage& image) {
    // This is the union of all non-transparent pixels. An image with no ink gives an empty QRect.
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
    // These are the WMF LOGFONT fields: height, width, escapement, orientation, weight, then 8
    // bytes of italic-to-pitch flags. The 32-byte face follows, packed two characters per word,
    // low byte first, and padded or cut to 32.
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
    // The character count comes first, then the text padded to an even length, then y before x, as
    // the record stores them.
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
    // Handle 1, then LOGFONTW height, width, escapement, orientation and weight. The 8 bytes of
    // flags and the 64 bytes of the UTF-16 face name are all zero.
    ByteArray font = Fields({1, height, 0, 0, 0, weight});
    font.resize(font.size() + 8 + 64, 0);
    return font;
}

ByteArray ExtTextOutW(int x, int y, const std::u16string& text) {
    // The fields are bounds, graphics mode 1, two zero scales, then x, y, character count, string
    // offset, options, a zero rectangle and a zero spacing offset. 17 fields of 4 bytes plus the
    // 8-byte record header make 76, so the string starts right after.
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
    // Taking the pairs as y then x, as WMF stores them, the window's y origin is 60 with y extent
    // -60 over 60 pixels. The text point (10, 50) then lands at pixel (10, (50 - 60) * 60 / -60) =
    // (10, 10).
    wmf.Add(WmfRecord::SetWindowOrg, {60, 0}).Add(WmfRecord::SetWindowExt, {-60, 100});
    wmf.AddWords(WmfRecord::CreateFontIndirect, WmfFont(-20, 400)).Select(0);
    wmf.Add(WmfRecord::SetBkMode, {1});
    wmf.AddBytes(WmfRecord::TextOut, WmfText(10, 50, "T"));

    EmfWriter emf(48, 48);
    // Map mode 8 is MM_ANISOTROPIC. With y extent -48 and y origin 48, the point (4, 44) lands at
    // (4, (44 - 48) * 48 / -48) = (4, 4).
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
        // The bar of an upright 'T' is its widest row. The top ink row must hold more than three
        // times the ink of the bottom row, which would fail if the glyph were drawn upside down.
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
    // The two records must give identical images, pixel for pixel.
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
        // A named face keeps the comparison on one font, so only the weight changes the ink.
        w.AddWords(WmfRecord::CreateFontIndirect, WmfFont(-20, weight, "DejaVu Sans")).Select(0);
        w.Add(WmfRecord::SetBkMode, {1});
        w.AddBytes(WmfRecord::TextOut, WmfText(2, 2, "Mow"));
        return Ink(Play(w.Bytes()));
    };
    // Equal ink means weight 0 drew exactly as weight 400.
    EXPECT_EQ(weighted(0), weighted(400));
    EXPECT_LT(weighted(100), weighted(400));
}
