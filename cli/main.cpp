// tessaro-cli: the window program's conversion and calibration for scripts and headless
// machines. It loads no Qt itself; what needs Qt runs in its Qt helper (see QtHelper.h).

#include "Cli.h"
#include "Failures.h"

#include <csignal>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A reader that goes away (a pipe into head) stops the batch where it is: the write fails
    // instead of ending the program in the middle of a save, and the program then ends as a
    // filter does, by the signal, without a word.
    std::signal(SIGPIPE, SIG_IGN);
    const int status = RunCli(std::vector<std::string>(argv, argv + argc));
    if (status == ExitStatus(ExitCode::ReaderGone)) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    return status;
}
