/*
 * Turns a requested text size into pixel sizes and checks its limits. TextScale picks the scaled
 * size, using FittedColumns when lines are capped; FittedColumns measures each column count
 * through ScaledTextHeight and ScaledHeight. RequireTextSize and RequireACell throw
 * EInvalidOperation before a conversion starts.
 */
#include "TextGrid.h"

#include "Exception.h"

#include <algorithm>
#include <string>

int ScaledHeight(int sourceWidth, int sourceHeight, int width) {
    if (sourceWidth <= 0)
        return 1;
    // Rounds to nearest, halves upward, in 64 bits: a 100 x 50 picture at width 7 gives (700 +
    // 100) / 200 = 4, where the exact height is 3.5.
    const int64_t scaled =
        (int64_t{sourceHeight} * width * 2 + sourceWidth) / (int64_t{sourceWidth} * 2);
    return static_cast<int>(std::max<int64_t>(1, scaled));
}

int FittedColumns(int sourceWidth, int sourceHeight, int columns, int maxLines) {
    auto lines = [&](int n) {
        return ScaledTextHeight(sourceWidth, sourceHeight, CellWidth * n) / CellHeight;
    };
    if (maxLines <= 0 || lines(columns) <= maxLines)
        return columns;
    // Lines grow with columns: the largest count that fits lies between 1 and `columns`.
    int low = 1, high = columns;
    while (low < high) {
        // The middle rounds up, so with low 1 and high 2 it tests 2; rounding down would test 1,
        // leave low where it is and loop forever.
        const int middle = low + (high - low + 1) / 2;
        if (lines(middle) <= maxLines)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

int ScaledTextHeight(int sourceWidth, int sourceHeight, int width) {
    return std::max(CellHeight, ScaledHeight(sourceWidth, sourceHeight, width));
}

std::optional<ScaledSize> TextScale(int sourceWidth, int sourceHeight, int columns, int lines,
                                    bool stretch) {
    // A picture without pixels is not scaled; the conversion refuses it as it would unscaled.
    if ((columns <= 0 && lines <= 0) || sourceWidth <= 0 || sourceHeight <= 0)
        return std::nullopt;
    if (columns <= 0)
        columns = MaxColumns;
    if (stretch && lines > 0)
        return ScaledSize{CellWidth * columns, CellHeight * lines};
    const int width = CellWidth * FittedColumns(sourceWidth, sourceHeight, columns, lines);
    return ScaledSize{width, ScaledTextHeight(sourceWidth, sourceHeight, width)};
}

void RequireTextSize(int64_t width, int64_t height, int64_t most) {
    const int64_t columns = width / CellWidth, lines = height / CellHeight;
    // Dividing rather than multiplying keeps columns times lines from overflowing: lines exceed
    // most / columns, rounded down, exactly when their product exceeds most. A picture narrower
    // than one cell has no columns and passes.
    if (columns > 0 && lines > most / columns)
        throw EInvalidOperation(std::string("the text would be too large") +
                                (most < MaxTextCells ? " to match shapes" : "") + ": " +
                                std::to_string(columns) + " columns \u00D7 " +
                                std::to_string(lines) + " lines, more than the limit of " +
                                std::to_string(most) + " characters");
}

void RequireACell(int width, int height) {
    if (width < CellWidth || height < CellHeight)
        throw EInvalidOperation("the picture is smaller than one " + std::to_string(CellWidth) +
                                " \u00D7 " + std::to_string(CellHeight) + " cell");
}
