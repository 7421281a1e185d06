// tessaro-cli: the window program's conversion and calibration for scripts and headless
// machines. It loads no Qt itself; what needs Qt runs in its Qt helper (see QtHelper.h).

#include "Cli.h"

#include <csignal>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A reader that goes away (a pipe into head) is told on standard error once, and the batch
    // stops, rather than the program ending without a word.
    std::signal(SIGPIPE, SIG_IGN);
    return RunCli(std::vector<std::string>(argv, argv + argc));
}
