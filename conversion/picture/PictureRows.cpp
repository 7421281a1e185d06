#include "PictureRows.h"

#include "BitmapRows.h"
#include "Exception.h"
#include "Graphic.h"
#include "JpegImage.h"
#include "Picture.h"
#include "TextGrid.h"

#include <QImage>
#include <algorithm>

namespace {

constexpr size_t BandBytes = size_t{16} << 20;

// Playing a metafile costs the same for a band of 14 rows as for one of many, so the rows are
// drawn a large band at a time and handed out from it in place.
class DrawnRowSource : public RowSource {
public:
    DrawnRowSource(const TGraphic& graphic, QImage band)
        : FGraphic(graphic), FBand(std::move(band)) {}

    int Width() const override { return FGraphic.Width(); }
    int Height() const override { return FGraphic.Height(); }
    RowFormat Format() const override { return RowFormat::Bgrx32; }

    void ReadRows(int count, RowBand& band) override {
        for (int r = 0; r < count; ++r, ++FNext) {
            // Bands start at whole multiples of their height, so every conversion of the
            // picture plays it at the same offsets.
            if (FNext < FTop || FNext >= FTop + FBand.height()) {
                FTop = FNext / FBand.height() * FBand.height();
                FGraphic.DrawRows(FTop, FBand);
            }
            band.Rows[r] = FBand.constScanLine(FNext - FTop);
        }
        band.Count = count;
    }

private:
    const TGraphic& FGraphic;
    QImage FBand;
    int FTop = 0; // the picture's row in the band's first row
    int FNext = 0;
};

} // namespace

int BandRows(int width) {
    const size_t rows = BandBytes / (4 * static_cast<size_t>(std::max(width, 1)));
    return static_cast<int>(std::max<size_t>(1, rows / CellHeight)) * CellHeight;
}

std::unique_ptr<RowSource> DrawnRows(const TGraphic& graphic, int bandRows) {
    const int width = graphic.Width();
    const int height = graphic.Height();
    if (width <= 0 || height <= 0)
        return nullptr;
    QImage band(width, std::min(height, bandRows > 0 ? bandRows : BandRows(width)),
                QImage::Format_RGB32);
    if (band.isNull())
        throw EOutOfMemory(OutOfMemoryMessage);
    if (!graphic.DrawRows(0, band))
        return nullptr;
    return std::make_unique<DrawnRowSource>(graphic, std::move(band));
}

std::unique_ptr<RowSource> PictureRows(const TPicture& picture, DecodePath path) {
    const TGraphic* graphic = picture.Graphic();
    // The working bitmap shares the pixels of a bitmap, or of a JPEG decoded for the screen,
    // and the row source shares them with it, so nothing is copied.
    TBitmap workBitmap;
    if (path == DecodePath::Jpeg) {
        TJPEGImage jpegHolder;
        if (graphic == nullptr)
            AssignError(nullptr, jpegHolder.ClassName());
        jpegHolder.Assign(*graphic);
        workBitmap.Assign(jpegHolder);
    } else if (graphic != nullptr) {
        if (std::unique_ptr<RowSource> drawn = DrawnRows(*graphic))
            return drawn;
        workBitmap.Assign(*graphic);
    }
    return std::make_unique<BitmapRowSource>(workBitmap);
}
