#pragma once
// The metafile subsystem: WMF and EMF records checked and played onto a QPainter. It knows no
// picture container, no conversion and no widget; TMetafile (one folder up) is its only client.
//
// The two metafile formats: checking a file's structure at load, and playing its records.

#include "Files.h"

#include <QImage>
#include <QSize>
#include <string>

namespace metafile {

struct MetafileInfo {
    bool Enhanced = false;
    QSize Size;          // at 96 pixels per inch
    QRectF ReferenceBox; // WMF: the logical box of the picture; EMF: the frame in reference pixels
    size_t FirstRecord = 0;
    QSizeF PixelsPerMm{96 / 25.4, 96 / 25.4}; // of the reference device
};

/// Throws EInvalidGraphic("Metafile is not valid"); `reason`, when given, is what the command
/// line adds after a colon.
[[noreturn]] void MetafileInvalid(const std::string& reason = {});

/// Reads the header and walks every record. Throws EInvalidGraphic("Metafile is not valid")
/// for a bad header or a record that runs past the end of the file.
MetafileInfo ReadWmfStructure(const ByteArray& data);
MetafileInfo ReadEmfStructure(const ByteArray& data);

/// Plays the records onto `band`, a cleared Format_ARGB32_Premultiplied image as wide as the
/// picture whose first row is the picture's row `top`; only the rows the band holds are drawn.
/// Every drawing call takes the pixels it covers on the band from `paintLeft`; one that finds
/// too few left fails with MetafilePaintExhausted.
void PlayWmf(const ByteArray& data, const MetafileInfo& info, QImage& band, int top,
             int64_t& paintLeft);
void PlayEmf(const ByteArray& data, const MetafileInfo& info, QImage& band, int top,
             int64_t& paintLeft);

/// Throws EInvalidGraphic("Metafile is too costly to draw: ...") for records that would paint
/// more than MaxMetafilePaint pixels.
[[noreturn]] void MetafilePaintExhausted();

/// A device-independent bitmap inside a record (header, colours, pixels) as an image, read
/// through the BMP reader; a null image when it is not valid. A header that claims more bytes
/// than the record holds fails the metafile, before anything is allocated for it.
QImage ReadRecordDib(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize);

/// Fails the metafile when a bitmap's header claims more bytes than its record holds.
void CheckDibHeaderSize(uint32_t headerSize, size_t available);

} // namespace metafile
