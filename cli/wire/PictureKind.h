#pragma once
// What kind of picture a file holds, told from its first bytes: the signatures of the kinds the
// window program reads, and of the common kinds Qt's image plugins read (PNG, TIFF, WebP, ...).
// This is the one place that knows the signatures; the Qt helper asks Qt only about a file that
// starts like none of them.

#include "Files.h"

#include <string>

enum class PictureKind { Jpeg, Bitmap, Gif, Icon, Metafile, QtImage, Unknown };

struct SniffedKind {
    PictureKind Kind = PictureKind::Unknown;
    std::string QtFormat; // for QtImage: Qt's name of the format ("png", "tiff", ...)
};

SniffedKind SniffPictureKind(const ByteArray& bytes);
