#include "ConversionRun.h"

#include "PictureRows.h"

ConversionResult RunConversion(const TPicture& picture, DecodePath path,
                               const ConversionOptions& options) {
    // Scaled, if asked, as its rows are read.
    const std::unique_ptr<RowSource> rows = PictureRows(picture, path);
    return RunConversion(*rows, options);
}
