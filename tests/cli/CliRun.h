#pragma once
// Running tessaro-cli in the CLI tests: its standard output and standard error apart, with an
// explicit standard input (/dev/null unless the command line gives its own).

#include <string>

struct CliRun {
    std::string Out;
    std::string Err;
    int Code = -1;
};

/// Runs `[input |] tessaro-cli ARGUMENTS [redirections]` through the shell, in `folder`
/// (which also holds the captured standard error, and the program's cache of fonts, so that
/// runs in one folder share it and no run writes the user's). `before` goes in front of the
/// program: a pipe ("cat x |"), environment settings ("VAR=1"), or nothing.
CliRun RunCli(const std::string& folder, const std::string& arguments,
              const std::string& before = {});

/// The same for another program: `before program ARGUMENTS`.
CliRun RunProgram(const std::string& folder, const std::string& program,
                  const std::string& arguments, const std::string& before = {});
