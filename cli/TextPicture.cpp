#include "TextPicture.h"

#include "BitmapToText.h"
#include "Canvas.h"
#include "Exception.h"
#include "Output.h"

#include <QBuffer>
#include <QImageWriter>
#include <array>
#include <optional>

namespace {

constexpr int PngQuality = 80;
constexpr size_t CellPixels = CellWidth * CellHeight;
using Coverage = std::array<uint8_t, CellPixels>; // 0 paper .. 255 full ink, row by row

// Each distinct character is drawn once, black on white, on a cell of its own; its coverage is
// then laid into every cell it fills, in the cell's colours.
Coverage DrawCharacter(char ch, const QFont& font) {
    QImage cell(CellWidth, CellHeight, QImage::Format_RGB32);
    cell.fill(Qt::white);
    TCanvas canvas(&cell);
    canvas.Font = font;
    canvas.FontColor = Qt::black;
    canvas.TextOut(0, 0, std::string(1, ch));
    Coverage coverage{};
    for (int y = 0; y < CellHeight; ++y)
        for (int x = 0; x < CellWidth; ++x)
            coverage[static_cast<size_t>(y * CellWidth + x)] =
                static_cast<uint8_t>(255 - qGray(cell.pixel(x, y)));
    return coverage;
}

uint8_t Mix(int paper, int ink, int coverage) {
    return static_cast<uint8_t>((ink * coverage + paper * (255 - coverage) + 127) / 255);
}

} // namespace

QImage RenderTextPicture(const TStrings& lines, const std::vector<uint32_t>& colours,
                         const QFont& font, bool dark) {
    int columns = 0;
    for (int i = 0; i < lines.Count(); ++i)
        columns = std::max(columns, static_cast<int>(lines.Get(i).size()));
    const bool coloured = !colours.empty();
    QImage picture(columns * CellWidth, lines.Count() * CellHeight,
                   coloured ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    const uint8_t paper = dark ? 0 : 255;
    picture.fill(dark ? Qt::black : Qt::white);
    std::array<std::optional<Coverage>, 256> drawn;
    size_t cell = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string line = lines.Get(i);
        for (size_t j = 0; j < line.size(); ++j, ++cell) {
            const uint8_t code = static_cast<uint8_t>(line[j]);
            if (!drawn[code])
                drawn[code] = DrawCharacter(line[j], font);
            const Coverage& coverage = *drawn[code];
            const uint32_t colour =
                coloured && cell < colours.size() ? colours[cell] : (dark ? 0xFFFFFF : 0);
            const int ink[3] = {static_cast<int>(colour >> 16 & 0xFF),
                                static_cast<int>(colour >> 8 & 0xFF),
                                static_cast<int>(colour & 0xFF)};
            for (int y = 0; y < CellHeight; ++y) {
                uint8_t* row = picture.scanLine(i * CellHeight + y);
                const uint8_t* c = coverage.data() + y * CellWidth;
                if (coloured) {
                    uint8_t* p = row + 3 * CellWidth * j;
                    for (int x = 0; x < CellWidth; ++x)
                        for (int k = 0; k < 3; ++k)
                            p[3 * x + k] = Mix(paper, ink[k], c[x]);
                } else {
                    uint8_t* p = row + CellWidth * j;
                    for (int x = 0; x < CellWidth; ++x)
                        p[x] = Mix(paper, ink[0], c[x]);
                }
            }
        }
    }
    return picture;
}

void WritePng(const std::string& path, const QImage& picture) {
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
        throw Exception("The text art is empty; there is no picture to write");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Quality in Qt's sense: zlib's fast levels, which on text art lose little size against
    // the default level and take a fraction of its time on a large picture.
    writer.setQuality(PngQuality);
    if (!writer.write(picture))
        throw Exception("Cannot make the PNG picture: " + writer.errorString().toStdString());
    WriteOutput(path, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}
