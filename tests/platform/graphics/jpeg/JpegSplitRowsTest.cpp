#include "JpegSplitRows.h"

#include "Exception.h"
#include "FileDescriptor.h"
#include "TestJpegs.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

size_t RowBytes(const RowSource& source) {
    return static_cast<size_t>(source.Width()) * BytesPerPixel(source.Format());
}

// Every row a source gives, as a reader asks for them (bands of NextBandRows unless `bandRows`
// says how many rows the band at a row has), then its error if it fails.
std::string Rows(RowSource& source, const std::function<int(int)>& bandRows = {}) {
    std::string rows = std::to_string(source.Width()) + "x" + std::to_string(source.Height());
    RowBand band;
    try {
        for (int y = 0; y < source.Height(); y += band.Count) {
            const int wanted = bandRows ? bandRows(y) : NextBandRows(source.Height(), y, false);
            source.ReadRows(std::min(wanted, source.Height() - y), band);
            for (int r = 0; r < band.Count; ++r)
                rows.append(reinterpret_cast<const char*>(band.Rows[r]), RowBytes(source));
        }
    } catch (const Exception& error) {
        rows += " error: " + error.Explanation();
    }
    return rows;
}

// Nothing when the two decodes are the same, else where they part and how each ends: the
// decodes are megabytes, too long to print whole.
std::string Difference(const std::string& got, const std::string& expected) {
    if (got == expected)
        return "";
    const auto part = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    const auto ending = [](const std::string& text) {
        const size_t error = text.find(" error: ");
        return error == std::string::npos ? std::string("(no error)") : text.substr(error);
    };
    return "differs at byte " + std::to_string(part.first - got.begin()) + " of " +
           std::to_string(got.size()) + " (expected " + std::to_string(expected.size()) +
           "); got " + ending(got) + ", expected " + ending(expected);
}

// One decompressor's rows, or its error when it does not start.
std::string OneDecoder(const ByteArray& bytes) {
    try {
        JpegRowSource source(bytes.data(), bytes.size());
        return Rows(source);
    } catch (const Exception& error) {
        return " error: " + error.Explanation();
    }
}

// Two decompressors' rows split at `split`, the second holding at most two bands ahead so
// that it also waits for the reader.
std::string TwoDecoders(const ByteArray& bytes, int split) {
    try {
        JpegRowSource first(bytes.data(), bytes.size());
        const size_t twoBands = 2 * RowBand::MaxRows * RowBytes(first);
        JpegSplitRowSource source(first, first.Twin(), split, twoBands);
        return Rows(source);
    } catch (const Exception& error) {
        return " error: " + error.Explanation();
    }
}

// The whole picture decoded with the second decompressor from `split` on (one alone for 0),
// or the error.
std::string DecodedStore(const ByteArray& bytes, int split) {
    try {
        const PixelStore store = DecodeJpeg(bytes.data(), bytes.size(), false, 1, split);
        return std::string(store.Bits.begin(), store.Bits.end());
    } catch (const Exception& error) {
        return " error: " + error.Explanation();
    }
}

// Split points of a picture of `height` rows: near the top and bottom, on and off an iMCU row
// group (16 rows at most) and in the middle, each a multiple of the band height.
std::vector<int> SplitsOf(int height) {
    std::vector<int> splits;
    for (int split : {14, 28, 112, 126, height / 2, height * 3 / 5, height - 1})
        if (split / 14 * 14 > 0 && split / 14 * 14 < height)
            splits.push_back(split / 14 * 14);
    std::sort(splits.begin(), splits.end());
    splits.erase(std::unique(splits.begin(), splits.end()), splits.end());
    return splits;
}

// The layouts the two decompressors are checked on, each with an odd height.
std::vector<std::pair<std::string, ByteArray>> GeneratedJpegs() {
    return {
        {"4:2:0", EncodeJpeg({301, 243, 3})},
        {"4:2:2", EncodeJpeg({298, 187, 3, 2, 1})},
        {"4:4:4", EncodeJpeg({123, 205, 3, 1, 1})},
        {"4:2:0 with restart markers", EncodeJpeg({257, 233, 3, 2, 2, 1})},
        {"4:4:4 with restart markers every 3 rows", EncodeJpeg({190, 171, 3, 1, 1, 3})},
        {"1:2 (tall chroma)", EncodeJpeg({160, 199, 3, 1, 2})},
    };
}

} // namespace

// Wherever the rows are split, two decompressors give the bytes one gives: on every layout of
// the sampling, with and without restart markers, on cut-short files (whose missing part
// decodes grey) and on every JPEG fixture and fuzz seed, damaged ones with the same error
// after the same rows; read as rows and decoded whole into a picture.
TEST(JpegSplitRows, TwoDecompressorsGiveTheBytesOfOne) {
    std::vector<std::pair<std::string, ByteArray>> files = GeneratedJpegs();
    const ByteArray whole = EncodeJpeg({301, 243, 3});
    for (size_t cut : {whole.size() / 3, whole.size() * 2 / 3, whole.size() - 3})
        files.emplace_back("cut at " + std::to_string(cut),
                           ByteArray(whole.begin(), whole.begin() + static_cast<long>(cut)));
    files.emplace_back("a second start marker", WithSecondStartMarker(whole));
    files.emplace_back("a second start marker, restart markers",
                       WithSecondStartMarker(EncodeJpeg({257, 233, 3, 2, 2, 1})));
    for (const std::string& path : FilesUnder({TestData(""), FuzzSeed("jpeg")}))
        if (path.size() > 4 && (path.substr(path.size() - 4) == ".jpg" ||
                                path.find("/fuzz/seeds/jpeg/") != std::string::npos))
            files.emplace_back(path, ReadFileBytes(path));
    ASSERT_GT(files.size(), 20u);

    int compared = 0, failing = 0;
    for (const auto& [name, bytes] : files) {
        int height = 0;
        bool shared = false;
        try {
            const JpegRowSource probe(bytes.data(), bytes.size());
            height = probe.Height();
            shared = probe.RowsCanBeShared();
        } catch (const Exception&) {
            continue; // refused at the headers: no rows to share
        }
        if (!shared)
            continue;
        const std::string expected = OneDecoder(bytes);
        const std::string expectedStore = DecodedStore(bytes, 0);
        failing += expected.find(" error: ") != std::string::npos;
        for (int split : SplitsOf(height)) {
            EXPECT_EQ(Difference(TwoDecoders(bytes, split), expected), "")
                << name << " split at " << split;
            // The window's picture too, decoded into one store by both.
            EXPECT_EQ(Difference(DecodedStore(bytes, split), expectedStore), "")
                << name << " decoded whole, split at " << split;
            ++compared;
        }
    }
    EXPECT_GT(compared, 50);
    EXPECT_GT(failing, 0); // files that fail after some rows are among them
}

// A picture large enough to be split, at the rows the program chooses, with the second
// decompressor holding its whole share or waiting for the reader after a few bands.
TEST(JpegSplitRows, ALargePictureSplitWhereTheProgramSplitsIt) {
    const ByteArray bytes = EncodeJpeg({2000, 1201, 3, 2, 1});
    const std::string expected = OneDecoder(bytes);
    for (JpegSplitUse use : {JpegSplitUse::Decoding, JpegSplitUse::Converting}) {
        JpegRowSource first(bytes.data(), bytes.size());
        const int split = JpegSplitRow(first, use, 2);
        ASSERT_GT(split, 0);
        for (size_t ahead : {JpegSplitAheadBytes, size_t{5} << 20}) {
            JpegRowSource reader(bytes.data(), bytes.size());
            JpegSplitRowSource source(reader, reader.Twin(), split, ahead);
            EXPECT_EQ(Difference(Rows(source), expected), "") << split << " " << ahead;
        }
    }
    EXPECT_EQ(Difference(DecodedStore(bytes, -1), DecodedStore(bytes, 0)), "");
}

// The window's picture is decoded by two decompressors into one store, with the bytes and the
// error one decompressor gives.
TEST(JpegSplitRows, APictureDecodedInTwoHalvesIsTheWholeDecode) {
    std::vector<std::pair<std::string, ByteArray>> files = GeneratedJpegs();
    const ByteArray whole = EncodeJpeg({301, 243, 3});
    files.emplace_back("cut short", ByteArray(whole.begin(), whole.begin() + 9000));
    files.emplace_back("a second start marker", WithSecondStartMarker(whole));
    for (const auto& [name, bytes] : files) {
        const std::string expected = DecodedStore(bytes, 0);
        for (int split : SplitsOf(243))
            EXPECT_EQ(Difference(DecodedStore(bytes, split), expected), "")
                << name << " split at " << split;
    }
}

// Read from an open file, the second decompressor reads the file by position from where the
// first started, and neither disturbs the other's reading.
TEST(JpegSplitRows, TwoDecompressorsShareAnOpenFile) {
    const ByteArray bytes = EncodeJpeg({640, 480, 3});
    const std::string path = TempFolder() + "/after-a-prefix.jpg";
    ByteArray prefixed(4 + bytes.size(), 'j');
    std::copy(bytes.begin(), bytes.end(), prefixed.begin() + 4);
    WriteBytes(path, prefixed);
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(file.Get(), 0);
    ASSERT_EQ(::lseek(file.Get(), 4, SEEK_SET), 4);
    JpegRowSource first(file.Get());
    std::unique_ptr<JpegRowSource> second = first.Twin();
    ASSERT_NE(second, nullptr);
    JpegSplitRowSource source(first, std::move(second), 238);
    EXPECT_EQ(Difference(Rows(source), OneDecoder(bytes)), "");

    // A pipe is read once: no second decompressor.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const FileDescriptor reader(ends[0]), writer(ends[1]);
    ASSERT_EQ(::write(writer.Get(), bytes.data(), 4096), 4096);
    const JpegRowSource piped(reader.Get());
    EXPECT_EQ(piped.Twin(), nullptr);
}

// The rows are split only where a second core gains: a large picture of one scan whose rows
// are not dithered, on two cores or more; the split is a multiple of the band and of the row
// group, and the first decompressor keeps the larger share.
TEST(JpegSplitRows, OnlyLargeUnditheredPicturesOfOneScanAreSplit) {
    const ByteArray large = EncodeJpeg({2000, 1201, 3});
    const JpegRowSource rows(large.data(), large.size());
    for (JpegSplitUse use : {JpegSplitUse::Decoding, JpegSplitUse::Converting}) {
        const int split = JpegSplitRow(rows, use, 2);
        EXPECT_EQ(split % 112, 0);
        EXPECT_GT(split, 1201 / 2);
        EXPECT_LT(split, 1201);
        EXPECT_EQ(JpegSplitRow(rows, use, 1), 0);
    }
    const ByteArray small = EncodeJpeg({700, 467, 3});
    EXPECT_EQ(JpegSplitRow(JpegRowSource(small.data(), small.size()), JpegSplitUse::Converting, 2),
              0);
    const ByteArray progressive = EncodeJpeg({2000, 1201, 3, 2, 2, 0, true});
    const ByteArray grey = EncodeJpeg({2000, 1201, 1, 1, 1});
    for (const ByteArray* bytes : {&progressive, &grey, &large}) {
        // Quantised colours are dithered across rows like greyscale.
        const bool quantise = bytes == &large;
        const JpegRowSource source(bytes->data(), bytes->size(), JpegRowSettings{quantise});
        EXPECT_FALSE(source.RowsCanBeShared());
        EXPECT_EQ(JpegSplitRow(source, JpegSplitUse::Converting, 2), 0);
    }
}

// A reader may ask for bands of other sizes than the second decompressor makes, as one does
// that reads the rows as bottom row first (a short band first): the rows are the same.
TEST(JpegSplitRows, AReaderMayAskForBandsOfAnySize) {
    const ByteArray bytes = EncodeJpeg({301, 243, 3});
    const std::string expected = OneDecoder(bytes);
    const std::function<int(int)> readers[] = {
        [](int y) { return NextBandRows(243, y, true); },
        [](int y) { return 1 + y % RowBand::MaxRows; },
        [](int) { return 1; },
    };
    for (const auto& reader : readers)
        for (int split : {14, 126, 238}) {
            JpegRowSource first(bytes.data(), bytes.size());
            JpegSplitRowSource source(first, first.Twin(), split, 1);
            EXPECT_EQ(Difference(Rows(source, reader), expected), "") << split;
        }
}

// A reader that stops early, before the split or while the second decompressor waits for
// room, has had the rows of one decompressor and ends the source at once (the sanitizer builds
// check that neither thread touches it after it is gone).
TEST(JpegSplitRows, AReaderMayStopAnywhere) {
    const ByteArray bytes = EncodeJpeg({400, 300, 3});
    const std::string whole = OneDecoder(bytes);
    for (int bands : {0, 1, 10, 15}) {
        std::string rows = "400x300";
        {
            JpegRowSource first(bytes.data(), bytes.size());
            JpegSplitRowSource source(first, first.Twin(), 140, 1);
            RowBand band;
            for (int i = 0; i < bands; ++i) {
                source.ReadRows(RowBand::MaxRows, band);
                ASSERT_EQ(band.Count, RowBand::MaxRows) << bands;
                for (int r = 0; r < band.Count; ++r)
                    rows.append(reinterpret_cast<const char*>(band.Rows[r]), RowBytes(source));
            }
        }
        EXPECT_EQ(Difference(rows, whole.substr(0, rows.size())), "") << bands;
    }
}

// A second decompressor that is late (its thread found no free core) leaves the reader no
// worse off than one decompressor: the first decodes on past the split instead of the reader
// waiting, the second skips what the first has given, and from the rows the second has ready
// on they are the second's; the bytes, and the error of a damaged file, stay those of one.
TEST(JpegSplitRows, ALateSecondDecompressorIsOvertakenByTheFirst) {
    std::vector<std::pair<std::string, ByteArray>> files = GeneratedJpegs();
    const ByteArray whole = EncodeJpeg({301, 243, 3});
    files.emplace_back("a second start marker", WithSecondStartMarker(whole));
    files.emplace_back("cut short", ByteArray(whole.begin(), whole.begin() + 9000));
    for (const auto& [name, bytes] : files) {
        const std::string expected = OneDecoder(bytes);
        // The second starts once the reader has had this many bands past the split (never for
        // 100), and the reader waits for it or races on, the second skipping after it or
        // giving up.
        for (const auto& [late, wait] :
             {std::pair(0, true), std::pair(1, true), std::pair(3, true), std::pair(100, true),
              std::pair(0, false), std::pair(2, false)}) {
            JpegRowSource first(bytes.data(), bytes.size());
            const int height = first.Height();
            JpegSplitRowSource source(first, first.Twin(), 126,
                                      2 * RowBand::MaxRows * RowBytes(first), false);
            std::string rows = std::to_string(source.Width()) + "x" + std::to_string(height);
            RowBand band;
            try {
                for (int y = 0; y < height; y += band.Count) {
                    if (y == 126 + late * RowBand::MaxRows) {
                        source.StartSecond();
                        if (wait)
                            source.WaitForSecond();
                    }
                    source.ReadRows(NextBandRows(height, y, false), band);
                    for (int r = 0; r < band.Count; ++r)
                        rows.append(reinterpret_cast<const char*>(band.Rows[r]), RowBytes(source));
                }
            } catch (const Exception& error) {
                rows += " error: " + error.Explanation();
            }
            EXPECT_EQ(Difference(rows, expected), "") << name << ", late by " << late;
            // The first gave the rows up to where the second was waited for.
            if (wait && rows.find(" error: ") == std::string::npos) {
                EXPECT_EQ(source.FirstRows(), late == 100 ? height : 126 + late * RowBand::MaxRows)
                    << name << ", late by " << late;
            }
        }
    }
}
