/*
 * Both writers only append records to FRecords as they are added, and frame them in Bytes. The
 * header's sizes are therefore taken from the records held at that call. Every adder returns the
 * writer, so calls chain. WMF records give their length in 16-bit words; EMF records give it in
 * bytes, padded to a multiple of 4.
 */
#include "MetafileWriters.h"

using metafile::EmfRecord;
using metafile::WmfRecord;

// PutLe(out, 0x0102, 2) appends 0x02 then 0x01.
void PutLe(ByteArray& out, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k)
        out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

// Each parameter keeps only its low 16 bits, so -1 is stored as 0xFFFF.
WmfWriter& WmfWriter::Add(WmfRecord function, std::initializer_list<int> params) {
    std::vector<uint16_t> words;
    for (int p : params)
        words.push_back(static_cast<uint16_t>(p));
    return AddWords(function, words);
}

WmfWriter& WmfWriter::AddWords(WmfRecord function, const std::vector<uint16_t>& words) {
    // The length counts the 3 words of the length and function fields plus the parameters. A
    // SelectObject with one handle is 4 words.
    PutLe(FRecords, static_cast<uint32_t>(3 + words.size()), 4);
    PutLe(FRecords, static_cast<uint16_t>(function), 2);
    for (uint16_t w : words)
        PutLe(FRecords, w, 2);
    return *this;
}

WmfWriter& WmfWriter::AddBytes(WmfRecord function, ByteArray bytes) {
    // An odd byte count is padded with a zero, so the word count in the length is exact.
    if (bytes.size() % 2)
        bytes.push_back(0);
    PutLe(FRecords, static_cast<uint32_t>(3 + bytes.size() / 2), 4);
    PutLe(FRecords, static_cast<uint16_t>(function), 2);
    FRecords.insert(FRecords.end(), bytes.begin(), bytes.end());
    return *this;
}

// The colour goes in as two 16-bit words, low first: 0x202020 becomes 0x2020 and 0x0020.
WmfWriter& WmfWriter::Pen(int style, int width, uint32_t colour) {
    return Add(WmfRecord::CreatePenIndirect, {style, width, 0, static_cast<int>(colour & 0xFFFF),
                                              static_cast<int>(colour >> 16)});
}

WmfWriter& WmfWriter::Brush(int style, uint32_t colour, int hatch) {
    return Add(WmfRecord::CreateBrushIndirect,
               {style, static_cast<int>(colour & 0xFFFF), static_cast<int>(colour >> 16), hatch});
}

WmfWriter& WmfWriter::Select(int handle) {
    return Add(WmfRecord::SelectObject, {handle});
}

ByteArray WmfWriter::Bytes(bool placeable) const {
    ByteArray out;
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
    // The total counts the 9-word header, the records, and the 3-word end record written last.
    // With 8 bytes of records it is 9 + 4 + 3 = 16.
    const size_t words = 9 + FRecords.size() / 2 + 3;
    PutLe(out, 1, 2);
    PutLe(out, 9, 2);
    PutLe(out, 0x300, 2);
    PutLe(out, static_cast<uint32_t>(words), 4);
    PutLe(out, 16, 2);
    PutLe(out, 64, 4);
    PutLe(out, 0, 2);
    out.insert(out.end(), FRecords.begin(), FRecords.end());
    PutLe(out, 3, 4);
    PutLe(out, static_cast<uint16_t>(WmfRecord::Eof), 2);
    return out;
}

// Each field keeps its low 32 bits, so negative values are written in two's complement.
EmfWriter& EmfWriter::Add(EmfRecord type, std::initializer_list<int64_t> fields) {
    ByteArray bytes;
    for (int64_t f : fields)
        PutLe(bytes, static_cast<uint32_t>(f), 4);
    return AddBytes(type, bytes);
}

EmfWriter& EmfWriter::Device(int pixelsX, int pixelsY, int mmX, int mmY) {
    FDevice[0] = pixelsX;
    FDevice[1] = pixelsY;
    FDevice[2] = mmX;
    FDevice[3] = mmY;
    return *this;
}

EmfWriter& EmfWriter::AddBytes(EmfRecord type, ByteArray bytes) {
    while (bytes.size() % 4)
        bytes.push_back(0);
    PutLe(FRecords, static_cast<uint32_t>(type), 4);
    // The length includes the 8 bytes of the type and length fields, so a one-field SelectObject
    // is 12.
    PutLe(FRecords, static_cast<uint32_t>(8 + bytes.size()), 4);
    FRecords.insert(FRecords.end(), bytes.begin(), bytes.end());
    return *this;
}

ByteArray EmfWriter::Bytes() const {
    ByteArray out;
    PutLe(out, static_cast<uint32_t>(EmfRecord::Header), 4);
    PutLe(out, 88, 4);
    // The bounds are inclusive, hence width - 1. The frame is converted from 96-per-inch pixels to
    // 0.01 mm: 16383 gives 433466.
    for (int v : {0, 0, FWidth - 1, FHeight - 1}) // bounds
        PutLe(out, static_cast<uint32_t>(v), 4);
    for (int v : {0, 0, FWidth * 2540 / 96, FHeight * 2540 / 96}) // frame, 0.01 mm
        PutLe(out, static_cast<uint32_t>(v), 4);
    PutLe(out, 0x464D4520, 4);
    PutLe(out, 0x10000, 4);
    // The total size is the 88-byte header, the records, and the 20-byte end record written after
    // them.
    PutLe(out, static_cast<uint32_t>(88 + FRecords.size() + 20), 4);
    PutLe(out, 0, 4); // records
    PutLe(out, 16, 2);
    PutLe(out, 0, 2);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int v : FDevice)
        PutLe(out, static_cast<uint32_t>(v), 4);
    out.insert(out.end(), FRecords.begin(), FRecords.end());
    // The end record's last field repeats its 20-byte size.
    PutLe(out, static_cast<uint32_t>(EmfRecord::Eof), 4);
    for (uint32_t v : {20u, 0u, 0u, 20u})
        PutLe(out, v, 4);
    return out;
}
