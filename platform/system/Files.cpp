#include "Files.h"

#include "Exception.h"
#include "SysUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : FFd(fd) {}
    ~FileDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return FFd; }
    int Release() {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }

private:
    int FFd;
};

[[noreturn]] void OpenError(const std::string& path, int error) {
    throw EFOpenError(Format("Cannot open file \"%s\". %s", FullPath(path).c_str(),
                             SystemErrorText(error).c_str()));
}

[[noreturn]] void CreateError(const std::string& path, int error) {
    throw EFCreateError(Format("Cannot create file \"%s\". %s", FullPath(path).c_str(),
                               SystemErrorText(error).c_str()));
}

bool WriteAll(int fd, const uint8_t* data, size_t size, WriteFunction write) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

} // namespace

std::string FullPath(const std::string& path) {
    std::error_code error;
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
    if (S_ISDIR(info.st_mode))
        OpenError(path, EISDIR);
    ByteArray bytes;
    if (const int error = ReadAllFrom(file.Get(), bytes))
        OpenError(path, error);
    return bytes;
}

int ReadAllFrom(int fd, ByteArray& bytes) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
}

void WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         WriteFunction write) {
    if (write == nullptr)
        write = ::write;
    const std::filesystem::path target(path);

    // Renaming over a read-only file would succeed; the user asked it not to be changed.
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        CreateError(path, EISDIR);
    // A file without any write bit is read-only for everyone, the administrator included.
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0))
        CreateError(path, (existing.st_mode & 0222) == 0 ? EACCES : errno);

    const auto folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string tempName = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    FileDescriptor temp(::mkstemp(tempName.data()));
    if (temp.Get() < 0)
        CreateError(path, errno);

    const mode_t mode = exists ? (existing.st_mode & 07777) : [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    const bool ok = ::fchmod(temp.Get(), mode) == 0 &&
                    WriteAll(temp.Get(), static_cast<const uint8_t*>(data), size, write) &&
                    ::fsync(temp.Get()) == 0;
    const bool closed = ::close(temp.Release()) == 0;
    if (!ok || !closed) {
        ::unlink(tempName.c_str());
        throw EWriteError("Stream write error");
    }
    if (::rename(tempName.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        CreateError(path, error);
    }
}
