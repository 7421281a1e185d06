#include "TextGrid.h"

#include "Exception.h"
#include "RowResampler.h"

#include <algorithm>
#include <string>

int ScaledTextHeight(int sourceWidth, int sourceHeight, int width) {
    return std::max(CellHeight, ScaledHeight(sourceWidth, sourceHeight, width));
}

void RequireTextSize(int64_t width, int64_t height, int64_t most) {
    const int64_t columns = width / CellWidth, lines = height / CellHeight;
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
