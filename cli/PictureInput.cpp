/*
 * Reads a whole picture into memory, from a named file or from standard input. A system error
 * becomes an EFOpenError carrying the system's text, and an empty result becomes an EReadError.
 */
#include "PictureInput.h"

#include "Exception.h"
#include "SysUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void SystemError(int error) {
    throw EFOpenError(SystemErrorText(error));
}

ByteArray ReadStandardInput() {
    ByteArray bytes;
    if (const int error = ReadAllFrom(STDIN_FILENO, bytes))
        SystemError(error);
    if (bytes.empty())
        throw EReadError("no picture on standard input");
    return bytes;
}

} // namespace

// Only a pipe or a regular file counts as a picture on standard input; a terminal, a socket or a
// descriptor that fstat rejects gives false.
bool StandardInputHoldsPicture() {
    struct stat info {};
    return ::fstat(STDIN_FILENO, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode));
}

ByteArray ReadPictureBytes(const std::string& name) {
    if (name == StandardInputName)
        return ReadStandardInput();
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        SystemError(errno);
    struct stat info {};
    // A directory may open read-only, so it is turned into EISDIR here instead of being read.
    int error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    ByteArray bytes;
    if (error == 0)
        error = ReadAllFrom(fd, bytes);
    ::close(fd);
    if (error != 0)
        SystemError(error);
    if (bytes.empty())
        throw EReadError("the file is empty");
    return bytes;
}
