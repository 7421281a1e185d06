#pragma once
// How tessaro-cli ends: its exit codes, and failures told on one line of standard error.

#include <csignal>
#include <exception>
#include <string>

/// ReaderGone: standard output's reader went away; the program then ends by SIGPIPE, as cat
/// does, and this is the status a shell shows for that.
enum class ExitCode { Ok = 0, Failure = 1, Usage = 2, ReaderGone = 128 + SIGPIPE };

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

/// The error told as a failure, and its exit status; a reader gone from standard output is
/// no failure to tell (ExitCode::ReaderGone).
int FailureOf(const std::exception& error);

/// Runs a command, turning every error into its message and exit code 1 (see FailureOf).
template <class Command> int Guarded(Command command) {
    try {
        command();
        return ExitStatus(ExitCode::Ok);
    } catch (const std::exception& error) {
        return FailureOf(error);
    }
}
