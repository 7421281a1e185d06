#pragma once
// Memory for the coefficients libjpeg holds for a whole picture (a progressive file's, or one
// of several scans). libjpeg takes them from malloc and zeroes each row before its first use;
// for a 24 MP photograph that is 144 MB, tens of thousands of small pages, each a fault on its
// first write and a second write to zero it, about a third of the whole decode. Here they are
// mapped fresh, already zero, and given to the system's large pages where it allows them, and
// a thread of their own has the system put the pages in place (the faults, and the large
// pages' zeroing) just ahead of the decoder, which writes every block in its first scan. The
// coefficients, and so the decoded rows, are the same either way.

#include "MappedSlab.h"

#include <atomic>
#include <cstddef>
#include <cstdio> // jpeglib.h needs FILE
#include <memory>

#include <jpeglib.h>

#include <thread>

class JpegWholeImageMemory {
public:
    JpegWholeImageMemory() = default;
    /// Unmaps what the decompressor left mapped (one destroyed without finishing).
    ~JpegWholeImageMemory();
    JpegWholeImageMemory(const JpegWholeImageMemory&) = delete;
    JpegWholeImageMemory& operator=(const JpegWholeImageMemory&) = delete;

    /// Makes `info`'s memory manager take its whole-picture coefficient arrays from here; after
    /// jpeg_create_decompress, before jpeg_start_decompress. This object must outlive `info`'s
    /// decompression, and `info`'s client_data is this object's from then on. The arrays, with
    /// any whole-picture rows libjpeg holds itself, are limited to the memory manager's
    /// max_memory_to_use, as libjpeg limits its own: more fails with JERR_NO_BACKING_STORE.
    void Install(jpeg_decompress_struct& info);

    /// What the mapping of one array holds; public for the callbacks.
    struct Array {
        JBLOCKARRAY Rows = nullptr; // null until realised
        JDIMENSION RowCount = 0;
        JDIMENSION BlocksPerRow = 0;
        std::unique_ptr<MappedSlab> Memory; // its blocks
        size_t Bytes = 0;
    };
    // A decompressor asks for one array per component, and libjpeg reads no file of more
    // components than this (its MAX_COMPONENTS).
    static constexpr int MaxArrays = 10;
    Array Arrays[MaxArrays];
    int ArrayCount = 0;
    size_t SampleArrayBytes = 0; // libjpeg's own whole-picture rows, counted against the limit
    jpeg_memory_mgr Libjpeg{};   // the memory manager's methods as libjpeg made them

    /// Maps the arrays asked for and starts putting their pages in place.
    void Map(j_common_ptr info);
    /// Unmaps every array: libjpeg frees its image pool.
    void Release();

private:
    void Populate();

    std::atomic<bool> FStopPopulating{false};
    std::thread FPopulating;
};
