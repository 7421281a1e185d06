// The table of picture kinds: the first bytes of each kind find its row, every extension names
// one kind, and the names Qt gives the kinds it recognises find the same rows.

#include "PictureKind.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

ByteArray Bytes(const std::string& text) {
    return ByteArray(text.begin(), text.end());
}

} // namespace

TEST(PictureKind, EachKindIsToldByItsFirstBytes) {
    using namespace std::string_literals;
    const std::pair<std::string, const char*> cases[] = {
        {"\xFF\xD8\xFF\xE0"s, "JPEG"},
        {"BM"s + std::string(12, '\0'), "bitmap"},
        {"GIF87a"s, "GIF"},
        {"GIF89a"s, "GIF"},
        {"\xD7\xCD\xC6\x9A"s, "metafile"},
        // A plain WMF header: disk metafile, nine words, version 3.0.
        {"\x02\x00\x09\x00\x00\x03"s + std::string(12, '\0'), "metafile"},
        {"\x01\x00\x00\x00"s + std::string(36, '\0') + " EMF", "metafile"},
        {"\x00\x00\x01\x00\x01\x00"s, "icon"},
        {"\x00\x00\x02\x00\x01\x00"s, "icon"},
        {"\x89PNG\r\n\x1A\n"s, "PNG"},
        {"II*\0"s, "TIFF"},
        {"MM\0*"s, "TIFF"},
        {"RIFF\x10\x00\x00\x00WEBP"s, "WebP"},
        {"P1 "s, "PBM"},
        {"P4\n"s, "PBM"},
        {"P5\t"s, "PGM"},
        {"P3\n"s, "PPM"},
        {"P6 "s, "PPM"},
        {"/* XPM */"s, "XPM"},
        {"icns"s, "ICNS"},
    };
    for (const auto& [start, name] : cases) {
        const SniffedKind kind = SniffPictureKind(Bytes(start));
        ASSERT_NE(kind.Format, nullptr) << name;
        EXPECT_STREQ(kind.Format->Name, name);
        EXPECT_EQ(kind.Kind, kind.Format->Kind) << name;
        EXPECT_EQ(kind.QtFormat, kind.Format->QtFormat) << name;
    }
    for (const std::string& start : {"hello"s, "P7 "s, "P1x"s, "GIF88a"s,
                                     "\x00\x00\x01\x00\x00\x00"s, "RIFF\x10\x00\x00\x00WAVE"s, ""s})
        EXPECT_EQ(SniffPictureKind(Bytes(start)).Format, nullptr) << start;
}

TEST(PictureKind, EveryExtensionNamesOneKindAndQtsNamesFindTheirRows) {
    std::set<std::string> seen;
    for (const PictureFormat& format : PictureFormats())
        for (const char* extension : format.Extensions) {
            EXPECT_TRUE(seen.insert(extension).second) << extension;
            for (const char* c = extension; *c != '\0'; ++c)
                EXPECT_FALSE(*c >= 'A' && *c <= 'Z') << extension;
        }
    // What Qt's reader calls the kinds the program's own decoders read goes to those decoders.
    const std::pair<const char*, PictureKind> named[] = {
        {"jpeg", PictureKind::Jpeg},   {"jpg", PictureKind::Jpeg},   {"bmp", PictureKind::Bitmap},
        {"gif", PictureKind::Gif},     {"ico", PictureKind::Icon},   {"cur", PictureKind::Icon},
        {"png", PictureKind::QtImage}, {"svg", PictureKind::QtImage}};
    for (const auto& [qtFormat, kind] : named) {
        const SniffedKind found = KindOfQtFormat(qtFormat);
        EXPECT_EQ(found.Kind, kind) << qtFormat;
        ASSERT_NE(found.Format, nullptr) << qtFormat;
        EXPECT_EQ(found.QtFormat, kind == PictureKind::QtImage ? qtFormat : "") << qtFormat;
    }
    // A kind Qt reads that has no row of its own still goes to Qt.
    const SniffedKind other = KindOfQtFormat("tga");
    EXPECT_EQ(other.Kind, PictureKind::QtImage);
    EXPECT_EQ(other.QtFormat, "tga");
    EXPECT_EQ(other.Format, nullptr);
}
