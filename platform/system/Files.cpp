/*
 * Reads whole files into byte arrays and moves bytes between open descriptors and memory, retrying
 * any read or write that a signal interrupts. ReadFileBytes opens the path read-only and uses
 * fstat to turn a directory away. It then hands the descriptor to ReadAllFrom. Any failure on that
 * path becomes an EFOpenError whose message carries FullPath and the system's error text.
 */
#include "Files.h"

#include "Exception.h"
#include "FileDescriptor.h"
#include "SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void OpenError(const std::string& path, int error) {
    throw EFOpenError(
        Format(CannotOpenFileFormat, FullPath(path).c_str(), SystemErrorText(error).c_str()));
}

} // namespace

std::string FullPath(const std::string& path) {
    std::error_code error;
    // The error_code overload does not throw. When no absolute form can be made, the path is
    // returned as given. lexically_normal only folds "." and ".." in the text and never resolves
    // links, so "x/../y.txt" under /home becomes "/home/y.txt".
    const auto absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    return absolute.lexically_normal().string();
}

ByteArray ReadFileBytes(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        OpenError(path, errno);
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        OpenError(path, errno);
    // Opening a directory read-only succeeds, so it is caught here to report EISDIR rather than
    // fail later in the read.
    if (S_ISDIR(info.st_mode))
        OpenError(path, EISDIR);
    ByteArray bytes;
    if (const int error = ReadAllFrom(file.Get(), bytes))
        OpenError(path, error);
    return bytes;
}

int WriteAllTo(int fd, const void* data, size_t size) {
    const auto* at = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // A write may take fewer bytes than asked, so the loop moves past what was taken and
        // writes the rest.
        const ssize_t written = ::write(fd, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        at += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

int ReadAllFrom(int fd, ByteArray& bytes, size_t most) {
    struct stat info {};
    // Only a regular file's size is known ahead, so only it gets its room reserved, capped at
    // `most`.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0)
        bytes.reserve(static_cast<size_t>(
            std::min<uint64_t>(static_cast<uint64_t>(info.st_size), uint64_t{most})));
    uint8_t buffer[65536];
    // The check comes before each read, so the result can hold up to `most` plus one buffer (65536
    // bytes).
    while (bytes.size() <= most) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        // Grown by doubling, but never to much more than the most that will be kept.
        const size_t needed = bytes.size() + static_cast<size_t>(got);
        // Example: with most = 100000, a capacity of 65536 and 131072 bytes needed, doubling would
        // reach `most`, so it reserves 100000 + 65537 = 165537. Under the default SIZE_MAX the
        // vector grows by itself, as `last` would overflow.
        if (needed > bytes.capacity() && most < SIZE_MAX / 2) {
            const size_t last = most + sizeof buffer + 1;
            bytes.reserve(
                std::max(needed, 2 * bytes.capacity() >= most ? last : 2 * bytes.capacity()));
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return 0;
}

int ReadAt(int fd, uint64_t offset, uint8_t* out, size_t count, size_t& got) {
    got = 0;
    while (got < count) {
        // pread leaves the file offset alone. A return of 0 means end of file, so `got` ends below
        // `count`.
        const ssize_t n = ::pread(fd, out + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        got += static_cast<size_t>(n);
    }
    return 0;
}
