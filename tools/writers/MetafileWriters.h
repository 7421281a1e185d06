#pragma once
// Tiny writers of WMF and EMF files for tests, fixtures and fuzz seeds: records go in field by
// field, named by their record type.

#include "Files.h"
#include "RecordTypes.h"

#include <initializer_list>
#include <vector>

/// Appends the low `bytes` bytes of `value`, least significant first.
void PutLe(ByteArray& out, uint32_t value, int bytes);

/// A placeable WMF whose box is 0..width x 0..height logical units at `inch` units per inch.
class WmfWriter {
public:
    WmfWriter(int width, int height, int inch = 96) : FWidth(width), FHeight(height), FInch(inch) {}

    /// A record of 16-bit parameters, in the order the file stores them (last-first).
    WmfWriter& Add(metafile::WmfRecord function, std::initializer_list<int> params);
    WmfWriter& AddWords(metafile::WmfRecord function, const std::vector<uint16_t>& words);
    /// A record whose parameters are raw bytes (padded to whole words).
    WmfWriter& AddBytes(metafile::WmfRecord function, ByteArray bytes);
    WmfWriter& Pen(int style, int width, uint32_t colour);
    WmfWriter& Brush(int style, uint32_t colour, int hatch = 0);
    WmfWriter& Select(int handle);

    ByteArray Bytes(bool placeable = true) const;

private:
    int FWidth, FHeight, FInch;
    ByteArray FRecords;
};

/// An EMF of width x height pixels at 96 per inch, drawn in the reference device's pixels.
class EmfWriter {
public:
    EmfWriter(int width, int height) : FWidth(width), FHeight(height) {}

    EmfWriter& Add(metafile::EmfRecord type, std::initializer_list<int64_t> fields);
    /// The reference device the header names: its size in pixels and in millimetres
    /// (96 pixels per inch unless set).
    EmfWriter& Device(int pixelsX, int pixelsY, int mmX, int mmY);
    EmfWriter& AddBytes(metafile::EmfRecord type, ByteArray bytes);

    ByteArray Bytes() const;

private:
    int FWidth, FHeight;
    int FDevice[4] = {960, 960, 254, 254};
    ByteArray FRecords;
};
