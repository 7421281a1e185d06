// The run-length row decoder of BMP files on its own. The first three bytes choose the picture:
// its width (1 to 256), height (1 to 256) and depth (4 or 8 bits); the rest is the run-length
// data. It is decoded from memory, as a file loaded whole is, and from an open file a block at a
// time, as a conversion reads a file's rows: both must give the same rows, or fail at the same
// row with the same message.

#include "BmpRle.h"
#include "Exception.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Every row decoded, then "error: " and the message if the data was refused.
std::string Decode(int width, int height, int bits, RleInput& input) {
    RleRows rows(width, height, bits, input);
    std::vector<uint8_t> row(rows.RowBytes());
    std::string out;
    try {
        for (int y = 0; y < height; ++y) {
            rows.NextRow(row.data());
            out.append(row.begin(), row.end());
        }
    } catch (const Exception& error) {
        out += "error: " + error.Message();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const int width = data[0] + 1;
    const int height = data[1] + 1;
    const int bits = data[2] & 1 ? 4 : 8;
    const uint8_t* runs = data + 3;
    const size_t count = size - 3;

    RleInput memory(runs, count);
    const std::string whole = Decode(width, height, bits, memory);

    // The file holds the data behind a few bytes of header, as a bitmap's pixels are.
    static const int file = [] {
        const int fd = memfd_create("rle", MFD_CLOEXEC);
        if (fd < 0)
            std::abort();
        return fd;
    }();
    constexpr uint64_t Offset = 7;
    if (ftruncate(file, 0) != 0 || pwrite(file, "headers", Offset, 0) != Offset ||
        pwrite(file, runs, count, Offset) != static_cast<ssize_t>(count))
        std::abort();
    RleInput blocks(file, Offset, Offset + count);
    const std::string read = Decode(width, height, bits, blocks);
    if (read != whole) {
        std::fprintf(stderr, "the rows read from the file differ from those decoded in memory\n");
        std::abort();
    }
    return 0;
}
