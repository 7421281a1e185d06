#include "ArtFont.h"

#include "Canvas.h"
#include "CharacterCodes.h"
#include "Exception.h"
#include "FontFile.h"
#include "Fonts.h"
#include "GlyphCoverage.h"
#include "RampSelection.h"

#include <QFontMetrics>
#include <QImage>
#include <algorithm>

QFont ArtFont(const FontRequest& request) {
    return DesignFont(QString::fromStdString(request.Family), -request.PixelSize);
}

namespace {

// The characters by the ink they put in their cell, as the text shows them. Counting the
// samples a tiled glyph touches, as the window's calibration does, cannot tell the shades of
// block elements apart: the dark shade touches every sample, as the full block does.
std::vector<Measurement> MeasureShades(const QFont& font, const std::string& characters,
                                       const CharacterCodes& codes) {
    std::vector<Measurement> measurements;
    for (const char code : characters) {
        int ink = 0;
        for (const uint8_t sample : DrawGlyph(font, static_cast<uint8_t>(code), &codes))
            ink += sample;
        measurements.push_back({static_cast<uint8_t>(code), ink});
    }
    std::sort(measurements.begin(), measurements.end(),
              [](const Measurement& a, const Measurement& b) {
                  return CompareMeasurements(a.Count, a.Character, b.Count, b.Character) < 0;
              });
    return measurements;
}

} // namespace

FontRecord ArtFontRecord(const FontRequest& request, const std::string& cacheFolder) {
    const QFont font = ArtFont(request);
    const FontFace face = ResolveFontFace(font, QString::fromStdString(request.Family));
    const std::string drawnFamily = face.Family.toStdString();
    if (std::optional<FontRecord> kept = ReadFontRecord(cacheFolder, request))
        if (RecordHolds(*kept, qVersion(), drawnFamily, face.File))
            return std::move(*kept);

    // A character the font lacks would be measured as the font's missing-glyph box; a run
    // that asks for characters beyond Windows-1252 has to name a font that has them.
    const CharacterCodes codes = CodesWith(request.Extra);
    const CharacterCodes* extra = request.Extra.empty() ? nullptr : &codes;
    if (extra != nullptr) {
        QFont own = font;
        own.setStyleStrategy(QFont::StyleStrategy(own.styleStrategy() | QFont::NoFontMerging));
        const QFontMetrics metrics(own);
        for (const char code : request.Characters) {
            const char32_t character = codes[static_cast<uint8_t>(code)];
            if (character != Cp1252ToUnicode(static_cast<uint8_t>(code)) &&
                !metrics.inFontUcs4(character))
                throw Exception("the font " + drawnFamily + " has no " + NamedCharacter(character) +
                                ": name one that has with --font");
        }
    }

    FontRecord record;
    record.Request = request;
    record.Toolkit = qVersion();
    NoteFontFile(record, face.File);
    record.DrawnFamily = drawnFamily;
    if (request.Characters.empty())
        record.Ramp = CourierRamp();
    else if (extra == nullptr)
        record.Ramp = SelectRamp(MeasureCharacters(font, request.Characters));
    else
        record.Ramp = SelectRamp(MeasureShades(font, request.Characters, codes), true);
    std::array<bool, RampSize> drawn{};
    std::string characters(record.Ramp.begin(), record.Ramp.end());
    characters += request.Characters;
    for (const char code : characters) {
        const uint8_t c = static_cast<uint8_t>(code);
        if (!drawn[c]) {
            drawn[c] = true;
            record.Ink[c] = DrawGlyph(font, c, extra);
        }
    }
    WriteFontRecord(cacheFolder, record);
    return record;
}

GlyphInk DrawGlyph(const QFont& font, uint8_t code, const CharacterCodes* codes) {
    QImage cell(CellWidth, CellHeight, QImage::Format_RGB32);
    cell.fill(Qt::white);
    TCanvas canvas(&cell);
    canvas.Font = font;
    canvas.FontColor = Qt::black;
    canvas.Characters = codes;
    canvas.TextOut(0, 0, std::string(1, static_cast<char>(code)));
    GlyphInk ink{};
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x)
            ink[static_cast<size_t>(y * CellWidth + x)] =
                static_cast<uint8_t>(255 - qGray(cell.pixel(x, y)));
    return ink;
}
