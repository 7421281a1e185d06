#include "ConversionRun.h"

#include "Bitmap.h"
#include "BitmapToText.h"
#include "Contrast.h"
#include "JpegImage.h"
#include "Picture.h"

ConversionResult RunConversion(const TPicture& picture, int filterIndex) {
    // Declared in this order so the working bitmap goes before the holder.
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
    AdjustContrast(workBitmap, ConversionContrast);

    ConversionResult result;
    result.Height = workBitmap.Height();
    result.Width = workBitmap.Width();
    BitmapToText(&workBitmap, result.Lines);
    return result;
}
