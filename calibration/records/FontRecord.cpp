#include "FontRecord.h"

#include "FileDescriptor.h"
#include "FileSaving.h"
#include "Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Changes whenever the way ramps are measured, chosen or drawn changes, or the layout below,
// so that old records stop matching.
constexpr const char* Magic = "tessaro font record 3\n";
// Far more than a record holds: the header, 256 ramp bytes and 256 glyphs of 98 bytes.
constexpr size_t LargestRecord = 64 * 1024;

// The glyphs a record keeps: the characters its ramp uses and those its request names.
std::array<bool, RampSize> Used(const FontRecord& record) {
    std::array<bool, RampSize> used{};
    for (const uint8_t c : record.Ramp)
        used[c] = true;
    for (const char c : record.Request.Characters)
        used[static_cast<uint8_t>(c)] = true;
    return used;
}

// A request's file name: a 64-bit FNV-1a digest of what it asks. Two requests that share a
// digest only take turns at the file, since a record names its request in full.
std::string FileName(const std::string& folder, const FontRequest& request) {
    uint64_t digest = 14695981039346656037ULL;
    const std::string asked = request.Family + '\0' + std::to_string(request.PixelSize) + '\0' +
                              request.Characters + '\0' + request.Extra;
    for (const char c : asked)
        digest = (digest ^ static_cast<uint8_t>(c)) * 1099511628211ULL;
    static const char hex[] = "0123456789abcdef";
    std::string name;
    for (int shift = 60; shift >= 0; shift -= 4)
        name += hex[digest >> shift & 0xF];
    return folder + "/" + name + ".font";
}

void PutField(std::string& out, const std::string& field) {
    out += std::to_string(field.size()) + ':' + field + '\n';
}

// Reads the bytes of a record front to back; any shortfall or stray byte fails it.
class Reader {
public:
    explicit Reader(const std::string& bytes) : FBytes(bytes) {}

    bool Literal(const std::string& text) {
        if (FBytes.compare(FAt, text.size(), text) != 0)
            return false;
        FAt += text.size();
        return true;
    }
    bool Field(std::string& field) {
        size_t length = 0;
        bool digits = false;
        while (FAt < FBytes.size() && FBytes[FAt] >= '0' && FBytes[FAt] <= '9' && length < 100000) {
            length = length * 10 + static_cast<size_t>(FBytes[FAt++] - '0');
            digits = true;
        }
        if (!digits || !Literal(":") || FBytes.size() - FAt < length + 1)
            return false;
        field = FBytes.substr(FAt, length);
        FAt += length;
        return Literal("\n");
    }
    bool Number(long long& number) {
        std::string field;
        if (!Field(field) || field.empty() || field.size() > 20)
            return false;
        char* end = nullptr;
        errno = 0;
        number = std::strtoll(field.c_str(), &end, 10);
        return errno == 0 && *end == '\0';
    }
    template <size_t N> bool Bytes(std::array<uint8_t, N>& bytes) {
        if (FBytes.size() - FAt < N)
            return false;
        std::copy(FBytes.begin() + static_cast<std::ptrdiff_t>(FAt),
                  FBytes.begin() + static_cast<std::ptrdiff_t>(FAt + N), bytes.begin());
        FAt += N;
        return true;
    }
    bool AtEnd() const { return FAt == FBytes.size(); }

private:
    const std::string& FBytes;
    size_t FAt = 0;
};

bool Parse(const std::string& bytes, FontRecord& record) {
    Reader in(bytes);
    long long pixelSize = 0;
    if (!in.Literal(Magic) || !in.Field(record.Request.Family) || !in.Number(pixelSize) ||
        !in.Field(record.Request.Characters) || !in.Field(record.Request.Extra) ||
        !in.Field(record.Toolkit) || !in.Field(record.FontFile) || !in.Number(record.FileSize) ||
        !in.Number(record.FileChanged) || !in.Field(record.DrawnFamily) || !in.Bytes(record.Ramp))
        return false;
    record.Request.PixelSize = static_cast<int>(pixelSize);
    const std::array<bool, RampSize> used = Used(record);
    for (size_t c = 0; c < RampSize; ++c)
        if (used[c] && !in.Bytes(record.Ink[c]))
            return false;
    return in.AtEnd();
}

// A file's size and time of change in nanoseconds; both -1 and false when it cannot be read.
bool StampFile(const std::string& file, long long& size, long long& changed) {
    struct stat info {};
    size = changed = -1;
    if (::stat(file.c_str(), &info) != 0)
        return false;
    size = static_cast<long long>(info.st_size);
    changed = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

bool SameRequest(const FontRequest& a, const FontRequest& b) {
    return a.Family == b.Family && a.PixelSize == b.PixelSize && a.Characters == b.Characters &&
           a.Extra == b.Extra;
}

// Makes the folder and any missing parents; false when one cannot be made.
bool MakeFolders(const std::string& folder) {
    for (size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

std::string FontCacheFolder() {
    // A relative XDG_CACHE_HOME is to be ignored, as a setting that means nothing.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/')
        return std::string(cache) + "/tessaro/fonts";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.cache/tessaro/fonts";
}

std::optional<FontRecord> ReadFontRecord(const std::string& folder, const FontRequest& request) {
    // Only a regular file: opening a FIFO put in its place would wait for a writer.
    const FileDescriptor file(
        ::open(FileName(folder, request).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::string bytes(LargestRecord + 1, '\0');
    size_t got = 0;
    if (ReadAt(file.Get(), 0, reinterpret_cast<uint8_t*>(&bytes[0]), bytes.size(), got) != 0)
        return std::nullopt;
    bytes.resize(got);
    std::optional<FontRecord> record = ParseFontRecord(bytes);
    if (!record || !SameRequest(record->Request, request))
        return std::nullopt;
    return record;
}

std::string FontRecordBytes(const FontRecord& record) {
    std::string bytes = Magic;
    PutField(bytes, record.Request.Family);
    PutField(bytes, std::to_string(record.Request.PixelSize));
    PutField(bytes, record.Request.Characters);
    PutField(bytes, record.Request.Extra);
    PutField(bytes, record.Toolkit);
    PutField(bytes, record.FontFile);
    PutField(bytes, std::to_string(record.FileSize));
    PutField(bytes, std::to_string(record.FileChanged));
    PutField(bytes, record.DrawnFamily);
    bytes.append(record.Ramp.begin(), record.Ramp.end());
    const std::array<bool, RampSize> used = Used(record);
    for (size_t c = 0; c < RampSize; ++c)
        if (used[c])
            bytes.append(record.Ink[c].begin(), record.Ink[c].end());
    return bytes;
}

std::optional<FontRecord> ParseFontRecord(const std::string& bytes) {
    FontRecord record;
    if (bytes.size() > LargestRecord || !Parse(bytes, record))
        return std::nullopt;
    return record;
}

void WriteFontRecord(const std::string& folder, const FontRecord& record) {
    const std::string bytes = FontRecordBytes(record);
    if (!MakeFolders(folder))
        return;
    // Only a new file or a regular one is replaced: anything else in its place (a FIFO, whose
    // opening would wait for a reader, a device, a link) is not the cache's to write.
    const std::string path = FileName(folder, record.Request);
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return;
    try {
        WriteFileSafely(path, bytes.data(), bytes.size());
    } catch (const std::exception&) {
        // A cache that cannot be written costs only a measurement next time.
    }
}

void NoteFontFile(FontRecord& record, const std::string& file) {
    record.FontFile = file;
    StampFile(file, record.FileSize, record.FileChanged);
}

bool SameFontFile(const FontRecord& record, const std::string& file) {
    long long size = -1, changed = -1;
    return StampFile(file, size, changed) && record.FontFile == file && record.FileSize == size &&
           record.FileChanged == changed;
}

bool RecordHolds(const FontRecord& record, const std::string& toolkit,
                 const std::string& drawnFamily, const std::string& fontFile) {
    return record.Toolkit == toolkit && record.DrawnFamily == drawnFamily &&
           SameFontFile(record, fontFile);
}
