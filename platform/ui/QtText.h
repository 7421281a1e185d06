#pragma once
// The meeting point of the program's Windows-1252 text and Qt's Unicode strings.

#include "Cp1252.h"

#include <QString>
#include <string>

inline QString FromCp1252(const std::string& text) {
    return QString::fromStdString(Cp1252ToUtf8(text));
}

/// Characters that Windows-1252 lacks become "?".
inline std::string ToCp1252(const QString& text) {
    return Utf8ToCp1252(text.toStdString());
}
