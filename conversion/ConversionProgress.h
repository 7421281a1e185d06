#pragma once
// How far one conversion has come, written by the converting thread and read by another one
// (a progress display) whenever it likes; a pair of atomics, so reporting costs nothing.

#include <atomic>

struct ConversionProgress {
    std::atomic<int> Rows{0};     // the picture's height, once known; 0 before
    std::atomic<int> RowsDone{0}; // the rows read and converted so far
};
