#pragma once
// What kind of picture a file holds, told from its first bytes: the signatures of the kinds the
// window program reads, then whatever Qt's image plugins recognise (PNG, TIFF, WebP, PNM, ...).

#include "Files.h"

#include <QByteArray>

enum class PictureKind { Jpeg, Bitmap, Gif, Icon, Metafile, QtImage, Unknown };

struct SniffedKind {
    PictureKind Kind = PictureKind::Unknown;
    QByteArray QtFormat; // for QtImage: Qt's name of the format ("png", "tiff", ...)
};

SniffedKind SniffPictureKind(const ByteArray& bytes);
