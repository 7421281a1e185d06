#pragma once
// Command-line arguments as Qt's parser sees them and as the system gave them. A file name on
// Linux is any string of bytes; the parser works on QString. Bytes that are not UTF-8 become
// lone low surrogates (U+DC80..U+DCFF) and turn back into the same bytes, so no name is lost
// on the way through the parser.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

/// The argument as text: its UTF-8 decoded, every other byte escaped.
QString ArgumentToString(const std::string& bytes);
/// The bytes an ArgumentToString result came from; other text is written as UTF-8.
std::string ArgumentBytes(const QString& text);

QStringList ArgumentsToStrings(const std::vector<std::string>& arguments);
