#pragma once
// PNG files of text art, written by libpng row by row with settings chosen for speed: a large
// picture is mostly flat paper and a few repeated glyphs, which the fastest zlib level already
// packs well, so the rows are neither filtered nor held whole.

#include <cstdint>
#include <memory>
#include <string>

class PngEncoder {
public:
    /// A picture of 8-bit grey or of red, green, blue rows, no filter, zlib level 1. Fails
    /// as WriteRow does.
    PngEncoder(int width, int height, bool grey);
    ~PngEncoder();
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    /// The next row, top first: width bytes, or 3 * width for colour. Fails with "Cannot make
    /// the PNG picture: ..." when libpng reports an error.
    void WriteRow(const uint8_t* row);
    /// The file, once every row has been written.
    std::string Finish();

    struct State; // libpng's structures and the bytes so far, at one address for its callbacks

private:
    std::unique_ptr<State> FState;
};
