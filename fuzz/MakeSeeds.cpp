// Writes the seed corpora of the fuzz targets, one folder per target: small valid files of
// every kind and variant, a few broken ones, and the committed damaged files of fuzz/seeds/
// (truncations and bit flips that tools/make-bad-files keeps because the program refuses them);
// the run-length data of the BMP seeds, font records and command lines.
//   make-fuzz-seeds OUT-FOLDER

#include "Bitmap.h"
#include "BmpCodec.h"
#include "FontRecord.h"
#include "LittleEndian.h"
#include "MetafileWriters.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdlib>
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

// The run-length target's input for a run-length BMP: the picture's width and height less one
// (at most 255) and its depth (odd for 4 bits), then the file's pixel data.
void WriteRleSeed(const fs::path& path, const ByteArray& bmp) {
    if (bmp.size() < 54 || ReadU32(bmp.data() + 30) < 1 || ReadU32(bmp.data() + 30) > 2)
        return;
    const auto side = [&](size_t at) {
        const int32_t value = ReadI32(bmp.data() + at);
        return static_cast<uint8_t>(std::clamp(value < 0 ? -value : value, 1, 256) - 1);
    };
    const size_t pixels = std::min<size_t>(ReadU32(bmp.data() + 10), bmp.size());
    ByteArray seed{side(18), side(22), static_cast<uint8_t>(ReadU32(bmp.data() + 30) == 2)};
    seed.insert(seed.end(), bmp.begin() + static_cast<std::ptrdiff_t>(pixels), bmp.end());
    Write(path, seed);
}

// Pictures of the kinds Qt reads, as Qt writes them: colour with transparency, and grey.
void WriteQtSeeds(const fs::path& out) {
    QImage colour(12, 5, QImage::Format_ARGB32);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            colour.setPixel(x, y, qRgba(x * 20, y * 50, 255 - x * 20, x == y ? 0 : 200));
    QImage grey = colour.convertToFormat(QImage::Format_Grayscale8);
    for (const char* format : {"png", "tiff", "webp"}) {
        int n = 0;
        for (const QImage* image : {&colour, &grey}) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (!image->save(&buffer, format))
                continue;
            Write(out / format / ("qt-" + std::to_string(n++) + "." + format),
                  ByteArray(bytes.begin(), bytes.end()));
        }
    }
}

// Records as a run keeps them: for the built-in ramp, and for a request naming characters.
void WriteFontSeeds(const fs::path& out) {
    FontRecord record;
    record.Request = {"DejaVu Sans Mono", 11, ""};
    record.Toolkit = "6.4.2";
    record.FontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    record.FileSize = 340712;
    record.FileChanged = 1700000000123456789LL;
    record.DrawnFamily = "DejaVu Sans Mono";
    std::copy(CharRamp, CharRamp + RampSize, record.Ramp.begin());
    for (size_t c = 0; c < RampSize; ++c)
        for (size_t i = 0; i < record.Ink[c].size(); ++i)
            record.Ink[c][i] = static_cast<uint8_t>((c * 7 + i * 13) % 256);
    const std::string ramp = FontRecordBytes(record);
    Write(out / "font" / "built-in-ramp", ByteArray(ramp.begin(), ramp.end()));
    record.Request.Characters = " .:-=+*#%@";
    const std::string named = FontRecordBytes(record);
    Write(out / "font" / "named-characters", ByteArray(named.begin(), named.end()));
}

// Command lines: the first byte picks the command (0 the tool, 1 convert, 2 calibrate), zero
// bytes part the arguments (written here as "|").
void WriteOptionSeeds(const fs::path& out) {
    const char* const lines[] = {
        "0--help|-V",
        "1-o|out.txt|--columns=80|--colour=always|photo.jpg|-",
        "1-d|art|--html|--match|shape|--chars| .:#|a.png|b.gif",
        "1--size=40x20|--stretch|--invert|--ramp=ascii|-j|4|--|-x",
        "1--png|art.png|--font|Courier New|--pixel-size|12|-e|cp1252|--orientation|stored",
        "2--measure|--font=DejaVu Sans|list.txt",
    };
    int n = 0;
    for (const std::string line : lines) {
        ByteArray bytes{static_cast<uint8_t>(line[0] - '0')};
        for (const char c : line.substr(1))
            bytes.push_back(c == '|' ? 0 : static_cast<uint8_t>(c));
        Write(out / "options" / ("line-" + std::to_string(n++)), bytes);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const fs::path out = argv[1];
    const fs::path data = TESSARO_TEST_DATA;
    for (const auto& [name, bytes] : Bitmaps()) {
        Write(out / "bmp" / name, bytes);
        Write(out / "convert" / name, Prefixed(0, bytes));
        WriteRleSeed(out / "rle" / name, bytes);
    }
    for (const auto& entry : fs::directory_iterator(data / "bmp"))
        WriteRleSeed(out / "rle" / entry.path().filename(), Read(entry.path()));
    for (const auto& entry : fs::directory_iterator(data / "bad" / "bmp"))
        WriteRleSeed(out / "rle" / entry.path().filename(), Read(entry.path()));
    WriteQtSeeds(out);
    for (const char* name : {"one-row.png", "one-row.tif"})
        Write(out / (std::string(name).back() == 'g' ? "png" : "tiff") / name,
              Read(data / "one-row" / name));
    for (const auto& entry : fs::directory_iterator(data / "tiff"))
        Write(out / "tiff" / entry.path().filename(), Read(entry.path()));
    WriteFontSeeds(out);
    WriteOptionSeeds(out);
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
