/*
 * Measures how much ink a character puts down by tiling it over a white square of a canvas and
 * counting the pixels of the square that are no longer pure white. PaintMeasuringSquare has to run
 * before CountSquareInk on the same canvas, because the count reads whatever the canvas holds at
 * that moment. MeasureCharacters runs both steps for each character on one shared surface, then
 * sorts the results by count and breaks ties by code.
 */
#include "GlyphCoverage.h"

#include "Canvas.h"
#include "Exception.h"
#include "SysUtils.h"

#include <QImage>
#include <QPalette>
#include <algorithm>

void PaintMeasuringSquare(TCanvas& canvas, char ch) {
    canvas.BrushColor = Qt::white;
    canvas.BrushSolid = true;
    canvas.FillRect(SquareFirst, SquareFirst, SquareLast, SquareLast);
    const std::string text(1, ch);
    // A font without advance or line height would tile forever.
    auto step = [](int value, const char* what) {
        if (value <= 0)
            throw Exception(Format("The font's %s is %d pixels; cannot measure", what, value));
        return value;
    };
    // Each row starts again at SquareFirst and rows step by the height of "|"; the do-while puts
    // at least one glyph in each row. With an advance of 7, glyphs land at x = 100, 107, … 198,
    // which is 15 per row, and the next step to 205 ends the row.
    for (int y = SquareFirst; y < SquareLast; y += step(canvas.TextHeight("|"), "line height")) {
        int x = SquareFirst;
        do {
            canvas.TextOut(x, y, text);
            x += step(canvas.TextWidth(text), "advance");
        } while (x < SquareLast);
    }
}

// Both bounds are included, so at most 101 × 101 = 10,201 samples count, and an anti-aliased grey
// edge counts as a whole sample.
int CountSquareInk(const TCanvas& canvas) {
    int count = 0;
    for (int y = SquareFirst; y <= SquareLast; ++y)
        for (int x = SquareFirst; x <= SquareLast; ++x)
            if (canvas.Pixel(x, y) != 0xFFFFFF)
                ++count;
    return count;
}

// Counts of 300 and 250 give 50, which is positive, so the second goes first. Equal counts fall
// back to the code difference.
int CompareMeasurements(int count1, uint8_t character1, int count2, uint8_t character2) {
    if (count1 != count2)
        return count1 - count2;
    return character1 - character2;
}

std::vector<Measurement> MeasureCharacters(const QFont& font, const std::string& characters,
                                           const CharacterCodes* codes) {
    // Big enough for the glyph cells of the last row and column, which reach past the square.
    QImage surface(2 * SquareLast, 2 * SquareLast, QImage::Format_RGB32);
    surface.fill(Qt::white);
    TCanvas canvas(&surface);
    canvas.Font = font;
    // Matches the text colour that the calibration window sets on its own canvas, so both measure
    // the same ink.
    canvas.FontColor = QPalette().color(QPalette::WindowText);
    canvas.Characters = codes;
    std::vector<Measurement> measurements;
    for (char ch : characters) {
        PaintMeasuringSquare(canvas, ch);
        measurements.push_back({static_cast<uint8_t>(ch), CountSquareInk(canvas)});
    }
    std::sort(measurements.begin(), measurements.end(),
              [](const Measurement& a, const Measurement& b) {
                  return CompareMeasurements(a.Count, a.Character, b.Count, b.Character) < 0;
              });
    return measurements;
}
