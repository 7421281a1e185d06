/*
 * Tests turning per-character ink counts into a 256-level character ramp, and measuring those
 * counts in a font, against a stored list and the calibration window's own measurement.
 * MeasuredRamp resolves a family name to an installed font, measures the given character set, and
 * caches the ramp under a key built from font file, pixel size and set. The cache tests show that
 * a second run reads it and a damaged file is measured again. Each measuring test uses a fresh
 * TempFolder as its cache.
 */
#include "MeasuredRamp.h"
#include "BitmapToText.h"
#include "Exception.h"
#include "Fonts.h"
#include "GlyphCoverage.h"
#include "RampCache.h"
#include "RampSelection.h"
#include "StoredMeasurements.h"
#include "TestPictures.h"
#include "contaFonte.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Copies StoredMeasurements into the Measurement list that SelectRamp takes, keeping their order.
std::vector<Measurement> Stored() {
    std::vector<Measurement> list;
    for (const StoredMeasurement& m : StoredMeasurements)
        list.push_back({m.Character, m.Count});
    return list;
}

// Returns the ramp's characters in order of first appearance, each once, so tests can count or
// compare the set actually used.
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
    // Every level matches CharRamp except 140 to 142, which take 0x7F.
    for (int level = 0; level < RampLevels; ++level)
        EXPECT_EQ(ramp[level], level >= 140 && level <= 142 ? 0x7F : CharRamp[level]) << level;
}

TEST(RampSelection, ASetWithoutABlankGivesItsLightestCharacterToWhite) {
    // The window's list fails here with its index error; a ramp for the command line takes
    // the first entry when nothing lies below the target.
    const CharacterRamp ramp = SelectRamp({{'.', 301}, {'+', 1785}, {'#', 3234}});
    // With no blank, the heaviest of the three ('#', 3234) takes level 0, black, and the lightest
    // ('.', 301) takes 255, white.
    EXPECT_EQ(ramp[0], '#');
    EXPECT_EQ(ramp[255], '.');
    EXPECT_EQ(ramp[180], '+'); // target 1,500: nearer 1,785 than 301
}

TEST(MeasureCharacters, MeasuresAsTheCalibrationWindowDoes) {
    TfrmContaFonte form;
    // Button1Click fills the window's list, which Measurements then exposes.
    form.Button1Click();
    std::string all;
    // Characters 0x20 to 0xFE, 223 of them, the same range the window measures.
    for (int c = 0x20; c <= 0xFE; ++c)
        all += static_cast<char>(c);
    const std::vector<Measurement> ours = MeasureCharacters(DesignFont("Courier New", -11), all);
    const TStringList* window = form.Measurements();
    // Both lists must match in length and entry by entry, character and count alike.
    ASSERT_EQ(static_cast<int>(ours.size()), window->Count());
    for (int i = 0; i < window->Count(); ++i) {
        EXPECT_EQ(static_cast<char>(ours[i].Character), window->Get(i)[0]) << i;
        EXPECT_EQ(ours[i].Count, window->GetObject(i)) << i;
    }
    // The first entry of the list has no ink.
    EXPECT_EQ(ours.front().Count, 0);
}

TEST(MeasuredRamp, AsciiAndWindowsSetsInTheirFont) {
    const std::string cache = TempFolder();
    const TMeasuredRamp ascii = MeasuredRamp("Courier New", 11, AsciiCharacters(), cache);
    for (uint8_t c : ascii.Ramp)
        EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(c);
    EXPECT_EQ(ascii.Ramp[255], ' ');
    // Here "Courier New" resolves to Liberation Mono.
    EXPECT_EQ(ascii.Font.family(), "Liberation Mono");
    EXPECT_GT(Distinct(ascii.Ramp).size(), 40u);

    const TMeasuredRamp all = MeasuredRamp("Liberation Mono", 11, WindowsCharacters(), cache);
    EXPECT_NE(all.Ramp, CourierRamp()); // the font here is not the one CharRamp was tuned on
    for (uint8_t c : all.Ramp)
        EXPECT_TRUE(WindowsCharacters().find(static_cast<char>(c)) != std::string::npos);

    const TMeasuredRamp set = MeasuredRamp("DejaVu Sans Mono", 14, "@#=-. ", cache);
    std::string used = Distinct(set.Ramp);
    std::sort(used.begin(), used.end());
    EXPECT_EQ(used, " #-.=@"); // every character of a small set has its levels
}

TEST(MeasuredRamp, ASecondRunReadsTheCache) {
    const std::string cache = TempFolder();
    // The key names the font file the family resolved to, so it finds the file that MeasuredRamp
    // wrote.
    const std::string key = RampCacheKey(
        "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf", 11, AsciiCharacters());
    const CharacterRamp measured = MeasuredRamp("Courier New", 11, AsciiCharacters(), cache).Ramp;
    ASSERT_EQ(ReadCachedRamp(cache, key), measured);
    // A ramp put there in its place is what the next run takes, without measuring.
    CharacterRamp planted{};
    planted.fill('x');
    WriteCachedRamp(cache, key, planted);
    EXPECT_EQ(MeasuredRamp("Courier New", 11, AsciiCharacters(), cache).Ramp, planted);

    // Another size or set is another file; a damaged file is measured afresh.
    EXPECT_NE(RampCacheKey("f", 11, "ab"), RampCacheKey("f", 12, "ab"));
    EXPECT_NE(RampCacheKey("f", 11, "ab"), RampCacheKey("f", 11, "abc"));
    // Overwrites the cached ramp with five bytes, too short to read; ReadCachedRamp then gives
    // nullopt and the next run measures the original ramp again.
    WriteBytes(cache + "/" + key + ".ramp", std::string("short"));
    EXPECT_EQ(ReadCachedRamp(cache, key), std::nullopt);
    EXPECT_EQ(MeasuredRamp("Courier New", 11, AsciiCharacters(), cache).Ramp, measured);
}

TEST(MeasuredRamp, AnUnknownFamilyIsNamed) {
    const std::string cache = TempFolder();
    try {
        MeasuredRamp("No Such Font Family", 11, AsciiCharacters(), cache);
        FAIL() << "no error";
    } catch (const Exception& error) {
        // The message quotes the family exactly as it was given.
        EXPECT_STREQ(error.what(), "Unknown font family \"No Such Font Family\"");
    }
    // A lower-case name and the generic "monospace" resolve too, even for a two-character set.
    for (const char* known : {"Courier New", "liberation mono", "DejaVu Sans", "monospace"})
        EXPECT_NO_THROW(MeasuredRamp(known, 11, "# ", cache)) << known;
}
