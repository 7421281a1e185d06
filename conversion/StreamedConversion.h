#pragma once
// Conversions straight from a decoder's rows, for files whose rows can be read in order: a
// JPEG decoding while it converts, a BMP read from the file a band at a time. Needs no
// picture class and no GUI library, so a program can convert these without loading either.

#include "ConversionOptions.h"
#include "Files.h"

#include <optional>
#include <string>

class RowSource;

/// The conversion of rows from a source, such as a decoder streaming a file, with all of the
/// options: scaled as the rows come when Columns asks for it (fails with the picture-size
/// limit's message when the scaled picture would be too large).
ConversionResult RunConversion(RowSource& rows, const ConversionOptions& options = {});

/// The text of a JPEG file's bytes, decoded with the JPEG picture's settings while it converts
/// (on a second thread when there is a second core). Needs bytes.
ConversionResult StreamJpegBytes(const ByteArray& data, const ConversionOptions& options = {});
/// The same for the open JPEG file `fd`, read from its current offset a block at a time; the
/// descriptor stays the caller's.
ConversionResult StreamJpegFile(int fd, const ConversionOptions& options = {});

/// The text of a BMP file whose rows can be read from it (see PlanBmpRows) a band at a time,
/// run-length rows decoded as they are read, as RunConversion gives it for the loaded bitmap;
/// nothing when the file is no such BMP, its run-length data is refused, or it cannot be
/// opened or is no regular file, so that the caller loads it instead (and gets the loader's
/// answer, error and all). The listener then has not been called, and the progress is back
/// at "not reported".
std::optional<ConversionResult> ConvertBmpFileRows(const std::string& fileName,
                                                   const ConversionOptions& options = {});
/// The same for the open file `fd` (read by offset; the descriptor stays the caller's).
std::optional<ConversionResult> ConvertBmpRows(int fd, const ConversionOptions& options = {});
