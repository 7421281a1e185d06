#pragma once
// A loaded picture as a row source, read as the conversion reads it on a decode path, so that
// a picture in the window converts through the same row pipeline as a file streamed from disk.

#include "ConversionOptions.h"
#include "RowSource.h"

#include <memory>

class TGraphic;
class TPicture;

/// The rows of one band for a picture `width` pixels wide: a multiple of the cell height,
/// about 16 MB of 32-bit pixels, at least one cell high.
int BandRows(int width);

/// The rows of a graphic that draws itself a band at a time (metafiles, GIF screens), drawn
/// over white through TGraphic::DrawRows, `bandRows` (a multiple of the cell height, BandRows
/// when 0) at a time, so that a small file whose header claims a huge frame costs a band of
/// memory, never the frame. Null for a kind that only draws whole or a graphic without pixels.
/// Reads the graphic, which must outlive the source; each band's rows stay valid until the
/// next ReadRows. Fails with "Out of memory" when a band cannot be made.
std::unique_ptr<RowSource> DrawnRows(const TGraphic& graphic, int bandRows = 0);

/// The picture's rows as the conversion reads them on `path`. On the JPEG path the picture
/// goes through a JPEG holder, which takes JPEG data and bitmaps only. On the bitmap path a
/// picture that draws in bands is drawn band by band (see DrawnRows), and any other kind is
/// drawn into a bitmap first. Bitmaps and decoded JPEGs are read in place, never copied nor
/// changed. The source keeps what it made for itself; a banded graphic must outlive it. Fails
/// with "Cannot assign a %s to a TJPEGImage" for a picture the JPEG path cannot take, or with
/// the decoder's error.
std::unique_ptr<RowSource> PictureRows(const TPicture& picture, DecodePath path);
