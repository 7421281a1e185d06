#pragma once
// Saving bytes to a path without ever destroying what the path names.

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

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
