/*
 * Runs the tessaro-cli calibrate command through the shell and checks the lines of its list, ramp
 * and table output, its exit codes and its messages. Cli builds each command line, and Lines
 * splits the combined output so that tests can count lines and pick out single ones.
 */
#include "Cp1252.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Standard input is /dev/null, so a run never waits for input. Standard error is merged into the
// returned text, so a message counts among its lines. RunCommand stores the exit status in code.
std::string Cli(const std::string& arguments, int& code) {
    return RunCommand(ShellQuote(TESSARO_CLI) + " calibrate " + arguments + " </dev/null 2>&1",
                      code);
}

} // namespace

TEST(CalibrateCommand, PrintsTheStoredListsRampAndTable) {
    int code = -1;
    const auto list = Lines(Cli("list", code));
    EXPECT_EQ(code, 0);
    ASSERT_EQ(list.size(), 152u);
    EXPECT_EQ(list[0], " -0");
    EXPECT_EQ(list[151], "\u00D1-4903");

    // The default output is converted before it is split, so the table is compared as single
    // bytes.
    const auto table = Lines(Utf8ToCp1252(Cli("table", code)));
    EXPECT_EQ(code, 0);
    ASSERT_EQ(table.size(), 15u);
    EXPECT_EQ(table[14], "' ',' ',' ',' ',");

    // Here the output is not converted: the option itself must give single bytes and CRLF line
    // ends.
    const std::string windows = Cli("table --encoding windows-1252", code);
    EXPECT_EQ(windows.substr(0, 4), "'\xD1',");
    EXPECT_EQ(windows.substr(windows.size() - 2), "\r\n");
}

TEST(CalibrateCommand, MeasuresAFontWhenAsked) {
    int code = -1;
    const auto ramp = Lines(Cli("ramp --measure --font 'DejaVu Sans Mono'", code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ramp.size(), 256u);
    EXPECT_EQ(ramp[255], " ");
    const auto list = Lines(Cli("list --measure", code));
    EXPECT_EQ(list.size(), 223u);
    EXPECT_EQ(list[0], " -0");

    // Courier New is not installed either, but its fixed-pitch stand-in measures as it would.
    EXPECT_EQ(Lines(Cli("table --measure --font 'Courier New'", code)).size(), 15u);
    EXPECT_EQ(code, 0);
    // An unknown family exits 1, a failure rather than the usage error 2, with the whole message
    // on one line.
    const std::string missing = Cli("table --measure --font NoSuchFont", code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(
        missing.rfind("tessaro-cli: Font \"NoSuchFont\" is not installed (Qt substitutes \"", 0),
        0u)
        << missing;
    EXPECT_EQ(Lines(missing).size(), 1u);
}

TEST(CalibrateCommand, UsageErrors) {
    int code = -1;
    for (const char* arguments : {"", "everything", "list --pixel-size 0 --measure",
                                  "list --font Arial", "ramp --encoding ebcdic"}) {
        const std::string output = Cli(arguments, code);
        EXPECT_EQ(code, 2) << arguments;
        EXPECT_NE(output.find("Try 'tessaro-cli calibrate --help'"), std::string::npos)
            << arguments;
    }
}
