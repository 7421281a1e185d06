#pragma once
// The GDI objects that records of both formats create, read from the structures they store:
// LOGPEN, LOGBRUSH and LOGFONT, with 16-bit fields in a WMF and 32-bit ones in an EMF.

#include "MetafileDc.h"
#include "MetafileRecords.h"

namespace metafile {

/// The width of a format's integer fields.
enum class FieldSize { Bits16, Bits32 };

/// LOGPEN: style, width (its unused y after it), colour.
PenObject ReadLogPen(RecordReader& r, FieldSize size);
/// LOGBRUSH: style, colour, hatch.
BrushObject ReadLogBrush(RecordReader& r, FieldSize size);
/// LOGFONT: height, width, escapement, orientation, weight, the italic, underline and
/// strike-out bytes, five bytes of character set and quality, then a face name of up to 32
/// characters: UTF-16 in an EMF, Windows-1252 bytes in a WMF.
FontObject ReadLogFont(RecordReader& r, FieldSize size);

/// A pattern brush takes its handle even when its bitmap cannot be read, as an object that
/// draws nothing.
void CreatePatternBrush(DeviceContext& dc, uint32_t handle, const BrushObject& brush);

} // namespace metafile
