#include "RowPipeline.h"
#include "BitmapRows.h"
#include "BuiltinPicture.h"
#include "ConversionRun.h"
#include "Exception.h"
#include "JpegImage.h"
#include "OverlappedRows.h"
#include "Picture.h"
#include "ReferenceConversion.h"
#include "ShapeChooser.h"
#include "TestPictures.h"
#include "ToneChooser.h"

#include <gtest/gtest.h>

namespace {

// The conversion as it was done before rows were streamed: a working 32-bit copy of the whole
// picture, its cell colours taken (when asked), stretched in place, then sampled. Either text
// (and colours) or the error message.
std::string WholeBitmapText(const TPicture& picture, DecodePath path, bool colours = false) {
    try {
        TJPEGImage holder;
        TBitmap work;
        const TGraphic* graphic = picture.Graphic();
        if (path == DecodePath::Jpeg) {
            if (graphic == nullptr)
                AssignError(nullptr, holder.ClassName());
            holder.Assign(*graphic);
            work.Assign(holder);
        } else if (graphic != nullptr) {
            work.Assign(*graphic);
        }
        const std::string colourText = colours ? ColourText(ReferenceCellColours(work)) : "";
        ReferenceAdjustContrast(work, ConversionContrast);
        TStringList lines;
        ReferenceBitmapToText(&work, lines);
        return lines.Text() + colourText;
    } catch (const Exception& error) {
        return "error: " + error.Message();
    }
}

std::string PipelineText(const TPicture& picture, DecodePath path, bool colours) {
    try {
        ConversionOptions options;
        options.Colours = colours;
        const ConversionResult result = RunConversion(picture, path, options);
        return result.Lines.Text() + ColourText(result.Colours);
    } catch (const Exception& error) {
        return "error: " + error.Message();
    }
}

void ExpectSameOnBothPaths(const TPicture& picture, const std::string& what) {
    for (const DecodePath filter : {DecodePath::Jpeg, DecodePath::Bitmap})
        for (bool colours : {false, true})
            EXPECT_EQ(PipelineText(picture, filter, colours),
                      WholeBitmapText(picture, filter, colours))
                << what << (filter == DecodePath::Jpeg ? ", JPEG path" : ", bitmap path")
                << (colours ? ", coloured" : "");
}

// A bitmap whose pixels vary in every channel, so every cell gets its own mix of halves.
TBitmap Gradient(int width, int height, TPixelFormat format) {
    TBitmap bitmap(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(bitmap, x, y, static_cast<uint8_t>(x * 9 + y), static_cast<uint8_t>(y * 5),
                     static_cast<uint8_t>((x * y) ^ 0x5A));
    if (format != pf24bit)
        bitmap.SetPixelFormat(format);
    return bitmap;
}

// The packed formats, palette or 15/16-bit, with raw bytes in a pattern (and a palette).
TBitmap Packed(int width, int height, TPixelFormat format) {
    TBitmap bitmap(width, height, format);
    const int colours = BitsPerPixel(format) <= 8 ? 1 << BitsPerPixel(format) : 0;
    for (int i = 0; i < colours; ++i)
        bitmap.SetPaletteEntry(i, {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i),
                                   static_cast<uint8_t>(i * 3), 0});
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        for (size_t b = 0; b < DibStride(width, BitsPerPixel(format)); ++b)
            row[b] = static_cast<uint8_t>(b * 29 + y * 7);
    }
    return bitmap;
}

} // namespace

TEST(RowPipeline, MatchesTheWholeBitmapPathOnEveryFixture) {
    int compared = 0;
    for (const std::string& path : FilesUnder({TestData(""), FuzzSeed("")})) {
        TPicture picture;
        try {
            picture.LoadFromFile(path);
        } catch (const Exception&) {
            continue; // refused at load: no conversion to compare
        }
        ExpectSameOnBothPaths(picture, path);
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

// The command line's conversion straight from the file (JPEG decoded as it is converted) gives
// the text, size and error of loading the file whole and converting it the old way.
TEST(RowPipeline, FilesConvertAsTheyDecodeAsIfLoadedWhole) {
    const std::vector<std::string> files = FilesUnder({TestData(""), FuzzSeed("")});
    // Without fixtures the loop below would compare nothing and pass.
    ASSERT_GT(files.size(), 100u);
    for (const std::string& path : files) {
        for (const bool colours : {false, true}) {
            std::string expected;
            try {
                TPicture picture;
                picture.LoadFromFile(path);
                const bool jpeg = dynamic_cast<const TJPEGImage*>(picture.Graphic()) != nullptr;
                expected =
                    WholeBitmapText(picture, jpeg ? DecodePath::Jpeg : DecodePath::Bitmap, colours);
                if (expected.rfind("error: ", 0) != 0)
                    expected +=
                        std::to_string(picture.Width()) + "x" + std::to_string(picture.Height());
            } catch (const Exception& error) {
                expected = "error: " + error.Message();
            }
            std::string streamed;
            try {
                ConversionOptions options;
                options.Colours = colours;
                const ConversionResult result = ReferenceConvertPictureFile(path, options);
                streamed = result.Lines.Text() + ColourText(result.Colours) +
                           std::to_string(result.Width) + "x" + std::to_string(result.Height);
            } catch (const Exception& error) {
                streamed = "error: " + error.Message();
            }
            EXPECT_EQ(streamed, expected) << path << (colours ? ", coloured" : "");
        }
    }
}

TEST(RowPipeline, MatchesTheWholeBitmapPathOnEveryPixelFormatAndSize) {
    struct Size {
        int Width, Height;
    } sizes[] = {{0, 0}, {5, 1}, {0, 30}, {6, 13}, {7, 14}, {20, 15}, {64, 29}, {71, 43}};
    for (const Size& size : sizes) {
        for (TPixelFormat format : {pf24bit, pf32bit}) {
            TPicture picture;
            picture.SetGraphic(
                std::make_unique<TBitmap>(Gradient(size.Width, size.Height, format)));
            ExpectSameOnBothPaths(picture, std::to_string(size.Width) + " x " +
                                               std::to_string(size.Height) + " direct " +
                                               std::to_string(BitsPerPixel(format)));
        }
        for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit}) {
            TPicture picture;
            picture.SetGraphic(std::make_unique<TBitmap>(Packed(size.Width, size.Height, format)));
            ExpectSameOnBothPaths(picture, std::to_string(size.Width) + " x " +
                                               std::to_string(size.Height) + " packed " +
                                               std::to_string(BitsPerPixel(format)));
        }
    }
    TPicture empty;
    ExpectSameOnBothPaths(empty, "no picture");
    TPicture builtin;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromStream(BuiltinPictureBytes());
    builtin.SetGraphic(std::move(bitmap));
    ExpectSameOnBothPaths(builtin, "built-in picture");
}

TEST(RowPipeline, ReadsThePictureInPlaceAndLeavesItAsItWas) {
    const TBitmap original = Gradient(70, 42, pf24bit);
    TPicture picture;
    picture.SetGraphic(std::make_unique<TBitmap>(original));
    RunConversion(picture, DecodePath::Bitmap);
    const TBitmap* held = picture.Bitmap();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->PixelFormat(), pf24bit);
    EXPECT_TRUE(held->SharesPixelsWith(original));
}

namespace {

// A source of grey rows that counts what it is asked for and can fail at a given row.
class TCountingSource : public RowSource {
public:
    TCountingSource(int width, int height, int failAt = -1)
        : FWidth(width), FHeight(height), FFailAt(failAt) {}
    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    RowFormat Format() const override { return RowFormat::Bgr24; }
    void ReadRows(int count, RowBand& band) override {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, RowBand::MaxRows);
        EXPECT_LE(Delivered + count, FHeight);
        if (Progress != nullptr) {
            EXPECT_EQ(Progress->Rows, FHeight);
            EXPECT_EQ(Progress->RowsDone, Delivered);
        }
        for (int r = 0; r < count; ++r, ++Delivered) {
            if (Delivered == FFailAt)
                throw EReadError("row " + std::to_string(Delivered) + " is damaged");
            uint8_t* row = band.StorageRow(r, 3 * static_cast<size_t>(FWidth));
            std::fill(row, row + 3 * FWidth, uint8_t{200});
            band.Rows[r] = row;
        }
        band.Count = count;
    }
    int Delivered = 0;
    const ConversionProgress* Progress = nullptr; // checked before every band

private:
    int FWidth, FHeight, FFailAt;
};

} // namespace

TEST(RowPipeline, ReadsEveryRowAndPassesTheSourcesErrorOn) {
    struct Case {
        int Height, FailAt;
        const char* Error;
        int Lines;
    } cases[] = {
        {1, -1, ScanLineOutOfRangeMessage, 0},
        {29, -1, nullptr, 2},
        {29, 28, "row 28 is damaged", 0}, // below the last full line, still read
        {28, 3, "row 3 is damaged", 0},
    };
    for (const Case& c : cases) {
        TCountingSource source(15, c.Height, c.FailAt);
        try {
            const TStringList lines = ConvertRows(source, *ToneChooser::Window());
            EXPECT_EQ(c.Error, nullptr) << c.Height;
            EXPECT_EQ(lines.Count(), c.Lines);
            EXPECT_EQ(lines[0], std::string(2, static_cast<char>(CellCharacter(98 * 255))));
        } catch (const Exception& error) {
            ASSERT_NE(c.Error, nullptr) << error.Message();
            EXPECT_EQ(error.Message(), c.Error);
        }
        EXPECT_EQ(source.Delivered, c.FailAt >= 0 ? c.FailAt : c.Height);
    }
}

// Another thread shows the progress, so it has to be current whenever a band is asked for,
// the rows below the last full line included.
TEST(RowPipeline, ReportsTheRowsDoneAfterEveryBand) {
    ConversionProgress progress;
    progress.RowsDone = 99; // left by an earlier picture
    TCountingSource source(15, 45);
    source.Progress = &progress;
    ConversionOptions options;
    options.Progress = &progress;
    EXPECT_EQ(RunConversion(source, options).Lines.Count(), 3);
    EXPECT_EQ(progress.Rows, 45);
    EXPECT_EQ(progress.RowsDone, 45);
}

TEST(OverlappedRowSource, HandsOverTheSameBandsAndTheErrorWhereItHappened) {
    const TBitmap bitmap = Gradient(50, 75, pf24bit);
    BitmapRowSource direct(bitmap), inner(bitmap);
    OverlappedRowSource overlapped(inner, 2);
    EXPECT_EQ(ConvertRows(overlapped, *ToneChooser::Window()).Text(),
              ConvertRows(direct, *ToneChooser::Window()).Text());

    for (int failAt : {0, 13, 14, 60}) {
        TCountingSource failing(15, 70, failAt);
        OverlappedRowSource ahead(failing, 3);
        try {
            ConvertRows(ahead, *ToneChooser::Window());
            ADD_FAILURE() << failAt;
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "row " + std::to_string(failAt) + " is damaged");
        }
    }
}

TEST(OverlappedRowSource, StopsReadingWhenTheConsumerGivesUp) {
    TCountingSource source(15, 14 * 40);
    {
        OverlappedRowSource ahead(source, 2);
        RowBand band;
        ahead.ReadRows(RowBand::MaxRows, band);
    } // joins a thread that waits for room in the queue
    EXPECT_LE(source.Delivered, 14 * 4);
}

namespace {

// One grey picture served as rows of a format: greys through the plain grey palette (as a
// JPEG decoded to its luma gives them), through a palette that reverses the indices, or as
// grey colours; top row first or bottom row first.
class TGreySource : public RowSource {
public:
    TGreySource(const std::vector<uint8_t>& greys, int width, RowFormat format, bool reversed,
                bool bottomUp)
        : FGreys(greys), FWidth(width), FFormat(format), FReversed(reversed), FBottomUp(bottomUp) {
        for (int i = 0; i < 256; ++i) {
            const uint8_t grey = static_cast<uint8_t>(reversed ? 255 - i : i);
            FPalette[i] = {grey, grey, grey, 0};
        }
    }
    int Width() const override { return FWidth; }
    int Height() const override { return static_cast<int>(FGreys.size()) / FWidth; }
    RowFormat Format() const override { return FFormat; }
    const TRGBQuad* Palette() const override { return FPalette; }
    bool BottomUp() const override { return FBottomUp; }
    void ReadRows(int count, RowBand& band) override {
        const size_t bytes = static_cast<size_t>(FWidth) * BytesPerPixel(FFormat);
        for (int r = 0; r < count; ++r, ++FDone) {
            const int y = FBottomUp ? Height() - 1 - FDone : FDone;
            uint8_t* row = band.StorageRow(r, bytes);
            for (int x = 0; x < FWidth; ++x) {
                const uint8_t grey = FGreys[static_cast<size_t>(y) * FWidth + x];
                if (FFormat == RowFormat::Indexed8)
                    row[x] = static_cast<uint8_t>(FReversed ? 255 - grey : grey);
                else
                    std::fill(row + 3 * x, row + 3 * x + 3, grey);
            }
            band.Rows[r] = row;
        }
        band.Count = count;
    }

private:
    const std::vector<uint8_t>& FGreys;
    const int FWidth;
    const RowFormat FFormat;
    const bool FReversed, FBottomUp;
    TRGBQuad FPalette[256];
    int FDone = 0;
};

} // namespace

// Rows that are their own lumas are matched where they lie, without a copy through the
// palette: the shape text is the one their palette or their colours give, in either order of
// rows, the pixels right of the last cell and below the last line left out alike.
TEST(RowPipeline, ShapesOfGreyRowsAreThoseOfTheirColours) {
    // A bar, a line at the foot, a line at the top and full ink: a cell upside down or a
    // column off reads as another glyph.
    const char codes[] = {' ', '|', '_', '~', '#'};
    const auto inked = [](size_t c, int x, int y) {
        return (c == 1 && x == 3) || (c == 2 && y == 12) || (c == 3 && y == 1) || c == 4;
    };
    std::vector<ShapeCandidate> candidates(sizeof codes);
    for (size_t c = 0; c < candidates.size(); ++c) {
        candidates[c].Code = static_cast<uint8_t>(codes[c]);
        for (int y = 0; y < CellHeight; ++y)
            for (int x = 0; x < CellWidth; ++x)
                candidates[c].Ink[static_cast<size_t>(y * CellWidth + x)] =
                    inked(c, x, y) ? 255 : 0;
    }
    const ShapeChooser chooser(std::make_shared<const ShapeMatcher>(candidates, false));
    // Cells of each glyph's stroke in turn, on a noisy ground.
    constexpr int Width = 6 * CellWidth + 3, Height = 4 * CellHeight + 5;
    std::vector<uint8_t> greys(static_cast<size_t>(Width) * Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const int kind = (x / CellWidth + y / CellHeight) % 3;
            const bool stroke = kind == 0   ? x % CellWidth == 3
                                : kind == 1 ? y % CellHeight == 12
                                            : y % CellHeight == 1;
            greys[static_cast<size_t>(y) * Width + x] =
                static_cast<uint8_t>(stroke ? 10 : 200 + (x * 37 + y * 11) % 50);
        }
    TGreySource plain(greys, Width, RowFormat::Bgr24, false, false);
    const std::string expected = ConvertRows(plain, chooser).Text();
    for (const char glyph : {'|', '_', '~'})
        EXPECT_NE(expected.find(glyph), std::string::npos) << expected;
    struct Case {
        RowFormat Format;
        bool Reversed, BottomUp;
    } cases[] = {
        {RowFormat::Indexed8, false, false}, {RowFormat::Indexed8, false, true},
        {RowFormat::Indexed8, true, false},  {RowFormat::Indexed8, true, true},
        {RowFormat::Bgr24, false, true},
    };
    for (const Case& c : cases) {
        TGreySource source(greys, Width, c.Format, c.Reversed, c.BottomUp);
        EXPECT_EQ(ConvertRows(source, chooser).Text(), expected)
            << (c.Format == RowFormat::Indexed8 ? "indexed" : "colours")
            << (c.Reversed ? ", palette reversed" : "") << (c.BottomUp ? ", bottom-up" : "");
    }
}
