/*
 * Tells failures on one line of standard error and turns caught exceptions into exit statuses.
 * FailureOf returns 128 plus SIGPIPE without a word when standard output's reader is gone;
 * otherwise it prints ErrorText's message and returns 1.
 */
#include "Failures.h"

#include "Exception.h"
#include "Output.h"

#include <cstdio>
#include <new>

int Failure(const std::string& message) {
    const std::string line = "tessaro-cli: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return ExitStatus(ExitCode::Failure);
}

int Failure(const std::string& name, const std::string& message) {
    // An empty name would leave "tessaro-cli: : ..."; quoted, as cat shows it.
    return Failure((name.empty() ? "''" : name) + ": " + message);
}

void Notice(const std::string& name, const std::string& message) {
    // Shares Failure's line format; the status 1 it returns is dropped.
    Failure(name, message);
}

std::string ErrorText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return OutOfMemoryMessage;
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Explanation();
    return error.what();
}

int FailureOf(const std::exception& error) {
    if (dynamic_cast<const EOutputGone*>(&error) != nullptr)
        return ExitStatus(ExitCode::ReaderGone);
    return Failure(ErrorText(error));
}
