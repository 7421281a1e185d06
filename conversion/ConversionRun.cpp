#include "ConversionRun.h"

#include "Bitmap.h"
#include "BitmapRows.h"
#include "JpegImage.h"
#include "Picture.h"
#include "RowPipeline.h"

ConversionResult RunConversion(const TPicture& picture, int filterIndex) {
    // Declared in this order so the working bitmap goes before the holder. Both share the
    // picture's pixels where they can: a bitmap, or a JPEG decoded for the screen, is read in
    // place.
    TJPEGImage jpegHolder;
    TBitmap workBitmap;
    const TGraphic* graphic = picture.Graphic();
    if (filterIndex == JpegFilterIndex) {
        if (graphic == nullptr)
            AssignError(nullptr, jpegHolder.ClassName());
        jpegHolder.Assign(*graphic);
        workBitmap.Assign(jpegHolder);
    } else if (graphic != nullptr) {
        workBitmap.Assign(*graphic);
    }

    TBitmapRowSource rows(workBitmap);
    return RunConversion(rows);
}

ConversionResult RunConversion(TRowSource& rows) {
    ConversionResult result;
    result.Width = rows.Width();
    result.Height = rows.Height();
    result.Lines = ConvertRows(rows, ConversionContrast);
    return result;
}
