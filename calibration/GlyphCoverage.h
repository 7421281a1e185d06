#pragma once
// Measuring a character's ink: the character is tiled over a white square of a canvas and the
// samples of the square that no longer read as pure white are counted. The calibration window
// measures on its own surface; the command line measures the same way on an image of its own.

#include "Cp1252.h"

#include <cstdint>
#include <string>
#include <vector>

class QFont;
class TCanvas;

/// The measuring square: pixels 100 to 200 of the surface, both bounds included, on both axes.
constexpr int SquareFirst = 100;
constexpr int SquareLast = 200;
/// The most samples a character can ink.
constexpr int SquareSamples = (SquareLast - SquareFirst + 1) * (SquareLast - SquareFirst + 1);

/// Paints the measuring square white and tiles `ch` over it in the canvas's font, each glyph
/// on its own white cell, advancing by the font's advance and line height. Fails when either
/// is not positive.
void PaintMeasuringSquare(TCanvas& canvas, char ch);

/// The samples of the measuring square that are not pure white: 0 to SquareSamples.
int CountSquareInk(const TCanvas& canvas);

struct Measurement {
    uint8_t Character; // Windows-1252
    int Count;
};

/// The order of a measurement list: ascending count; equal counts keep the order of their
/// codes, so the space comes before the no-break space, which inks nothing either. Negative
/// when the first goes first.
int CompareMeasurements(int count1, uint8_t character1, int count2, uint8_t character2);

/// Measures each of `characters` in `font` on a surface of its own, as the calibration window
/// measures on its surface, and returns them in the order of CompareMeasurements.
/// The bytes stand for `codes`' characters when given, else for Windows-1252's.
std::vector<Measurement> MeasureCharacters(const QFont& font, const std::string& characters,
                                           const CharacterCodes* codes = nullptr);
