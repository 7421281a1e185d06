#include "PictureInput.h"

#include "CliMessages.h"
#include "Exception.h"
#include "Failures.h"
#include "FileDescriptor.h"
#include "PictureKind.h"
#include "SysUtils.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t MiB = size_t{1} << 20;

// How long a FIFO may stay silent before the user is told that the program waits for it.
constexpr int ReaderGraceMs = 1000;

// Enough of the start to tell every kind, however long the kind's header.
constexpr size_t HeadBytes = 64 * 1024;

[[noreturn]] void SystemError(int error) {
    throw EFOpenError(SystemErrorText(error));
}

[[noreturn]] void TooLarge(const SniffedKind& kind, size_t most) {
    const unsigned long mebibytes = static_cast<unsigned long>(most / MiB);
    if (kind.Kind == PictureKind::Unknown)
        throw EInvalidGraphic(Format(UnknownAndLargeFormat, mebibytes));
    throw EInvalidGraphic(Format(LargerThanKindFormat, mebibytes, kind.Format->Name));
}

// Copies the rest of `fd`, after the `head` already read, to a temporary file, at most `most`
// bytes in all; the file's descriptor, read from its start.
int Spool(int fd, const ByteArray& head, size_t most, const SniffedKind& kind) {
    FILE* file = std::tmpfile();
    if (file == nullptr)
        SystemError(errno);
    const int spooled = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    std::fclose(file);
    if (spooled < 0)
        SystemError(errno);
    FileDescriptor owned(spooled);
    if (const int error = WriteAllTo(spooled, head.data(), head.size()))
        SystemError(error);
    size_t total = head.size();
    std::vector<uint8_t> buffer(HeadBytes);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            SystemError(errno);
        if (got == 0)
            break;
        total += static_cast<size_t>(got);
        if (total > most)
            TooLarge(kind, most);
        if (const int error = WriteAllTo(spooled, buffer.data(), static_cast<size_t>(got)))
            SystemError(error);
    }
    ::lseek(spooled, 0, SEEK_SET);
    return owned.Release();
}

// Reads the start, tells the kind, and then reads on only as far as the kind allows: a regular
// file that is larger is refused before its data is read. With `spooled`, a bitmap that is no
// regular file is copied to a temporary file instead, whose descriptor `spooled` gets.
ByteArray ReadBounded(int fd, int* spooled = nullptr) {
    ByteArray bytes;
    if (const int error = ReadAllFrom(fd, bytes, HeadBytes - 1))
        SystemError(error);
    const SniffedKind kind = SniffPictureKind(bytes);
    const size_t most = MostBytesOf(kind);
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular && static_cast<uint64_t>(info.st_size) > most)
        TooLarge(kind, most);
    if (bytes.size() < HeadBytes)
        return bytes;
    if (spooled != nullptr && !regular && kind.Kind == PictureKind::Bitmap) {
        *spooled = Spool(fd, bytes, most, kind);
        return {};
    }
    if (const int error = ReadAllFrom(fd, bytes, most))
        SystemError(error);
    if (bytes.size() > most)
        TooLarge(kind, most);
    return bytes;
}

ByteArray ReadStandardInput(int* spooled = nullptr) {
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0)
        throw ENoInput();
    ByteArray bytes = ReadBounded(STDIN_FILENO, spooled);
    if (bytes.empty() && (spooled == nullptr || *spooled < 0))
        throw ENoInput();
    return bytes;
}

// A FIFO's bytes come once a program writes them. When none have come for a moment, the user
// is told what the program waits for, and a blocking open then waits for a writer: reading the
// descriptor opened without waiting would see the end at once while no writer is there.
void AwaitWriter(const std::string& name, FileDescriptor& file) {
    pollfd ready{file.Get(), POLLIN, 0};
    if (::poll(&ready, 1, ReaderGraceMs) > 0)
        return;
    Notice(name, WaitingForWriterMessage);
    const int waited = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (waited < 0)
        SystemError(errno);
    file.Reset(waited);
}

} // namespace

int OpenPicture(const std::string& name) {
    // Opened without waiting: a FIFO that no program writes would block the open itself.
    FileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0)
        SystemError(errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        SystemError(errno);
    if (S_ISDIR(info.st_mode))
        SystemError(EISDIR);
    if (S_ISFIFO(info.st_mode))
        AwaitWriter(name, file);
    ::fcntl(file.Get(), F_SETFL, ::fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    return file.Release();
}

ByteArray ReadOpenedPicture(int fd) {
    const ByteArray bytes = ReadBounded(fd);
    if (bytes.empty())
        throw EReadError(EmptyFileMessage);
    return bytes;
}

StandardInputPicture ReadStandardInputPicture() {
    StandardInputPicture picture;
    int spooled = -1;
    picture.Bytes = ReadStandardInput(&spooled);
    picture.Spooled = spooled;
    return picture;
}
