#pragma once
// What a font gave the last time text art was made in it: the file that draws it, the ramp
// measured in it and the ink in a cell of each of the ramp's characters and of those the
// request names (the candidates of shape matching). Kept in the user's
// cache folder, one small file per request, so that a font is measured once, and so that a
// later run can make the same art from the record alone, without loading the font or Qt.
// A record that is missing, unreadable, damaged or made for another request is a miss; a
// cache that cannot be written is skipped silently, since the font is measured anyway.

#include "CharacterRamp.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

/// The font a run draws in unless it names one, which the help names too.
constexpr const char* DefaultFamily = "Courier New";
constexpr int DefaultPixelSize = 11;

/// The art a run asks of a font.
struct FontRequest {
    std::string Family; // as the user named it, UTF-8
    int PixelSize = DefaultPixelSize;
    std::string Characters; // a measured ramp's candidates; empty for the built-in ramp
    /// The characters Windows-1252 lacks among them, each put in the place of a byte (see
    /// CodesWith): empty for a text of Windows-1252 characters.
    std::string Extra = {};
};

/// A character's ink in its cell, row by row: 0 paper .. 255 full ink, cut at the cell's edges.
using GlyphInk = std::array<uint8_t, static_cast<size_t>(CellWidth* CellHeight)>;

struct FontRecord {
    FontRequest Request;
    std::string Toolkit;  // the version of the library that drew the glyphs
    std::string FontFile; // the file that draws the font, as it was then:
    long long FileSize = -1, FileChanged = -1;
    std::string DrawnFamily; // the installed family the text is set in
    CharacterRamp Ramp{};
    std::array<GlyphInk, RampSize> Ink{}; // by character; blank for those neither in the ramp
                                          // nor in the request
};

/// $XDG_CACHE_HOME/tessaro/fonts, or ~/.cache/tessaro/fonts.
std::string FontCacheFolder();

/// The record kept for the request, if there is a sound one.
std::optional<FontRecord> ReadFontRecord(const std::string& folder, const FontRequest& request);
/// The record as it is kept, and back: nothing for bytes that are no sound record.
std::string FontRecordBytes(const FontRecord& record);
std::optional<FontRecord> ParseFontRecord(const std::string& bytes);
/// Keeps the record, replacing only a missing or regular file; skips it silently when that
/// cannot be done.
void WriteFontRecord(const std::string& folder, const FontRecord& record);

/// Whether `file` is the record's font file as it was when the record was made: the same path,
/// size and time of change, so that an updated font is measured afresh.
bool SameFontFile(const FontRecord& record, const std::string& file);
/// Whether a kept record still stands for its font: made by the Qt `toolkit`, whose version
/// decides the drawing, and measured in the face drawn now, `drawnFamily` from `fontFile`,
/// unchanged since.
bool RecordHolds(const FontRecord& record, const std::string& toolkit,
                 const std::string& drawnFamily, const std::string& fontFile);
/// Fills the record's file fields from `file` as it is now.
void NoteFontFile(FontRecord& record, const std::string& file);
