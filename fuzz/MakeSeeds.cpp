// Writes the seed corpora of the fuzz targets, one folder per target: small valid files of
// every kind and variant, a few broken ones, and the committed damaged files of fuzz/seeds/
// (truncations and bit flips that tools/make-bad-files keeps because the program refuses them).
//   make-fuzz-seeds OUT-FOLDER

#include "Bitmap.h"
#include "BmpCodec.h"
#include "MetafileWriters.h"

#include <filesystem>
#include <fstream>
#include <string>

using metafile::EmfRecord;
using metafile::WmfRecord;

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const ByteArray& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

ByteArray Prefixed(uint8_t extension, const ByteArray& bytes) {
    ByteArray out{extension};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

ByteArray Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return ByteArray(std::istreambuf_iterator<char>(in), {});
}

// A target's name and the first byte that picks its extension in the convert target.
using Kind = std::pair<const char*, uint8_t>;

// Copies the small files of a folder to the target's seeds and, prefixed, to the convert
// target's.
void CopyFiles(const fs::path& folder, const fs::path& out, const std::string& kind,
               uint8_t extension) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const ByteArray bytes = Read(entry.path());
        if (bytes.size() > 20000)
            continue;
        Write(out / kind / entry.path().filename(), bytes);
        Write(out / "convert" / (kind + "-" + entry.path().filename().string()),
              Prefixed(extension, bytes));
    }
}

std::vector<std::pair<std::string, ByteArray>> Bitmaps() {
    std::vector<std::pair<std::string, ByteArray>> files;
    for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf16bit, pf24bit, pf32bit}) {
        PixelStore store(13, 7, format);
        for (size_t i = 0; i < store.Bits.size(); ++i)
            store.Bits[i] = static_cast<uint8_t>(i * 37);
        for (size_t i = 0; i < store.Palette.size(); ++i)
            store.Palette[i] = TRGBQuad{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3),
                                        static_cast<uint8_t>(i * 7), 0};
        files.push_back(
            {"format-" + std::to_string(BitsPerPixel(format)) + ".bmp", WriteBmp(store)});
    }
    // RLE8: a run, an absolute run, a delta, end of line, end of bitmap.
    ByteArray rle = WriteBmp(PixelStore(8, 4, pf8bit));
    rle.resize(14 + 40 + 256 * 4);
    rle[30] = 1;
    for (uint8_t b : {3, 1, 0, 3, 2, 3, 4, 0, 0, 2, 1, 1, 2, 5, 0, 0, 0, 1})
        rle.push_back(b);
    files.push_back({"rle8.bmp", rle});
    // RLE4, 15 x 30 (two lines of cells and two rows): runs of one and of two alternating
    // pixels, an absolute run, an early end of line, a jump over a line of cells, an early end.
    ByteArray rle4 = WriteBmp(PixelStore(15, 30, pf4bit));
    rle4.resize(14 + 40 + 16 * 4);
    rle4[30] = 2;
    for (uint8_t b : {15, 0x12, 0, 0, 4,  0x33, 0,    5, 0x45, 0x67, 0x80, 0, 0,
                      0,  0,    2, 3, 16, 6,    0x9A, 0, 0,    9,    0xBB, 0, 1})
        rle4.push_back(b);
    files.push_back({"rle4.bmp", rle4});
    return files;
}

std::vector<std::pair<std::string, ByteArray>> Metafiles() {
    WmfWriter wmf(60, 40);
    wmf.Pen(0, 1, 0).Brush(0, 0xFF).Brush(2, 0xFF0000, 3).Select(0).Select(1);
    wmf.Add(WmfRecord::Rectangle, {20, 20, 2, 2}).Add(WmfRecord::Ellipse, {30, 50, 10, 30});
    wmf.Add(WmfRecord::Pie, {10, 50, 20, 60, 40, 60, 0, 40}).Select(2);
    wmf.Add(WmfRecord::Polygon, {3, 1, 1, 30, 5, 10, 35})
        .Add(WmfRecord::SaveDC, {})
        .Add(WmfRecord::IntersectClipRect, {30, 30, 0, 0});
    wmf.Add(WmfRecord::PolyPolygon, {2, 3, 3, 0, 0, 9, 0, 0, 9, 20, 20, 29, 20, 20, 29})
        .Add(WmfRecord::RestoreDC, {0xFFFF});
    wmf.AddBytes(WmfRecord::TextOut, {2, 0, 'H', 'i', 5, 0, 5, 0});
    EmfWriter emf(48, 48);
    emf.Add(EmfRecord::CreatePen, {1, 0, 1, 0, 0})
        .Add(EmfRecord::CreateBrushIndirect, {2, 2, 0xFF00, 4})
        .Add(EmfRecord::SelectObject, {1})
        .Add(EmfRecord::SelectObject, {2});
    emf.Add(EmfRecord::Rectangle, {2, 2, 20, 20})
        .Add(EmfRecord::Ellipse, {20, 20, 40, 40})
        .Add(EmfRecord::BeginPath, {})
        .Add(EmfRecord::MoveToEx, {1, 1});
    emf.Add(EmfRecord::LineTo, {30, 1})
        .Add(EmfRecord::LineTo, {1, 30})
        .Add(EmfRecord::CloseFigure, {})
        .Add(EmfRecord::EndPath, {})
        .Add(EmfRecord::FillPath, {0, 0, 48, 48});
    emf.Add(EmfRecord::SetMapMode, {8})
        .Add(EmfRecord::SetWindowExtEx, {100, 100})
        .Add(EmfRecord::SetViewportExtEx, {48, 48})
        .Add(EmfRecord::RoundRect, {10, 10, 90, 90, 20, 20});
    return {{"drawing.wmf", wmf.Bytes()}, {"drawing.emf", emf.Bytes()}};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const fs::path out = argv[1];
    const fs::path data = TESSARO_TEST_DATA;
    for (const auto& [name, bytes] : Bitmaps()) {
        Write(out / "bmp" / name, bytes);
        Write(out / "convert" / name, Prefixed(0, bytes));
    }
    for (const auto& [kind, extension] :
         {Kind{"bmp", 0}, Kind{"jpeg", 1}, Kind{"gif", 2}, Kind{"ico", 3}})
        CopyFiles(data / kind, out, kind, extension);
    for (const auto& [kind, extension] : {Kind{"bmp", 0}, Kind{"jpeg", 1}, Kind{"gif", 2},
                                          Kind{"ico", 3}, Kind{"wmf", 4}, Kind{"emf", 5}})
        CopyFiles(fs::path(TESSARO_FUZZ_SEEDS) / kind, out, kind, extension);
    for (const auto& [name, bytes] : Metafiles()) {
        const bool enhanced = name.find(".emf") != std::string::npos;
        Write(out / (enhanced ? "emf" : "wmf") / name, bytes);
        Write(out / "convert" / name, Prefixed(enhanced ? 5 : 4, bytes));
    }
    std::string list;
    for (int count = 0; count <= 5100; count += 97)
        list += std::string(1, static_cast<char>(' ' + count % 90)) + "-" + std::to_string(count) +
                "\r\n";
    Write(out / "select" / "ascending.txt", ByteArray(list.begin(), list.end()));
    const std::string odd = " -0\r\n\r\nab\r\nx-10201\r\n.-3x1\r\n";
    Write(out / "select" / "odd-lines.txt", ByteArray(odd.begin(), odd.end()));
    return 0;
}
