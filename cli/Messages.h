#pragma once
// What tessaro-cli says: text on a stream, usage errors (exit 2) and failures (exit 1, see
// Failures.h), each on one line of standard error.

#include "Failures.h"

#include <QString>
#include <cstdio>

void Print(FILE* stream, const QString& text);
/// "tessaro-cli: MESSAGE" and a hint to `help` ("tessaro-cli --help" or a command's).
int UsageError(const QString& message, const QString& help = "tessaro-cli --help");

/// Runs a command, turning every error into its message and exit code 1.
template <class Command> int Guarded(Command command) {
    try {
        command();
        return ExitOk;
    } catch (const std::exception& error) {
        return Failure(ErrorText(error));
    }
}
