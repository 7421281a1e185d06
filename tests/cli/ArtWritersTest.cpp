#include "AnsiColour.h"
#include "ArtFont.h"
#include "ArtText.h"
#include "Bitmap.h"
#include "BitmapRows.h"
#include "CliMessages.h"
#include "ConversionRun.h"
#include "Cp1252.h"
#include "Exception.h"
#include "Fonts.h"
#include "HtmlPage.h"
#include "PngEncoder.h"
#include "TextPicture.h"

#include <QGuiApplication>
#include <QXmlStreamReader>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TStringList Lines(std::initializer_list<const char*> texts) {
    TStringList lines;
    for (const char* text : texts)
        lines.Add(text);
    return lines;
}

// The text of the page's <pre> as an XML reader sees it, and its spans' colours in order.
struct ReadPage {
    std::string Text;
    std::vector<std::string> SpanStyles;
    std::string Title;
};

ReadPage ParsePage(const std::string& page) {
    QXmlStreamReader xml(QByteArray::fromStdString(page));
    ReadPage read;
    bool inPre = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"title")
            read.Title = xml.readElementText().toStdString();
        else if (xml.isStartElement() && xml.name() == u"pre")
            inPre = true;
        else if (xml.isEndElement() && xml.name() == u"pre")
            inPre = false;
        else if (inPre && xml.isStartElement() && xml.name() == u"span")
            read.SpanStyles.push_back(xml.attributes().value("style").toString().toStdString());
        else if (inPre && xml.isCharacters())
            read.Text += xml.text().toString().toStdString();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // An HTML parser drops the line end that opens a <pre>; an XML one keeps it.
    if (read.Text.rfind("\n", 0) == 0)
        read.Text.erase(0, 1);
    return read;
}

class TextPictures : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "tessaro-test";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (QGuiApplication::instance() == nullptr)
            new QGuiApplication(argc, argv); // lives as long as the test program
    }
};

// The conversion of a 40 x 45 gradient (5 x 3 cells and rows below the last line), each
// line handed to `listener` as it is made.
ConversionResult ListenedConversion(bool colours, LineListener& listener) {
    TBitmap bitmap(40, 45, pf24bit);
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < 3 * bitmap.Width(); ++x)
            row[x] = static_cast<uint8_t>(x * 7 + y * 13);
    }
    ConversionOptions options;
    options.Colours = colours;
    options.Listener = &listener;
    BitmapRowSource rows(bitmap);
    return RunConversion(rows, options);
}

} // namespace

TEST(AnsiColour, OneSequencePerChangeOfColourAndAResetAtEachLineEnd) {
    const TStringList lines = Lines({"ab\xD1", " c ", "  "});
    const std::vector<uint32_t> colours = {0x102030, 0x102030, 0xFF0000, 0, 0x00FF00, 0, 1, 2};
    EXPECT_EQ(EncodeColouredLines(lines, colours, TextEncoding::Utf8),
              "\x1b[38;2;16;32;48mab\x1b[38;2;255;0;0m\xC3\x91\x1b[0m\n"
              " \x1b[38;2;0;255;0mc \x1b[0m\n"
              "  \n");
    EXPECT_EQ(EncodeColouredLines(Lines({"\xD1"}), {0}, TextEncoding::Windows1252),
              "\x1b[38;2;0;0;0m\xD1\x1b[0m\r\n");
}

// Each depth's sequence for a few colours: 24 bits as they are, the nearest of the 256-colour
// cube and greys, the nearest of the 16 standard colours.
TEST(AnsiColour, TheSequenceOfEachDepth) {
    struct Case {
        uint32_t Colour;
        const char *Bits24, *Bits8, *Bits4;
    } cases[] = {
        {0xFF0000, "\x1b[38;2;255;0;0m", "\x1b[38;5;196m", "\x1b[91m"},
        {0x000000, "\x1b[38;2;0;0;0m", "\x1b[38;5;16m", "\x1b[30m"},
        {0x808080, "\x1b[38;2;128;128;128m", "\x1b[38;5;244m", "\x1b[90m"},
        {0xFFFFFF, "\x1b[38;2;255;255;255m", "\x1b[38;5;231m", "\x1b[97m"},
        {0x00CD00, "\x1b[38;2;0;205;0m", "\x1b[38;5;40m", "\x1b[32m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourSequence(c.Colour, ColourDepth::Bits24), c.Bits24) << c.Colour;
        EXPECT_EQ(ColourSequence(c.Colour, ColourDepth::Bits8), c.Bits8) << c.Colour;
        EXPECT_EQ(ColourSequence(c.Colour, ColourDepth::Bits4), c.Bits4) << c.Colour;
    }
    // Colours that show alike set their sequence once.
    EXPECT_EQ(EncodeColouredLines(Lines({"ab"}), {0xFF0000, 0xFE0101}, TextEncoding::Utf8,
                                  ColourDepth::Bits4),
              "\x1b[91mab\x1b[0m\n");
}

TEST(HtmlPage, ParsesBackToTheSameText) {
    const TStringList lines = Lines({"<a&b>", "\xD1\x94 \"'"});
    HtmlStyle style;
    style.Title = "cat & <dog>.jpg";
    style.Families = {"Courier New", "Liberation Mono"};
    const std::string page = HtmlPage(lines, {}, style);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
    EXPECT_NE(page.find("font-family: 'Courier New', 'Liberation Mono', monospace;"),
              std::string::npos);
    EXPECT_NE(page.find("font-size: 11px; line-height: 14px; letter-spacing: calc(7px - 1ch)"),
              std::string::npos);
    const ReadPage read = ParsePage(page);
    EXPECT_EQ(read.Title, style.Title);
    EXPECT_EQ(read.Text, Cp1252ToUtf8("<a&b>\n\xD1\x94 \"'\n"));
    EXPECT_TRUE(read.SpanStyles.empty());
}

TEST(HtmlPage, ColoursMakeOneSpanPerRun) {
    const TStringList lines = Lines({"aab", "cc"});
    HtmlStyle style;
    style.Families = {"Family's <own> name"};
    style.Dark = true;
    const std::string page =
        HtmlPage(lines, {0xFF0000, 0xFF0000, 0x00FF00, 0x0000FF, 0x0000FF}, style);
    const ReadPage read = ParsePage(page);
    EXPECT_EQ(read.Text, "aab\ncc\n");
    EXPECT_EQ(read.SpanStyles,
              (std::vector<std::string>{"color: #ff0000", "color: #00ff00", "color: #0000ff"}));
    EXPECT_NE(page.find("background: #000; color: #fff;"), std::string::npos);
    EXPECT_NE(page.find("'Family\\27 s \\3c own\\3e  name'"), std::string::npos);
}

// Every character's ink in the font, as a font's record holds those of its ramp.
std::array<GlyphInk, RampSize> InkOf(const QFont& font) {
    std::array<GlyphInk, RampSize> ink{};
    for (size_t c = 0; c < RampSize; ++c)
        ink[c] = DrawGlyph(font, static_cast<uint8_t>(c));
    return ink;
}

// Encoded as the conversion makes its lines, the text has to be the very text encoded from
// the finished result, in each kind that listens.
// Pages and coloured text are made line by line as the conversion hands them on, to the bytes
// the whole result gives; one that missed its lines says so rather than write half a text.
TEST(ArtTextEncoder, EncodesAsTheLinesComeWhatTheResultGives) {
    HtmlStyle style;
    style.Title = "a <b>";
    for (const bool page : {false, true})
        for (const bool colours : {false, true})
            for (const TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
                if (page && encoding != TextEncoding::Utf8)
                    continue;
                const std::optional<HtmlStyle> pageStyle =
                    page ? std::optional<HtmlStyle>(style) : std::nullopt;
                ArtTextEncoder listening(colours, pageStyle, encoding);
                const ConversionResult result = ListenedConversion(colours, listening);
                ASSERT_TRUE(listening.Complete());
                const std::string expected =
                    EncodeArtText(result, colours, page ? &style : nullptr, encoding);
                EXPECT_EQ(listening.Finish(result), expected) << page << colours;
                ArtTextEncoder afterwards(colours, pageStyle, encoding);
                if (page || colours) {
                    EXPECT_THROW(afterwards.Finish(result), std::logic_error) << page << colours;
                } else {
                    EXPECT_EQ(afterwards.Finish(result), expected) << page << colours;
                }
            }
}

// The picture as its PNG file holds it.
QImage Drawn(const TStrings& lines, const std::vector<uint32_t>& colours, const QFont& font,
             bool dark) {
    TextPicturePng maker(InkOf(font), dark, !colours.empty());
    maker.Add(lines, colours);
    const std::string png = maker.Finish();
    return QImage::fromData(reinterpret_cast<const uchar*>(png.data()),
                            static_cast<int>(png.size()), "png");
}

TEST_F(TextPictures, ExactlySevenByFourteenPixelsACharacter) {
    const QFont font = DesignFont("Courier New", -11);
    const TStringList lines = Lines({"\xD1 .", "  M"});
    const QImage grey = Drawn(lines, {}, font, false);
    EXPECT_EQ(grey.size(), QSize(21, 28));
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    auto inked = [](const QImage& image, int cellX, int cellY, QRgb paper) {
        int count = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 7; ++x)
                count += image.pixel(cellX * 7 + x, cellY * 14 + y) != paper;
        return count;
    };
    EXPECT_EQ(inked(grey, 1, 0, qRgb(255, 255, 255)), 0); // the space
    EXPECT_GT(inked(grey, 0, 0, qRgb(255, 255, 255)), inked(grey, 2, 0, qRgb(255, 255, 255)));
    // 'M' inks x 0..5, y 4..10 of its cell.
    EXPECT_EQ(grey.pixel(14 + 6, 14 + 7), qRgb(255, 255, 255));
    EXPECT_NE(grey.pixel(14 + 0, 14 + 7), qRgb(255, 255, 255));

    const QImage dark = Drawn(lines, {}, font, true);
    EXPECT_EQ(inked(dark, 1, 0, qRgb(0, 0, 0)), 0);
    EXPECT_EQ(inked(dark, 0, 0, qRgb(0, 0, 0)), inked(grey, 0, 0, qRgb(255, 255, 255)));

    const QImage coloured = Drawn(Lines({"\xD1\xD1"}), {0xFF0000, 0x0000FF}, font, false);
    EXPECT_EQ(coloured.size(), QSize(14, 14));
    bool red = false, blue = false;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 7; ++x) {
            red |= coloured.pixel(x, y) == qRgb(255, 0, 0);
            blue |= coloured.pixel(7 + x, y) == qRgb(0, 0, 255);
            EXPECT_EQ(qBlue(coloured.pixel(x, y)), qGreen(coloured.pixel(x, y)));
        }
    EXPECT_TRUE(red && blue);
}

// Listening to the conversion, the picture is drawn while the rows are read; it has to be the
// very picture drawn from the finished text, in each of its kinds.
TEST_F(TextPictures, DrawnAsTheLinesComeOrFromTheText) {
    const QFont font = DesignFont("Courier New", -11);
    for (const bool dark : {false, true})
        for (const bool coloured : {false, true}) {
            TextPicturePng listening(InkOf(font), dark, coloured);
            const ConversionResult result = ListenedConversion(coloured, listening);
            ASSERT_TRUE(listening.Complete());
            TextPicturePng afterwards(InkOf(font), dark, coloured);
            EXPECT_FALSE(afterwards.Complete());
            afterwards.Add(result.Lines, result.Colours);
            EXPECT_EQ(listening.Finish(), afterwards.Finish())
                << "dark " << dark << ", coloured " << coloured;
        }
    // Cells past the colours given take the picture's ink.
    const QImage shortColours = Drawn(Lines({"\xD1\xD1"}), {0x0000FF}, font, false);
    bool inked = false;
    for (int y = 0; y < 14; ++y)
        for (int x = 7; x < 14; ++x) {
            const QRgb pixel = shortColours.pixel(x, y);
            EXPECT_TRUE(qRed(pixel) == qBlue(pixel) && qGreen(pixel) == qBlue(pixel)) << x << y;
            inked |= pixel != qRgb(255, 255, 255);
        }
    EXPECT_TRUE(inked);

    TextPicturePng empty(InkOf(font), false, false);
    empty.Add(Lines({"", ""}), {});
    try {
        empty.Finish();
        ADD_FAILURE() << "a picture of empty lines was made";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), EmptyArtMessage);
    }
    // libpng's own refusal comes back as an exception, not a jump through the caller.
    try {
        PngEncoder encoder(0, 14, true);
        ADD_FAILURE() << "a picture without width was accepted";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Cannot make the PNG picture: ", 0), 0u)
            << error.what();
    }
}
