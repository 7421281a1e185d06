/*
 * Tests the integer and error-text helpers. StrToInt reads signs, leading spaces and two hex
 * prefixes across the whole int range, and throws EConvertError for anything else; IntToStr writes
 * plain decimal; SystemErrorText gives bare phrases.
 */
#include "SysUtils.h"
#include "Exception.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(StrToInt, ReadsIntegers) {
    // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit in
    // an int.
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"4903", 4903},
        {"-12", -12},
        {"+7", 7},
        {"  15", 15},
        {"$1F", 31},
        {"0x10", 16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StrToInt(text), value) << text;
}

TEST(StrToInt, RefusesWhatIsNoInteger) {
    // A trailing space is refused although leading spaces are read, and "2147483648", one past the
    // int maximum, overflows and is refused.
    for (const char* text : {"", "-", "12a", "1 ", "10201x", "2147483648", "abc", "$", "- 1"}) {
        try {
            StrToInt(text);
            FAIL() << text;
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

TEST(IntToStr, WritesPlainDecimal) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(10201), "10201");
    EXPECT_EQ(IntToStr(-5), "-5");
}

TEST(SystemErrorText, HasNoTrailingFullStopOrSpace) {
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
    // Each code from 1 to 133 must give a non-empty text that ends in neither a full stop nor a
    // space.
    for (int error = 1; error < 134; ++error) {
        const std::string text = SystemErrorText(error);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '.');
        EXPECT_NE(text.back(), ' ');
    }
}
