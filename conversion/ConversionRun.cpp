#include "ConversionRun.h"

#include "BandedConversion.h"
#include "Bitmap.h"
#include "BitmapRows.h"
#include "BitmapToText.h"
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
    // Scaling works on a whole working copy, which is then read as the picture would be.
    if (options.Columns > 0) {
        const int width = CellWidth * FittedColumns(workBitmap.Width(), workBitmap.Height(),
                                                    options.Columns, options.MaxLines);
        workBitmap = ResampleBitmap(workBitmap, width,
                                    ScaledHeight(workBitmap.Width(), workBitmap.Height(), width));
    }
    TBitmapRowSource rows(workBitmap);
    return RunConversion(rows, options);
}
