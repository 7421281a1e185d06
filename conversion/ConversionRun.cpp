#include "ConversionRun.h"

#include "BandedConversion.h"
#include "Bitmap.h"
#include "BitmapRows.h"
#include "BitmapToText.h"
#include "JpegImage.h"
#include "Picture.h"
#include "RowPipeline.h"
#include "StreamedConversion.h"

ConversionResult RunConversion(const TPicture& picture, DecodePath path,
                               const ConversionOptions& options) {
    // Declared in this order so the working bitmap goes before the holder. Both share the
    // picture's pixels where they can: a bitmap, or a JPEG decoded for the screen, is read in
    // place.
    TJPEGImage jpegHolder;
    TBitmap workBitmap;
    const TGraphic* graphic = picture.Graphic();
    ConversionResult banded;
    if (path != DecodePath::Jpeg && graphic != nullptr && ConvertInBands(*graphic, options, banded))
        return banded;
    if (path == DecodePath::Jpeg) {
        if (graphic == nullptr)
            AssignError(nullptr, jpegHolder.ClassName());
        jpegHolder.Assign(*graphic);
        workBitmap.Assign(jpegHolder);
    } else if (graphic != nullptr) {
        workBitmap.Assign(*graphic);
    }
    // Scaled, if asked, as its rows are read.
    TBitmapRowSource rows(workBitmap);
    return RunConversion(rows, options);
}
