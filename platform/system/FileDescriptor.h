#pragma once
// An open file descriptor that closes itself.

#include <unistd.h>

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : FFd(fd) {}
    ~FileDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return FFd; }
    /// Closes the descriptor held and holds `fd` instead.
    void Reset(int fd) {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }
    int Release() {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }

private:
    int FFd;
};
