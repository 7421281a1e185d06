#pragma once
// Reading the little-endian fields of one metafile record. A read past the record's end throws
// RecordTooShort, which the players catch to skip a malformed record. The headers are read at
// offsets of the whole file, which the caller has checked.

#include "Files.h"
#include "LittleEndian.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace metafile {

struct RecordTooShort : std::exception {};

/// A player handed a record to the handler of another family: a fault of the player, never of
/// the file, so it fails loudly instead of leaving the record undrawn.
[[noreturn]] inline void MisroutedRecord(const char* family, uint32_t number) {
    throw std::logic_error(std::string("record ") + std::to_string(number) + " is no " + family +
                           " record");
}

inline uint16_t U16(const ByteArray& data, size_t at) {
    return ReadU16(data.data() + at);
}
inline uint32_t U32(const ByteArray& data, size_t at) {
    return ReadU32(data.data() + at);
}
inline int32_t I32(const ByteArray& data, size_t at) {
    return ReadI32(data.data() + at);
}

class RecordReader {
public:
    RecordReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

    size_t Size() const { return FSize; }
    size_t Position() const { return FPosition; }
    void Seek(size_t position) {
        if (position > FSize)
            throw RecordTooShort();
        FPosition = position;
    }
    const uint8_t* Bytes(size_t count) {
        if (count > FSize - FPosition)
            throw RecordTooShort();
        const uint8_t* p = FData + FPosition;
        FPosition += count;
        return p;
    }
    uint8_t U8() { return *Bytes(1); }
    uint16_t U16() { return ReadU16(Bytes(2)); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() { return ReadU32(Bytes(4)); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPosition = 0;
};

} // namespace metafile
