#pragma once
// Writing text art to standard output or to a file, in the encoding the user asked for.

#include "Exception.h"
#include "LineCharacters.h"
#include "Strings.h"

#include <string>

enum class TextEncoding { Utf8, Windows1252 };

/// Windows-1252 with CR LF after every line, exactly as the window program saves; or the same
/// characters in UTF-8 with LF after every line (the bytes standing for `characters`).
std::string EncodeLines(const TStrings& lines, TextEncoding encoding,
                        const LineCharacters& characters = LineCharacters::Windows1252());

/// Standard output has been closed by its reader (a pipe into `head`): nothing written from
/// now on would reach anyone, so a batch stops.
class EOutputGone : public EWriteError {
    using EWriteError::EWriteError;
};

/// What the user reads when a save fails: WriteOutput's error for it.
std::string SaveFailureText(const std::exception& error);

/// Writes to standard output when `path` is empty or "-", else saves the file as
/// WriteFileSafely does. Fails with CannotWriteOutputFormat, CannotWriteTextFormat or
/// CannotCreateTextFormat (with the file's name and the system's reason), or EOutputGone.
void WriteOutput(const std::string& path, const std::string& bytes);
