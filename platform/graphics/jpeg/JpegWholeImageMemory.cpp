#include "JpegWholeImageMemory.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <sys/mman.h>

#include <jerror.h>

namespace {

// Arrays of fewer bytes are left to the decoder's own faults: a thread costs more.
constexpr size_t PopulatedBytes = size_t{8} << 20;

JpegWholeImageMemory& MemoryOf(j_common_ptr info) {
    return *static_cast<JpegWholeImageMemory*>(info->client_data);
}

jvirt_barray_ptr RequestBlockArray(j_common_ptr info, int pool, boolean, JDIMENSION blocksPerRow,
                                   JDIMENSION rows, JDIMENSION) {
    JpegWholeImageMemory& memory = MemoryOf(info);
    if (pool != JPOOL_IMAGE)
        ERREXIT1(info, JERR_BAD_POOL_ID, pool);
    if (memory.ArrayCount == JpegWholeImageMemory::MaxArrays)
        ERREXIT(info, JERR_VIRTUAL_BUG);
    JpegWholeImageMemory::Array& array = memory.Arrays[memory.ArrayCount++];
    array = {};
    array.RowCount = rows;
    array.BlocksPerRow = blocksPerRow;
    // libjpeg's arrays are opaque to their users, who only hand them back to these methods.
    return reinterpret_cast<jvirt_barray_ptr>(&array);
}

jvirt_sarray_ptr RequestSampleArray(j_common_ptr info, int pool, boolean preZero,
                                    JDIMENSION samplesPerRow, JDIMENSION rows,
                                    JDIMENSION maxAccess) {
    MemoryOf(info).SampleArrayBytes += size_t{samplesPerRow} * rows * sizeof(JSAMPLE);
    return MemoryOf(info).Libjpeg.request_virt_sarray(info, pool, preZero, samplesPerRow, rows,
                                                      maxAccess);
}

void RealizeArrays(j_common_ptr info) {
    JpegWholeImageMemory& memory = MemoryOf(info);
    // libjpeg would put what does not fit its limit in a file, which it cannot do here. Its
    // own limit counts its working memory too, always some: an array of the limit's size is
    // refused as it refuses one.
    size_t bytes = memory.SampleArrayBytes;
    for (int i = 0; i < memory.ArrayCount; ++i)
        if (memory.Arrays[i].Rows == nullptr)
            bytes +=
                size_t{memory.Arrays[i].RowCount} * memory.Arrays[i].BlocksPerRow * sizeof(JBLOCK);
    if (info->mem->max_memory_to_use > 0 &&
        bytes >= static_cast<size_t>(info->mem->max_memory_to_use))
        ERREXIT(info, JERR_NO_BACKING_STORE);
    memory.Libjpeg.realize_virt_arrays(info);
    memory.Map(info);
}

// Every row is in memory and zero until written, which is what libjpeg's own arrays give the
// decoder when they need not go to a file.
JBLOCKARRAY AccessBlockArray(j_common_ptr info, jvirt_barray_ptr handle, JDIMENSION startRow,
                             JDIMENSION rows, boolean) {
    auto* array = reinterpret_cast<JpegWholeImageMemory::Array*>(handle);
    if (array->Rows == nullptr || startRow > array->RowCount || rows > array->RowCount - startRow)
        ERREXIT(info, JERR_BAD_VIRTUAL_ACCESS);
    return array->Rows + startRow;
}

void FreePool(j_common_ptr info, int pool) {
    JpegWholeImageMemory& memory = MemoryOf(info);
    if (pool == JPOOL_IMAGE)
        memory.Release();
    memory.Libjpeg.free_pool(info, pool);
}

} // namespace

void JpegWholeImageMemory::Map(j_common_ptr info) {
    size_t mapped = 0;
    for (int i = 0; i < ArrayCount; ++i) {
        Array& array = Arrays[i];
        if (array.Rows != nullptr)
            continue;
        array.Bytes = size_t{array.BlocksPerRow} * sizeof(JBLOCK) * array.RowCount;
        // No exception may pass through libjpeg's frames: its own error exit instead.
        try {
            array.Memory = std::make_unique<MappedSlab>(array.Bytes);
        } catch (const std::exception&) {
        }
        if (!array.Memory)
            ERREXIT1(info, JERR_OUT_OF_MEMORY, 4);
        auto* rows = static_cast<JBLOCKARRAY>(
            info->mem->alloc_small(info, JPOOL_IMAGE, sizeof(JBLOCKROW) * array.RowCount));
        auto* blocks = reinterpret_cast<JBLOCKROW>(array.Memory->Data());
        for (JDIMENSION row = 0; row < array.RowCount; ++row)
            rows[row] = blocks + size_t{row} * array.BlocksPerRow;
        array.Rows = rows;
        mapped += array.Bytes;
    }
    if (mapped < PopulatedBytes || FPopulating.joinable())
        return;
    FStopPopulating = false;
    try {
        FPopulating = std::thread([this] { Populate(); });
    } catch (...) {
        // No thread: the decoder's own writes put the pages in place.
    }
}

void JpegWholeImageMemory::Populate() {
#ifdef MADV_POPULATE_WRITE
    // The arrays in steps of about a large page of the largest, all at once, as the first scan
    // writes them: a row of blocks of each component in turn, top row first. The system only
    // puts pages in place here, it writes nothing in them, so the decoder may write at once.
    constexpr size_t Page = 4096;
    constexpr size_t Step = size_t{2} << 20;
    size_t largest = 0;
    for (int i = 0; i < ArrayCount; ++i)
        largest = std::max(largest, Arrays[i].Bytes);
    const size_t steps = (largest + Step - 1) / Step;
    for (size_t step = 0; step < steps; ++step)
        for (int i = 0; i < ArrayCount; ++i) {
            if (FStopPopulating.load(std::memory_order_relaxed))
                return;
            const size_t pages = (Arrays[i].Bytes + Page - 1) / Page;
            const size_t from = pages * step / steps * Page;
            const size_t to = std::min(Arrays[i].Bytes, pages * (step + 1) / steps * Page);
            if (to > from &&
                ::madvise(Arrays[i].Memory->Data() + from, to - from, MADV_POPULATE_WRITE) != 0)
                return; // a system that cannot: the decoder's writes do it
        }
#endif
}

void JpegWholeImageMemory::Install(jpeg_decompress_struct& info) {
    Libjpeg = *info.mem;
    info.client_data = this;
    info.mem->request_virt_barray = RequestBlockArray;
    info.mem->request_virt_sarray = RequestSampleArray;
    info.mem->realize_virt_arrays = RealizeArrays;
    info.mem->access_virt_barray = AccessBlockArray;
    info.mem->free_pool = FreePool;
}

void JpegWholeImageMemory::Release() {
    FStopPopulating = true;
    if (FPopulating.joinable())
        FPopulating.join();
    for (int i = 0; i < ArrayCount; ++i)
        Arrays[i].Memory.reset();
    ArrayCount = 0;
    SampleArrayBytes = 0;
}

JpegWholeImageMemory::~JpegWholeImageMemory() {
    Release();
}
