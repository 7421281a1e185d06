#pragma once
// What tessaro-cli says: text on a stream, usage errors (exit 2) and failures (exit 1), each
// on one line of standard error.

#include <QString>
#include <cstdio>
#include <exception>
#include <string>

enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

void Print(FILE* stream, const QString& text);
/// "tessaro-cli: MESSAGE" and a hint to `help` ("tessaro-cli --help" or a command's).
int UsageError(const QString& message, const QString& help = "tessaro-cli --help");
/// "tessaro-cli: MESSAGE".
int Failure(const std::string& message);
/// "tessaro-cli: NAME: MESSAGE", the name given as bytes, exactly as the user typed it.
int Failure(const std::string& name, const std::string& message);

/// What the user reads for an error: the full explanation of our own errors, "Out of memory"
/// for std::bad_alloc.
std::string ErrorText(const std::exception& error);

/// Runs a command, turning every error into its message and exit code 1.
template <class Command> int Guarded(Command command) {
    try {
        command();
        return ExitOk;
    } catch (const std::exception& error) {
        return Failure(ErrorText(error));
    }
}
