// tessaro-cli: the window program's conversion and calibration for scripts and headless
// machines. It loads no Qt itself; what needs Qt runs in its Qt helper (see QtHelper.h).

#include "Cli.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    return RunCli(std::vector<std::string>(argv, argv + argc));
}
