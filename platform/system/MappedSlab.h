#pragma once
// Memory that is mapped once and given to the system's large pages where it allows them: tens
// of megabytes that are filled once, where a fault for each small page costs more than the
// filling does.

#include <cstddef>
#include <cstdint>

class MappedSlab {
public:
    /// Throws EOutOfMemory when the memory cannot be mapped. The bytes start as zeros.
    explicit MappedSlab(size_t bytes);
    ~MappedSlab();
    MappedSlab(const MappedSlab&) = delete;
    MappedSlab& operator=(const MappedSlab&) = delete;
    uint8_t* Data() const { return FData; }

private:
    uint8_t* FData = nullptr;
    size_t FBytes = 0;
};
