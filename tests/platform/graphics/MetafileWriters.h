/*
 * Builds WMF and EMF byte streams in memory for the metafile tests. Each writer gathers
 * little-endian records in FRecords as the Add calls arrive, and Bytes wraps them in a header and
 * an end record sized from what was gathered, so Bytes can be called at any point and more than
 * once. The record methods return the writer for chaining. None of them checks record numbers or
 * field counts, so tests can also build malformed files.
 */
#pragma once
// Tiny writers of WMF and EMF files for the tests: records go in field by field.

#include "Files.h"

#include <initializer_list>
#include <vector>

// Writes the `bytes` lowest bytes of value, least significant first, so 0x0102 with 2 gives 02 01
// and any higher bits are dropped.
inline void PutLe(ByteArray& out, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k)
        out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

/// A placeable WMF whose box is 0..width x 0..height logical units at `inch` units per inch.
class WmfWriter {
public:
    // inch defaults to 96, so box units are pixels unless a test asks for another scale.
    WmfWriter(int width, int height, int inch = 96) : FWidth(width), FHeight(height), FInch(inch) {}

    /// A record of 16-bit parameters, in the order the file stores them.
    WmfWriter& Add(uint16_t function, std::initializer_list<int> params) {
        // Each parameter keeps only its low 16 bits, so -20 is stored as 0xFFEC.
        std::vector<uint16_t> words;
        for (int p : params)
            words.push_back(static_cast<uint16_t>(p));
        return AddWords(function, words);
    }
    WmfWriter& AddWords(uint16_t function, const std::vector<uint16_t>& words) {
        // The size counts 16-bit words, including the 4-byte size and the 2-byte function, hence 3
        // plus the parameters.
        PutLe(FRecords, static_cast<uint32_t>(3 + words.size()), 4);
        PutLe(FRecords, function, 2);
        for (uint16_t w : words)
            PutLe(FRecords, w, 2);
        return *this;
    }
    /// A record whose parameters are raw bytes (padded to whole words).
    WmfWriter& AddBytes(uint16_t function, ByteArray bytes) {
        // bytes is a copy, so padding never touches the caller's buffer; an odd length gains one
        // zero byte.
        if (bytes.size() % 2)
            bytes.push_back(0);
        PutLe(FRecords, static_cast<uint32_t>(3 + bytes.size() / 2), 4);
        PutLe(FRecords, function, 2);
        FRecords.insert(FRecords.end(), bytes.begin(), bytes.end());
        return *this;
    }
    WmfWriter& Pen(int style, int width, uint32_t colour) {
        // Pen style, the width as the point (width, 0), then the colour's low and high words.
        return Add(0x02FA, {style, width, 0, static_cast<int>(colour & 0xFFFF),
                            static_cast<int>(colour >> 16)});
    }
    WmfWriter& Brush(int style, uint32_t colour, int hatch = 0) {
        // Brush style, the colour's two words, then the hatch.
        return Add(0x02FC, {style, static_cast<int>(colour & 0xFFFF),
                            static_cast<int>(colour >> 16), hatch});
    }
    // No handles are allocated here: the caller counts objects in creation order to know which
    // number to select.
    WmfWriter& Select(int handle) { return Add(0x012D, {handle}); }

    ByteArray Bytes(bool placeable = true) const {
        ByteArray out;
        // The 22-byte placeable header: key, handle, the box 0, 0, width, height, units per inch,
        // a reserved field and a zero checksum.
        if (placeable) {
            PutLe(out, 0x9AC6CDD7, 4);
            PutLe(out, 0, 2);
            PutLe(out, 0, 2);
            PutLe(out, 0, 2);
            PutLe(out, static_cast<uint32_t>(FWidth), 2);
            PutLe(out, static_cast<uint32_t>(FHeight), 2);
            PutLe(out, static_cast<uint32_t>(FInch), 2);
            PutLe(out, 0, 4);
            PutLe(out, 0, 2);
        }
        // Total length in words: 9 for the standard header, then the records, then 3 for the end
        // record.
        const size_t words = 9 + FRecords.size() / 2 + 3;
        PutLe(out, 1, 2);
        PutLe(out, 9, 2);
        PutLe(out, 0x300, 2);
        PutLe(out, static_cast<uint32_t>(words), 4);
        PutLe(out, 16, 2);
        PutLe(out, 64, 4);
        PutLe(out, 0, 2);
        out.insert(out.end(), FRecords.begin(), FRecords.end());
        // The end record: a size of 3 words and function 0.
        PutLe(out, 3, 4);
        PutLe(out, 0, 2);
        return out;
    }

private:
    int FWidth, FHeight, FInch;
    ByteArray FRecords;
};

/// An EMF of width x height pixels at 96 per inch, drawn in the reference device's pixels.
class EmfWriter {
public:
    EmfWriter(int width, int height) : FWidth(width), FHeight(height) {}

    EmfWriter& Add(uint32_t type, std::initializer_list<int64_t> fields) {
        ByteArray bytes;
        for (int64_t f : fields)
            PutLe(bytes, static_cast<uint32_t>(f), 4);
        return AddBytes(type, bytes);
    }
    EmfWriter& AddBytes(uint32_t type, ByteArray bytes) {
        while (bytes.size() % 4)
            bytes.push_back(0);
        PutLe(FRecords, type, 4);
        // EMF sizes count bytes, including the 8-byte type and size header; the padding above
        // keeps them a multiple of 4.
        PutLe(FRecords, static_cast<uint32_t>(8 + bytes.size()), 4);
        FRecords.insert(FRecords.end(), bytes.begin(), bytes.end());
        return *this;
    }

    ByteArray Bytes() const {
        ByteArray out;
        PutLe(out, 1, 4);
        // 88 is the header's own size, which is also the offset where records begin.
        PutLe(out, 88, 4);
        // Bounds are inclusive, hence width - 1.
        for (int v : {0, 0, FWidth - 1, FHeight - 1}) // bounds
            PutLe(out, static_cast<uint32_t>(v), 4);
        // 48 pixels at 96 per inch give 48 * 2540 / 96 = 1270 hundredths of a millimetre, half an
        // inch; integer division drops remainders, so 20 gives 529.
        for (int v : {0, 0, FWidth * 2540 / 96, FHeight * 2540 / 96}) // frame, 0.01 mm
            PutLe(out, static_cast<uint32_t>(v), 4);
        PutLe(out, 0x464D4520, 4);
        PutLe(out, 0x10000, 4);
        // The file's total size in bytes: header, records and the 20-byte end record.
        PutLe(out, static_cast<uint32_t>(88 + FRecords.size() + 20), 4);
        PutLe(out, 0, 4); // records
        PutLe(out, 16, 2);
        PutLe(out, 0, 2);
        PutLe(out, 0, 4);
        PutLe(out, 0, 4);
        PutLe(out, 0, 4);
        for (int v : {960, 960, 254, 254}) // a device of 96 pixels per inch
            PutLe(out, static_cast<uint32_t>(v), 4);
        out.insert(out.end(), FRecords.begin(), FRecords.end());
        // The end record: 20 bytes long, no palette entries, with its size repeated in the last
        // field.
        for (uint32_t v : {14u, 20u, 0u, 0u, 20u})
            PutLe(out, v, 4);
        return out;
    }

private:
    int FWidth, FHeight;
    ByteArray FRecords;
};
