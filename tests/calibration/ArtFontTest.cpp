#include "ArtFont.h"
#include "CharacterRamp.h"
#include "ErrorMessages.h"
#include "Exception.h"
#include "Fonts.h"
#include "GlyphCoverage.h"
#include "RampSelection.h"
#include "StoredMeasurements.h"
#include "SysUtils.h"
#include "TestPictures.h"
#include "contaFonte.h"

#include <QFile>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>

namespace {

std::vector<Measurement> Stored() {
    std::vector<Measurement> list;
    for (const StoredMeasurement& m : StoredMeasurements)
        list.push_back({m.Character, m.Count});
    return list;
}

std::string Distinct(const CharacterRamp& ramp) {
    std::string characters;
    for (uint8_t c : ramp)
        if (characters.find(static_cast<char>(c)) == std::string::npos)
            characters += static_cast<char>(c);
    return characters;
}

} // namespace

TEST(RampSelection, TheStoredListGivesTheConversionRampButForThreeLevels) {
    const CharacterRamp ramp = SelectRamp(Stored());
    for (int level = 0; level < RampLevels; ++level)
        EXPECT_EQ(ramp[level], level >= 140 && level <= 142 ? 0x7F : CharRamp[level]) << level;
}

TEST(RampSelection, ASetWithoutABlankGivesItsLightestCharacterToWhite) {
    // The window's list fails here with its index error; a ramp for the command line takes
    // the first entry when nothing lies below the target.
    const CharacterRamp ramp = SelectRamp({{'.', 301}, {'+', 1785}, {'#', 3234}});
    EXPECT_EQ(ramp[0], '#');
    EXPECT_EQ(ramp[255], '.');
    EXPECT_EQ(ramp[180], '+'); // target 1,500: nearer 1,785 than 301
}

TEST(RampSelection, CountsAtTheEndsOfAnIntAreComparedWithoutOverflow) {
    // A list of measurements may give any count; the farthest from a target still loses.
    const CharacterRamp ramp = SelectRamp(
        {{'a', std::numeric_limits<int>::min()}, {'c', std::numeric_limits<int>::max()}});
    for (int level : {0, 128, 255})
        EXPECT_EQ(ramp[level], 'c') << level;
}

TEST(MeasureCharacters, MeasuresAsTheCalibrationWindowDoes) {
    TfrmContaFonte form;
    form.Button1Click();
    std::string all;
    for (int c = 0x20; c <= 0xFE; ++c)
        all += static_cast<char>(c);
    const std::vector<Measurement> ours = MeasureCharacters(DesignFont("Courier New", -11), all);
    const TStringList* window = form.Measurements();
    ASSERT_EQ(static_cast<int>(ours.size()), window->Count());
    for (int i = 0; i < window->Count(); ++i) {
        EXPECT_EQ(static_cast<char>(ours[i].Character), window->Get(i)[0]) << i;
        EXPECT_EQ(ours[i].Count, window->GetObject(i)) << i;
    }
    EXPECT_EQ(ours.front().Count, 0);
}

TEST(ArtFontRecord, AsciiAndWindowsSetsInTheirFont) {
    const std::string cache = TempFolder();
    const FontRequest asciiRequest{"Courier New", 11, AsciiCharacters()};
    const FontRecord ascii = ArtFontRecord(asciiRequest, cache);
    for (uint8_t c : ascii.Ramp)
        EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(c);
    EXPECT_EQ(ascii.Ramp[255], ' ');
    EXPECT_EQ(ascii.DrawnFamily, "Liberation Mono");
    EXPECT_EQ(ArtFont(asciiRequest).family(), "Liberation Mono");
    EXPECT_GT(Distinct(ascii.Ramp).size(), 40u);
    // Each character of the request (all that the ramp can use) has its ink, as drawn in the
    // font, for shape matching chooses among them all; the others have none.
    for (int c = 0; c < 256; ++c) {
        const bool used = AsciiCharacters().find(static_cast<char>(c)) != std::string::npos;
        EXPECT_EQ(ascii.Ink[c],
                  used ? DrawGlyph(ArtFont(asciiRequest), static_cast<uint8_t>(c)) : GlyphInk{})
            << c;
    }

    const FontRecord all = ArtFontRecord({"Liberation Mono", 11, WindowsCharacters()}, cache);
    EXPECT_NE(all.Ramp, CourierRamp()); // the font here is not the one CharRamp was tuned on
    for (uint8_t c : all.Ramp)
        EXPECT_TRUE(WindowsCharacters().find(static_cast<char>(c)) != std::string::npos);

    const FontRecord set = ArtFontRecord({"DejaVu Sans Mono", 14, " #-.=@"}, cache);
    std::string used = Distinct(set.Ramp);
    std::sort(used.begin(), used.end());
    EXPECT_EQ(used, " #-.=@"); // every character of a small set has its levels
    EXPECT_EQ(set.DrawnFamily, "DejaVu Sans Mono");

    // No characters: the built-in ramp, drawn in the font.
    const FontRecord courier = ArtFontRecord({"Courier New", 11, ""}, cache);
    EXPECT_EQ(courier.Ramp, CourierRamp());
    EXPECT_NE(courier.Ink[0xD1], GlyphInk{});
}

TEST(ArtFontRecord, ASecondRunReadsTheRecordWhileItHolds) {
    const std::string cache = TempFolder();
    const FontRequest request{"Courier New", 11, AsciiCharacters()};
    const FontRecord measured = ArtFontRecord(request, cache);
    const std::optional<FontRecord> kept = ReadFontRecord(cache, request);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Ramp, measured.Ramp);
    EXPECT_EQ(kept->Ink, measured.Ink);
    // A record put there in its place is what the next run takes, without measuring...
    FontRecord planted = *kept;
    planted.Ramp.fill('x');
    WriteFontRecord(cache, planted);
    EXPECT_EQ(ArtFontRecord(request, cache).Ramp, planted.Ramp);
    // ...unless it was made by another Qt or from another state of the font file.
    for (const auto& change : std::vector<std::function<void(FontRecord&)>>{
             [](FontRecord& r) { r.Toolkit = "6.0.0"; },
             [](FontRecord& r) { r.FileChanged -= 1; },
             [](FontRecord& r) { r.FontFile += ".old"; },
             [](FontRecord& r) { r.DrawnFamily = "Liberation Sans"; },
         }) {
        FontRecord stale = planted;
        change(stale);
        WriteFontRecord(cache, stale);
        EXPECT_EQ(ArtFontRecord(request, cache).Ramp, measured.Ramp);
        EXPECT_EQ(ReadFontRecord(cache, request)->Ramp, measured.Ramp); // and made afresh
    }
}

TEST(ArtFontRecord, AnUnknownFamilyIsNamed) {
    const std::string cache = TempFolder();
    try {
        ArtFontRecord({"No Such Font Family", 11, AsciiCharacters()}, cache);
        FAIL() << "no error";
    } catch (const Exception& error) {
        // What there is to choose from: the fixed-pitch families installed.
        const std::string message = error.what();
        const std::string start = Format(UnknownFontFamilyFormat, "No Such Font Family", "");
        EXPECT_EQ(message.rfind(start.substr(0, start.find(" (")), 0), 0u) << message;
        EXPECT_NE(message.find("Liberation Mono"), std::string::npos) << message;
        EXPECT_EQ(message.find("DejaVu Sans,"), std::string::npos) << message;
    }
    for (const char* known : {"Courier New", "liberation mono", "DejaVu Sans", "monospace"})
        EXPECT_NO_THROW(ArtFontRecord({known, 11, "# "}, cache)) << known;
}

// A record comes back as it was written, and anything else in its place is no record at all.
TEST(FontRecord, ReadsBackOnlyWhatWasWrittenWhole) {
    const std::string cache = TempFolder();
    FontRecord record;
    record.Request = {"Family\nwith: a line", 13, std::string("\0 #\n\xFF", 5)};
    record.Toolkit = "6.4.2";
    record.FontFile = "/fonts/a b.ttf";
    record.FileSize = 1234;
    record.FileChanged = -1;
    record.DrawnFamily = "Drawn";
    for (size_t level = 0; level < RampSize; ++level)
        record.Ramp[level] = static_cast<uint8_t>(level < 128 ? '#' : 0xFF);
    record.Ink['#'].fill(200);
    record.Ink[0xFF][97] = 1;
    WriteFontRecord(cache + "/new/folder", record);
    const std::optional<FontRecord> read = ReadFontRecord(cache + "/new/folder", record.Request);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Request.Family, record.Request.Family);
    EXPECT_EQ(read->Request.Characters, record.Request.Characters);
    EXPECT_EQ(read->Request.PixelSize, 13);
    EXPECT_EQ(read->Toolkit, record.Toolkit);
    EXPECT_EQ(read->FontFile, record.FontFile);
    EXPECT_EQ(read->FileSize, 1234);
    EXPECT_EQ(read->FileChanged, -1);
    EXPECT_EQ(read->DrawnFamily, "Drawn");
    EXPECT_EQ(read->Ramp, record.Ramp);
    EXPECT_EQ(read->Ink, record.Ink);

    // Another request finds nothing, even where it would share the file.
    for (const FontRequest& other : {FontRequest{"Family", 13, record.Request.Characters},
                                     FontRequest{record.Request.Family, 14, "#"}})
        EXPECT_FALSE(ReadFontRecord(cache + "/new/folder", other));

    // Cut short anywhere, or with a byte too many, it is a miss.
    const std::vector<std::string> files = FilesUnder({cache + "/new/folder"});
    ASSERT_EQ(files.size(), 1u);
    const std::string whole = ReadText(files[0]);
    for (size_t length = 0; length < whole.size(); ++length) {
        WriteBytes(files[0], whole.substr(0, length));
        EXPECT_FALSE(ReadFontRecord(cache + "/new/folder", record.Request)) << length;
    }
    WriteBytes(files[0], whole + "x");
    EXPECT_FALSE(ReadFontRecord(cache + "/new/folder", record.Request));
    // Nor is a FIFO in its place, which is neither waited on nor written to.
    std::filesystem::remove(files[0]);
    ASSERT_EQ(mkfifo(files[0].c_str(), 0600), 0);
    EXPECT_FALSE(ReadFontRecord(cache + "/new/folder", record.Request));
    WriteFontRecord(cache + "/new/folder", record);
    EXPECT_TRUE(std::filesystem::is_fifo(files[0]));
}
