#pragma once
// Number conversion and message formatting.

#include <cstdarg>
#include <string>

/// Parses an integer: leading spaces, an optional sign, then decimal digits, or hexadecimal
/// after "$" or "0x", and nothing after them. Fails with
/// "'%s' is not a valid integer value".
int StrToInt(const std::string& text);
std::string IntToStr(long long value);

/// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The operating system's text for an errno value, trimmed as messages quote it: no trailing
/// spaces, line breaks, control characters or full stops.
std::string SystemErrorText(int errorNumber);
