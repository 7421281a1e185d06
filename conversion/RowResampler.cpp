#include "RowResampler.h"

#include <algorithm>

// Stored values, not linear light: the cell sampling that follows averages the stored values
// of its 98 pixels, so averaging them here as well keeps a shrunk picture's cells at the mean
// of the area they stand for, and scaling by a whole factor gives the same levels as sampling
// larger cells of the original would.

namespace {

// Each target value is a sum divided by the same divisor, rounded to nearest: a division for
// every channel of every pixel, most of the time of a picture scaled up many times. Multiplying
// by the divisor's reciprocal gives the same quotient while the divisor stays below this: the
// quotient (at most 256) is then off by less than 1e-13 from the true one, which lies a whole
// 1 / divisor from the next integer unless it is one, and half of that is added before it is
// truncated.
constexpr uint64_t ExactByReciprocal = uint64_t{1} << 40;

// The sum divided by the divisor, rounded to nearest, at most 255.
uint8_t RoundedQuotient(uint64_t sum, uint64_t divisor, double reciprocal) {
    if (divisor > ExactByReciprocal)
        return static_cast<uint8_t>(std::min<uint64_t>(255, (sum + divisor / 2) / divisor));
    const double quotient = (static_cast<double>(sum + divisor / 2) + 0.5) * reciprocal;
    return static_cast<uint8_t>(std::min(255.0, quotient));
}

} // namespace

RowResampler::AxisTaps RowResampler::MakeTaps(int sourceSize, int targetSize) {
    AxisTaps axis;
    axis.First.push_back(0);
    auto close = [&axis] { axis.First.push_back(axis.Taps.size()); };
    if (targetSize == sourceSize) {
        for (int i = 0; i < targetSize; ++i) {
            axis.Taps.push_back({i, 1});
            close();
        }
        return axis;
    }
    const int64_t source = sourceSize;
    const int64_t target = targetSize;
    if (targetSize < sourceSize) {
        // In units of 1 / (source * target): source pixel k spans [k * target, (k + 1) *
        // target), target pixel i spans [i * source, (i + 1) * source).
        axis.Divisor = static_cast<uint64_t>(source);
        for (int64_t i = 0; i < target; ++i) {
            const int64_t begin = i * source;
            const int64_t end = begin + source;
            for (int64_t k = begin / target; k * target < end; ++k) {
                const int64_t overlap =
                    std::min((k + 1) * target, end) - std::max(k * target, begin);
                axis.Taps.push_back({static_cast<int>(k), static_cast<uint32_t>(overlap)});
            }
            close();
        }
        return axis;
    }
    // The centre of target pixel i lies at source position ((2i + 1) * source - target) / (2 *
    // target), in source pixels from the centre of pixel 0; beyond the outer centres the edge
    // pixel is held.
    axis.Divisor = static_cast<uint64_t>(2 * target);
    for (int64_t i = 0; i < target; ++i) {
        const int64_t position = (2 * i + 1) * source - target;
        const int64_t k = position / (2 * target);
        const int64_t fraction = position % (2 * target);
        if (position <= 0 || k >= source - 1) {
            const int edge = position <= 0 ? 0 : static_cast<int>(source - 1);
            axis.Taps.push_back({edge, static_cast<uint32_t>(2 * target)});
        } else {
            axis.Taps.push_back(
                {static_cast<int>(k), static_cast<uint32_t>(2 * target - fraction)});
            if (fraction != 0)
                axis.Taps.push_back({static_cast<int>(k + 1), static_cast<uint32_t>(fraction)});
        }
        close();
    }
    return axis;
}

RowResampler::RowResampler(int sourceWidth, int sourceHeight, int width, int height)
    : FWidth(width), FColumns(MakeTaps(sourceWidth, width)), FRows(MakeTaps(sourceHeight, height)),
      FDivisor(FColumns.Divisor * FRows.Divisor), FReciprocal(1.0 / static_cast<double>(FDivisor)),
      FSums(3 * static_cast<size_t>(width)), FOut(4 * static_cast<size_t>(width), 0) {}

void RowResampler::PushRow(const uint8_t* row, const RowSink& sink) {
    const int targetHeight = static_cast<int>(FRows.First.size()) - 1;
    if (FNextTarget >= targetHeight) {
        ++FNextSource;
        return;
    }
    // Every entry is written below, so a row given back is reused as it is.
    std::vector<uint64_t> scaled;
    if (FSpare.empty()) {
        scaled.resize(3 * static_cast<size_t>(FWidth));
    } else {
        scaled = std::move(FSpare.back());
        FSpare.pop_back();
    }
    for (int x = 0; x < FWidth; ++x) {
        uint64_t blue = 0, green = 0, red = 0;
        for (size_t t = FColumns.First[x]; t < FColumns.First[x + 1]; ++t) {
            const uint8_t* p = row + 4 * static_cast<size_t>(FColumns.Taps[t].Index);
            const uint64_t weight = FColumns.Taps[t].Weight;
            blue += p[0] * weight;
            green += p[1] * weight;
            red += p[2] * weight;
        }
        scaled[3 * x] = blue;
        scaled[3 * x + 1] = green;
        scaled[3 * x + 2] = red;
    }
    FKept.push_back(std::move(scaled));
    ++FNextSource;

    while (FNextTarget < targetHeight) {
        const size_t first = FRows.First[FNextTarget];
        const size_t last = FRows.First[FNextTarget + 1] - 1;
        if (FRows.Taps[last].Index >= FNextSource)
            return; // this target row needs a source row still to come
        std::fill(FSums.begin(), FSums.end(), 0);
        for (size_t t = first; t <= last; ++t) {
            const std::vector<uint64_t>& kept =
                FKept[static_cast<size_t>(FRows.Taps[t].Index - FFirstKept)];
            const uint64_t weight = FRows.Taps[t].Weight;
            for (size_t c = 0; c < FSums.size(); ++c)
                FSums[c] += kept[c] * weight;
        }
        for (int x = 0; x < FWidth; ++x)
            for (int c = 0; c < 3; ++c)
                FOut[4 * static_cast<size_t>(x) + c] =
                    RoundedQuotient(FSums[3 * static_cast<size_t>(x) + c], FDivisor, FReciprocal);
        sink(FOut.data());
        ++FNextTarget;
        const int stillNeeded =
            FNextTarget < targetHeight ? FRows.Taps[FRows.First[FNextTarget]].Index : FNextSource;
        while (FFirstKept < stillNeeded && !FKept.empty()) {
            FSpare.push_back(std::move(FKept.front()));
            FKept.pop_front();
            ++FFirstKept;
        }
    }
}
