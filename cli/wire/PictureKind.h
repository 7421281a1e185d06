#pragma once
// The kinds of picture tessaro-cli converts, one row each: how a file of the kind starts, its
// extensions, how much of it may be read whole, and what decodes it. This is the one place that
// knows the kinds: telling a file's kind from its first bytes, choosing its decoder, the Qt
// helper's loader, the help and the completion read these rows. A kind Qt reads is one row; a
// kind with its own decoder is one row and the decoder's files.

#include "Files.h"

#include <string>
#include <vector>

enum class PictureKind { Jpeg, Bitmap, Gif, Icon, Metafile, QtImage, Unknown };

/// What turns a file of a kind into rows.
enum class PictureDecoder {
    Jpeg,        // tessaro-cli's own decoder (libjpeg), as the file is read
    BitmapBands, // tessaro-cli's own row reader, a band at a time; else as Child
    Child,       // a child process run for one job, within a memory and CPU-time limit
};

struct PictureFormat {
    PictureKind Kind;
    const char* Name;                    // as messages name the kind: "JPEG", "PNG"
    const char* QtFormat;                // for QtImage: the name of Qt's reader ("png"); else ""
    std::vector<const char*> Extensions; // in lower case; files are named in any case
    /// Whether bytes start as a file of the kind does; nullptr when only the child's library
    /// tells it by content (an SVG's XML).
    bool (*Starts)(const ByteArray& bytes);
    PictureDecoder Decoder;
    /// For Child: what decodes it there; for a library Debian ships apart, its package.
    const char* Library;
    const char* Package;
    /// The most bytes read whole: more than a picture of the largest size the decoders take
    /// holds, by a margin, so that an endless stream or a huge sparse file stops there.
    size_t MostBytes;
};

/// Every kind, those with a signature in the order they are tried.
const std::vector<PictureFormat>& PictureFormats();

struct SniffedKind {
    PictureKind Kind = PictureKind::Unknown;
    std::string QtFormat; // for QtImage: Qt's name of the format ("png", "tiff", ...)
    const PictureFormat* Format = nullptr; // its row; nullptr when unknown
};

/// The kind whose signature the bytes start with.
SniffedKind SniffPictureKind(const ByteArray& bytes);

/// The kind of a file Qt's reader `qtFormat` ("jpeg", "svg") recognised, by the row that has
/// that extension or reader; unknown when no row has.
SniffedKind KindOfQtFormat(const std::string& qtFormat);

/// The most bytes of a kind read whole; a file of no known kind is read only as far as its
/// signature would lie.
size_t MostBytesOf(const SniffedKind& kind);
