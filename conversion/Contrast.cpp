#include "Contrast.h"

#include "Bitmap.h"

#include <cstddef>

void AdjustContrast(TBitmap& bitmap, int strength) {
    bitmap.SetPixelFormat(pf32bit);
    // Both rows are asked for before any pixel is touched, so a bitmap of one row fails
    // unchanged.
    uint8_t* row0 = bitmap.ScanLine(0);
    const ptrdiff_t pitch = bitmap.ScanLine(1) - row0;
    const ContrastTable table = MakeContrastTable(strength);
    for (int y = 0; y < bitmap.Height(); ++y)
        StretchRow(row0 + y * pitch, bitmap.Width(), table);
}
