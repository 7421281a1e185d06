/*
 * Helpers for tests that create device nodes, a FIFO with a background reader, and a Unix stream
 * socket with a background acceptor. The reader and the acceptor run on std::async threads that
 * capture this. Each object's Take, which its destructor also calls, first frees a thread still
 * blocked in open() or accept(), then waits for the text that was read.
 */
#include "SpecialFiles.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Stops at end of input, on a read error, or once `keep` bytes are held, and retries reads
// interrupted by a signal. The last read can overshoot, so the result is cut to `keep`. The
// descriptor is always closed, and a -1 from a failed open simply reads nothing.
std::string ReadUntilEnd(int fd, size_t keep) {
    std::string got;
    char buffer[4096];
    while (got.size() < keep) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return got.substr(0, keep);
}

} // namespace

bool MakeCharDevice(const std::string& path, unsigned major, unsigned minor) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}

bool IsCharDevice(const std::string& path, unsigned major, unsigned minor) {
    // lstat is used so that a symbolic link pointing at a device does not count as the device
    // itself.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
           ::major(info.st_rdev) == major && ::minor(info.st_rdev) == minor;
}

FifoReader::FifoReader(std::string path, size_t keep) : FPath(std::move(path)) {
    if (::mkfifo(FPath.c_str(), 0666) != 0)
        throw std::runtime_error("cannot make a FIFO");
    // The opening read-only blocks until some writer opens the FIFO, which is why Take opens a
    // writer.
    FResult = std::async(std::launch::async, [this, keep] {
        return ReadUntilEnd(::open(FPath.c_str(), O_RDONLY), keep);
    });
}

FifoReader::~FifoReader() {
    if (FResult.valid())
        Take();
}

std::string FifoReader::Take() {
    // A writer that opens and closes at once releases a reader still waiting in open().
    const int writer = ::open(FPath.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    return FResult.get();
}

SocketListener::SocketListener(const std::string& path) : FPath(path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address together with the size limit keeps sun_path terminated; a longer path is
    // cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    FSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (FSocket < 0 ||
        ::bind(FSocket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FSocket, 1) != 0)
        throw std::runtime_error("cannot listen on a socket");
    FResult = std::async(std::launch::async, [this] {
        const int client = ::accept(FSocket, nullptr, nullptr);
        return client < 0 ? std::string() : ReadUntilEnd(client, std::string::npos);
    });
}

SocketListener::~SocketListener() {
    if (FResult.valid())
        Take();
}

std::string SocketListener::Take() {
    // Shutting the listener down releases an accept() that no client reached.
    if (FResult.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        ::shutdown(FSocket, SHUT_RDWR);
    std::string got = FResult.get();
    ::close(FSocket);
    return got;
}
