/*
 * Runs whole pictures through RunConversion, which takes a TPicture and a DecodePath and returns
 * the text lines, the converted size and, when asked, each cell's colour. Hold wraps a bitmap in a
 * picture, and RunText returns the joined text with each line ended by \r\n. The tests compare the
 * JPEG and bitmap paths with each other and with djpeg, and check the built-in picture against a
 * stored text. They also follow other picture kinds, a line listener and progress through the same
 * pipeline, and check that options change the size, the ramp and the colours while the picture
 * stays unchanged.
 */
#include "ConversionRun.h"
#include "Bitmap.h"
#include "BuiltinPicture.h"
#include "Exception.h"
#include "JpegImage.h"
#include "MetafileWriters.h"
#include "Picture.h"
#include "TestPictures.h"

#include "ToneChooser.h"

#include <gtest/gtest.h>

#include <functional>

using metafile::WmfRecord;

namespace {

// The picture gets its own copy of the bitmap, so conversions act on that copy and never on the
// caller's bitmap.
void Hold(TPicture& picture, const TBitmap& bitmap) {
    picture.SetGraphic(std::make_unique<TBitmap>(bitmap));
}

std::string RunText(const TBitmap& bitmap, DecodePath path = DecodePath::Bitmap) {
    TPicture picture;
    Hold(picture, bitmap);
    return RunConversion(picture, path).Lines.Text();
}

// Each line ends with \r\n, so zero columns gives lines made only of line ends, which is how a
// picture narrower than a cell converts.
std::string Repeat(char c, int columns, int lines) {
    std::string line(static_cast<size_t>(columns), c);
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += line + "\r\n";
    return text;
}

// A picture kind that neither path knows by name.
class TOtherGraphic : public TGraphic {
public:
    int Width() const override { return 14; }
    int Height() const override { return 14; }
    const char* ClassName() const override { return "TOtherGraphic"; }
    void LoadFromStream(const ByteArray&) override {}
    // This is a transparent 14 x 14 image with one opaque black pixel at 0,0, which gives one line
    // of two cells.
    QImage ToImage() const override {
        QImage image(14, 14, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixel(0, 0, 0xFF000000);
        return image;
    }
    // The clone is a new instance, and it draws the same image because that image is fixed.
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TOtherGraphic>(); }
};

// A 40 x 30 WMF with a red rectangle in its middle.
ByteArray RectangleDrawing() {
    WmfWriter rectangle(40, 30);
    rectangle.Pen(0, 1, 0).Brush(0, 0x0000FF).Select(0).Select(1);
    rectangle.Add(WmfRecord::Rectangle, {20, 20, 10, 10});
    return rectangle.Bytes();
}

} // namespace

// Each uniform 35 x 42 picture gives 3 lines of 5 characters on both paths. Unlike in the
// stretch-free sampling test, 128 here gives the character that test gets for 179, which is the
// strength-40 table's value for 128; 127 falls to a different character.
TEST(ConversionRun, UniformPicturesGiveOneCharacter) {
    struct Case {
        uint8_t Red, Green, Blue;
        char Expected;
    } cases[] = {{128, 128, 128, '\x94'}, {127, 127, 127, '\xA9'}, {255, 255, 255, ' '},
                 {0, 0, 0, '\xD1'},       {255, 0, 0, '\xFE'},     {0, 255, 0, '\xFE'},
                 {0, 0, 255, '\xFE'}};
    for (const Case& c : cases) {
        const std::string expected = Repeat(c.Expected, 5, 3);
        EXPECT_EQ(RunText(UniformBitmap(35, 42, c.Red, c.Green, c.Blue)), expected);
        EXPECT_EQ(RunText(UniformBitmap(35, 42, c.Red, c.Green, c.Blue), DecodePath::Jpeg),
                  expected);
    }
}

// 440 / 7 leaves 62 columns and 611 / 14 leaves 43 lines.
TEST(ConversionRun, TheBuiltInPictureGives43LinesOf62Characters) {
    TBitmap builtin;
    builtin.LoadFromStream(BuiltinPictureBytes());
    EXPECT_EQ(BuiltinPictureBytes().size(), 806574u);
    EXPECT_EQ(builtin.PixelFormat(), pf24bit);
    TPicture picture;
    Hold(picture, builtin);
    const ConversionResult result = RunConversion(picture, DecodePath::Bitmap);
    EXPECT_EQ(result.Width, 440);
    EXPECT_EQ(result.Height, 611);
    ASSERT_EQ(result.Lines.Count(), 43);
    for (int i = 0; i < 43; ++i)
        EXPECT_EQ(result.Lines[i].size(), 62u);
    EXPECT_EQ(result.Lines.Text(), ReadText(TestData("golden/builtin-picture.txt")));
}

TEST(ConversionRun, NarrowAndFlatPictures) {
    TPicture picture;
    Hold(picture, UniformBitmap(6, 100, 10, 10, 10));
    const ConversionResult narrow = RunConversion(picture, DecodePath::Bitmap);
    EXPECT_EQ(narrow.Width, 6);
    EXPECT_EQ(narrow.Height, 100);
    // A width of 6 pixels holds no cell, so the 100 rows give 7 lines of no characters.
    EXPECT_EQ(narrow.Lines.Text(), Repeat('x', 0, 7));

    for (const DecodePath filter : {DecodePath::Jpeg, DecodePath::Bitmap}) {
        // A one-row picture fails on either path with the scan-line message.
        Hold(picture, UniformBitmap(30, 1, 10, 10, 10));
        try {
            RunConversion(picture, filter);
            FAIL();
        } catch (const EInvalidOperation& error) {
            EXPECT_EQ(error.Message(), ScanLineOutOfRangeMessage);
        }
    }
}

// Converting on both paths in turn must leave the held bitmap's last pixel at 100, 150, 200.
TEST(ConversionRun, NeverChangesThePicture) {
    TBitmap original = UniformBitmap(21, 28, 100, 150, 200, pf32bit);
    TPicture picture;
    Hold(picture, original);
    RunConversion(picture, DecodePath::Bitmap);
    RunConversion(picture, DecodePath::Jpeg);
    EXPECT_EQ(PixelRgb(*picture.Bitmap(), 20, 27), 0x6496C8u);

    picture.LoadFromFile(TestData("jpeg/colour-444.jpg"));
    const auto* jpeg = dynamic_cast<const TJPEGImage*>(picture.Graphic());
    // The decoded JPEG image is compared before and after, so neither path may alter the loaded
    // image.
    const QImage before = jpeg->ToImage();
    RunConversion(picture, DecodePath::Jpeg);
    RunConversion(picture, DecodePath::Bitmap);
    EXPECT_EQ(jpeg->ToImage(), before);
}

TEST(ConversionRun, BothPathsAgreeForBitmapsAndJpegs) {
    TBitmap bitmap;
    bitmap.LoadFromStream(BuiltinPictureBytes());
    // The built-in bitmap gives one text on both paths, and a progressive JPEG gives the same text
    // whichever path decodes it.
    EXPECT_EQ(RunText(bitmap, DecodePath::Jpeg), RunText(bitmap, DecodePath::Bitmap));

    TPicture picture;
    picture.LoadFromFile(TestData("jpeg/progressive.jpg"));
    EXPECT_EQ(RunConversion(picture, DecodePath::Jpeg).Lines.Text(),
              RunConversion(picture, DecodePath::Bitmap).Lines.Text());
}

// The JPEG path takes only what a JPEG image can be assigned from and refuses every other kind
// by its name; the bitmap path draws any kind on white.
TEST(ConversionRun, TheBitmapPathConvertsEveryKindTheJpegPathRefusesOthers) {
    const std::string folder = TempFolder();
    // Loading this file with its capitalised .WMF extension must still give a TMetafile, as the
    // class-name check below requires.
    WriteBytes(folder + "/drawing.WMF", RectangleDrawing());
    const auto fromFile = [](const std::string& path) {
        return [path](TPicture& picture) { picture.LoadFromFile(path); };
    };
    // Sizes count 5 cells plus \r\n, or 7 bytes, per line: 40 x 30 gives 2 lines of 5, 256 x 256
    // gives 18 lines of 36 at 38 bytes each, and 14 x 14 gives one line of 2.
    struct Case {
        const char* Kind;
        std::function<void(TPicture&)> Load;
        std::string Start; // the text's beginning on the bitmap path
        size_t Size;       // and its whole size
    } cases[] = {
        // 40 x 30; the transparent square shows the white under it.
        {"TGIFImage", fromFile(TestData("gif/transparent.gif")),
         "\xFE\x87\x94\xFE\xFE\r\n\xFE\xDD\x9F\xFE\xFE\r\n", 2 * 7},
        // 256 x 256: 18 lines of 36 cells.
        {"TIcon", fromFile(TestData("ico/png-and-dib.ico")),
         std::string(17, '\xFE') + "\xE5\xDD" + std::string(17, '\xFE') + "\r\n", 18 * 38},
        // The file name's extension is in capitals; the rectangle darkens its cells.
        {"TMetafile", fromFile(folder + "/drawing.WMF"), " \xB8\x95  \r\n \x95>  \r\n", 2 * 7},
        // One black pixel of 196 barely shows.
        {"TOtherGraphic",
         [](TPicture& picture) { picture.SetGraphic(std::make_unique<TOtherGraphic>()); }, "  \r\n",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        TPicture picture;
        c.Load(picture);
        EXPECT_STREQ(picture.Graphic()->ClassName(), c.Kind);
        const std::string text = RunConversion(picture, DecodePath::Bitmap).Lines.Text();
        EXPECT_EQ(text.substr(0, c.Start.size()), c.Start);
        EXPECT_EQ(text.size(), c.Size);
        // The JPEG path must throw EConvertError naming the kind; ADD_FAILURE is used instead of
        // FAIL so that the remaining cases still run.
        try {
            RunConversion(picture, DecodePath::Jpeg);
            ADD_FAILURE() << "the JPEG path converted it";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(),
                      std::string("Cannot assign a ") + c.Kind + " to a TJPEGImage");
        }
    }
}

namespace {

// Keeps what a listener is handed, as the text's web page or picture would use it.
class LineRecorder : public LineListener {
public:
    // Begin stores the grid's size and counts its calls, and the test expects exactly one call per
    // conversion.
    void Begin(int columns, int lines) override {
        Columns = columns;
        Lines = lines;
        ++Begun;
    }
    // Each line is read as Columns cells, so Begin must come first. Characters go back to
    // Windows-1252 bytes, and each foreground other than TerminalColour is kept in order, which
    // the test compares with the result's colours.
    void Line(const Cell* cells) override {
        for (int j = 0; j < Columns; ++j) {
            Text += static_cast<char>(UnicodeToCp1252(cells[j].Character));
            if (cells[j].Foreground != TerminalColour)
                Colours.push_back(cells[j].Foreground);
        }
        Text += "\r\n";
    }
    // A value of -1 marks a size that Begin has not yet given.
    int Columns = -1, Lines = -1, Begun = 0;
    std::string Text;
    std::vector<uint32_t> Colours;
};

} // namespace

// Every kind of picture feeds the same pipeline, so whatever listens to the lines gets exactly
// the text and colours the result holds, and the progress ends at the picture's height.
TEST(ConversionRun, EveryKindOfPictureHandsItsLinesToTheListener) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/drawing.wmf", RectangleDrawing());
    const std::pair<std::string, DecodePath> pictures[] = {
        {TestData("gif/transparent.gif"), DecodePath::Bitmap},
        {TestData("ico/png-and-dib.ico"), DecodePath::Bitmap},
        {folder + "/drawing.wmf", DecodePath::Bitmap},
        {TestData("jpeg/colour-444.jpg"), DecodePath::Jpeg},
        {TestData("jpeg/colour-444.jpg"), DecodePath::Bitmap},
        {TestData("bmp/rle8-runs.bmp"), DecodePath::Bitmap},
    };
    for (const auto& [name, path] : pictures) {
        SCOPED_TRACE(name);
        TPicture picture;
        picture.LoadFromFile(name);
        // Each picture runs with Columns set to 0 and to 9, with colours on and the recorder and
        // progress attached.
        for (const int columns : {0, 9}) {
            LineRecorder recorder;
            ConversionProgress progress;
            ConversionOptions options;
            options.Columns = columns;
            options.Colours = true;
            options.Listener = &recorder;
            options.Progress = &progress;
            const ConversionResult result = RunConversion(picture, path, options);
            EXPECT_EQ(recorder.Begun, 1);
            EXPECT_EQ(recorder.Lines, result.Lines.Count());
            // The listener's column count is the converted width divided by the 7-pixel cell
            // width.
            EXPECT_EQ(recorder.Columns, result.Width / 7);
            EXPECT_EQ(recorder.Text, result.Lines.Text());
            EXPECT_EQ(recorder.Colours, result.Colours);
            // Progress counts the converted picture's rows and must finish with all of them done.
            EXPECT_EQ(progress.Rows, result.Height);
            EXPECT_EQ(progress.RowsDone, progress.Rows);
        }
    }
}

// libjpeg's own tool, with the same settings, must give the same pixels and so the same text.
TEST(ConversionRun, JpegTextMatchesDjpeg) {
    // The test is skipped wherever the djpeg command cannot be run.
    if (!CommandAvailable("djpeg"))
        GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
    const std::string folder = TempFolder();
    const std::pair<const char*, const char*> files[] = {
        {"colour-420.jpg", ""},
        {"colour-444.jpg", ""},
        {"progressive.jpg", ""},
        {"restart.jpg", ""},
        {"greyscale.jpg", "-colors 236 -dither fs"},
        {"greyscale-progressive.jpg", "-colors 236 -dither fs"},
    };
    for (const auto& [name, quantize] : files) {
        SCOPED_TRACE(name);
        const std::string decoded = folder + "/" + name + ".pnm";
        int code = 0;
        // djpeg decodes with the float DCT and quantizes the greyscale files to 236 colours with
        // Floyd–Steinberg dithering. Its PNM output is then converted on the bitmap path and must
        // match the JPEG path's text. RunCommand stores the exit status in code.
        RunCommand("djpeg -dct float " + std::string(quantize) + " -pnm -outfile " +
                       ShellQuote(decoded) + " " +
                       ShellQuote(TestData(std::string("jpeg/") + name)),
                   code);
        ASSERT_EQ(code, 0);
        TPicture picture;
        picture.LoadFromFile(TestData(std::string("jpeg/") + name));
        const std::string ours = RunConversion(picture, DecodePath::Jpeg).Lines.Text();
        EXPECT_EQ(ours, RunText(ReadNetpbm(decoded)));
        // Each file gives 6 lines of 17 characters plus \r\n, which is 114 bytes.
        EXPECT_EQ(ours.size(), 6u * (17 + 2));
    }
}

TEST(ConversionRun, OptionsScaleInvertAndColour) {
    // Left half black, right half red, 140 x 70: at 10 columns the picture is 70 x 35, two
    // lines of five black and five red cells.
    TBitmap bitmap = UniformBitmap(140, 70, 255, 0, 0);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 70; ++x)
            SetPixel(bitmap, x, y, 0, 0, 0);
    TPicture picture;
    Hold(picture, bitmap);
    ConversionOptions options;
    options.Columns = 10;
    options.Colours = true;
    // The 10 columns scale 140 x 70 down to 70 x 35, giving 2 lines of 10 cells. The black half
    // takes the same character as black in the uniform test, and the red half takes the character
    // of red.
    ConversionResult result = RunConversion(picture, DecodePath::Bitmap, options);
    EXPECT_EQ(result.Width, 70);
    EXPECT_EQ(result.Height, 35);
    EXPECT_EQ(result.Lines.Text(), "\xD1\xD1\xD1\xD1\xD1\xFE\xFE\xFE\xFE\xFE\r\n"
                                   "\xD1\xD1\xD1\xD1\xD1\xFE\xFE\xFE\xFE\xFE\r\n");
    ASSERT_EQ(result.Colours.size(), 20u);
    EXPECT_EQ(result.Colours[0], 0x000000u); // the picture's colours, not the stretched ones
    EXPECT_EQ(result.Colours[9], 0xFF0000u);

    // With the inverted ramp and colours off, the colour list comes back empty.
    options.Chooser = std::make_shared<ToneChooser>(Inverted(CourierRamp()));
    options.Colours = false;
    result = RunConversion(picture, DecodePath::Bitmap, options);
    // Black takes the lightest character, red (grey 85) that of level 255 - 85.
    EXPECT_EQ(result.Lines.Get(0), "     !!!!!");
    EXPECT_TRUE(result.Colours.empty());
}

TEST(ConversionRun, ColoursAreEachCellsMeanRoundedToNearest) {
    // 15 pixels give 2 cells, and column 14 is dropped. The second cell's halves average to
    // fractions that round up, so 10.5 becomes 11 and 20.5 becomes 21, giving 0x0B151F; the first
    // cell stays at 0x0A141E.
    TBitmap bitmap = UniformBitmap(15, 14, 10, 20, 30, pf32bit);
    for (int y = 0; y < 7; ++y)
        for (int x = 7; x < 14; ++x)
            SetPixel(bitmap, x, y, 11, 21, 32); // the second cell: 10.5, 20.5, 31
    TPicture picture;
    Hold(picture, bitmap);
    ConversionOptions options;
    options.Colours = true;
    EXPECT_EQ(RunConversion(picture, DecodePath::Bitmap, options).Colours,
              (std::vector<uint32_t>{0x0A141E, 0x0B151F}));
}
