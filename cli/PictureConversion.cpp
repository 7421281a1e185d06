/*
 * Picks a decoder for a picture from its content. JPEG streams through StreamJpegBytes or
 * StreamJpegFile, and a bitmap goes to the row reader ConvertBmpRows. Anything else, or a bitmap
 * for which the row reader returns nothing, is decoded whole by DecodeWithQt and run through
 * RunConversion. ConvertNamedPicture reads a regular JPEG or bitmap file by offset through its
 * descriptor, and otherwise falls back to reading its bytes. Standard input and the built-in
 * picture always go through the bytes path.
 */
#include "PictureConversion.h"

#include "BuiltinPicture.h"
#include "Exception.h"
#include "FileDescriptor.h"
#include "PictureInput.h"
#include "PictureKind.h"
#include "QtHelper.h"
#include "StreamedConversion.h"
#include "SysUtils.h"

#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// Enough of the start to tell every kind by its signature.
constexpr size_t SignatureBytes = 64;

SniffedKind KindOfFile(int fd) {
    ByteArray head(SignatureBytes);
    size_t got = 0;
    // A failed read yields an Unknown kind, which sends the file to the whole-bytes path instead
    // of failing here.
    if (ReadAt(fd, 0, head.data(), head.size(), got) != 0)
        return {};
    head.resize(got);
    return SniffPictureKind(head);
}

// Bitmap bytes as a file the row reader can read by offset: in memory, where the system has
// such files.
std::optional<ConversionResult> ConvertBmpBytes(const ByteArray& bytes,
                                                const ConversionOptions& options) {
    const FileDescriptor file(::memfd_create("tessaro-bitmap", MFD_CLOEXEC));
    // If memfd_create or the write fails, this returns nothing, so the bytes fall through to the
    // Qt decoder.
    if (file.Get() < 0 || WriteAllTo(file.Get(), bytes.data(), bytes.size()) != 0)
        return std::nullopt;
    return ConvertBmpRows(file.Get(), options);
}

} // namespace

ConversionResult ConvertPictureBytes(const std::string& name, const ByteArray& bytes,
                                     const ConversionOptions& options) {
    const PictureKind kind = SniffPictureKind(bytes).Kind;
    if (kind == PictureKind::Jpeg)
        return StreamJpegBytes(bytes, options);
    if (kind == PictureKind::Bitmap)
        if (std::optional<ConversionResult> result = ConvertBmpBytes(bytes, options))
            return *std::move(result);
    const std::unique_ptr<RowSource> rows = DecodeWithQt(name, bytes);
    return RunConversion(*rows, options);
}

ConversionResult ConvertNamedPicture(const std::string& name, const ConversionOptions& options) {
    if (name == StandardInputName)
        return ConvertPictureBytes({}, ReadPictureBytes(name), options);
    const FileDescriptor file(OpenPicture(name));
    struct stat info {};
    // Only regular files are sniffed and read by offset; a pipe or device named on the command
    // line is read whole through ReadOpenedPicture.
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode)) {
        const PictureKind kind = KindOfFile(file.Get()).Kind;
        if (kind == PictureKind::Jpeg)
            return StreamJpegFile(file.Get(), options);
        if (kind == PictureKind::Bitmap)
            if (std::optional<ConversionResult> result = ConvertBmpRows(file.Get(), options))
                return *std::move(result);
    }
    return ConvertPictureBytes(name, ReadOpenedPicture(file.Get()), options);
}

ConversionResult ConvertBuiltinPicture(const ConversionOptions& options) {
    return ConvertPictureBytes({}, BuiltinPictureBytes(), options);
}
