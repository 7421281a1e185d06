#include "ShapeMatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr int Pixels = CellWidth * CellHeight;
// Candidates are scored in blocks of this many, so that a block's sums stay in registers.
constexpr int BlockSize = 32;
// The share of cells left out at each end when the levels are stretched, so that a few stray
// pixels do not decide them; and the least spread of darkness a stretch may widen, so that a
// nearly flat picture does not have its noise blown up into strokes.
constexpr double TailShare = 0.01;
constexpr float LeastSpread = 0.25f;

// Compiled twice, for AVX2 and for the baseline processor; the loader picks one at start-up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TESSARO_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define TESSARO_KERNEL
#endif

// The dot products of one cell's darkness with a block of candidates' strokes, pixel by pixel,
// every candidate in its own lane.
TESSARO_KERNEL void BlockProducts(const float* __restrict darkness, const float* __restrict strokes,
                                  float* __restrict sums) {
    float acc[BlockSize] = {};
    for (int k = 0; k < Pixels; ++k) {
        const float x = darkness[k];
        const float* s = strokes + static_cast<size_t>(k) * BlockSize;
        for (int c = 0; c < BlockSize; ++c)
            acc[c] += x * s[c];
    }
    for (int c = 0; c < BlockSize; ++c)
        sums[c] = acc[c];
}

// The darkest and lightest cell darkness, 0..1, the tails left out, from a histogram of the
// cells' mean greys.
void Levels(const std::array<uint64_t, 256>& histogram, uint64_t cells, bool lightInk, float& low,
            float& high) {
    const uint64_t skip = static_cast<uint64_t>(static_cast<double>(cells) * TailShare);
    int first = 0, last = 255;
    for (uint64_t seen = 0; first < 255 && seen + histogram[static_cast<size_t>(first)] <= skip;
         ++first)
        seen += histogram[static_cast<size_t>(first)];
    for (uint64_t seen = 0; last > 0 && seen + histogram[static_cast<size_t>(last)] <= skip; --last)
        seen += histogram[static_cast<size_t>(last)];
    last = std::max(first, last);
    // first is the darkest grey, last the lightest.
    low = lightInk ? first / 255.0f : (255 - last) / 255.0f;
    high = lightInk ? last / 255.0f : (255 - first) / 255.0f;
    if (high - low < LeastSpread) {
        const float middle = (low + high) / 2;
        low = std::max(0.0f, std::min(middle - LeastSpread / 2, 1.0f - LeastSpread));
        high = low + LeastSpread;
    }
}

// A blur of a grid of cell tones, a Gaussian of one cell's deviation, edges repeated.
std::vector<float> BlurCells(const std::vector<float>& tones, int columns, int lines) {
    static const float Weights[3] = {1.0f, 0.60653066f, 0.13533528f};
    const float total = Weights[0] + 2 * (Weights[1] + Weights[2]);
    auto at = [](int i, int n) { return std::min(std::max(i, 0), n - 1); };
    std::vector<float> across(tones.size()), out(tones.size());
    for (int i = 0; i < lines; ++i)
        for (int j = 0; j < columns; ++j) {
            float sum = 0;
            for (int d = -2; d <= 2; ++d)
                sum += Weights[std::abs(d)] *
                       tones[static_cast<size_t>(i) * columns + at(j + d, columns)];
            across[static_cast<size_t>(i) * columns + j] = sum / total;
        }
    for (int i = 0; i < lines; ++i)
        for (int j = 0; j < columns; ++j) {
            float sum = 0;
            for (int d = -2; d <= 2; ++d)
                sum += Weights[std::abs(d)] *
                       across[static_cast<size_t>(at(i + d, lines)) * columns + j];
            out[static_cast<size_t>(i) * columns + j] = sum / total;
        }
    return out;
}

} // namespace

TShapeMatcher::TShapeMatcher(const std::vector<ShapeCandidate>& candidates, bool lightInk,
                             const ShapeWeights& weights)
    : FWeights(weights), FLightInk(lightInk), FCount(static_cast<int>(candidates.size())) {
    if (candidates.empty())
        throw std::invalid_argument("shape matching needs at least one candidate");
    FBlocks = (FCount + BlockSize - 1) / BlockSize;
    const size_t slots = static_cast<size_t>(FBlocks) * BlockSize;
    FCodes.assign(slots, ' ');
    FStrokes.assign(slots * Pixels, 0.0f);
    FEnergy.assign(slots, std::numeric_limits<float>::max());
    FMeans.assign(slots, 0.0f);
    for (int c = 0; c < FCount; ++c) {
        const ShapeCandidate& candidate = candidates[static_cast<size_t>(c)];
        double sum = 0;
        for (const uint8_t ink : candidate.Ink)
            sum += ink / 255.0;
        const float mean = static_cast<float>(sum / Pixels);
        float energy = 0;
        float* block = FStrokes.data() + static_cast<size_t>(c / BlockSize) * BlockSize * Pixels;
        for (int k = 0; k < Pixels; ++k) {
            const float stroke = candidate.Ink[static_cast<size_t>(k)] / 255.0f - mean;
            block[static_cast<size_t>(k) * BlockSize + c % BlockSize] = stroke;
            energy += stroke * stroke;
        }
        FCodes[static_cast<size_t>(c)] = candidate.Code;
        FEnergy[static_cast<size_t>(c)] = energy;
        FMeans[static_cast<size_t>(c)] = mean;
        FDarkest = std::max(FDarkest, mean);
    }
}

int TShapeMatcher::Best(const float* darkness, float tone) const {
    // score = |strokes|^2 - 2 a (cell . strokes) + w * pixels * (tone - mean)^2: the distance
    // of the cell's pattern, scaled by a, from the glyph's, plus the tone missed on every
    // pixel. The cell's own mean drops out of the product, as the strokes sum to zero.
    const float toneWeight = FWeights.Tone * Pixels;
    float sums[BlockSize];
    int best = 0;
    float bestScore = std::numeric_limits<float>::max();
    for (int b = 0; b < FBlocks; ++b) {
        BlockProducts(darkness, FStrokes.data() + static_cast<size_t>(b) * BlockSize * Pixels,
                      sums);
        const int first = b * BlockSize;
        const int count = std::min(BlockSize, FCount - first);
        for (int c = 0; c < count; ++c) {
            const size_t at = static_cast<size_t>(first + c);
            const float miss = tone - FMeans[at];
            const float score =
                FEnergy[at] - 2 * FWeights.Structure * sums[c] + toneWeight * miss * miss;
            if (score < bestScore) {
                bestScore = score;
                best = first + c;
            }
        }
    }
    return best;
}

uint8_t TShapeMatcher::Choose(const float* darkness, float tone) const {
    return FCodes[static_cast<size_t>(Best(darkness, tone))];
}

std::vector<std::string> TShapeMatcher::Match(const ShapeCells& cells) const {
    const int columns = cells.Columns, lines = cells.Lines;
    std::vector<std::string> text(static_cast<size_t>(lines));
    if (columns <= 0 || lines <= 0)
        return text;
    const size_t rowBytes = static_cast<size_t>(columns) * CellWidth;
    const size_t cellCount = static_cast<size_t>(columns) * static_cast<size_t>(lines);

    // The cells' mean greys, and from them the picture's levels.
    std::vector<uint8_t> means(cellCount);
    std::array<uint64_t, 256> histogram{};
    for (int i = 0; i < lines; ++i) {
        std::vector<uint32_t> sums(static_cast<size_t>(columns), 0);
        for (int y = 0; y < CellHeight; ++y) {
            const uint8_t* row =
                cells.Greys.data() + (static_cast<size_t>(i) * CellHeight + y) * rowBytes;
            for (int j = 0; j < columns; ++j)
                for (int x = 0; x < CellWidth; ++x)
                    sums[static_cast<size_t>(j)] += row[static_cast<size_t>(j) * CellWidth + x];
        }
        for (int j = 0; j < columns; ++j) {
            const uint8_t mean = static_cast<uint8_t>(sums[static_cast<size_t>(j)] / Pixels);
            means[static_cast<size_t>(i) * columns + j] = mean;
            ++histogram[mean];
        }
    }
    float low = 0.0f, high = 1.0f;
    if (FWeights.Stretch)
        Levels(histogram, cellCount, FLightInk, low, high);
    // Each grey's darkness, stretched: 0 paper .. 1 full ink.
    float darkness[256];
    for (int g = 0; g < 256; ++g) {
        const float ink = FLightInk ? g / 255.0f : (255 - g) / 255.0f;
        darkness[g] = std::min(1.0f, std::max(0.0f, (ink - low) / (high - low)));
    }

    std::vector<float> tones(cellCount);
    for (size_t k = 0; k < cellCount; ++k) {
        // The mean of the stretched pixels, close enough from the mean grey: the stretch is
        // linear between its clips.
        tones[k] = darkness[means[k]];
    }
    if (FWeights.Sharpen != 0.0f) {
        const std::vector<float> blurred = BlurCells(tones, columns, lines);
        for (size_t k = 0; k < cellCount; ++k)
            tones[k] = std::min(
                1.0f, std::max(0.0f, tones[k] + FWeights.Sharpen * (tones[k] - blurred[k])));
    }

    // Missed tone carried right and down, Floyd-Steinberg's shares; one spare cell each side.
    std::vector<float> carried(static_cast<size_t>(columns) + 2, 0.0f);
    std::vector<float> next(carried.size(), 0.0f);
    float cell[Pixels];
    for (int i = 0; i < lines; ++i) {
        std::string& line = text[static_cast<size_t>(i)];
        line.resize(static_cast<size_t>(columns));
        std::fill(next.begin(), next.end(), 0.0f);
        const uint8_t* top = cells.Greys.data() + static_cast<size_t>(i) * CellHeight * rowBytes;
        for (int j = 0; j < columns; ++j) {
            for (int y = 0; y < CellHeight; ++y) {
                const uint8_t* p = top + y * rowBytes + static_cast<size_t>(j) * CellWidth;
                for (int x = 0; x < CellWidth; ++x)
                    cell[y * CellWidth + x] = darkness[p[x]];
            }
            const float want = tones[static_cast<size_t>(i) * columns + j] * FDarkest +
                               carried[static_cast<size_t>(j) + 1];
            const int best = Best(cell, want);
            line[static_cast<size_t>(j)] = static_cast<char>(FCodes[static_cast<size_t>(best)]);
            const float missed = (want - FMeans[static_cast<size_t>(best)]) * FWeights.Diffusion;
            carried[static_cast<size_t>(j) + 2] += missed * (7.0f / 16);
            next[static_cast<size_t>(j)] += missed * (3.0f / 16);
            next[static_cast<size_t>(j) + 1] += missed * (5.0f / 16);
            next[static_cast<size_t>(j) + 2] += missed * (1.0f / 16);
        }
        carried.swap(next);
    }
    return text;
}
