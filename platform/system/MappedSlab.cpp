#include "MappedSlab.h"

#include "ErrorMessages.h"
#include "Exception.h"

#include <algorithm>
#include <sys/mman.h>

MappedSlab::MappedSlab(size_t bytes) : FBytes(std::max<size_t>(bytes, 1)) {
    void* memory =
        ::mmap(nullptr, FBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw EOutOfMemory(OutOfMemoryMessage);
    // Only advice: without large pages the slab works as well, a little slower.
    ::madvise(memory, FBytes, MADV_HUGEPAGE);
    FData = static_cast<uint8_t*>(memory);
}

MappedSlab::~MappedSlab() {
    ::munmap(FData, FBytes);
}
