/*
 * Helpers for the tests that build, write and read back pictures, files and command output.
 * Bitmaps are filled as 24-bit and converted afterwards, and pixels are read back through a full
 * image conversion, so any format can be checked. All temporary folders are numbered children of
 * one root made at the first TempFolder call and deleted when the program exits. Shell commands
 * run through popen and report their output and exit status, and ShellQuote keeps paths intact
 * inside them.
 */
#include "TestPictures.h"

#include "Exception.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <vector>

TBitmap UniformBitmap(int width, int height, uint8_t red, uint8_t green, uint8_t blue,
                      TPixelFormat format) {
    // The pixels are written while the bitmap is 24-bit, where SetPixel's three-byte layout holds,
    // and only then is the bitmap converted to the wanted format.
    TBitmap bitmap(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            SetPixel(bitmap, x, y, red, green, blue);
    if (format != pf24bit)
        bitmap.SetPixelFormat(format);
    return bitmap;
}

void SetPixel(TBitmap& bitmap, int x, int y, uint8_t red, uint8_t green, uint8_t blue) {
    // Only 32-bit uses four bytes a pixel; every other format is addressed as three bytes, so the
    // caller must pass a 24- or 32-bit bitmap. The bytes go blue, green, red: red 0x12, green
    // 0x34, blue 0x56 store 56 34 12.
    const int bytes = bitmap.PixelFormat() == pf32bit ? 4 : 3;
    uint8_t* p = bitmap.ScanLine(y) + bytes * x;
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}

uint32_t PixelRgb(const TBitmap& bitmap, int x, int y) {
    const QImage image = bitmap.ToImage();
    // The whole bitmap is converted for each pixel read. The mask drops the alpha byte of the
    // QRgb, so 0xFF123456 gives 0x123456.
    return image.pixel(x, y) & 0xFFFFFF;
}

namespace {

struct TempRoot {
    std::filesystem::path Path;
    TempRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-test-XXXXXX");
        // mkdtemp replaces the XXXXXX in the string's own buffer, so afterwards pattern holds the
        // created folder's path.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder");
        Path = pattern;
    }
    ~TempRoot() {
        std::error_code ignored;
        // Permissions are restored first so that folders a test made unreadable or read-only can
        // still be walked and removed. Errors are ignored because a destructor must not throw.
        std::filesystem::permissions(Path, std::filesystem::perms::all, ignored);
        for (auto& entry : std::filesystem::recursive_directory_iterator(Path, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(Path, ignored);
    }
};

} // namespace

std::string TempFolder() {
    // As a function-local static, the root is created at the first call and destroyed at program
    // exit, which removes every folder handed out. Successive calls give the subfolders 1, 2, 3
    // and so on.
    static TempRoot root;
    static int counter = 0;
    const auto folder = root.Path / std::to_string(++counter);
    std::filesystem::create_directories(folder);
    return folder.string();
}

void WriteBytes(const std::string& path, const ByteArray& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string ErrorOf(const std::function<void()>& action) {
    // Only the program's Exception is caught; any other exception passes through to the test.
    try {
        action();
    } catch (const Exception& error) {
        return error.Message();
    }
    return "(no error)";
}

std::string RunCommand(const std::string& command, int& exitCode) {
    // The command reads an empty stdin unless it pipes its own: tests have no terminal, and
    // tessaro-cli reads a picture from a piped stdin.
    FILE* pipe = popen(("(" + command + ") </dev/null").c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run " + command);
    std::string output;
    std::array<char, 65536> buffer;
    size_t got;
    // The whole output is read before pclose, which waits for the command to end.
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), got);
    const int status = pclose(pipe);
    // A command that ends by a signal reports -1.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    // Each single quote closes the quoting, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ColourText(const std::vector<uint32_t>& colours) {
    std::string text;
    char hex[8];
    for (uint32_t colour : colours) {
        // " %06x" takes seven characters plus the terminator, exactly the eight bytes of hex:
        // 0xFF8000 gives " ff8000".
        std::snprintf(hex, sizeof hex, " %06x", colour);
        text += hex;
    }
    return text;
}

bool CommandAvailable(const std::string& name) {
    int code = 0;
    // command -v exits with 0 only when the name is found.
    RunCommand("command -v " + name + " >/dev/null 2>&1", code);
    return code == 0;
}

TBitmap ReadNetpbm(const std::string& path) {
    const std::string data = ReadText(path);
    std::istringstream in(data);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Skips the single whitespace byte after the maximum value, where the binary pixel data
    // begins.
    in.get();
    if ((magic != "P6" && magic != "P5") || maxValue != 255)
        throw std::runtime_error("not an 8-bit PPM or PGM: " + path);
    const int channels = magic == "P6" ? 3 : 1;
    std::vector<char> pixels(static_cast<size_t>(width) * height * channels);
    in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    TBitmap bitmap(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(pixels.data()) +
                            (static_cast<size_t>(y) * width + x) * channels;
            if (channels == 3)
                SetPixel(bitmap, x, y, p[0], p[1], p[2]);
            else
                SetPixel(bitmap, x, y, p[0], p[0], p[0]);
        }
    return bitmap;
}

std::string TestData(const std::string& name) {
    return std::string(TESSARO_TEST_DATA) + "/" + name;
}

std::string FuzzSeed(const std::string& name) {
    return std::string(TESSARO_FUZZ_SEEDS) + "/" + name;
}

std::vector<std::string> FilesUnder(std::initializer_list<std::string> folders) {
    std::vector<std::string> files;
    for (const std::string& folder : folders)
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
    // Sorted because directory iteration order is unspecified, and the tests need the same order
    // on every run.
    std::sort(files.begin(), files.end());
    return files;
}
