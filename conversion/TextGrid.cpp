#include "TextGrid.h"

#include "Exception.h"
#include "RowResampler.h"

#include <algorithm>
#include <string>

int ScaledTextHeight(int sourceWidth, int sourceHeight, int width) {
    return std::max(CellHeight, ScaledHeight(sourceWidth, sourceHeight, width));
}

void RequireACell(int width, int height) {
    if (width < CellWidth || height < CellHeight)
        throw EInvalidOperation("the picture is smaller than one " + std::to_string(CellWidth) +
                                " \u00D7 " + std::to_string(CellHeight) + " cell");
}
