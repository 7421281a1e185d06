// tessaro-cli: the window program's conversion and calibration for scripts and headless
// machines. This small program does the common conversions itself and hands every other run
// to the full program, which loads Qt.

#include "Failures.h"
#include "QuickConvert.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The full program's place relative to this program's folder, from the install directories
// the build was configured with (bin/ to libexec/tessaro/ by default); the build tree has it at
// the same place relative to cli/.
constexpr const char* FullProgram = "/" TESSARO_FULL_PROGRAM;

// This program's own folder, from the system rather than from PATH, so that no setting can
// make it run another program; the name it was started by only where /proc is missing.
std::string OwnFolder(const char* startedAs) {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string self =
        length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string(startedAs);
    const size_t slash = self.find_last_of('/');
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> code = QuickConvert(argc, argv))
        return *code;
    const std::string full = OwnFolder(argv[0]) + FullProgram;
    argv[0] = const_cast<char*>(full.c_str());
    ::execv(full.c_str(), argv);
    Failure("cannot run " + full + ": " + std::strerror(errno));
    return 127;
}
