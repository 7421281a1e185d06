#include "Bitmap.h"

#include "BmpCodec.h"
#include "Exception.h"
#include "Limits.h"
#include "SysUtils.h"

#include <cstring>

int BitsPerPixel(TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf15bit:
    case pf16bit:
        return 16;
    case pf24bit:
        return 24;
    case pf32bit:
        return 32;
    }
    return 32;
}

size_t DibStride(int width, int bitsPerPixel) {
    return ((static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) / 32) * 4;
}

TPixelStore::TPixelStore(int width, int height, TPixelFormat format, bool topDown)
    : Width(width), Height(height), Format(format), TopDown(topDown) {
    if (width < 0 || height < 0 || !PictureSizeAllowed(width, height))
        PictureTooLarge("Picture", width, height);
    Stride = DibStride(width, BitsPerPixel(format));
    Bits.assign(Stride * static_cast<size_t>(height), 0);
    if (BitsPerPixel(format) <= 8)
        Palette.resize(size_t{1} << BitsPerPixel(format));
}

namespace {

inline uint8_t Widen5(unsigned v) {
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}
inline uint8_t Widen6(unsigned v) {
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

void PutPalette(const TRGBQuad& c, uint8_t* out) {
    out[0] = c.Blue;
    out[1] = c.Green;
    out[2] = c.Red;
    out[3] = 0;
}

} // namespace

void ExpandRowTo32(const TPixelStore& store, int row, uint8_t* out) {
    const uint8_t* in = store.Row(row);
    const int width = store.Width;
    switch (store.Format) {
    case pf1bit:
        for (int x = 0; x < width; ++x)
            PutPalette(store.Palette[(in[x >> 3] >> (7 - (x & 7))) & 1], out + 4 * x);
        return;
    case pf4bit:
        for (int x = 0; x < width; ++x)
            PutPalette(store.Palette[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F], out + 4 * x);
        return;
    case pf8bit:
        for (int x = 0; x < width; ++x)
            PutPalette(store.Palette[in[x]], out + 4 * x);
        return;
    case pf15bit:
        for (int x = 0; x < width; ++x) {
            const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
            out[4 * x] = Widen5(v & 0x1F);
            out[4 * x + 1] = Widen5((v >> 5) & 0x1F);
            out[4 * x + 2] = Widen5((v >> 10) & 0x1F);
            out[4 * x + 3] = 0;
        }
        return;
    case pf16bit:
        for (int x = 0; x < width; ++x) {
            const unsigned v = in[2 * x] | (in[2 * x + 1] << 8);
            out[4 * x] = Widen5(v & 0x1F);
            out[4 * x + 1] = Widen6((v >> 5) & 0x3F);
            out[4 * x + 2] = Widen5((v >> 11) & 0x1F);
            out[4 * x + 3] = 0;
        }
        return;
    case pf24bit:
        for (int x = 0; x < width; ++x) {
            out[4 * x] = in[3 * x];
            out[4 * x + 1] = in[3 * x + 1];
            out[4 * x + 2] = in[3 * x + 2];
            out[4 * x + 3] = 0;
        }
        return;
    case pf32bit:
        std::memcpy(out, in, 4 * static_cast<size_t>(width));
        return;
    }
}

TBitmap::TBitmap() : FStore(std::make_shared<TPixelStore>()) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : FStore(std::make_shared<TPixelStore>(width, height, format)) {}

void TBitmap::SetStore(TPixelStore&& store) {
    FStore = std::make_shared<TPixelStore>(std::move(store));
}

void TBitmap::Unshare() {
    if (FStore.use_count() > 1)
        FStore = std::make_shared<TPixelStore>(*FStore);
}

void TBitmap::CheckRow(int row) const {
    if (row < 0 || row >= FStore->Height)
        throw EInvalidOperation("Scan line index out of range");
}

uint8_t* TBitmap::ScanLine(int row) {
    CheckRow(row);
    Unshare();
    return FStore->Row(row);
}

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
    const TPixelStore& old = *FStore;
    if (format == old.Format)
        return;
    if (format != pf24bit && format != pf32bit)
        throw EInvalidOperation("Bitmap pixel format is not supported");
    TPixelStore converted(old.Width, old.Height, format, old.TopDown);
    std::vector<uint8_t> row(4 * static_cast<size_t>(old.Width));
    for (int y = 0; y < old.Height; ++y) {
        uint8_t* out = converted.Row(y);
        if (format == pf32bit) {
            ExpandRowTo32(old, y, out);
            continue;
        }
        ExpandRowTo32(old, y, row.data());
        for (int x = 0; x < old.Width; ++x)
            std::memcpy(out + 3 * x, row.data() + 4 * x, 3);
    }
    FStore = std::make_shared<TPixelStore>(std::move(converted));
}

void TBitmap::LoadFromStream(const ByteArray& data) {
    TPixelStore store;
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
        FStore = bitmap->FStore;
        return;
    }
    source.AssignTo(*this);
}

QImage TBitmap::ToImage() const {
    const TPixelStore& store = *FStore;
    QImage image(store.Width, store.Height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < store.Height; ++y) {
        uint8_t* out = image.scanLine(y);
        ExpandRowTo32(store, y, out);
        for (int x = 0; x < store.Width; ++x)
            out[4 * x + 3] = 0xFF;
    }
    return image;
}

void TBitmap::CopyFromImage(const QImage& image) {
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    TPixelStore store(source.width(), source.height(), pf24bit);
    for (int y = 0; y < store.Height; ++y) {
        const uint8_t* in = source.constScanLine(y);
        uint8_t* out = store.Row(y);
        for (int x = 0; x < store.Width; ++x)
            std::memcpy(out + 3 * x, in + 4 * x, 3);
    }
    SetStore(std::move(store));
}
