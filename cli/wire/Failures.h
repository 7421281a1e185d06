#pragma once
// How tessaro-cli ends: its exit codes, and failures told on one line of standard error.

#include <exception>
#include <string>

enum class ExitCode { Ok = 0, Failure = 1, Usage = 2 };

/// The status a process ends with for `code`.
constexpr int ExitStatus(ExitCode code) {
    return static_cast<int>(code);
}

/// "tessaro-cli: MESSAGE".
int Failure(const std::string& message);
/// "tessaro-cli: NAME: MESSAGE", the name given as bytes, exactly as the user typed it; an
/// empty name shows as ''.
int Failure(const std::string& name, const std::string& message);

/// "tessaro-cli: NAME: MESSAGE" for what is no failure: something the program waits for.
void Notice(const std::string& name, const std::string& message);

/// What the user reads for an error: the full explanation of our own errors, "Out of memory"
/// for std::bad_alloc.
std::string ErrorText(const std::exception& error);

/// Runs a command, turning every error into its message and exit code 1.
template <class Command> int Guarded(Command command) {
    try {
        command();
        return ExitStatus(ExitCode::Ok);
    } catch (const std::exception& error) {
        return Failure(ErrorText(error));
    }
}
