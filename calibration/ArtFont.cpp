#include "ArtFont.h"

#include "Canvas.h"
#include "FontFile.h"
#include "Fonts.h"
#include "GlyphCoverage.h"
#include "RampSelection.h"

#include <QImage>

QFont ArtFont(const FontRequest& request) {
    return DesignFont(QString::fromStdString(request.Family), -request.PixelSize);
}

FontRecord ArtFontRecord(const FontRequest& request, const std::string& cacheFolder) {
    const QFont font = ArtFont(request);
    const TFontFace face = ResolveFontFace(font, QString::fromStdString(request.Family));
    const std::string drawnFamily = face.Family.toStdString();
    if (std::optional<FontRecord> kept = ReadFontRecord(cacheFolder, request))
        if (kept->Toolkit == qVersion() && kept->DrawnFamily == drawnFamily &&
            SameFontFile(*kept, face.File))
            return std::move(*kept);

    FontRecord record;
    record.Request = request;
    record.Toolkit = qVersion();
    NoteFontFile(record, face.File);
    record.DrawnFamily = drawnFamily;
    record.Ramp = request.Characters.empty()
                      ? CourierRamp()
                      : SelectRamp(MeasureCharacters(font, request.Characters));
    std::array<bool, RampSize> drawn{};
    std::string characters(record.Ramp.begin(), record.Ramp.end());
    characters += request.Characters;
    for (const char code : characters) {
        const uint8_t c = static_cast<uint8_t>(code);
        if (!drawn[c]) {
            drawn[c] = true;
            record.Ink[c] = DrawGlyph(font, c);
        }
    }
    WriteFontRecord(cacheFolder, record);
    return record;
}

GlyphInk DrawGlyph(const QFont& font, uint8_t code) {
    QImage cell(CellWidth, CellHeight, QImage::Format_RGB32);
    cell.fill(Qt::white);
    TCanvas canvas(&cell);
    canvas.Font = font;
    canvas.FontColor = Qt::black;
    canvas.TextOut(0, 0, std::string(1, static_cast<char>(code)));
    GlyphInk ink{};
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x)
            ink[static_cast<size_t>(y * CellWidth + x)] =
                static_cast<uint8_t>(255 - qGray(cell.pixel(x, y)));
    return ink;
}
