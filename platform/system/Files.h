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
