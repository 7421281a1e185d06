#include "ShapeMatchReference.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>

namespace {

constexpr int Pixels = CellWidth * CellHeight;
// Paper around the cell, wide enough for both blurs of the measure.
constexpr int Margin = 12;
constexpr int Width = CellWidth + 2 * Margin, Height = CellHeight + 2 * Margin;
using Canvas = std::vector<double>;
using Matrix = std::vector<double>; // Pixels x Pixels, row by row
using GlyphInkArray = std::array<uint8_t, static_cast<size_t>(Pixels)>;

// A two-dimensional Gaussian of deviation `sigma`, cut at four deviations, applied directly
// (not as two passes), paper outside the canvas.
Canvas Gaussian(const Canvas& in, double sigma) {
    const int radius = static_cast<int>(4 * sigma + 0.5);
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += std::exp(-0.5 * i * i / (sigma * sigma));
    Canvas out(in.size(), 0.0);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            double sum = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u < 0 || u >= Width || v < 0 || v >= Height)
                        continue;
                    sum += std::exp(-0.5 * (dx * dx + dy * dy) / (sigma * sigma)) *
                           in[static_cast<size_t>(v * Width + u)];
                }
            out[static_cast<size_t>(y * Width + x)] = sum / (total * total);
        }
    return out;
}

// The pattern of one inked pixel at (x, y) of the cell at its three scales, one after another.
Canvas Views(int x, int y) {
    Canvas dot(static_cast<size_t>(Width * Height), 0.0);
    dot[static_cast<size_t>((y + Margin) * Width + x + Margin)] = 1.0;
    const Canvas soft = Gaussian(dot, 1.0), rest = Gaussian(soft, 2.0);
    Canvas views;
    for (size_t k = 0; k < dot.size(); ++k)
        views.push_back(dot[k] - soft[k]);
    for (size_t k = 0; k < dot.size(); ++k)
        views.push_back(soft[k] - rest[k]);
    views.insert(views.end(), rest.begin(), rest.end());
    return views;
}

double Weighed(const Canvas& a, const Canvas& b, const std::array<float, 3>& scales) {
    const size_t size = a.size() / 3;
    double sum = 0;
    for (size_t k = 0; k < a.size(); ++k)
        sum += scales[k / size] * a[k] * b[k];
    return sum;
}

// The measure between two patterns of the cell, each less its mean, as a matrix.
Matrix Measure(const std::array<float, 3>& scales) {
    std::vector<Canvas> views;
    for (int k = 0; k < Pixels; ++k)
        views.push_back(Views(k % CellWidth, k / CellWidth));
    const Canvas centre = Views(CellWidth / 2, CellHeight / 2);
    const double unit = Weighed(centre, centre, scales);
    Matrix m(static_cast<size_t>(Pixels * Pixels));
    for (int p = 0; p < Pixels; ++p)
        for (int q = 0; q <= p; ++q)
            m[static_cast<size_t>(p * Pixels + q)] = m[static_cast<size_t>(q * Pixels + p)] =
                Weighed(views[static_cast<size_t>(p)], views[static_cast<size_t>(q)], scales) /
                unit;
    std::vector<double> rows(Pixels, 0.0);
    double all = 0;
    for (int p = 0; p < Pixels; ++p) {
        for (int q = 0; q < Pixels; ++q)
            rows[static_cast<size_t>(p)] += m[static_cast<size_t>(p * Pixels + q)] / Pixels;
        all += rows[static_cast<size_t>(p)] / Pixels;
    }
    for (int p = 0; p < Pixels; ++p)
        for (int q = 0; q < Pixels; ++q)
            m[static_cast<size_t>(p * Pixels + q)] +=
                all - rows[static_cast<size_t>(p)] - rows[static_cast<size_t>(q)];
    return m;
}

const Matrix& CachedMeasure(const std::array<float, 3>& scales) {
    static std::mutex mutex;
    static std::map<std::array<float, 3>, Matrix> measures;
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = measures.find(scales);
    if (found == measures.end())
        found = measures.emplace(scales, Measure(scales)).first;
    return found->second;
}

// A glyph's own measure, g . M g, the same for every cell, kept across calls.
double GlyphMeasure(const Matrix& m, const std::array<float, 3>& scales, const GlyphInkArray& ink) {
    static std::mutex mutex;
    static std::map<std::pair<std::array<float, 3>, GlyphInkArray>, double> known;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_pair(scales, ink);
    auto found = known.find(key);
    if (found != known.end())
        return found->second;
    double sum = 0;
    for (int p = 0; p < Pixels; ++p)
        for (int q = 0; q < Pixels; ++q)
            sum += m[static_cast<size_t>(p * Pixels + q)] * (ink[static_cast<size_t>(p)] / 255.0) *
                   (ink[static_cast<size_t>(q)] / 255.0);
    return known.emplace(key, sum).first->second;
}

} // namespace

uint8_t ReferenceShapeChoice(const std::vector<ShapeCandidate>& candidates,
                             const ShapeWeights& weights, const float* darkness, float tone,
                             std::vector<double>* scores) {
    const Matrix& m = CachedMeasure(weights.Scales);
    // The distance in the measure of the cell's pattern, scaled by the structure weight, from
    // a glyph's is c.Mc - 2 c.Mg + g.Mg (the measure takes each pattern less its mean); c.Mc is
    // the same for every glyph and left out.
    std::vector<double> cell(Pixels, 0.0);
    for (int p = 0; p < Pixels; ++p)
        for (int q = 0; q < Pixels; ++q)
            cell[static_cast<size_t>(p)] +=
                m[static_cast<size_t>(p * Pixels + q)] * weights.Structure * darkness[q];
    uint8_t best = 0;
    double bestScore = std::numeric_limits<double>::max();
    for (ShapeCandidate candidate : candidates) {
        // The glyph compared where the text is set: each row a blend of its own and the one
        // above by ShapeWeights::Lower, rounded to whole ink levels.
        GlyphInkArray set{};
        for (int p = 0; p < Pixels; ++p) {
            const double above =
                p >= CellWidth ? candidate.Ink[static_cast<size_t>(p - CellWidth)] : 0.0;
            set[static_cast<size_t>(p)] = static_cast<uint8_t>(
                std::lround((1 - weights.Lower) * candidate.Ink[static_cast<size_t>(p)] +
                            weights.Lower * above));
        }
        candidate.Ink = set;
        double glyphMean = 0, across = 0;
        for (int p = 0; p < Pixels; ++p) {
            const double ink = candidate.Ink[static_cast<size_t>(p)] / 255.0;
            glyphMean += ink;
            across += cell[static_cast<size_t>(p)] * ink;
        }
        glyphMean /= Pixels;
        const double pattern = GlyphMeasure(m, weights.Scales, candidate.Ink) - 2 * across;
        const double miss = tone - glyphMean;
        const double score = pattern + weights.Tone * Pixels * miss * miss;
        if (scores != nullptr)
            scores->push_back(score);
        if (score < bestScore) {
            bestScore = score;
            best = candidate.Code;
        }
    }
    return best;
}
