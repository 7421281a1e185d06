#include "JpegImage.h"
#include "Exception.h"
#include "FileDescriptor.h"
#include "Icon.h"
#include "JpegDecoder.h"
#include "Picture.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <vector>

namespace {

TJPEGImage LoadJpeg(const std::string& name) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(TestData("jpeg/" + name));
    return jpeg;
}

} // namespace

TEST(JpegImage, LoadReadsTheSizeAndDecodesLater) {
    const TJPEGImage jpeg = LoadJpeg("colour-420.jpg");
    EXPECT_EQ(jpeg.Width(), 123);
    EXPECT_EQ(jpeg.Height(), 97);
    EXPECT_EQ(jpeg.Bitmap().PixelFormat(), pf24bit);
    EXPECT_EQ(jpeg.Bitmap().Width(), 123);
}

TEST(JpegImage, GreyscaleBecomes236EvenlySpacedGreys) {
    const TJPEGImage jpeg = LoadJpeg("greyscale.jpg");
    const TBitmap& bitmap = jpeg.Bitmap();
    ASSERT_EQ(bitmap.PixelFormat(), pf8bit);
    const auto& palette = bitmap.Palette();
    EXPECT_EQ(palette[0].Red, 0);
    EXPECT_EQ(palette[235].Red, 255);
    for (int i = 0; i < 236; ++i) {
        EXPECT_EQ(palette[i].Red, (i * 255 + 117) / 235) << i;
        EXPECT_EQ(palette[i].Green, palette[i].Red);
        EXPECT_EQ(palette[i].Blue, palette[i].Red);
    }
}

// The window program asks for this on a screen of 8 bits per pixel or fewer; a copy made for the
// conversion decodes the same way.
TEST(JpegImage, ColourFilesQuantiseTo236ColoursWhenAsked) {
    TPicture picture;
    picture.LoadFromFile(TestData("jpeg/colour-444.jpg"), DecodeOptions{true});
    TJPEGImage copy;
    copy.Assign(*picture.Graphic());
    const TBitmap& bitmap = copy.Bitmap();
    ASSERT_EQ(bitmap.PixelFormat(), pf8bit);
    EXPECT_EQ(bitmap.Width(), 123);

    picture.LoadFromFile(TestData("jpeg/colour-444.jpg"));
    EXPECT_EQ(dynamic_cast<const TJPEGImage&>(*picture.Graphic()).Bitmap().PixelFormat(), pf24bit);
}

TEST(JpegImage, ErrorsCarryLibjpegsCode) {
    EXPECT_EQ(ErrorOf([] { LoadJpeg("not-a-jpeg.jpg"); }), "JPEG error #53");
    TJPEGImage empty;
    empty.LoadFromStream({});
    EXPECT_TRUE(empty.Empty());
    EXPECT_TRUE(empty.Bitmap().Empty());
    // A file cut inside its header fails at load.
    ByteArray header = ReadFileBytes(TestData("jpeg/colour-420.jpg"));
    header.resize(100);
    TJPEGImage cut;
    EXPECT_EQ(ErrorOf([&] { cut.LoadFromStream(header); }).rfind("JPEG error #", 0), 0u);
}

TEST(JpegImage, TruncatedDataDecodesWhatIsThere) {
    const TJPEGImage jpeg = LoadJpeg("truncated.jpg");
    EXPECT_EQ(jpeg.Bitmap().Height(), 97);
}

TEST(JpegImage, CmykFilesDecodeToRgb) {
    const TJPEGImage red = LoadJpeg("red-cmyk.jpg");
    const uint32_t rgb = PixelRgb(red.Bitmap(), 8, 8);
    EXPECT_GE((rgb >> 16) & 0xFF, 235u);
    EXPECT_LE((rgb >> 8) & 0xFF, 25u);
    EXPECT_LE(rgb & 0xFF, 25u);

    // The same drawing as the colour files: the white square stays white, the circle black.
    const TJPEGImage drawing = LoadJpeg("cmyk.jpg");
    EXPECT_GE(PixelRgb(drawing.Bitmap(), 15, 15) & 0xFF, 240u);
    EXPECT_LE(PixelRgb(drawing.Bitmap(), 60, 48) & 0xFF, 20u);
}

TEST(JpegImage, AssignSharesDataAndRefusesOtherKinds) {
    const TJPEGImage source = LoadJpeg("colour-444.jpg");
    source.Bitmap();
    TJPEGImage copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Width(), 123);
    EXPECT_TRUE(copy.Bitmap().SharesPixelsWith(source.Bitmap()));

    TJPEGImage fromBitmap;
    fromBitmap.Assign(UniformBitmap(9, 4, 1, 2, 3));
    EXPECT_EQ(fromBitmap.Width(), 9);
    EXPECT_EQ(PixelRgb(fromBitmap.Bitmap(), 0, 0), 0x010203u);

    TJPEGImage fromIcon;
    EXPECT_EQ(ErrorOf([&] { fromIcon.Assign(TIcon()); }), "Cannot assign a TIcon to a TJPEGImage");
    EXPECT_EQ(fromIcon.Width(), 0);
}

TEST(JpegImage, AHugeHeaderIsRefusedAtLoad) {
    // SOI, then a baseline frame header claiming 60000 x 60000 pixels.
    const ByteArray bytes = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xEA, 0x60, 0xEA, 0x60, 1, 1,
                             0x11, 0,    0xFF, 0xDA, 0, 8,  1, 1,    0,    0,    63,   0};
    TJPEGImage jpeg;
    const std::string error = ErrorOf([&] { jpeg.LoadFromStream(bytes); });
    EXPECT_TRUE(error == "JPEG image is too large: 60000 x 60000 pixels, more than the limit of "
                         "268,435,456 pixels" ||
                error.rfind("JPEG error #", 0) == 0)
        << error;
}

// The open dialog's preview decodes a large JPEG small: libjpeg's DCT scaling by the largest
// factor that still covers the preview, the picture's own pixels left undecoded.
TEST(JpegImage, PreviewsDecodeAtTheLargestScaleThatCoversTheSide) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(TestData("jpeg/colour-444.jpg"));
    const QImage full = jpeg.ToImage();
    struct Case {
        int Side, Denominator;
    } cases[] = {{1, 8}, {full.width() / 8, 8}, {full.width() / 4, 4}, {full.width(), 1}};
    for (const Case& c : cases) {
        TJPEGImage fresh;
        fresh.LoadFromFile(TestData("jpeg/colour-444.jpg"));
        const QImage preview = fresh.ToPreviewImage(c.Side);
        EXPECT_EQ(preview.width(), (full.width() + c.Denominator - 1) / c.Denominator) << c.Side;
        EXPECT_EQ(preview.height(), (full.height() + c.Denominator - 1) / c.Denominator);
    }
}

// The picture control draws a decoded colour JPEG from the decoded rows themselves. What it
// draws is what the 32-bit copy showed, for every kind of picture; the shared rows outlive the
// picture and never change under the image, even when a bitmap sharing them is written.
TEST(JpegImage, TheScreenImageShowsTheDecodedRowsInPlace) {
    QImage screen;
    QImage expected;
    {
        TBitmap written;
        {
            const TJPEGImage jpeg = LoadJpeg("colour-420.jpg");
            screen = jpeg.ToScreenImage();
            expected = jpeg.ToImage();
            EXPECT_EQ(screen.constBits(), jpeg.Bitmap().ConstScanLine(0));
            jpeg.AssignTo(written);
        }
        written.ScanLine(0)[0] ^= 0xFF;
        EXPECT_NE(written.ConstScanLine(0), screen.constBits());
    }
    EXPECT_EQ(screen.convertToFormat(QImage::Format_RGB32), expected);

    for (const char* name : {"colour-444.jpg", "greyscale.jpg", "cmyk.jpg", "progressive.jpg"}) {
        const TJPEGImage jpeg = LoadJpeg(name);
        const QImage shown = jpeg.ToScreenImage();
        EXPECT_EQ(shown.constBits(), jpeg.Bitmap().ConstScanLine(0)) << name;
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), jpeg.ToImage()) << name;
    }
    const TBitmap bottomUp = UniformBitmap(5, 3, 10, 20, 30);
    EXPECT_EQ(bottomUp.ToScreenImage(), bottomUp.ToImage());
}

namespace {

// Every row of a source, or its error, as text to compare.
std::string Decoded(JpegRowSource& source) {
    std::string rows = std::to_string(source.Width()) + "x" + std::to_string(source.Height());
    RowBand band;
    for (int y = 0; y < source.Height(); y += band.Count) {
        source.ReadRows(std::min(RowBand::MaxRows, source.Height() - y), band);
        for (int r = 0; r < band.Count; ++r)
            rows.append(reinterpret_cast<const char*>(band.Rows[r]),
                        static_cast<size_t>(source.Width()) * BytesPerPixel(source.Format()));
    }
    return rows;
}

template <class Open> std::string DecodedOrError(Open open) {
    try {
        JpegRowSource source = open();
        return Decoded(source);
    } catch (const Exception& error) {
        return "error: " + error.Explanation();
    }
}

} // namespace

// Read a block at a time from the file, a JPEG decodes as it does from its bytes in memory,
// damaged and cut-short files too.
TEST(JpegDecoder, AFileReadInBlocksDecodesAsItsBytes) {
    const std::string folder = TempFolder();
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestData("")))
        if (entry.is_regular_file() &&
            (entry.path().extension() == ".jpg" || entry.path().extension() == ".jpeg"))
            files.push_back(entry.path().string());
    // A picture of several blocks of the file, whole and cut at and around a block's end.
    QImage noise(700, 500, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, static_cast<QRgb>((x * 2654435761u) ^ (y * 40503u)));
    ASSERT_TRUE(noise.save(QString::fromStdString(folder + "/large.jpg"), "JPEG", 95));
    const ByteArray large = ReadFileBytes(folder + "/large.jpg");
    ASSERT_GT(large.size(), 3u * 65536);
    files.push_back(folder + "/large.jpg");
    for (size_t cut : {size_t{65535}, size_t{65536}, size_t{65537}, size_t{150001}}) {
        const std::string path = folder + "/cut-" + std::to_string(cut) + ".jpg";
        WriteBytes(path, ByteArray(large.begin(), large.begin() + static_cast<long>(cut)));
        files.push_back(path);
    }
    ASSERT_GT(files.size(), 10u);
    for (const std::string& path : files) {
        const ByteArray bytes = ReadFileBytes(path);
        const std::string expected =
            DecodedOrError([&] { return JpegRowSource(bytes.data(), bytes.size()); });
        const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(file.Get(), 0) << path;
        EXPECT_EQ(DecodedOrError([&] { return JpegRowSource(file.Get()); }), expected) << path;
    }
}
