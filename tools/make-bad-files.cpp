// Writes the broken picture files the suite must see refused. Files made by hand, each for a
// fault (sizes that overflow, palettes past their end, runs past the row, entries outside the
// file, records that overrun), go to tests/data/bad/ and are named after it; files damaged
// mechanically (valid ones truncated at many points and bit-flipped) go to the fuzz seed
// corpus, fuzz/seeds/<target>/. Only files the program refuses are kept, so each stands for a
// failure that must stay a clean error. Other files in tests/data/bad/ (fixtures of faults
// found by hand) are left alone.
//   make-bad-files TESTS-DATA-FOLDER FUZZ-SEEDS-FOLDER

#include "Bitmap.h"
#include "BmpCodec.h"
#include "ConversionRun.h"
#include "Exception.h"
#include "MetafileWriters.h"
#include "Picture.h"

#include <QGuiApplication>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>

using metafile::EmfRecord;
using metafile::WmfRecord;

namespace fs = std::filesystem;

namespace {

fs::path Bad, Seeds;
std::set<std::string> Names;
std::set<ByteArray> Contents; // of the files made by hand

bool Refused(const fs::path& path) {
    try {
        TPicture picture;
        picture.LoadFromFile(path.string());
        if (static_cast<long long>(picture.Width()) * picture.Height() > (1 << 24))
            return false;
        RunConversion(picture, DecodePath::Bitmap);
        RunConversion(picture, DecodePath::Jpeg);
        return false;
    } catch (const Exception&) {
        return true;
    }
}

// Writes the file when the program refuses it; returns whether it was kept. A damaged file
// with the bytes of a fixture made by hand is not kept again.
bool Keep(const fs::path& folder, const std::string& kind, const std::string& name,
          const ByteArray& bytes) {
    const fs::path path = folder / kind / name;
    if (Names.count(path.string()) || Contents.count(bytes))
        return false;
    fs::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    if (!Refused(path)) {
        fs::remove(path);
        return false;
    }
    Names.insert(path.string());
    if (folder == Bad)
        Contents.insert(bytes);
    return true;
}

bool Keep(const std::string& kind, const std::string& name, const ByteArray& bytes) {
    return Keep(Bad, kind, name, bytes);
}

ByteArray Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return ByteArray(std::istreambuf_iterator<char>(in), {});
}

void Set32(ByteArray& bytes, size_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

// Cuts and flips a valid file until `wanted` refused variants of it are kept.
void Damage(const std::string& kind, const std::string& stem, const std::string& extension,
            const ByteArray& source, int wanted, uint32_t seed) {
    int kept = 0;
    const size_t step = std::max<size_t>(1, source.size() / 40);
    for (size_t size = 0; size < source.size() && kept < wanted / 2; size += step)
        kept += Keep(Seeds, kind, stem + "-truncated-at-" + std::to_string(size) + "." + extension,
                     ByteArray(source.begin(), source.begin() + static_cast<long>(size)));
    std::mt19937 random(seed);
    for (int round = 0; round < 4000 && kept < wanted; ++round) {
        ByteArray flipped = source;
        const size_t at = random() % std::min<size_t>(flipped.size(), 512);
        const int bit = static_cast<int>(random() % 8);
        flipped[at] ^= static_cast<uint8_t>(1u << bit);
        kept += Keep(Seeds, kind,
                     stem + "-byte-" + std::to_string(at) + "-bit-" + std::to_string(bit) +
                         "-flipped." + extension,
                     flipped);
    }
}

void Bitmaps() {
    PixelStore store(9, 5, pf8bit);
    for (size_t i = 0; i < store.Bits.size(); ++i)
        store.Bits[i] = static_cast<uint8_t>(i);
    const ByteArray eight = WriteBmp(store);
    ByteArray b = eight;
    Set32(b, 18, 0x7FFFFFFF);
    Keep("bmp", "width-overflows-32-bits.bmp", b);
    b = eight;
    Set32(b, 18, 65535);
    Set32(b, 22, 65535);
    Keep("bmp", "65535-by-65535-pixels-on-a-small-file.bmp", b);
    b = eight;
    Set32(b, 22, 0x80000000);
    Keep("bmp", "height-is-the-most-negative-integer.bmp", b);
    b = eight;
    Set32(b, 18, 0);
    Keep("bmp", "width-is-zero.bmp", b);
    b = eight;
    b.resize(14 + 40 + 100);
    Set32(b, 46, 256);
    Keep("bmp", "palette-runs-past-the-end.bmp", b);
    b = eight;
    b[28] = 7;
    Keep("bmp", "bit-count-7.bmp", b);
    b = eight;
    Set32(b, 30, 4);
    Keep("bmp", "embedded-jpeg-compression.bmp", b);
    b = eight;
    Set32(b, 14, 1000);
    Keep("bmp", "header-larger-than-the-file.bmp", b);
    // Run-length data that leaves its row or the picture.
    ByteArray rle(eight.begin(), eight.begin() + 14 + 40 + 1024);
    Set32(rle, 30, 1);
    auto withRle = [&](const char* name, std::initializer_list<uint8_t> pixels) {
        ByteArray file = rle;
        file.insert(file.end(), pixels);
        Keep("bmp", name, file);
    };
    // Runs into a row's padding are clipped; these pass the 12 pixels of a 9-pixel row's.
    withRle("rle8-run-past-the-row-padding.bmp", {20, 1, 0, 1});
    withRle("rle8-absolute-run-past-the-row-padding.bmp",
            {0, 13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 0, 1});
    withRle("rle8-delta-out-of-the-picture.bmp", {0, 2, 200, 0, 0, 1});
    withRle("rle8-rows-past-the-top.bmp", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1});
    withRle("rle8-without-end-of-bitmap.bmp", {2, 1, 0, 0});
    Damage("bmp", "8-bit", "bmp", eight, 40, 1);
    PixelStore deep(7, 3, pf24bit);
    Damage("bmp", "24-bit", "bmp", WriteBmp(deep), 20, 2);
}

void Jpegs(const fs::path& data) {
    Damage("jpeg", "colour-420", "jpg", Read(data / "jpeg/colour-420.jpg"), 25, 3);
    Damage("jpeg", "progressive", "jpg", Read(data / "jpeg/progressive.jpg"), 20, 4);
    Damage("jpeg", "greyscale", "jpeg", Read(data / "jpeg/greyscale.jpg"), 15, 5);
    ByteArray huge = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0xFF, 0xDC, 0xFF, 0xDC, 1, 1, 0x11, 0};
    Keep("jpeg", "65500-by-65500-pixels-on-a-small-file.jpg", huge);
    Keep("jpeg", "text-named-jpg.jpg", ByteArray{'h', 'e', 'l', 'l', 'o', '\n'});
}

void Gifs(const fs::path& data) {
    const ByteArray plain = Read(data / "gif/plain.gif");
    ByteArray garbage = plain;
    for (size_t i = plain.size() - 40; i + 1 < plain.size(); ++i)
        garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    Keep("gif", "lzw-garbage.gif", garbage);
    ByteArray huge = {'G',  'I',  'F', '8', '9', 'a',  0xFF, 0xFF, 0xFF, 0xFF,
                      0,    0,    0,   ',', 0,   0,    0,    0,    0xFF, 0xFF,
                      0xFF, 0xFF, 0,   2,   2,   0x4C, 0x01, 0,    ';'};
    Keep("gif", "65535-by-65535-pixels-on-a-small-file.gif", huge);
    Keep("gif", "no-image-only-a-trailer.gif",
         ByteArray{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'});
    Damage("gif", "plain", "gif", plain, 30, 6);
    Damage("gif", "interlaced", "gif", Read(data / "gif/interlaced.gif"), 25, 7);
}

void Icons(const fs::path& data) {
    const ByteArray icon = Read(data / "ico/png-and-dib.ico");
    ByteArray b = icon;
    Set32(b, 6 + 12, static_cast<uint32_t>(icon.size() + 100));
    Set32(b, 6 + 16 + 12, static_cast<uint32_t>(icon.size() + 100));
    Set32(b, 6 + 32 + 12, static_cast<uint32_t>(icon.size() + 100));
    Keep("ico", "entries-point-outside-the-file.ico", b);
    b = icon;
    Set32(b, 6 + 8, 0xFFFFFFF0);
    Set32(b, 6 + 16 + 8, 0xFFFFFFF0);
    Set32(b, 6 + 32 + 8, 0xFFFFFFF0);
    Keep("ico", "entry-sizes-overflow.ico", b);
    b = icon;
    b[4] = 0;
    b[5] = 0;
    Keep("ico", "no-entries.ico", b);
    // libpng printed its own complaint about this entry's damaged data on stderr, beside the
    // program's one line.
    b = icon;
    b[102] ^= 1u << 5;
    Keep("ico", "png-entry-whose-libpng-error-reached-stderr.ico", b);
    Damage("ico", "png-and-dib", "ico", icon, 55, 8);
}

void Metafiles() {
    WmfWriter wmf(40, 30);
    wmf.Pen(0, 1, 0).Brush(0, 0xFF).Select(0).Select(1).Add(WmfRecord::Rectangle, {20, 20, 10, 10});
    const ByteArray plainWmf = wmf.Bytes();
    ByteArray b = plainWmf;
    Set32(b, 22 + 18, 0x7FFFFFFF);
    Keep("wmf", "record-overruns-the-file.wmf", b);
    b = plainWmf;
    b[22 + 2] = 7;
    Keep("wmf", "header-size-not-9-words.wmf", b);
    b = plainWmf;
    b[14] = 0;
    b[15] = 0;
    Keep("wmf", "zero-units-per-inch.wmf", b);
    Damage("wmf", "rectangle", "wmf", plainWmf, 55, 9);

    EmfWriter emf(48, 48);
    emf.Add(EmfRecord::CreatePen, {1, 0, 1, 0, 0})
        .Add(EmfRecord::CreateBrushIndirect, {2, 0, 0xFF, 0})
        .Add(EmfRecord::SelectObject, {1})
        .Add(EmfRecord::SelectObject, {2});
    emf.Add(EmfRecord::Rectangle, {4, 4, 20, 20});
    const ByteArray plainEmf = emf.Bytes();
    b = plainEmf;
    Set32(b, 88 + 4, 0x10000);
    Keep("emf", "record-overruns-the-file.emf", b);
    b = plainEmf;
    Set32(b, 88 + 4, 6);
    Keep("emf", "record-size-not-a-multiple-of-4.emf", b);
    b = plainEmf;
    Set32(b, 40, 0x20202020);
    Keep("emf", "bad-signature.emf", b);
    b = plainEmf;
    Set32(b, 32, 0x7FFFFFFF);
    Set32(b, 36, 0x7FFFFFFF);
    Keep("emf", "frame-larger-than-the-picture-limit.emf", b);
    Damage("emf", "rectangle", "emf", plainEmf, 55, 10);

    // A bitmap whose header claims 4 GB in a record of a few dozen bytes: the player reserved
    // what the header said.
    ByteArray dib;
    for (uint32_t v : {0xFFFFFFFFu, 2u, 2u})
        PutLe(dib, v, 4);
    PutLe(dib, 1, 2);
    PutLe(dib, 8, 2);
    dib.resize(40 + 8 + 8, 0);
    ByteArray dibits;
    for (int v : {0, 0, 47, 47, 4, 4, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 20, 20})
        PutLe(dibits, static_cast<uint32_t>(v), 4);
    dibits.insert(dibits.end(), dib.begin(), dib.end());
    EmfWriter stretched(48, 48);
    stretched.AddBytes(EmfRecord::StretchDIBits, dibits);
    Keep("emf", "bitmap-header-larger-than-its-record.emf", stretched.Bytes());
    ByteArray params;
    PutLe(params, 0x00CC0020, 4);
    for (int v : {0, 2, 2, 0, 0, 20, 20, 10, 10})
        PutLe(params, static_cast<uint32_t>(v), 2);
    params.insert(params.end(), dib.begin(), dib.end());
    WmfWriter blit(40, 40);
    blit.AddBytes(WmfRecord::StretchDib, params);
    Keep("wmf", "bitmap-header-larger-than-its-record.wmf", blit.Bytes());

    // A run-length bitmap of 16384 x 16384 pixels in a record of a hundred bytes: its data
    // ends at once, which is legal, and holding it took 1.4 GB.
    ByteArray rle;
    for (uint32_t v : {40u, 16384u, 16384u})
        PutLe(rle, v, 4);
    PutLe(rle, 1, 2);
    PutLe(rle, 8, 2);
    for (uint32_t v : {1u, 2u, 0u, 0u, 2u, 0u}) // RLE8, 2 bytes, no density, 2 colours
        PutLe(rle, v, 4);
    PutLe(rle, 0, 4); // black
    PutLe(rle, 0xFFFFFF, 4);
    ByteArray rleDibits;
    for (int v : {0, 0, 47, 47, 0, 0, 0, 0, 16384, 16384, 80, 48, 128, 2, 0, 0x00CC0020, 48, 48})
        PutLe(rleDibits, static_cast<uint32_t>(v), 4);
    rleDibits.insert(rleDibits.end(), rle.begin(), rle.end());
    for (int v : {0, 1, 0, 0})
        rleDibits.push_back(static_cast<uint8_t>(v));
    EmfWriter bigRle(48, 48);
    bigRle.AddBytes(EmfRecord::StretchDIBits, rleDibits);
    Keep("emf", "rle8-bitmap-of-16384-by-16384-pixels-in-a-small-record.emf", bigRle.Bytes());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make-bad-files TESTS-DATA-FOLDER FUZZ-SEEDS-FOLDER\n";
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const fs::path data = argv[1];
    Bad = data / "bad";
    Seeds = argv[2];
    const char* const kinds[] = {"bmp", "jpeg", "gif", "ico", "wmf", "emf"};
    for (const char* kind : kinds)
        fs::remove_all(Seeds / kind);
    Bitmaps();
    Jpegs(data);
    Gifs(data);
    Icons(data);
    Metafiles();
    for (const char* kind : kinds) {
        int bad = 0, seeds = 0;
        for (const auto& entry : fs::directory_iterator(Bad / kind))
            bad += entry.is_regular_file();
        for (const auto& entry : fs::directory_iterator(Seeds / kind))
            seeds += entry.is_regular_file();
        std::cout << kind << ": " << bad << " made by hand, " << seeds << " damaged\n";
    }
    return 0;
}
