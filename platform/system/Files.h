#pragma once
// Whole-file reading and crash-safe replacement of files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

using ByteArray = std::vector<uint8_t>;

/// The full path as messages show it.
std::string FullPath(const std::string& path);

/// Reads the whole file. Fails with "Cannot open file "%s". %s" (full path, system text).
ByteArray ReadFileBytes(const std::string& path);

/// Reads from an open descriptor (a file, pipe or terminal) to its end, appending to `bytes`;
/// returns 0, or the errno of a failed read.
int ReadAllFrom(int fd, ByteArray& bytes);

/// The low-level write used by WriteFileAtomically; tests pass one that fails.
using WriteFunction = ssize_t (*)(int fd, const void* data, size_t size);

/// Replaces `path` with `data` so that it is never half-written: the bytes go to a temporary
/// file in the same folder, which is renamed over the target only once all are on disk. An
/// existing target keeps its permissions. Fails with "Cannot create file "%s". %s" when the
/// file cannot be made (a read-only target included), or "Stream write error" when a write
/// falls short; on failure the target is untouched and no temporary file is left.
void WriteFileAtomically(const std::string& path, const void* data, size_t size,
                         WriteFunction write = nullptr);
