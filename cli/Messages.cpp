#include "Messages.h"

#include "Exception.h"

#include <new>

namespace {

void Write(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

} // namespace

void Print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int UsageError(const QString& message, const QString& help) {
    Print(stderr, "tessaro-cli: " + message + "\nTry '" + help + "' for more information.\n");
    return ExitUsage;
}

int Failure(const std::string& message) {
    Write("tessaro-cli: " + message + "\n");
    return ExitFailure;
}

int Failure(const std::string& name, const std::string& message) {
    return Failure(name + ": " + message);
}

std::string ErrorText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
        return OutOfMemoryMessage;
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->Explanation();
    return error.what();
}
