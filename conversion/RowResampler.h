#pragma once
// Scaling a picture row by row: along an axis that shrinks, each target pixel is the area
// average of the source pixels it covers (each weighted by the part of it that it covers);
// along an axis that grows, bilinear between the two nearest source pixel centres; along an
// axis that keeps its size, a copy. The arithmetic is exact integers on the stored channel
// values, rounded to nearest once at the end.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class RowResampler {
public:
    /// Rows in and out are 32-bit pixels: blue, green, red and a fourth byte (0 in the output).
    RowResampler(int sourceWidth, int sourceHeight, int width, int height);

    using RowSink = std::function<void(const uint8_t* row)>;
    /// Takes the next source row, top first, and hands `sink` every target row that it
    /// completes, top first. After the last source row every target row has been handed out.
    void PushRow(const uint8_t* row, const RowSink& sink);

    /// The weights of one axis: target pixel i takes source pixels Taps[First[i]..First[i+1]).
    struct Tap {
        int Index;
        uint32_t Weight;
    };
    struct AxisTaps {
        std::vector<size_t> First;
        std::vector<Tap> Taps;
        uint64_t Divisor = 1; // the sum of every target pixel's weights
    };
    static AxisTaps MakeTaps(int sourceSize, int targetSize);

private:
    int FWidth;
    AxisTaps FColumns;
    AxisTaps FRows;
    uint64_t FDivisor;                         // of every target value's sum: both axes' divisors
    double FReciprocal;                        // 1 / FDivisor
    int FNextSource = 0;                       // the index of the next source row to arrive
    int FNextTarget = 0;                       // the index of the next target row to hand out
    int FFirstKept = 0;                        // the source row that FKept.front() holds
    std::deque<std::vector<uint64_t>> FKept;   // horizontally scaled source rows still needed
    std::vector<std::vector<uint64_t>> FSpare; // rows no longer needed, to be filled again
    std::vector<uint64_t> FSums;
    std::vector<uint8_t> FOut;
};
