#pragma once
// Where a picture's bytes come from: a file named by the user (its name as bytes, never
// re-encoded) or standard input ("-").

#include "CliMessages.h"
#include "Exception.h"
#include "Files.h"

#include <string>

/// The name that stands for standard input.
inline const std::string StandardInputName = "-";

/// Standard input holds no bytes at all, or is closed: no picture came.
class ENoInput : public EReadError {
public:
    ENoInput() : EReadError(NoPictureOnStandardInputMessage) {}
};

/// The named file open for reading: a FIFO once a program writes to it (the user is told when
/// it keeps the program waiting). Fails with the system's text ("No such file or directory",
/// "Is a directory").
int OpenPicture(const std::string& name);
/// All bytes of a file opened so, from its current offset. Fails with the system's text, "the
/// file is empty" or, when the input holds more than any picture of its kind needs (1 MiB for
/// what starts like no picture), with "larger than N MiB, ..." before reading beyond that.
ByteArray ReadOpenedPicture(int fd);

/// Standard input's picture: all its bytes, read as ReadOpenedPicture reads a file but failing
/// with "no picture on standard input" for none; or, for a bitmap
/// on a pipe, whose rows come bottom row first, the descriptor of a temporary file it has been
/// copied to as it arrived (Bytes then empty), so that its rows can be read in their order
/// without holding the picture.
struct StandardInputPicture {
    ByteArray Bytes;
    int Spooled = -1; // the caller's to close
};
StandardInputPicture ReadStandardInputPicture();
