#include "FileSaving.h"

#include "Exception.h"
#include "FileDescriptor.h"
#include "Files.h"
#include "SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The kernel's own limit on links followed while resolving one path.
constexpr int MaxLinkHops = 40;

struct SaveRequest {
    const std::string& Path; // as the user named it, for messages
    const uint8_t* Data;
    size_t Size;
    WriteFunction Write;
    const std::function<void()>& Waiting;
};

// How long a FIFO's reader may take to come before the caller is told that the save waits.
constexpr int ReaderGraceMs = 1000;

// Opens a FIFO for writing. Without a reader a plain open would block with no word; the
// descriptor is asked for without blocking until the grace is over, and then, once the
// caller has said what is waited for, with blocking.
int OpenFifo(const std::string& target, const SaveRequest& request) {
    for (int waited = 0; waited < ReaderGraceMs; waited += 10) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO)
            return -1;
        if (!request.Waiting)
            break;
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    if (request.Waiting)
        request.Waiting();
    return ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

[[noreturn]] void CreateError(const std::string& path, int error) {
    const std::string full = FullPath(path);
    throw EFileCreateError(
        Format(CannotCreateFileFormat, full.c_str(), SystemErrorText(error).c_str()), full, error);
}

[[noreturn]] void WriteError(const std::string& path, int error) {
    throw EFileWriteError(FullPath(path), error);
}

bool WriteAll(int fd, const SaveRequest& request) {
    const uint8_t* data = request.Data;
    size_t size = request.Size;
    while (size > 0) {
        const ssize_t written = request.Write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written == 0)
            errno = EIO;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A reader that goes away early must become an error the user reads, not a signal that ends
// the program (the window program included). Blocking the signal for this thread turns it
// into EPIPE; the one signal the failed write left pending is then taken back.
class PipeSignalBlocked {
public:
    PipeSignalBlocked() {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        FWasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &FPipe, &FOld);
    }
    ~PipeSignalBlocked() {
        if (!FWasPending) {
            const timespec now{};
            sigtimedwait(&FPipe, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
    }
    PipeSignalBlocked(const PipeSignalBlocked&) = delete;
    PipeSignalBlocked& operator=(const PipeSignalBlocked&) = delete;

private:
    sigset_t FPipe;
    sigset_t FOld;
    bool FWasPending = false;
};

// Follows symbolic links to the file they finally name, which need not exist yet: saving
// through a dangling link creates its target, as the shell's `>` does.
std::string FinalTarget(const std::string& path) {
    fs::path current = path;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return current.string();
        std::error_code error;
        const fs::path next = fs::read_symlink(current, error);
        if (error)
            CreateError(path, error.value());
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    CreateError(path, ELOOP);
}

// The folder refuses new files but an existing file in it may still be written.
bool FolderRefusesNewFiles(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Writes a temporary file next to `target` and renames it over the target. Returns false,
// having changed nothing, when the folder cannot take the temporary file but the existing
// target could be written in place.
bool ReplaceAtomically(const std::string& target, const struct stat* existing,
                       const SaveRequest& request) {
    const fs::path file(target);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::string tempName = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    FileDescriptor temp(::mkstemp(tempName.data()));
    if (temp.Get() < 0) {
        if (existing != nullptr && FolderRefusesNewFiles(errno))
            return false;
        CreateError(request.Path, errno);
    }
    const auto discard = [&] {
        const int error = errno;
        ::close(temp.Release());
        ::unlink(tempName.c_str());
        return error;
    };
    // Owner first: changing it clears set-user-ID bits that the mode then restores.
    if (existing != nullptr && ::fchown(temp.Get(), existing->st_uid, existing->st_gid) != 0 &&
        errno != EPERM)
        CreateError(request.Path, discard());
    const mode_t mode = existing != nullptr ? existing->st_mode & 07777 : NewFileMode();
    if (::fchmod(temp.Get(), mode) != 0)
        CreateError(request.Path, discard());
    if (!WriteAll(temp.Get(), request))
        WriteError(request.Path, discard());
    if (SaveGroup* group = SaveGroup::Current()) {
        // The disk's work starts now; the group waits for it with the other saves' later.
        ::sync_file_range(temp.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        group->Add({request.Path, target, tempName, temp.Release()});
        return true;
    }
    if (::fsync(temp.Get()) != 0)
        WriteError(request.Path, discard());
    if (::close(temp.Release()) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        WriteError(request.Path, error);
    }
    if (::rename(tempName.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempName.c_str());
        CreateError(request.Path, error);
    }
    return true;
}

// A listening socket takes the text as a client's stream, as `socat` would send it.
int ConnectSocket(const std::string& target) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (target.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, target.c_str(), target.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Makes sure that `size` bytes fit in the regular file before any of its old bytes is written
// over: the blocks are reserved, past its end too without changing its size. A file system that
// cannot reserve is asked for its free space instead. Returns 0 or the reason it does not fit.
int ReserveInPlace(int fd, const struct stat& opened, size_t size) {
    if (size <= static_cast<uint64_t>(opened.st_size))
        return 0;
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    struct statvfs space {};
    if (::fstatvfs(fd, &space) != 0)
        return 0; // nothing to go by: written as it was before
    const uint64_t free = static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
    return size - static_cast<uint64_t>(opened.st_size) > free ? ENOSPC : 0;
}

// Writes into the file itself, for what must keep its identity: a device, FIFO or socket, a
// file shared by several hard links. A regular file keeps its old bytes until the new ones are
// known to fit; they are written over the old, and what is left of the old is cut off.
void WriteInPlace(const std::string& target, const struct stat& existing,
                  const SaveRequest& request) {
    const PipeSignalBlocked pipeSignal;
    FileDescriptor file(S_ISSOCK(existing.st_mode) ? ConnectSocket(target)
                        : S_ISFIFO(existing.st_mode)
                            ? OpenFifo(target, request)
                            : ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0)
        CreateError(request.Path, errno);
    // The kind is checked again on what was opened, in case the path changed meanwhile.
    struct stat opened {};
    if (::fstat(file.Get(), &opened) != 0)
        CreateError(request.Path, errno);
    const bool regular = S_ISREG(opened.st_mode);
    if (regular)
        if (const int error = ReserveInPlace(file.Get(), opened, request.Size))
            WriteError(request.Path, error);
    if (!WriteAll(file.Get(), request) ||
        (regular && (::ftruncate(file.Get(), static_cast<off_t>(request.Size)) != 0 ||
                     ::fsync(file.Get()) != 0)))
        WriteError(request.Path, errno);
    if (::close(file.Release()) != 0)
        WriteError(request.Path, errno);
}

} // namespace

void WriteFileSafely(const std::string& path, const void* data, size_t size, WriteFunction write,
                     const std::function<void()>& waiting) {
    const SaveRequest request{path, static_cast<const uint8_t*>(data), size,
                              write != nullptr ? write : ::write, waiting};
    const std::string target = FinalTarget(path);
    // A second save of a target held by the group replaces the first's bytes, so the first
    // must be in place before the target is looked at.
    if (SaveGroup* group = SaveGroup::Current())
        group->Release(target);

    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        if (errno != ENOENT)
            CreateError(path, errno);
        ReplaceAtomically(target, nullptr, request);
        return;
    }
    if (S_ISDIR(existing.st_mode))
        CreateError(path, EISDIR);
    // Renaming over a read-only file would succeed; the user asked it not to be changed. A
    // file without any write bit is read-only for everyone, the administrator included.
    if ((existing.st_mode & 0222) == 0)
        CreateError(path, EACCES);
    if (::access(target.c_str(), W_OK) != 0)
        CreateError(path, errno);

    if (S_ISREG(existing.st_mode) && existing.st_nlink == 1 &&
        ReplaceAtomically(target, &existing, request))
        return;
    // Reached also by a writable file in a folder that takes no new files: writing it in place
    // is not atomic, and a failure part-way leaves it half-written, but it is what the user
    // asked for and what the shell's `>` does.
    WriteInPlace(target, existing, request);
}

namespace {

thread_local SaveGroup* OpenGroup = nullptr;

// Waits for one held save to reach the disk and renames it over its target; throws as
// WriteFileSafely does, leaving no temporary file.
void FinishSave(const SaveGroup::Pending& save, int (*sync)(int)) {
    if (sync(save.Fd) != 0) {
        const int error = errno;
        ::close(save.Fd);
        ::unlink(save.Temp.c_str());
        WriteError(save.Path, error);
    }
    if (::close(save.Fd) != 0) {
        const int error = errno;
        ::unlink(save.Temp.c_str());
        WriteError(save.Path, error);
    }
    if (::rename(save.Temp.c_str(), save.Target.c_str()) != 0) {
        const int error = errno;
        ::unlink(save.Temp.c_str());
        CreateError(save.Path, error);
    }
}

} // namespace

// What the caller and the group's thread share, under the lock.
struct SaveGroup::Shared {
    std::mutex Lock;
    std::condition_variable Changed;
    std::deque<Pending> Waiting; // the front one is being finished while Busy
    bool Busy = false;
    bool Stop = false;
    std::vector<std::pair<std::string, std::exception_ptr>> Failures;
    int (*Sync)(int) = ::fsync;
    std::thread Thread;

    void Run() {
        std::unique_lock<std::mutex> hold(Lock);
        for (;;) {
            Changed.wait(hold, [this] { return Stop || !Waiting.empty(); });
            if (Waiting.empty())
                return;
            Busy = true;
            const Pending save = Waiting.front();
            hold.unlock();
            std::exception_ptr failure;
            try {
                FinishSave(save, Sync);
            } catch (...) {
                failure = std::current_exception();
            }
            hold.lock();
            if (failure)
                Failures.emplace_back(save.Path, failure);
            Waiting.pop_front();
            Busy = false;
            Changed.notify_all();
        }
    }
};

SaveGroup::SaveGroup(Failed failed, size_t most, int (*sync)(int))
    : FFailed(std::move(failed)), FMost(std::max<size_t>(most, 1)),
      FShared(std::make_unique<Shared>()), FOuter(OpenGroup) {
    if (sync != nullptr)
        FShared->Sync = sync;
    OpenGroup = this;
}

SaveGroup::~SaveGroup() {
    try {
        Finish();
    } catch (...) {
        // What the caller's handler throws cannot leave a destructor; the saves are done.
    }
    {
        std::lock_guard<std::mutex> hold(FShared->Lock);
        FShared->Stop = true;
    }
    FShared->Changed.notify_all();
    if (FShared->Thread.joinable())
        FShared->Thread.join();
    OpenGroup = FOuter;
}

SaveGroup* SaveGroup::Current() {
    return OpenGroup;
}

void SaveGroup::Release(const std::string& target) {
    {
        std::unique_lock<std::mutex> hold(FShared->Lock);
        FShared->Changed.wait(hold, [&] {
            return std::none_of(FShared->Waiting.begin(), FShared->Waiting.end(),
                                [&](const Pending& save) { return save.Target == target; });
        });
    }
    Tell();
}

void SaveGroup::Add(Pending pending) {
    {
        std::unique_lock<std::mutex> hold(FShared->Lock);
        FShared->Changed.wait(hold, [this] { return FShared->Waiting.size() < FMost; });
        FShared->Waiting.push_back(std::move(pending));
        if (!FShared->Thread.joinable())
            FShared->Thread = std::thread([shared = FShared.get()] { shared->Run(); });
    }
    FShared->Changed.notify_all();
    Tell();
}

void SaveGroup::Finish() {
    {
        std::unique_lock<std::mutex> hold(FShared->Lock);
        FShared->Changed.wait(hold, [this] { return FShared->Waiting.empty(); });
    }
    Tell();
}

void SaveGroup::Tell() {
    std::vector<std::pair<std::string, std::exception_ptr>> failures;
    {
        std::lock_guard<std::mutex> hold(FShared->Lock);
        failures.swap(FShared->Failures);
    }
    for (const auto& [path, failure] : failures)
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            if (FFailed)
                FFailed(path, error);
        }
}
