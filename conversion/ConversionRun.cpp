#include "ConversionRun.h"

#include "BandedConversion.h"
#include "Bitmap.h"
#include "BitmapRows.h"
#include "BitmapToText.h"
#include "CellColours.h"
#include "Contrast.h"
#include "JpegImage.h"
#include "Picture.h"
#include "Resample.h"
#include "RowPipeline.h"

ConversionResult RunConversion(const TPicture& picture, int filterIndex,
                               const ConversionOptions& options) {
    // Declared in this order so the working bitmap goes before the holder. Both share the
    // picture's pixels where they can: a bitmap, or a JPEG decoded for the screen, is read in
    // place.
    TJPEGImage jpegHolder;
    TBitmap workBitmap;
    const TGraphic* graphic = picture.Graphic();
    ConversionResult banded;
    if (filterIndex != JpegFilterIndex && graphic != nullptr &&
        ConvertInBands(*graphic, options, banded))
        return banded;
    if (filterIndex == JpegFilterIndex) {
        if (graphic == nullptr)
            AssignError(nullptr, jpegHolder.ClassName());
        jpegHolder.Assign(*graphic);
        workBitmap.Assign(jpegHolder);
    } else if (graphic != nullptr) {
        workBitmap.Assign(*graphic);
    }
    if (options.Columns <= 0 && !options.Colours) {
        TBitmapRowSource rows(workBitmap);
        return RunConversion(rows, options);
    }

    // Scaling and cell colours work on a whole working copy.
    if (options.Columns > 0) {
        const int width = CellWidth * FittedColumns(workBitmap.Width(), workBitmap.Height(),
                                                    options.Columns, options.MaxLines);
        workBitmap = ResampleBitmap(workBitmap, width,
                                    ScaledHeight(workBitmap.Width(), workBitmap.Height(), width));
    }
    ConversionResult result;
    // The colours are the picture's own; the stretch only spreads the cells over the ramp.
    if (options.Colours)
        result.Colours = CellColours(workBitmap);
    AdjustContrast(workBitmap, ConversionContrast);

    result.Height = workBitmap.Height();
    result.Width = workBitmap.Width();
    BitmapToText(&workBitmap, result.Lines, options.Ramp.data());
    return result;
}
