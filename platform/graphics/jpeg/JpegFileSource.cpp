/*
 * Feeds libjpeg from an open descriptor: each refill reads one 64 KB block, by read from the
 * descriptor's own offset or by pread from Offset, which it then advances. A read of nothing after
 * data has come ends the data with a warning and a made-up end-of-image marker; a read of nothing
 * before any data fails as an empty input.
 */
#include "JpegFileSource.h"

#include <cerrno>
#include <unistd.h>

#include <jerror.h>

namespace {

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegFileSource*>(info->src);
    ssize_t got;
    do
        got = source->Offset < 0 ? ::read(source->Fd, source->Buffer, sizeof source->Buffer)
                                 : ::pread(source->Fd, source->Buffer, sizeof source->Buffer,
                                           static_cast<off_t>(source->Offset));
    while (got < 0 && errno == EINTR);
    // pread leaves the descriptor's offset alone, so the next position is kept here.
    if (got > 0 && source->Offset >= 0)
        source->Offset += got;
    if (got < 0)
        ERREXIT(info, JERR_FILE_READ);
    if (got == 0) {
        if (source->StartOfFile)
            ERREXIT(info, JERR_INPUT_EMPTY);
        // What the memory source gives past its end.
        WARNMS(info, JWRN_JPEG_EOF);
        source->Buffer[0] = 0xFF;
        source->Buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->Base.next_input_byte = source->Buffer;
    source->Base.bytes_in_buffer = static_cast<size_t>(got);
    source->StartOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    jpeg_source_mgr* source = info->src;
    if (count <= 0)
        return;
    // Refills until the skip ends inside a block: skipping 100 with 30 buffered drops those 30 and
    // moves 70 into the next block.
    while (count > static_cast<long>(source->bytes_in_buffer)) {
        count -= static_cast<long>(source->bytes_in_buffer);
        FillInputBuffer(info);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<size_t>(count);
}

} // namespace

void InitJpegFileSource(JpegFileSource& source, int fd, long long offset) {
    source.Fd = fd;
    source.Offset = offset;
    source.StartOfFile = true;
    source.Base.init_source = InitSource;
    source.Base.fill_input_buffer = FillInputBuffer;
    source.Base.skip_input_data = SkipInputData;
    source.Base.resync_to_restart = jpeg_resync_to_restart;
    source.Base.term_source = TermSource;
    source.Base.next_input_byte = nullptr;
    source.Base.bytes_in_buffer = 0;
}
