/*
 * Keeps a bitmap's pixels in a PixelStore reached through a shared pointer, so copies and Assign
 * between bitmaps share one store. Writers (ScanLine, SetPaletteEntry) call Unshare first, so they
 * never change a store that another bitmap or a screen image still holds. SetPixelFormat,
 * SetStore, LoadFromStream and CopyFromImage build a whole new store and swap the pointer, which
 * leaves earlier sharers on the old one. ToImage copies rows into a Qt image, while ToScreenImage
 * lends the store's own bytes to Qt and keeps a share of the store inside the image.
 */
#include "Bitmap.h"

#include "BmpCodec.h"
#include "Exception.h"

#include <QImage>
#include <QList>
#include <algorithm>
#include <cstring>

TBitmap::TBitmap() : FStore(std::make_shared<PixelStore>()) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : FStore(std::make_shared<PixelStore>(width, height, format)) {}

void TBitmap::SetStore(PixelStore&& store) {
    FStore = std::make_shared<PixelStore>(std::move(store));
}

// The use count includes other bitmaps and the shares that ToScreenImage hands to Qt images; a
// bitmap that is the sole owner writes in place without copying.
void TBitmap::Unshare() {
    if (FStore.use_count() > 1)
        FStore = std::make_shared<PixelStore>(*FStore);
}

void TBitmap::CheckRow(int row) const {
    if (row < 0 || row >= FStore->Height)
        throw EInvalidOperation(ScanLineOutOfRangeMessage);
}

uint8_t* TBitmap::ScanLine(int row) {
    CheckRow(row);
    // The row is checked before Unshare, so a bad index throws without copying the store; the
    // returned pointer stays valid only until the store is replaced.
    Unshare();
    return FStore->Row(row);
}

// With no Unshare, the row may lie in a store shared with other bitmaps, which is harmless because
// the caller only reads it.
const uint8_t* TBitmap::ConstScanLine(int row) const {
    CheckRow(row);
    return FStore->Row(row);
}

void TBitmap::SetPaletteEntry(int index, TRGBQuad colour) {
    if (index < 0 || static_cast<size_t>(index) >= FStore->Palette.size())
        throw EInvalidOperation("Palette index out of range");
    Unshare();
    FStore->Palette[static_cast<size_t>(index)] = colour;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    // `old` stays valid through the loop because FStore is only replaced at the end.
    const PixelStore& old = *FStore;
    if (format == old.Format)
        return;
    if (format != pf24bit && format != pf32bit)
        throw EInvalidOperation("Bitmap pixel format is not supported");
    // The new store keeps the old orientation, so Row(y) in both stores names the same picture
    // row.
    PixelStore converted(old.Width, old.Height, format, old.TopDown);
    const RowExpander expand = RowExpanderFor(old.Format);
    // The expander writes 4 bytes per pixel. For a width of 3 this scratch row holds 12 bytes, and
    // a 24-bit row takes 3 bytes from offsets 0, 4 and 8.
    std::vector<uint8_t> row(4 * static_cast<size_t>(old.Width));
    for (int y = 0; y < old.Height; ++y) {
        uint8_t* out = converted.Row(y);
        if (format == pf32bit) {
            expand(old.Row(y), old.Width, old.Palette.data(), out);
            continue;
        }
        expand(old.Row(y), old.Width, old.Palette.data(), row.data());
        for (int x = 0; x < old.Width; ++x)
            std::memcpy(out + 3 * x, row.data() + 4 * x, 3);
    }
    // Bitmaps still sharing the old store keep the old format.
    FStore = std::make_shared<PixelStore>(std::move(converted));
}

void TBitmap::LoadFromStream(const ByteArray& data) {
    PixelStore store;
    // FStore is replaced only after ReadBmp returns.
    ReadBmp(data.data(), data.size(), store);
    SetStore(std::move(store));
}

ByteArray TBitmap::SaveToBytes() const {
    return WriteBmp(*FStore);
}

void TBitmap::Assign(const TGraphic& source) {
    if (&source == this)
        return;
    if (auto* bitmap = dynamic_cast<const TBitmap*>(&source)) {
        // Another bitmap's pixels are shared rather than copied.
        FStore = bitmap->FStore;
        return;
    }
    // Other kinds draw themselves into a bitmap; the base AssignTo ends by calling Assign with a
    // TBitmap, which lands at the branch above.
    source.AssignTo(*this);
}

QImage TBitmap::ToImage() const {
    const PixelStore& store = *FStore;
    QImage image(store.Width, store.Height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const RowExpander expand = RowExpanderFor(store.Format);
    for (int y = 0; y < store.Height; ++y) {
        uint8_t* out = image.scanLine(y);
        expand(store.Row(y), store.Width, store.Palette.data(), out);
        for (int x = 0; x < store.Width; ++x)
            out[4 * x + 3] = 0xFF;
    }
    return image;
}

namespace {

// Qt calls this when the last copy of the image is gone; deleting the heap pointer drops the
// image's share of the store.
void ReleaseStore(void* share) {
    delete static_cast<std::shared_ptr<const PixelStore>*>(share);
}

} // namespace

// A 24 MP photo shown through a 32-bit copy would take 96 MB beside its own 72 MB. Top-down
// rows padded to 4 bytes are already what QImage reads: 24-bit ones as BGR888, 8-bit ones as
// Indexed8 with the palette, and drawing them gives the same screen pixels as the copy.
QImage TBitmap::ToScreenImage() const {
    const PixelStore& store = *FStore;
    const bool indexed = store.Format == pf8bit;
    if ((store.Format != pf24bit && !indexed) || !store.TopDown || store.Width == 0 ||
        store.Height == 0)
        return ToImage();
    // This heap copy of the pointer keeps the store alive for as long as Qt holds the image.
    auto* share = new std::shared_ptr<const PixelStore>(FStore);
    QImage image(store.Bits.data(), store.Width, store.Height, static_cast<qsizetype>(store.Stride),
                 indexed ? QImage::Format_Indexed8 : QImage::Format_BGR888, ReleaseStore, share);
    if (image.isNull()) { // Qt calls no clean-up for an image it did not make
        ReleaseStore(share);
        return ToImage();
    }
    if (indexed) {
        // A full table, so that no byte of a row indexes past its end.
        QList<QRgb> colours(256, qRgb(0, 0, 0));
        // A shorter palette leaves the remaining entries black, and entries past 256 are ignored.
        for (size_t i = 0; i < std::min<size_t>(256, store.Palette.size()); ++i) {
            const TRGBQuad& c = store.Palette[i];
            colours[static_cast<qsizetype>(i)] = qRgb(c.Red, c.Green, c.Blue);
        }
        image.setColorTable(colours);
    }
    return image;
}

void TBitmap::CopyFromImage(const QImage& image) {
    // On a little-endian machine each RGB32 pixel lies in memory as B, G, R, 0xFF, so copying its
    // first 3 bytes gives the store's BGR.
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    // A null input yields a null source, which makes a 0 x 0 bitmap rather than an error.
    if (source.isNull() && !image.isNull())
        throw EOutOfMemory(OutOfMemoryMessage);
    PixelStore store(source.width(), source.height(), pf24bit);
    for (int y = 0; y < store.Height; ++y) {
        const uint8_t* in = source.constScanLine(y);
        uint8_t* out = store.Row(y);
        for (int x = 0; x < store.Width; ++x)
            std::memcpy(out + 3 * x, in + 4 * x, 3);
    }
    SetStore(std::move(store));
}
