/*
 * Renders lines of text art as a picture, either a QImage or a PNG written through TPngEncoder,
 * one character line (CellHeight pixel rows) at a time. Because of this, only one line of cells is
 * held as pixel rows at once. LinePainter sizes the picture to the longest line, draws each
 * distinct byte once with DrawCharacter into an ink coverage mask, and mixes that mask between
 * paper and ink for each cell. Without colours the picture is greyscale in one ink. With colours,
 * each cell takes the next entry of the flat colour list, counted across all lines.
 */
#include "TextPicture.h"

#include "BitmapToText.h"
#include "Canvas.h"
#include "Exception.h"
#include "Output.h"
#include "PngEncoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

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
    // A rounded blend: paper 255, ink 0 and coverage 128 give (0 + 255*127 + 127)/255 = 127.
    return static_cast<uint8_t>((ink * coverage + paper * (255 - coverage) + 127) / 255);
}

struct Glyph {
    Coverage Ink{};
    Coverage Grey{}; // the cell as drawn in the picture's one ink, when not coloured
    bool Blank = true;
};

// Draws the picture one line of characters, CellHeight pixel rows, at a time.
class LinePainter {
public:
    LinePainter(const TStrings& lines, const std::vector<uint32_t>& colours, const QFont& font,
                bool dark)
        : FLines(lines), FColours(colours), FFont(font), FDark(dark), FColoured(!colours.empty()),
          FPaper(dark ? 0 : 255) {
        for (int i = 0; i < lines.Count(); ++i)
            FColumns = std::max(FColumns, static_cast<int>(lines.Get(i).size()));
        // Three bytes per pixel for RGB888 when coloured, one for Grayscale8 otherwise; for
        // example, 10 columns with colours take 10*CellWidth*3 bytes per pixel row.
        FRowBytes = static_cast<size_t>(FColumns) * CellWidth * (FColoured ? 3 : 1);
        FRows.resize(FRowBytes * CellHeight);
    }

    int Width() const { return FColumns * CellWidth; }
    int Height() const { return FLines.Count() * CellHeight; }
    bool Coloured() const { return FColoured; }

    // Hands the rows of every line, top first, to `row`.
    template <class Row> void Paint(Row row) {
        size_t cell = 0;
        for (int i = 0; i < FLines.Count(); ++i) {
            // Each line starts from plain paper, so shorter lines leave the rest of the width
            // blank and blank glyphs can be skipped.
            std::fill(FRows.begin(), FRows.end(), FPaper);
            const std::string line = FLines.Get(i);
            // `cell` keeps counting across lines, so colours index the characters of all lines in
            // order, not a grid FColumns wide.
            for (size_t j = 0; j < line.size(); ++j, ++cell)
                PaintCell(static_cast<uint8_t>(line[j]), j, cell);
            for (int y = 0; y < CellHeight; ++y)
                row(FRows.data() + FRowBytes * static_cast<size_t>(y));
        }
    }

private:
    const Glyph& GlyphOf(uint8_t code) {
        // Glyphs are made on first use and cached per byte value for the painter's lifetime, so
        // each distinct character is drawn with Qt only once.
        std::optional<Glyph>& glyph = FGlyphs[code];
        if (!glyph) {
            glyph.emplace();
            glyph->Ink = DrawCharacter(static_cast<char>(code), FFont);
            const int ink = FDark ? 255 : 0;
            for (size_t k = 0; k < CellPixels; ++k) {
                glyph->Grey[k] = Mix(FPaper, ink, glyph->Ink[k]);
                // A glyph is blank only if every pixel has zero coverage, as with a space.
                glyph->Blank &= glyph->Ink[k] == 0;
            }
        }
        return *glyph;
    }

    void PaintCell(uint8_t code, size_t column, size_t cell) {
        const Glyph& glyph = GlyphOf(code);
        if (glyph.Blank)
            return; // the paper is already there
        for (int y = 0; y < CellHeight; ++y) {
            uint8_t* row = FRows.data() + FRowBytes * static_cast<size_t>(y);
            const size_t first = static_cast<size_t>(y) * CellWidth;
            if (!FColoured) {
                std::memcpy(row + CellWidth * column, glyph.Grey.data() + first, CellWidth);
                continue;
            }
            const uint32_t colour =
                cell < FColours.size() ? FColours[cell] : (FDark ? 0xFFFFFF : 0);
            const int ink[3] = {static_cast<int>(colour >> 16 & 0xFF),
                                static_cast<int>(colour >> 8 & 0xFF),
                                static_cast<int>(colour & 0xFF)};
            uint8_t* p = row + 3 * CellWidth * column;
            for (int x = 0; x < CellWidth; ++x)
                for (int k = 0; k < 3; ++k)
                    p[3 * x + k] = Mix(FPaper, ink[k], glyph.Ink[first + static_cast<size_t>(x)]);
        }
    }

    const TStrings& FLines;
    const std::vector<uint32_t>& FColours;
    const QFont& FFont;
    const bool FDark, FColoured;
    const uint8_t FPaper;
    int FColumns = 0;
    size_t FRowBytes = 0;
    std::vector<uint8_t> FRows;
    std::array<std::optional<Glyph>, 256> FGlyphs;
};

} // namespace

QImage RenderTextPicture(const TStrings& lines, const std::vector<uint32_t>& colours,
                         const QFont& font, bool dark) {
    LinePainter painter(lines, colours, font, dark);
    QImage picture(painter.Width(), painter.Height(),
                   painter.Coloured() ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    const size_t rowBytes = static_cast<size_t>(painter.Width()) * (painter.Coloured() ? 3 : 1);
    int y = 0;
    painter.Paint([&](const uint8_t* row) { std::memcpy(picture.scanLine(y++), row, rowBytes); });
    return picture;
}

void WriteTextPicturePng(const std::string& path, const TStrings& lines,
                         const std::vector<uint32_t>& colours, const QFont& font, bool dark) {
    LinePainter painter(lines, colours, font, dark);
    // An empty picture is refused before the encoder is made or anything is written.
    if (painter.Width() == 0 || painter.Height() == 0)
        throw Exception("The text art is empty; there is no picture to write");
    TPngEncoder encoder(painter.Width(), painter.Height(), !painter.Coloured());
    painter.Paint([&](const uint8_t* row) { encoder.WriteRow(row); });
    WriteOutput(path, encoder.Finish());
}
