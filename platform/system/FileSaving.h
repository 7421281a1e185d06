#pragma once
// Saving bytes to a path without ever destroying what the path names.

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

/// The low-level write used by WriteFileSafely; tests pass one that fails.
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);

/// Writes `data` to `path` in the way its kind of file allows:
/// - a new file, or a regular file with one link, is replaced atomically: the bytes go to a
///   temporary file in the same folder, renamed over the target once all are on disk; an
///   existing target keeps its permissions and, where the process may set them, its owner and
///   group;
/// - a symbolic link is followed to its final target, which is saved as above; the link stays;
/// - a device, FIFO or socket, or a regular file with more than one hard link, is written in
///   place, never renamed over; a regular file's space for the new bytes is reserved first, so
///   that a full disk fails the save with the old bytes whole, and the old bytes past the new
///   ones are cut off after the write;
/// - a writable file whose folder cannot take a temporary file is written in place.
/// Fails with EFCreateError "Cannot create file "%s". %s" when the file cannot be made or
/// opened (a read-only target included), and with EFileWriteError "Stream write error" when a
/// write falls short; a file being replaced is then untouched and no temporary file is left.
/// A FIFO that no program reads is waited for; `waiting`, when set, is called first, once no
/// reader has come for a moment, so that the user can be told.
void WriteFileSafely(const std::string& path, const void* data, size_t size,
                     WriteFunction write = nullptr, const std::function<void()>& waiting = {});

/// Saves finished beside the caller's work. While a group is open on a thread, the saves that
/// WriteFileSafely makes there by replacing the file atomically stop short of waiting for the
/// disk: the bytes go to the temporary file and are sent on their way, and a thread of the
/// group's waits for them to reach the disk and renames each over its target, in the order they
/// were saved, while the caller goes on. A batch of small files otherwise spends most of its
/// time in one wait for the disk per file, one after the other.
/// Until the group finishes a save, its target keeps its old bytes (or does not exist yet): a
/// crash or a kill loses the saves not yet finished, and may leave their temporary files, but
/// never leaves a target half-written. At most `most` saves wait at a time (so that few files
/// stay open and little is lost); a save waits for the group to finish an earlier save of the
/// same target; Finish and the group's end wait for all.
class SaveGroup {
public:
    /// Told, on the caller's thread, of a save that failed as it was finished, with the path as
    /// the caller named it and the error that WriteFileSafely would have thrown; in the order
    /// of the saves, from the next save or Finish.
    using Failed = std::function<void(const std::string& path, const std::exception& error)>;
    /// `sync` waits for a file's bytes to reach the disk (fsync; tests pass one that fails).
    explicit SaveGroup(Failed failed, size_t most = 32, int (*sync)(int fd) = nullptr);
    /// Finishes what it holds, and gives the thread back to the group open before it.
    ~SaveGroup();
    SaveGroup(const SaveGroup&) = delete;
    SaveGroup& operator=(const SaveGroup&) = delete;

    /// Waits until every save held is on the disk under its own name, then tells the failures.
    void Finish();

    /// One save written but not finished; defined with the saving.
    struct Pending {
        std::string Path;   // as the caller named it, for messages
        std::string Target; // the file renamed over
        std::string Temp;
        int Fd;
    };
    /// The group open on this thread, or null.
    static SaveGroup* Current();
    /// Waits until no save of `target` is held.
    void Release(const std::string& target);
    void Add(Pending pending);

private:
    struct Shared;
    void Tell();

    Failed FFailed;
    size_t FMost;
    std::unique_ptr<Shared> FShared;
    SaveGroup* FOuter;
};
