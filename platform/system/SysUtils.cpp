/*
 * Converts text to integers and back, builds strings printf-style, and trims the system's text for
 * an error number.
 */
#include "SysUtils.h"

#include "Exception.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

int StrToInt(const std::string& text) {
    auto fail = [&]() -> int {
        throw EConvertError(Format("'%s' is not a valid integer value", text.c_str()));
    };
    // Only leading spaces are skipped. The sign comes before a "$" or "0x" hex prefix, so "-$1F"
    // gives -31. A sign or prefix with no digits after it fails.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return fail();
    long long value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return fail();
        value = value * base + digit;
        // Letting the value reach INT_MAX + 1 keeps long digit strings from overflowing the long
        // long. It also lets "-2147483648" through, while "2147483648" fails after the sign is
        // applied.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return fail();
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return fail();
    return static_cast<int>(value);
}

std::string IntToStr(long long value) {
    return std::to_string(value);
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first call only measures, and it uses up a va_list, so it gets a copy. A length of 0, or
    // a negative one on a format error, gives an empty string.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return result;
}

std::string SystemErrorText(int errorNumber) {
    std::string text = std::strerror(errorNumber);
    // Trailing spaces, control characters, periods and DEL are cut off, so the text can sit inside
    // a longer message.
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        if (last > ' ' && last != '.' && last != 0x7F)
            break;
        text.pop_back();
    }
    return text;
}
