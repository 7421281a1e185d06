#pragma once
// The conversion of a picture file as the command line does it: the file's kind by its
// extension, JPEG files by the JPEG path and every other kind by the bitmap path.

#include "ConversionRun.h"
#include "Files.h"
#include "StreamedConversion.h"

#include <optional>
#include <string>

/// The text of a picture file, exactly what RunConversion gives for the picture loaded from
/// it by that path. JPEG files are converted while they decode, so the picture never exists
/// whole in memory (unless the options scale or colour it); other kinds are loaded first.
/// Fails as loading and converting would.
ConversionResult ConvertPictureFile(const std::string& fileName,
                                    const ConversionOptions& options = {});

/// The text of a JPEG file's bytes by the JPEG path, converted while they decode as above.
ConversionResult ConvertJpegBytes(const ByteArray& data, const ConversionOptions& options = {});
