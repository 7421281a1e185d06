/*
 * Turns converted lines into the bytes the user asked for and writes them to standard output or to
 * a file. EncodeLines keeps the Windows-1252 text as it is or recodes each line to UTF-8.
 * WriteOutput saves files through WriteFileSafely and writes everything else to stdout.
 * SaveFailureText adds the file's path and the system's reason to a failed save's message.
 */
#include "Output.h"

#include "CliMessages.h"
#include "Cp1252.h"
#include "Exception.h"
#include "Failures.h"
#include "FileSaving.h"
#include "SysUtils.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the path names standard output when that is no file: /dev/stdout or /dev/fd/1 on
// a pipe or a terminal, which can be written but not replaced.
bool IsStandardOutput(const std::string& path) {
    // The same device and inode means the path and stdout name one object; a regular file on
    // stdout is excluded, so such a path is still saved through WriteFileSafely.
    struct stat named {
    }, out{};
    return ::stat(path.c_str(), &named) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           !S_ISREG(out.st_mode) && named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

} // namespace

std::string EncodeLines(const TStrings& lines, TextEncoding encoding,
                        const LineCharacters& characters) {
    if (encoding == TextEncoding::Windows1252)
        return lines.Text();
    std::string out;
    for (int i = 0; i < lines.Count(); ++i) {
        // When every byte keeps its Windows-1252 character, a whole line is converted at once;
        // otherwise each byte is looked up in the run's table.
        if (characters.AllWindows1252()) {
            out += Cp1252ToUtf8(lines.Get(i));
        } else {
            for (const char byte : lines.Get(i))
                out += characters.Utf8(byte);
        }
        out += '\n';
    }
    return out;
}

std::string SaveFailureText(const std::exception& error) {
    // The window's error box keeps the short text; a script's log needs to know which file
    // and why.
    if (const auto* write = dynamic_cast<const EFileWriteError*>(&error))
        return Format(CannotWriteTextFormat, write->FullPath.c_str(),
                      SystemErrorText(write->SystemError).c_str());
    if (const auto* create = dynamic_cast<const EFileCreateError*>(&error))
        return Format(CannotCreateTextFormat, create->FullPath.c_str(),
                      SystemErrorText(create->SystemError).c_str());
    return ErrorText(error);
}

void WriteOutput(const std::string& path, const std::string& bytes) {
    if (!path.empty() && path != "-" && !IsStandardOutput(path)) {
        try {
            // The callback tells the user, as a notice, that the write is waiting for a reader of
            // this FIFO.
            WriteFileSafely(path, bytes.data(), bytes.size(), nullptr,
                            [&] { Notice(path, WaitingForReaderMessage); });
        } catch (const EFileWriteError& error) {
            throw EWriteError(SaveFailureText(error));
        } catch (const EFileCreateError& error) {
            throw EFCreateError(SaveFailureText(error));
        }
        return;
    }
    // Flushing here makes a failed write show now, with its errno, rather than at exit.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0) {
        const int error = errno;
        // EPIPE means the reader closed the pipe; EOutputGone lets FailureOf end with 128 plus
        // SIGPIPE and no message.
        if (error == EPIPE)
            throw EOutputGone(SystemErrorText(EPIPE));
        throw EWriteError(Format(CannotWriteOutputFormat, SystemErrorText(error).c_str()));
    }
}
