/*
 * Runs RunConversion over the banded drawn rows of the graphic, and returns false with `result`
 * untouched when DrawnRows gives no row source.
 */
#include "BandedConversion.h"

#include "PictureRows.h"
#include "StreamedConversion.h"

bool ConvertInBands(const TGraphic& graphic, const ConversionOptions& options,
                    ConversionResult& result, int bandRows) {
    const std::unique_ptr<RowSource> rows = DrawnRows(graphic, bandRows);
    if (!rows)
        return false;
    result = RunConversion(*rows, options);
    return true;
}
