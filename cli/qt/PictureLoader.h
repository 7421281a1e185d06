#pragma once
// Loading a picture for the command line: the kind comes from the content (see PictureKind),
// the file name's extension only when the content names none. Kinds that Qt reads become
// 24-bit bitmaps with any transparency drawn over white, and take the bitmap path.

#include "Files.h"
#include "Graphic.h"

#include <memory>
#include <string>

/// Decodes `bytes`; `name` (bytes, as typed; empty for standard input) is used only for its
/// extension. Fails with the decoder's error, or "not a picture of any kind tessaro-cli
/// reads". A metafile gets the GUI application its text needs (see GuiApplication.h).
/// `upright`: a kind Qt reads is turned as the orientation the file records says.
std::unique_ptr<TGraphic> LoadPicture(const std::string& name, const ByteArray& bytes,
                                      bool upright = false);
