#pragma once
// A libjpeg data source that reads an open file a block at a time, so that a decode holds one
// block of the file instead of all of it. It ends as libjpeg's memory source does: a file
// that stops early reads as if an end-of-image marker followed, so both decode alike.

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

struct JpegFileSource {
    jpeg_source_mgr Base; // first, so that libjpeg's pointer to it is a pointer to this
    int Fd = -1;
    long long Offset = -1; // where the next block is read (pread), or -1: the descriptor's own
    bool StartOfFile = true;
    JOCTET Buffer[64 * 1024];
};

/// Makes `source` read `fd` from its current offset; the descriptor stays the caller's. With
/// `offset` it reads from there by position instead and leaves the descriptor's offset alone,
/// so that two decoders can read one open file side by side.
void InitJpegFileSource(JpegFileSource& source, int fd, long long offset = -1);
