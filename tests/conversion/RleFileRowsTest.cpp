// A run-length BMP converted from its rows as they are decoded gives the loaded bitmap's text
// and colours, whatever the data does (jumps, early ends of line or of the bitmap), and data the
// loader refuses is left to the loader, with nothing reported on the way.
#include "BmpCodec.h"
#include "BmpRows.h"
#include "ConversionRun.h"
#include "Exception.h"
#include "FileDescriptor.h"
#include "LittleEndian.h"
#include "OverlappedRows.h"
#include "Picture.h"
#include "ReferenceConversion.h"
#include "StreamedConversion.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <random>

namespace {

// Run-length data, written by the same rules a writer follows: runs of a repeated pixel (or
// pair of pixels at 4 bits), absolute runs of the rest, and the escapes as asked.
class TRleWriter {
public:
    explicit TRleWriter(int bits) : FBits(bits) {}

    void Pixels(const std::vector<uint8_t>& indexes) {
        size_t k = 0;
        while (k < indexes.size()) {
            const size_t run = RunAt(indexes, k);
            if (run >= 3 || indexes.size() - k < 3) {
                const uint8_t second = indexes[k + (run > 1 ? 1 : 0)];
                Bytes({static_cast<uint8_t>(run),
                       static_cast<uint8_t>(FBits == 4 ? indexes[k] << 4 | second : indexes[k])});
                k += run;
                continue;
            }
            size_t end = k + 3;
            while (end < indexes.size() && end - k < 255 && RunAt(indexes, end) < 3)
                ++end;
            Absolute(indexes.data() + k, end - k);
            k = end;
        }
    }
    void EndOfLine() { Bytes({0, 0}); }
    void Jump(uint8_t right, uint8_t up) { Bytes({0, 2, right, up}); }
    void End() { Bytes({0, 1}); }
    void Bytes(std::initializer_list<uint8_t> bytes) {
        Data.insert(Data.end(), bytes.begin(), bytes.end());
    }

    ByteArray Data;

private:
    // How many pixels from `k` a run can give: one repeated index, or at 4 bits two alternating.
    size_t RunAt(const std::vector<uint8_t>& indexes, size_t k) const {
        size_t run = 1;
        while (k + run < indexes.size() && run < 255 &&
               indexes[k + run] == indexes[FBits == 4 ? k + (run & 1) : k])
            ++run;
        return run;
    }
    void Absolute(const uint8_t* indexes, size_t count) {
        Bytes({0, static_cast<uint8_t>(count)});
        size_t bytes = 0;
        for (size_t i = 0; i < count; i += FBits == 4 ? 2 : 1, ++bytes)
            Data.push_back(FBits == 8 ? indexes[i]
                                      : static_cast<uint8_t>(indexes[i] << 4 |
                                                             (i + 1 < count ? indexes[i + 1] : 0)));
        if (bytes % 2 != 0)
            Data.push_back(0);
    }

    const int FBits;
};

// A picture's row of palette indexes: patches of one index (runs) and noise (absolute runs).
std::vector<uint8_t> RowIndexes(int width, int row, int bits, size_t count) {
    std::mt19937 random(static_cast<unsigned>(row * 977 + width));
    std::vector<uint8_t> indexes(count);
    const int colours = 1 << bits;
    for (size_t x = 0; x < count; ++x)
        indexes[x] = static_cast<uint8_t>((row / 3 + x / 9) % 3 == 0 ? random() % colours
                                                                     : (row / 5 + x / 6) % colours);
    return indexes;
}

// A run-length BMP of the data; palette entry 0, which skipped pixels show, is no black.
ByteArray RleFile(int width, int height, int bits, const ByteArray& data) {
    PixelStore store(1, 1, bits == 4 ? pf4bit : pf8bit);
    std::mt19937 random(static_cast<unsigned>(bits));
    for (TRGBQuad& entry : store.Palette)
        entry = TRGBQuad{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                         static_cast<uint8_t>(random()), 0};
    store.Palette[0] = TRGBQuad{200, 120, 40, 0};
    ByteArray file = WriteBmp(store);
    file.resize(ReadU32(file.data() + 10));
    const uint32_t fields[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    std::memcpy(file.data() + 18, fields, sizeof fields);
    file[30] = bits == 4 ? 2 : 1;
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Every row whole, bottom row first, each ended; `short` rows hold only some of their pixels.
ByteArray WholeRows(int width, int height, int bits, bool shortRows = false) {
    TRleWriter writer(bits);
    for (int row = 0; row < height; ++row) {
        const size_t count = shortRows ? static_cast<size_t>(row * 5 % (width + 1)) : width;
        writer.Pixels(RowIndexes(width, row, bits, count));
        writer.EndOfLine();
    }
    writer.End();
    return writer.Data;
}

std::string ResultText(const ConversionResult& result) {
    return result.Lines.Text() + ColourText(result.Colours) + std::to_string(result.Width) + "x" +
           std::to_string(result.Height);
}

template <class Convert> std::string Outcome(Convert convert) {
    try {
        return ResultText(convert());
    } catch (const Exception& error) {
        return "error: " + error.Message();
    }
}

// With colours, and scaled to `columns` when not 0.
ConversionOptions Options(int columns) {
    ConversionOptions options;
    options.Colours = true;
    options.Columns = columns;
    return options;
}

std::string LoadedText(const std::string& path, int columns) {
    return Outcome([&] {
        TPicture picture;
        picture.LoadFromFile(path);
        return RunConversion(picture, DecodePath::Bitmap, Options(columns));
    });
}

// Records what a conversion hands on, in order: "begin LINES" and the lines.
class TRecorder : public LineListener {
public:
    void Begin(int columns, int lines) override {
        Columns = columns;
        Calls += "begin " + std::to_string(lines) + "\n";
    }
    void Line(const Cell* cells) override {
        for (int j = 0; j < Columns; ++j) {
            Calls += static_cast<char>(UnicodeToCp1252(cells[j].Character));
            Colours.push_back(cells[j].Foreground);
        }
        Calls += "\r\n";
    }
    int Columns = 0;
    std::string Calls;
    std::vector<uint32_t> Colours;
};

// The streamed conversion with a listener and progress: its text, or "not streamed". What it
// handed on and reported must fit what it gave.
std::string StreamedText(const std::string& path, int columns, const std::string& what) {
    TRecorder recorder;
    ConversionProgress progress;
    ConversionOptions options = Options(columns);
    options.Listener = &recorder;
    options.Progress = &progress;
    std::optional<ConversionResult> result;
    const std::string text = Outcome([&] {
        result = ConvertBmpFile(path, options);
        return result ? *result : ConversionResult();
    });
    if (text.rfind("error: ", 0) == 0)
        return text;
    if (!result) {
        EXPECT_EQ(recorder.Calls, "") << what;
        EXPECT_EQ(progress.Rows, 0) << what;
        EXPECT_EQ(progress.RowsDone, 0) << what;
        return "not streamed";
    }
    EXPECT_EQ(recorder.Calls,
              "begin " + std::to_string(result->Lines.Count()) + "\n" + result->Lines.Text())
        << what;
    EXPECT_EQ(recorder.Colours, result->Colours) << what;
    EXPECT_GT(progress.Rows, 0) << what;
    EXPECT_EQ(progress.RowsDone, progress.Rows) << what;
    return text;
}

// The same rows through a second thread that reads ahead.
std::string OverlappedText(const std::string& path, int columns) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    const ByteArray bytes = ReadFileBytes(path);
    std::optional<BmpRowLayout> layout = PlanBmpRows(bytes.data(), bytes.size(), bytes.size());
    if (file.Get() < 0 || !layout)
        return "no layout";
    return Outcome([&] {
        BmpFileRowSource rows(file.Get(), std::move(*layout));
        OverlappedRowSource ahead(rows, 2);
        return RunConversion(ahead, Options(columns));
    });
}

struct RleCase {
    std::string What;
    int Width, Height;
    ByteArray Data;
};

std::vector<RleCase> Cases(int bits) {
    std::vector<RleCase> cases;
    const struct {
        int Width, Height;
    } sizes[] = {{1, 2}, {7, 14}, {13, 29}, {71, 43}, {300, 15}, {9, 1}};
    for (const auto& size : sizes)
        cases.push_back(
            {"whole rows", size.Width, size.Height, WholeRows(size.Width, size.Height, bits)});
    cases.push_back({"rows that end early", 33, 31, WholeRows(33, 31, bits, true)});
    // Rows 4 to 20 are jumped over (a whole line of cells among them), and the data ends well
    // below the top.
    TRleWriter jumps(bits);
    for (int row = 0; row < 4; ++row) {
        jumps.Pixels(RowIndexes(30, row, bits, 30));
        jumps.EndOfLine();
    }
    jumps.Pixels(RowIndexes(30, 4, bits, 10));
    jumps.Jump(5, 17);
    jumps.Pixels(RowIndexes(30, 21, bits, 15));
    jumps.EndOfLine();
    jumps.Jump(3, 0);
    jumps.Pixels(RowIndexes(30, 22, bits, 20));
    jumps.Jump(4, 0);
    jumps.Pixels(RowIndexes(30, 23, bits, 3));
    jumps.EndOfLine();
    jumps.Jump(0, 2);
    jumps.Pixels(RowIndexes(30, 25, bits, 3));
    jumps.End();
    cases.push_back({"jumps over rows and within them", 30, 45, jumps.Data});
    TRleWriter top(bits);
    top.Pixels(RowIndexes(20, 0, bits, 20));
    top.Jump(0, 27);
    top.End();
    cases.push_back({"a jump to the top", 20, 28, top.Data});
    cases.push_back({"the end of the bitmap at once", 21, 30, {0, 1}});
    // Rows encoded with their padding, clipped at the row's end: a run over the edge, then an
    // absolute run wholly in the padding; on the next row an absolute run over the edge.
    ByteArray padded;
    const ByteArray three = bits == 8 ? ByteArray{5, 6, 7, 0} : ByteArray{0x56, 0x70};
    const ByteArray four = bits == 8 ? ByteArray{5, 6, 7, 8} : ByteArray{0x56, 0x78};
    for (int row = 0; row < 30; ++row) {
        const uint8_t index = static_cast<uint8_t>(bits == 8 ? row : (row % 16) * 17);
        const bool even = row % 2 == 0;
        padded.insert(padded.end(), {static_cast<uint8_t>(even ? 45 : 44), index, 0,
                                     static_cast<uint8_t>(even ? 3 : 4)});
        const ByteArray& absolute = even ? three : four;
        padded.insert(padded.end(), absolute.begin(), absolute.end());
        padded.insert(padded.end(), {0, 0});
    }
    padded.insert(padded.end(), {0, 1});
    cases.push_back({"runs into the row's padding", 45, 30, padded});
    return cases;
}

} // namespace

TEST(RleFileRows, EveryWayOfRunningTheRowsGivesTheLoadedBitmapsText) {
    const std::string folder = TempFolder();
    for (int bits : {4, 8}) {
        for (const RleCase& c : Cases(bits)) {
            const std::string what = c.What + ", " + std::to_string(c.Width) + "x" +
                                     std::to_string(c.Height) + " at " + std::to_string(bits);
            const std::string path = folder + "/picture.bmp";
            WriteBytes(path, RleFile(c.Width, c.Height, bits, c.Data));
            // As it is, shrunk and grown.
            for (int columns : {0, 3, 40}) {
                const std::string loaded = LoadedText(path, columns);
                ASSERT_EQ(loaded.find("error: Bitmap"), std::string::npos) << what << loaded;
                EXPECT_EQ(StreamedText(path, columns, what), loaded) << what << ", " << columns;
                EXPECT_EQ(OverlappedText(path, columns), loaded) << what << ", " << columns;
            }
        }
    }
}

TEST(RleFileRows, DataTheLoaderRefusesIsLeftToTheLoader) {
    const std::string folder = TempFolder();
    for (int bits : {4, 8}) {
        const ByteArray whole = WholeRows(45, 33, bits);
        std::vector<std::pair<std::string, ByteArray>> cases;
        for (size_t keep : {whole.size() - 1, whole.size() - 2, whole.size() / 2, size_t{1}})
            cases.push_back({"cut to " + std::to_string(keep) + " bytes",
                             ByteArray(whole.begin(), whole.begin() + keep)});
        cases.push_back({"no pixel data", {}});
        // A 45-pixel row is padded to 48, as far as a run may reach.
        cases.push_back({"a run past the row's padding", {40, 1, 9, 1, 0, 1}});
        cases.push_back(
            {"an absolute run past the row's padding", {46, 1, 0, 3, 1, 2, 3, 0, 0, 1}});
        cases.push_back({"a jump out of the picture", {0, 2, 46, 0, 0, 1}});
        cases.push_back({"a jump past the top", {0, 2, 0, 34, 0, 1}});
        cases.push_back({"rows past the top", WholeRows(45, 34, bits)});
        cases.push_back({"pixels past the top", {0, 2, 0, 33, 1, 1, 0, 1}});
        // Scaled far too large, which is found before the rows are read, but after the
        // loader's decoding.
        constexpr int TooMany = 1000000;
        cases.push_back({"a good file scaled too large", whole});
        for (const auto& [what, data] : cases) {
            const std::string path = folder + "/picture.bmp";
            WriteBytes(path, RleFile(45, 33, bits, data));
            for (int columns : {0, TooMany}) {
                if (data == whole && columns == 0)
                    continue;
                const std::string loaded = LoadedText(path, columns);
                EXPECT_EQ(loaded.rfind("error: ", 0), 0u) << what;
                EXPECT_EQ(loaded.find("the text would be too large") == std::string::npos,
                          data != whole)
                    << what;
                EXPECT_EQ(StreamedText(path, columns, what), "not streamed") << what;
                EXPECT_EQ(
                    Outcome([&] { return ReferenceConvertPictureFile(path, Options(columns)); }),
                    loaded)
                    << what << " at " << bits << ", " << columns;
            }
        }
    }
}

TEST(RleFileRows, EveryRunLengthFixtureStreamsUnlessTheLoaderRefusesIt) {
    int streamed = 0;
    for (const std::string& path : FilesUnder({TestData(""), FuzzSeed("")})) {
        const ByteArray bytes = ReadFileBytes(path);
        if (bytes.size() < 34 || bytes[0] != 'B' || bytes[1] != 'M' ||
            (bytes[30] != 1 && bytes[30] != 2))
            continue;
        const std::string loaded = LoadedText(path, 0);
        const std::string rows = StreamedText(path, 0, path);
        if (loaded.rfind("error: Bitmap", 0) == 0) {
            EXPECT_EQ(rows, "not streamed") << path;
            continue;
        }
        EXPECT_EQ(rows, loaded) << path;
        streamed += rows == loaded;
    }
    EXPECT_GE(streamed, 2);
}
