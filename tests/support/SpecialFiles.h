#pragma once
// Devices, FIFOs, sockets and foreign users for the saving tests, all inside a test's own
// temporary folder.

#include <future>
#include <string>
#include <sys/types.h>

/// Makes a character device node (e.g. 1:3, the null device); false when the process may not.
bool MakeCharDevice(const std::string& path, unsigned major, unsigned minor);

/// True when `path` is still the character device `major`:`minor`.
bool IsCharDevice(const std::string& path, unsigned major, unsigned minor);

/// A user and group id that no file of the machine's users has.
constexpr uid_t ForeignUid = 4321;
constexpr gid_t ForeignGid = 8765;

/// A FIFO with a reader waiting on it: keeps up to `keep` bytes of what arrives and then
/// closes its end (so a writer with more to say gets a broken pipe).
class FifoReader {
public:
    explicit FifoReader(std::string path, size_t keep = std::string::npos);
    ~FifoReader();
    /// What the reader got; waits for it, unblocking a reader that no writer ever reached.
    std::string Take();

private:
    std::string FPath;
    std::future<std::string> FResult;
};

/// A listening stream socket that keeps whatever its one client sends.
class SocketListener {
public:
    explicit SocketListener(const std::string& path);
    ~SocketListener();
    std::string Take();

private:
    std::string FPath;
    int FSocket = -1;
    std::future<std::string> FResult;
};
