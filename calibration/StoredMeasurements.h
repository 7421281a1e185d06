/*
 * Built-in measurement table of 152 characters and their ink counts.
 */
#pragma once

#include <cstdint>

struct StoredMeasurement {
    uint8_t Character;
    int Count;
};

constexpr int StoredMeasurementCount = 152;
extern const StoredMeasurement StoredMeasurements[StoredMeasurementCount];
