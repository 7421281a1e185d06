/*
 * Scales a whole bitmap by reading rows from a resampled source over it and copying each band into
 * a new 32-bit bitmap.
 */
#include "Resample.h"

#include "Bitmap.h"
#include "BitmapRows.h"
#include "Limits.h"
#include "ResampledRows.h"

#include <algorithm>

TBitmap ResampleBitmap(const TBitmap& source, int width, int height) {
    if (source.Width() == 0 || source.Height() == 0)
        return source; // nothing to scale; the conversion refuses it as it would unscaled
    // Checked before the target bitmap is made, so a size over the limit fails without allocating
    // it.
    if (!PictureSizeAllowed(width, height))
        PictureTooLarge("The scaled picture", width, height);
    TBitmap target(width, height, pf32bit);
    TBitmapRowSource rows(source);
    TResampledRowSource scaled(rows, width, height);
    TRowBand band;
    // y advances by the rows actually given, so a band shorter than asked is not skipped.
    for (int y = 0; y < height; y += band.Count) {
        scaled.ReadRows(std::min(TRowBand::MaxRows, height - y), band);
        for (int r = 0; r < band.Count; ++r)
            std::copy(band.Rows[r], band.Rows[r] + 4 * static_cast<size_t>(width),
                      target.ScanLine(y + r));
    }
    return target;
}
