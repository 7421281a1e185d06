#include "ShapeNeighbours.h"

#include <cmath>

namespace {

constexpr int Pixels = CellWidth * CellHeight;
constexpr double Pi = 3.14159265358979323846;

// The variance of each blur in the chain of blurs of 1, 2, 4 and 8 pixels, each taken of the
// last: a band of detail is the difference of two of them.
constexpr double Variances[5] = {0.0, 1.0, 5.0, 21.0, 85.0};

// A Gaussian of variance `v` at a distance whose square is `d2`; of variance 0, no blur at all,
// it is one at no distance and nothing elsewhere.
double Gauss(double v, double d2) {
    if (v == 0.0)
        return d2 == 0.0 ? 1.0 : 0.0;
    return std::exp(-d2 / (2 * v)) / (2 * Pi * v);
}

// How much ink at one pixel and ink at another a distance (dx, dy) away see each other: the
// sum over the bands of the product of their bands, which for differences of Gaussians is a sum
// of Gaussians of summed variances.
double Seen(const NeighbourWeights& weights, int dx, int dy) {
    const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    double sum = 0;
    for (int k = 0; k < 4; ++k) {
        const double a = Variances[k], b = Variances[k + 1];
        sum += weights.Bands[static_cast<size_t>(k)] *
               (Gauss(2 * a, d2) - 2 * Gauss(a + b, d2) + Gauss(2 * b, d2));
    }
    return sum;
}

} // namespace

const std::array<NeighbourPlace, NeighbourCount>& NeighbourPlaces() {
    static const std::array<NeighbourPlace, NeighbourCount> places = [] {
        std::array<NeighbourPlace, NeighbourCount> all{};
        size_t n = 0;
        for (int down = -1; down <= 1; ++down)
            for (int across = -NeighbourReach; across <= NeighbourReach; ++across)
                if (across != 0 || down != 0)
                    all[n++] = {across, down};
        return all;
    }();
    return places;
}

NeighbourTables::NeighbourTables(
    const std::vector<std::array<float, static_cast<size_t>(CellWidth* CellHeight)>>& inks,
    size_t slots, const NeighbourWeights& weights)
    : FSlots(slots) {
    // In units of one pixel's ink seen with itself, as a cell's own strokes are measured.
    const double unit = Seen(weights, 0, 0);
    const double scale = unit > 0 ? 2.0 * weights.Weight / unit : 0.0;
    // The seeing of each pixel of the middle cell by each of a cell at every offset, for the
    // spans of distances two cells can have.
    const int spanX = (NeighbourReach + 2) * CellWidth - 1, spanY = 3 * CellHeight - 1;
    const int sizeX = 2 * spanX + 1;
    std::vector<double> seen(static_cast<size_t>(sizeX) * static_cast<size_t>(2 * spanY + 1));
    for (int dy = -spanY; dy <= spanY; ++dy)
        for (int dx = -spanX; dx <= spanX; ++dx)
            seen[static_cast<size_t>(dy + spanY) * sizeX + static_cast<size_t>(dx + spanX)] =
                Seen(weights, dx, dy);
    const auto SeenAt = [&](int dx, int dy) {
        return seen[static_cast<size_t>(dy + spanY) * sizeX + static_cast<size_t>(dx + spanX)];
    };
    const size_t count = inks.size();
    FPairs.assign(static_cast<size_t>(NeighbourCount) * slots * slots, 0.0f);
    FLeads.assign(static_cast<size_t>(NeighbourCount) * slots, 0.0f);
    // A candidate's own ink counts by its strokes, less its mean: its tone is weighed with its
    // own cell's tone, and what its strokes do beside the neighbours' ink is weighed here.
    std::vector<std::array<double, Pixels>> strokes(count);
    for (size_t g = 0; g < count; ++g) {
        double mean = 0;
        for (const float v : inks[g])
            mean += v;
        mean /= Pixels;
        for (int p = 0; p < Pixels; ++p)
            strokes[g][static_cast<size_t>(p)] = inks[g][static_cast<size_t>(p)] - mean;
    }
    std::vector<double> kernel(static_cast<size_t>(Pixels) * Pixels);
    std::vector<double> seenInk(count * Pixels);
    FSelf.assign(slots, 0.0f);
    FSelfLead.assign(slots, 0.0f);
    for (int n = -1; n < NeighbourCount; ++n) {
        // -1: the cell itself, its ink seen with its own.
        const NeighbourPlace place =
            n < 0 ? NeighbourPlace{0, 0} : NeighbourPlaces()[static_cast<size_t>(n)];
        // kernel[p][p']: pixel p of the middle cell against pixel p' of the neighbour.
        for (int p = 0; p < Pixels; ++p)
            for (int q = 0; q < Pixels; ++q) {
                const int dx = p % CellWidth - (q % CellWidth + place.Across * CellWidth);
                const int dy = p / CellWidth - (q / CellWidth + place.Down * CellHeight);
                kernel[static_cast<size_t>(p) * Pixels + static_cast<size_t>(q)] =
                    seen[static_cast<size_t>(dy + spanY) * sizeX + static_cast<size_t>(dx + spanX)];
            }
        // Each candidate's ink at the neighbour's place, seen from the middle cell's pixels,
        // and so a paper cell's full darkness.
        for (size_t h = 0; h < count; ++h)
            for (int p = 0; p < Pixels; ++p) {
                double sum = 0;
                const double* row = kernel.data() + static_cast<size_t>(p) * Pixels;
                for (int q = 0; q < Pixels; ++q)
                    sum += row[q] * inks[h][static_cast<size_t>(q)];
                seenInk[h * Pixels + static_cast<size_t>(p)] = sum;
            }
        // The tone a cell asks is spread as a tent over the cells around it, so that between
        // cells' centres it runs smoothly from one to the next, as a picture's tone does.
        double tentSeen[Pixels];
        for (int p = 0; p < Pixels; ++p) {
            double sum = 0;
            for (int y = (place.Down - 1) * CellHeight; y < (place.Down + 2) * CellHeight; ++y) {
                const double wy =
                    1.0 - std::fabs(y + 0.5 - (place.Down + 0.5) * CellHeight) / CellHeight;
                if (wy <= 0)
                    continue;
                for (int x = (place.Across - 1) * CellWidth; x < (place.Across + 2) * CellWidth;
                     ++x) {
                    const double wx =
                        1.0 - std::fabs(x + 0.5 - (place.Across + 0.5) * CellWidth) / CellWidth;
                    if (wx <= 0)
                        continue;
                    const int dx = p % CellWidth - x, dy = p / CellWidth - y;
                    sum += wx * wy * SeenAt(dx, dy);
                }
            }
            tentSeen[p] = sum;
        }
        float* leads = n < 0 ? FSelfLead.data() : FLeads.data() + static_cast<size_t>(n) * slots;
        for (size_t g = 0; g < count; ++g) {
            double lead = 0;
            for (int p = 0; p < Pixels; ++p)
                lead += inks[g][static_cast<size_t>(p)] * tentSeen[p];
            leads[g] = static_cast<float>(scale * lead);
        }
        if (n < 0) {
            for (size_t g = 0; g < count; ++g) {
                double sum = 0;
                for (int p = 0; p < Pixels; ++p)
                    sum += inks[g][static_cast<size_t>(p)] *
                           seenInk[g * Pixels + static_cast<size_t>(p)];
                FSelf[g] = static_cast<float>(scale / 2 * sum);
            }
            continue;
        }
        for (size_t h = 0; h < count; ++h) {
            float* pairs = FPairs.data() + (static_cast<size_t>(n) * slots + h) * slots;
            const double* neighbour = seenInk.data() + h * Pixels;
            for (size_t g = 0; g < count; ++g) {
                double sum = 0;
                for (int p = 0; p < Pixels; ++p)
                    sum += inks[g][static_cast<size_t>(p)] * neighbour[p];
                pairs[g] = static_cast<float>(scale * sum);
            }
        }
    }
}

void AddNeighbours(const float* const* pairs, const float* const* leads, const float* tones,
                   int count, int slots, float* scores) {
    for (int n = 0; n < count; ++n) {
        const float* __restrict pair = pairs[n];
        const float* __restrict lead = leads[n];
        const float tone = tones[n];
        for (int c = 0; c < slots; ++c)
            scores[c] += pair[c] - tone * lead[c];
    }
}
