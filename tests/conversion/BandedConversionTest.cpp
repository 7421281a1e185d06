#include "BandedConversion.h"
#include "Bitmap.h"
#include "BusyDrawing.h"
#include "ConversionRun.h"
#include "Exception.h"
#include "GifImage.h"
#include "Metafile.h"
#include "MetafileWriters.h"
#include "Picture.h"
#include "PictureRows.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QPainter>

using metafile::EmfRecord;
using metafile::WmfRecord;

namespace {

constexpr uint32_t Black = 0x000000, Green = 0x00A000, Grey = 0x808080;

// Shapes that cross band borders, text, a hatched brush: whatever a band's clipping and offset
// could get wrong.
ByteArray Drawing(bool enhanced) {
    if (enhanced) {
        EmfWriter e(93, 131);
        e.Add(EmfRecord::CreatePen, {1, 0, 3, 0, Black})
            .Add(EmfRecord::CreateBrushIndirect, {2, 0, Green, 0})
            .Add(EmfRecord::SelectObject, {1})
            .Add(EmfRecord::SelectObject, {2})
            .Add(EmfRecord::Ellipse, {3, 5, 90, 120})
            .Add(EmfRecord::CreateBrushIndirect, {3, 2, Grey, 3})
            .Add(EmfRecord::SelectObject, {3})
            .Add(EmfRecord::Rectangle, {20, 13, 70, 43});
        return e.Bytes();
    }
    WmfWriter w(93, 131);
    w.Pen(0, 2, Black).Brush(0, Green).Select(0).Select(1);
    w.Add(WmfRecord::Ellipse, {120, 90, 5, 3});
    w.Brush(2, Grey, 3).Select(2);
    w.Add(WmfRecord::Rectangle, {43, 70, 13, 20});
    return w.Bytes();
}

// A one-pixel frame at (10, 20) of a screen far larger than it.
ByteArray OffsetGif(int screenWidth, int screenHeight) {
    ByteArray gif = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe(gif, static_cast<uint32_t>(screenWidth), 2);
    PutLe(gif, static_cast<uint32_t>(screenHeight), 2);
    for (int b : {0x80, 0, 0, 0, 0, 0, 255, 255, 255,  0x2C, 10, 0,   20,
                  0,    1, 0, 1, 0, 0, 2,   2,   0x44, 0x01, 0,  0x3B})
        gif.push_back(static_cast<uint8_t>(b));
    return gif;
}

template <class Graphic> std::unique_ptr<TGraphic> Load(const ByteArray& bytes) {
    auto graphic = std::make_unique<Graphic>();
    graphic->LoadFromStream(bytes);
    return graphic;
}

// The conversion of the picture drawn whole into a bitmap, as every other kind converts.
ConversionResult Whole(const TGraphic& graphic, const ConversionOptions& options) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->Assign(graphic);
    TPicture picture;
    picture.SetGraphic(std::move(bitmap));
    return RunConversion(picture, DecodePath::Bitmap, options);
}

} // namespace

TEST(BandedConversion, GivesExactlyWhatTheWholePictureGives) {
    std::vector<std::pair<std::string, std::unique_ptr<TGraphic>>> pictures;
    pictures.emplace_back("EMF", Load<TMetafile>(Drawing(true)));
    pictures.emplace_back("WMF", Load<TMetafile>(Drawing(false)));
    pictures.emplace_back("offset GIF", Load<TGIFImage>(OffsetGif(37, 60)));
    pictures.emplace_back("transparent GIF",
                          Load<TGIFImage>(ReadFileBytes(TestData("gif/transparent.gif"))));
    ConversionOptions scaled;
    scaled.Columns = 7;
    scaled.Colours = true;
    for (const auto& [name, graphic] : pictures) {
        for (const ConversionOptions& options : {ConversionOptions(), scaled}) {
            const std::string expected = Whole(*graphic, options).Lines.Text();
            for (int bandRows : {14, 28, 0}) {
                ConversionResult banded;
                ASSERT_TRUE(ConvertInBands(*graphic, options, banded, bandRows)) << name;
                EXPECT_EQ(banded.Lines.Text(), expected) << name << " in bands of " << bandRows;
                EXPECT_EQ(banded.Colours, Whole(*graphic, options).Colours) << name;
            }
        }
        // Once drawn for the screen, the picture's rows come from that drawing, unchanged.
        graphic->ToImage();
        ConversionResult banded;
        ASSERT_TRUE(ConvertInBands(*graphic, {}, banded, 14));
        EXPECT_EQ(banded.Lines.Text(), Whole(*graphic, {}).Lines.Text()) << name;
    }
    QImage band(37, 14, QImage::Format_RGB32);
    ASSERT_TRUE(pictures[2].second->DrawRows(14, band));
    EXPECT_EQ(band.pixel(10, 6), 0xFF000000u); // the frame's one pixel, black
    EXPECT_EQ(band.pixel(11, 6), 0xFFFFFFFFu);
}

TEST(BandedConversion, ConvertsAHugeFrameWithinABand) {
    // 16383 x 16383 pixels would be a gigabyte drawn whole.
    const auto gif = Load<TGIFImage>(OffsetGif(16383, 16383));
    ConversionResult result;
    ConversionProgress progress; // a long conversion, which a progress bar follows
    ConversionOptions options;
    options.Progress = &progress;
    ASSERT_TRUE(ConvertInBands(*gif, options, result));
    EXPECT_EQ(progress.Rows, 16383);
    EXPECT_EQ(progress.RowsDone, progress.Rows);
    EXPECT_EQ(result.Lines.Count(), 16383 / 14);
    EXPECT_EQ(result.Lines.Get(0).size(), 16383u / 7);
    EXPECT_EQ(BandRows(16383) % 14, 0);
    EXPECT_LE(static_cast<size_t>(BandRows(16383)) * 16383 * 4, size_t{16} << 20);
}

TEST(BandedConversion, RefusesWhatTheWholePictureRefuses) {
    const auto thin = Load<TGIFImage>(OffsetGif(30, 1));
    ConversionResult result;
    try {
        ConvertInBands(*thin, {}, result);
        FAIL();
    } catch (const EInvalidOperation& error) {
        EXPECT_EQ(error.Message(), ScanLineOutOfRangeMessage);
    }
    TBitmap bitmap(14, 14, pf24bit);
    EXPECT_FALSE(ConvertInBands(bitmap, {}, result));
}

// Playing at another offset can round an edge the other way, so the whole drawing is made of
// the same strips as a banded conversion: the window and the command line agree to the pixel.
TEST(BandedConversion, AFrameOfSeveralStripsDrawsTheSameWholeAndInBands) {
    BusyDrawingPlan plan;
    plan.Width = 2900;
    plan.Height = 5800;
    plan.Shapes = 300;
    plan.ShapeSize = 397;
    plan.Texts = 12;
    plan.FontHeight = -120;
    const ByteArray bytes = BusyDrawing(plan);
    const auto whole = Load<TMetafile>(bytes);
    QImage image(whole->Width(), whole->Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).drawImage(0, 0, whole->ToImage()); // over white, as a band is drawn
    ASSERT_GT(static_cast<size_t>(image.sizeInBytes()), size_t{3} * (16 << 20));
    const auto strips = Load<TMetafile>(bytes);
    for (int bandRows : {BandRows(image.width()), 14 * 37}) {
        QImage band(image.width(), bandRows, QImage::Format_RGB32);
        size_t differing = 0;
        for (int top = 0; top < image.height(); top += bandRows) {
            ASSERT_TRUE(strips->DrawRows(top, band));
            for (int y = 0; y < std::min(bandRows, image.height() - top); ++y)
                for (int x = 0; x < image.width(); ++x)
                    differing += band.pixel(x, y) != image.pixel(x, top + y);
        }
        EXPECT_EQ(differing, 0u) << "in bands of " << bandRows;
    }
}
