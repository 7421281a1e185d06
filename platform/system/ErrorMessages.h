#pragma once
// The messages the program's errors carry, as the user reads them, each written once and
// named; the code that raises them and the tests that expect them use the names. Formats take
// their values through Format (SysUtils.h) in the order their comments give.

/// std::bad_alloc, and pictures too large to hold.
inline constexpr const char* OutOfMemoryMessage = "Out of memory";
/// A row outside the bitmap, or a bitmap of fewer than the two rows its pitch is taken from.
inline constexpr const char* ScanLineOutOfRangeMessage = "Scan line index out of range";
/// A read that found fewer bytes than a header or the rows need.
inline constexpr const char* StreamReadErrorMessage = "Stream read error";
/// A write to a file that fell short.
inline constexpr const char* StreamWriteErrorMessage = "Stream write error";
inline constexpr const char* InvalidBitmapMessage = "Bitmap image is not valid";
inline constexpr const char* InvalidIconMessage = "Icon image is not valid";
inline constexpr const char* InvalidMetafileMessage = "Metafile is not valid";
inline constexpr const char* InvalidGifSignatureMessage = "Invalid GIF signature";
/// The extension as written in the file name.
inline constexpr const char* UnknownExtensionFormat = "Unknown picture file extension (.%s)";
/// The file's full path and the system's description of the error.
inline constexpr const char* CannotOpenFileFormat = "Cannot open file \"%s\". %s";
inline constexpr const char* CannotCreateFileFormat = "Cannot create file \"%s\". %s";
/// A font family asked for that no installed font has, and the fixed-pitch families that are
/// installed, listed.
inline constexpr const char* UnknownFontFamilyFormat =
    "no font family \"%s\" is installed; fixed-pitch ones that are: %s (fc-list :spacing=mono "
    "family lists them)";
/// libjpeg's message code.
inline constexpr const char* JpegErrorFormat = "JPEG error #%d";
/// The class names of the source and of the target.
inline constexpr const char* CannotAssignFormat = "Cannot assign a %s to a %s";
