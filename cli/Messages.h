#pragma once
// What tessaro-cli says: text on a stream, usage errors (exit 2) and failures (exit 1).

#include "Exception.h"

#include <QString>
#include <cstdio>
#include <new>
#include <string>

enum ExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

void Print(FILE* stream, const QString& text);
/// "tessaro-cli: MESSAGE" and a hint to `help` ("tessaro-cli --help" or a command's).
int UsageError(const QString& message, const QString& help = "tessaro-cli --help");
/// "tessaro-cli: MESSAGE".
int Failure(const std::string& message);

/// Runs a command, turning every error into its message and exit code 1.
template <class Command> int Guarded(Command command) {
    try {
        command();
        return ExitOk;
    } catch (const std::bad_alloc&) {
        return Failure(OutOfMemoryMessage);
    } catch (const std::exception& error) {
        return Failure(error.what());
    }
}
