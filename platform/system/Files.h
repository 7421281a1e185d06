#pragma once
// Whole-file reading and the full paths that messages show.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using ByteArray = std::vector<uint8_t>;

/// The full path as messages show it.
std::string FullPath(const std::string& path);

/// Reads the whole file. Fails with "Cannot open file "%s". %s" (full path, system text).
ByteArray ReadFileBytes(const std::string& path);

/// Reads from an open descriptor (a file, pipe or terminal) to its end, appending to `bytes`,
/// or until `bytes` holds more than `most`; returns 0, or the errno of a failed read.
int ReadAllFrom(int fd, ByteArray& bytes, size_t most = SIZE_MAX);

/// Writes all `size` bytes to an open descriptor, a part at a time as a pipe takes them;
/// returns 0, or the errno of a failed write.
int WriteAllTo(int fd, const void* data, size_t size);

/// Reads up to `count` bytes at `offset` of an open file, fewer only at its end; returns 0, or
/// the errno of a failed read. `got` says how many bytes came.
int ReadAt(int fd, uint64_t offset, uint8_t* out, size_t count, size_t& got);
