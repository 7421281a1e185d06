#include "PictureConversion.h"

#include "BuiltinPicture.h"
#include "Exception.h"
#include "ExifOrientation.h"
#include "FileDescriptor.h"
#include "PictureInput.h"
#include "PictureKind.h"
#include "QtHelper.h"
#include "StreamedConversion.h"
#include "SysUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough of the start to tell every kind by its signature.
constexpr size_t SignatureBytes = 64;
// A camera's EXIF data comes first or after a short JFIF header, and its orientation at the
// start of its first directory: far within the first 64 KB.
constexpr size_t OrientationBytes = 64 * 1024;

// What decodes the kind: a kind not known here goes to the child, whose library may know it.
PictureDecoder DecoderOf(const SniffedKind& kind) {
    return kind.Format != nullptr ? kind.Format->Decoder : PictureDecoder::Child;
}

PictureDecoder DecoderOfFile(int fd) {
    ByteArray head(SignatureBytes);
    size_t got = 0;
    if (ReadAt(fd, 0, head.data(), head.size(), got) != 0)
        return PictureDecoder::Child;
    head.resize(got);
    return DecoderOf(SniffPictureKind(head));
}

// Bitmap bytes as a file the row reader can read by offset: in memory, where the system has
// such files.
std::optional<ConversionResult> ConvertBmpBytes(const ByteArray& bytes,
                                                const ConversionOptions& options) {
    const FileDescriptor file(::memfd_create("tessaro-bitmap", MFD_CLOEXEC));
    if (file.Get() < 0 || WriteAllTo(file.Get(), bytes.data(), bytes.size()) != 0)
        return std::nullopt;
    return ConvertBmpRows(file.Get(), options);
}

ConversionOptions Upright(const ConversionOptions& options, const uint8_t* head, size_t size) {
    ConversionOptions upright = options;
    upright.Orientation = JpegOrientation(head, size);
    return upright;
}

} // namespace

ConversionResult ConvertPictureBytes(const std::string& name, const ByteArray& bytes,
                                     const ConversionOptions& options, bool upright) {
    const PictureDecoder decoder = DecoderOf(SniffPictureKind(bytes));
    if (decoder == PictureDecoder::Jpeg)
        return StreamJpegBytes(bytes, upright ? Upright(options, bytes.data(),
                                                        std::min(bytes.size(), OrientationBytes))
                                              : options);
    if (decoder == PictureDecoder::BitmapBands)
        if (std::optional<ConversionResult> result = ConvertBmpBytes(bytes, options))
            return *std::move(result);
    const std::unique_ptr<RowSource> rows = DecodeWithQt(name, bytes, upright);
    return RunConversion(*rows, options);
}

namespace {

// A picture file open from its start, `name` for the messages: JPEG and bitmap rows read as
// they are needed, every other kind read whole for the Qt helper.
ConversionResult ConvertOpenedPicture(const FileDescriptor& file, const std::string& name,
                                      const ConversionOptions& options, bool upright) {
    struct stat info {};
    if (::fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode)) {
        const PictureDecoder decoder = DecoderOfFile(file.Get());
        if (decoder == PictureDecoder::Jpeg && upright) {
            // Not cleared: only the bytes read are looked at.
            const std::unique_ptr<uint8_t[]> head(new uint8_t[OrientationBytes]);
            size_t got = 0;
            ReadAt(file.Get(), 0, head.get(), OrientationBytes, got);
            return StreamJpegFile(file.Get(), Upright(options, head.get(), got));
        }
        if (decoder == PictureDecoder::Jpeg)
            return StreamJpegFile(file.Get(), options);
        if (decoder == PictureDecoder::BitmapBands)
            if (std::optional<ConversionResult> result = ConvertBmpRows(file.Get(), options))
                return *std::move(result);
    }
    return ConvertPictureBytes(name, ReadOpenedPicture(file.Get()), options, upright);
}

// Standard input, when it is a file read from its start (`< photo.jpg`), is that file: its
// rows are read where they lie instead of the whole file into memory first.
// A descriptor of its own, else -1.
int StandardInputFile() {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0 ||
        ::lseek(STDIN_FILENO, 0, SEEK_CUR) != 0)
        return -1;
    return ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
}

} // namespace

ConversionResult ConvertNamedPicture(const std::string& name, const ConversionOptions& options,
                                     bool upright) {
    if (name != StandardInputName)
        return ConvertOpenedPicture(FileDescriptor(OpenPicture(name)), name, options, upright);
    if (const FileDescriptor file(StandardInputFile()); file.Get() >= 0)
        return ConvertOpenedPicture(file, {}, options, upright);
    StandardInputPicture input = ReadStandardInputPicture();
    if (input.Spooled < 0)
        return ConvertPictureBytes({}, input.Bytes, options, upright);
    const FileDescriptor spooled(input.Spooled);
    if (std::optional<ConversionResult> result = ConvertBmpRows(spooled.Get(), options))
        return *std::move(result);
    return ConvertPictureBytes({}, ReadOpenedPicture(spooled.Get()), options);
}

ConversionResult ConvertBuiltinPicture(const ConversionOptions& options) {
    return ConvertPictureBytes({}, BuiltinPictureBytes(), options);
}
