#pragma once

#include <string>
#include <vector>

/// Runs one command line, given as the system passed it (bytes, the program's name first);
/// returns the exit code: 0 done, 1 failed, 2 usage error.
int RunCli(const std::vector<std::string>& arguments);
