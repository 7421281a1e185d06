/*
 * Writes text to a stream as UTF-8 bytes, and prints a prefixed usage message with a help hint to
 * standard error, returning ExitUsage.
 */
#include "Messages.h"

void Print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int UsageError(const QString& message, const QString& help) {
    Print(stderr, "tessaro-cli: " + message + "\nTry '" + help + "' for more information.\n");
    return ExitUsage;
}
