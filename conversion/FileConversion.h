#pragma once
// The conversion of a JPEG file's bytes as the command line does it.

#include "ConversionRun.h"
#include "Files.h"

/// The text of a JPEG file's bytes by the JPEG path, exactly what RunConversion gives for the
/// picture loaded from them, converted while they decode, so the picture never exists whole in
/// memory; an empty file is refused as loading it would be.
ConversionResult ConvertJpegBytes(const ByteArray& data, const ConversionOptions& options = {});
