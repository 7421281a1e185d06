#pragma once
// Where a picture's bytes come from: a file named by the user (its name as bytes, never
// re-encoded) or standard input ("-").

#include "Files.h"

#include <string>

/// The name that stands for standard input.
inline const std::string StandardInputName = "-";

/// True when standard input is a pipe or a regular file, which convert reads when no picture
/// is named; a terminal, a device such as /dev/null or a closed standard input is not read.
bool StandardInputHoldsPicture();

/// The named file open for reading, as ReadPictureBytes opens it: a FIFO once a program writes
/// to it (the user is told when it keeps the program waiting). Fails with the system's text.
int OpenPicture(const std::string& name);
/// All bytes of a file opened so, from its current offset; fails as ReadPictureBytes does.
ByteArray ReadOpenedPicture(int fd);

/// Standard input's picture: all its bytes, as ReadPictureBytes gives them; or, for a bitmap
/// on a pipe, whose rows come bottom row first, the descriptor of a temporary file it has been
/// copied to as it arrived (Bytes then empty), so that its rows can be read in their order
/// without holding the picture.
struct StandardInputPicture {
    ByteArray Bytes;
    int Spooled = -1; // the caller's to close
};
StandardInputPicture ReadStandardInputPicture();

/// All bytes of the file, or of standard input for "-". Fails with the system's text ("No
/// such file or directory", "Is a directory"), "the file is empty" or "no picture on
/// standard input"; and, when the input holds more than any picture of its kind needs (1 MiB
/// for what starts like no picture), with "larger than N MiB, ..." before reading beyond that.
ByteArray ReadPictureBytes(const std::string& name);
