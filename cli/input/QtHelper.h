#pragma once
// tessaro-cli's one way to what needs Qt: the Qt helper, a program of its own run as a child
// process for one job. It decodes the kinds tessaro-cli does not decode itself (GIF, icons,
// metafiles, the kinds of Qt's image plugins, bitmaps the row reader leaves to the loader) from
// their bytes into rows, measures fonts, and runs the calibration. A decoder gets nothing but
// the picture's bytes and runs within a memory and CPU-time limit; its refusal or its death is
// a failure like any other, told with what it said on standard error.

#include "Files.h"
#include "FontRecord.h"
#include "HelperWire.h"
#include "RowSource.h"

#include <memory>
#include <string>

/// The rows of the picture in `bytes`, as the window program reads such a file by its bitmap
/// path (a JPEG by its JPEG path); `name` tells the kind by its extension when the content
/// does not; `upright`: turned as the orientation the file records says, where Qt's reader
/// knows it. Fails with the decoder's message.
std::unique_ptr<RowSource> DecodeWithQt(const std::string& name, const ByteArray& bytes,
                                        bool upright = false);

/// The record of the request, measured (and kept in `cacheFolder`) by the helper.
FontRecord MeasureWithQt(const FontRequest& request, const std::string& cacheFolder);

/// Runs the calibration on this program's standard output and error; its exit code.
int CalibrateWithQt(const CalibrateRequest& request);

/// Runs `program` as the helper instead of the one installed beside tessaro-cli, as tests do.
void UseQtHelper(const std::string& program);
