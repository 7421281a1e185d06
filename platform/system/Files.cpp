#include "Files.h"

#include "Exception.h"
#include "FileDescriptor.h"
#include "SysUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void OpenError(const std::string& path, int error) {
    throw EFOpenError(Format("Cannot open file \"%s\". %s", FullPath(path).c_str(),
                             SystemErrorText(error).c_str()));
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
    if (S_ISREG(info.st_mode))
        bytes.reserve(static_cast<size_t>(info.st_size));
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            OpenError(path, errno);
        if (got == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}
