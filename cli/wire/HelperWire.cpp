/*
 * Frames the exchange with the Qt helper: each frame is a tag byte and a little-endian 32-bit
 * length followed by that many bytes. A frame's data may itself be a list of fields, each preceded
 * by its length. A request is a job name followed by name and value pairs. A row header is five
 * fields: width, height, format number, a 0 or 1 order flag and an optional 256-entry palette. All
 * malformed or cut-short input on the reading side ends in DamagedAnswer, which throws EReadError
 * with DamagedAnswerMessage.
 */
#include "HelperWire.h"

#include "CliMessages.h"
#include "Exception.h"
#include "Files.h"
#include "SysUtils.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The tag byte plus four length bytes.
constexpr size_t FrameHead = 5;
constexpr size_t PaletteBytes = 256 * sizeof(TRGBQuad);

void WriteAll(int fd, const void* data, size_t size) {
    if (const int error = WriteAllTo(fd, data, size))
        throw EWriteError(SystemErrorText(error));
}

// False at the end of the stream before the first byte; fails when it ends after that.
bool ReadAll(int fd, char* data, size_t size) {
    size_t got = 0;
    while (got < size) {
        // Loops because a pipe may return fewer bytes than asked for.
        const ssize_t read = ::read(fd, data + got, size - got);
        // A read interrupted by a signal is retried rather than taken as a failure.
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            throw EReadError(SystemErrorText(errno));
        if (read == 0) {
            if (got == 0)
                return false;
            DamagedAnswer();
        }
        got += static_cast<size_t>(read);
    }
    return true;
}

// The lowest byte goes first, so 258 becomes the bytes 02 01 00 00.
void PutU32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>(value >> shift & 0xFF);
}

uint32_t GetU32(const char* in) {
    uint32_t value = 0;
    // Reads from in[3] down to in[0], the inverse of PutU32; bytes are taken as unsigned so that
    // one of 0x80 or more does not sign-extend into the value.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(in[i]);
    return value;
}

int Number(const std::string& field) {
    char* end = nullptr;
    // Cleared so that an ERANGE left over from an earlier call is not read as an overflow here.
    errno = 0;
    const long value = std::strtol(field.c_str(), &end, 10);
    // Refuses an empty field, trailing characters such as "12x", a negative value, or one above
    // INT32_MAX or beyond strtol's range.
    if (field.empty() || *end != '\0' || errno != 0 || value < 0 || value > INT32_MAX)
        DamagedAnswer();
    return static_cast<int>(value);
}

} // namespace

void DamagedAnswer() {
    throw EReadError(DamagedAnswerMessage);
}

std::string FrameBytes(FrameTag tag, const std::string& data) {
    std::string frame(1, static_cast<char>(tag));
    PutU32(frame, static_cast<uint32_t>(data.size()));
    return frame + data;
}

void WriteFrame(int fd, FrameTag tag, const std::string& data) {
    const std::string frame = FrameBytes(tag, data);
    WriteAll(fd, frame.data(), frame.size());
}

// Unlike the string overload, sends the head and the data in two writes, so the data is never
// copied into one string.
void WriteFrame(int fd, FrameTag tag, const uint8_t* data, size_t size) {
    std::string head(1, static_cast<char>(tag));
    PutU32(head, static_cast<uint32_t>(size));
    WriteAll(fd, head.data(), head.size());
    WriteAll(fd, data, size);
}

std::optional<Frame> ReadFrame(int fd, size_t most) {
    char head[FrameHead];
    if (!ReadAll(fd, head, sizeof head))
        return std::nullopt;
    const size_t size = GetU32(head + 1);
    // The claimed length is checked against `most` before the buffer is allocated, so a damaged
    // length cannot make it allocate up to 4 GiB.
    if (size > most)
        DamagedAnswer();
    Frame frame{static_cast<FrameTag>(head[0]), std::string(size, '\0')};
    // A zero-length frame reads nothing more; otherwise the stream ending inside the data is a
    // damaged answer.
    if (size > 0 && !ReadAll(fd, &frame.Data[0], size))
        DamagedAnswer();
    return frame;
}

std::string JoinFields(const std::vector<std::string>& fields) {
    std::string data;
    for (const std::string& field : fields) {
        // Fields {"ab", ""} become 02 00 00 00 'a' 'b' 00 00 00 00; an empty field still takes its
        // four length bytes.
        PutU32(data, static_cast<uint32_t>(field.size()));
        data += field;
    }
    return data;
}

std::vector<std::string> SplitFields(const std::string& data) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < data.size()) {
        // Fewer than four bytes left cannot hold a length; empty data gives an empty list.
        if (data.size() - at < 4)
            DamagedAnswer();
        const size_t size = GetU32(data.data() + at);
        at += 4;
        // Compared as the bytes remaining rather than as at + size, which could overflow.
        if (data.size() - at < size)
            DamagedAnswer();
        fields.push_back(data.substr(at, size));
        at += size;
    }
    return fields;
}

const std::string& JobRequest::Field(const std::string& name) const {
    for (const auto& [field, value] : Fields)
        if (field == name)
            return value;
    // Reached only when no field matched; DamagedAnswer does not return, so no value is needed.
    DamagedAnswer();
}

std::string RequestData(const JobRequest& request) {
    // The job comes first, then name, value, name, value, and so on, so a valid request always has
    // an odd number of fields.
    std::vector<std::string> fields{request.Job};
    for (const auto& [name, value] : request.Fields) {
        fields.push_back(name);
        fields.push_back(value);
    }
    return JoinFields(fields);
}

JobRequest ReadRequestData(const std::string& data) {
    const std::vector<std::string> fields = SplitFields(data);
    if (fields.empty() || fields.size() % 2 != 1)
        DamagedAnswer();
    JobRequest request{fields[0], {}};
    for (size_t at = 1; at + 1 < fields.size(); at += 2)
        request.Fields.emplace_back(fields[at], fields[at + 1]);
    return request;
}

std::string HeaderData(const RowHeader& header) {
    std::string palette;
    // An empty Palette gives an empty fifth field; a non-empty one is sent as PaletteBytes bytes.
    if (!header.Palette.empty())
        palette.assign(reinterpret_cast<const char*>(header.Palette.data()), PaletteBytes);
    return JoinFields({std::to_string(header.Width), std::to_string(header.Height),
                       std::to_string(static_cast<int>(header.Format)), header.BottomUp ? "1" : "0",
                       palette});
}

RowHeader ReadHeaderData(const std::string& data) {
    const std::vector<std::string> fields = SplitFields(data);
    if (fields.size() != 5)
        DamagedAnswer();
    RowHeader header;
    header.Width = Number(fields[0]);
    header.Height = Number(fields[1]);
    const int format = Number(fields[2]);
    // Values above Indexed8's are refused, and Number already refused negative ones.
    if (format > static_cast<int>(RowFormat::Indexed8))
        DamagedAnswer();
    header.Format = static_cast<RowFormat>(format);
    // Any value but "1" reads as top-down.
    header.BottomUp = fields[3] == "1";
    // The fifth field is read only for Indexed8; for other formats its contents are ignored.
    if (header.Format == RowFormat::Indexed8) {
        if (fields[4].size() != PaletteBytes)
            DamagedAnswer();
        header.Palette.resize(256);
        std::memcpy(header.Palette.data(), fields[4].data(), PaletteBytes);
    }
    return header;
}
