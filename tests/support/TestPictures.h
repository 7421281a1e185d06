#pragma once
// Helpers shared by the tests: small pictures, temporary folders, running programs.

#include "Bitmap.h"
#include "Files.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

/// The message of the error an action raises, or "(no error)".
std::string ErrorOf(const std::function<void()>& action);

/// A bitmap of one colour.
TBitmap UniformBitmap(int width, int height, uint8_t red, uint8_t green, uint8_t blue,
                      TPixelFormat format = pf24bit);

/// Sets one pixel of a 24- or 32-bit bitmap.
void SetPixel(TBitmap& bitmap, int x, int y, uint8_t red, uint8_t green, uint8_t blue);

/// The blue, green, red of a pixel as 0xRRGGBB, read from any pixel format.
uint32_t PixelRgb(const TBitmap& bitmap, int x, int y);

/// A fresh empty folder, removed when the test program ends.
std::string TempFolder();

void WriteBytes(const std::string& path, const ByteArray& bytes);
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadText(const std::string& path);

/// Runs a shell command with stdin from /dev/null; returns its standard output and sets its
/// exit code.
std::string RunCommand(const std::string& command, int& exitCode);
/// Quotes a path for the shell.
std::string ShellQuote(const std::string& text);
bool CommandAvailable(const std::string& name);

/// Reads a binary PPM (P6) or PGM (P5) file into a 24-bit bitmap.
TBitmap ReadNetpbm(const std::string& path);

/// Cell colours as text, " rrggbb" each, for comparing conversions.
std::string ColourText(const std::vector<uint32_t>& colours);

/// The path of a file under tests/data.
std::string TestData(const std::string& name);
/// The path of a file under fuzz/seeds, the damaged files the fuzz targets start from (one
/// folder per target, made by tools/make-bad-files); the suite sees each of them refused.
std::string FuzzSeed(const std::string& name);
/// The regular files below the folders, sorted.
std::vector<std::string> FilesUnder(std::initializer_list<std::string> folders);
