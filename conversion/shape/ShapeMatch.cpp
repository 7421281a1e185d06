#include "ShapeMatch.h"

#include "ShapeProducts.h"

#include "MappedSlab.h"
#include "Processors.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace {

constexpr int Pixels = CellWidth * CellHeight;
constexpr int BlockSize = ProductBlock;
static_assert(Pixels == 2 * PixelPairs, "a cell's pixels pair up");
// The share of cells left out at each end when the levels are stretched, so that a few stray
// pixels do not decide them; and the least spread of darkness a stretch may widen, so that a
// nearly flat picture does not have its noise blown up into strokes, and a drawing's thin
// lines, its darkest cells though mostly paper, are not taken for solid ink.
constexpr double TailShare = 0.01;
constexpr float LeastSpread = 0.7f;
// Cells whose middle half spans less darkness than this share one tone (see Finish), and the
// steepest tone curve that lightens them.
constexpr float NarrowSpread = 0.25f;
constexpr float SteepestCurve = 2.0f;
// A cell whose greys stray less than this from their mean, summed over its pixels as squares,
// is flat: its pattern is noise, and it takes the glyph its tone asks as if it were uniform.
constexpr uint32_t FlatLimit = CellWidth * CellHeight * 3 * 3;
// Cells' products are kept in chunks of this many, so that a picture's many cells cost a few
// allocations rather than one per line; mapped whole, in large pages where the system gives
// them, as tens of megabytes of products would otherwise cost a fault for every few cells.
constexpr size_t ChunkProducts = size_t{1} << 21;
// The most a kept product may be, in steps.
constexpr float MostSteps = 32767.0f;

// Compiled for AVX-512, for AVX2 and for the baseline processor; the loader picks one at
// start-up. Every build rounds each product and sum alike (no fused multiply-add: see
// CMakeLists.txt), so each chooses the same.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TESSARO_KERNEL __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define TESSARO_KERNEL
#endif

constexpr int Lanes = 8; // candidates compared side by side when choosing
// Eight floats, eight shorts and eight ints for the masks of comparisons: the compiler's own
// vectors, so that choosing stays in registers on every processor.
typedef float Floats __attribute__((vector_size(4 * Lanes)));
typedef int16_t Shorts __attribute__((vector_size(2 * Lanes)));
typedef int32_t Ints __attribute__((vector_size(4 * Lanes)));
static_assert(BlockSize % Lanes == 0, "blocks hold whole vectors");

// The least of `slots` scores K - 2 a p - S t (offsets K, kept products p in steps, slopes S,
// `twiceStep` 2 a times the product of a step, a the structure weight) for the tone wanted t,
// `tone`: the first candidate of the least score. Vector lanes keep each its least and where it
// was, the number as a float so that it moves as the score does.
TESSARO_KERNEL int LeastScore(const float* __restrict offsets, const float* __restrict slopes,
                              const int16_t* __restrict kept, int slots, float twiceStep,
                              float tone) {
    Floats lane{};
    for (int l = 0; l < Lanes; ++l)
        lane[l] = static_cast<float>(l);
    Floats best{}, at{};
    for (int v = 0; v < slots / Lanes; ++v) {
        Shorts steps;
        Floats offset, slope;
        std::memcpy(&steps, kept + v * Lanes, sizeof steps);
        std::memcpy(&offset, offsets + v * Lanes, sizeof offset);
        std::memcpy(&slope, slopes + v * Lanes, sizeof slope);
        const Floats score =
            offset - twiceStep * __builtin_convertvector(steps, Floats) - slope * tone;
        if (v == 0) {
            best = score;
            at = lane;
            continue;
        }
        const Ints less = score < best;
        best = less ? score : best;
        at = less ? lane + static_cast<float>(v * Lanes) : at;
    }
    float value = best[0], winner = at[0];
    for (int l = 1; l < Lanes; ++l)
        if (best[l] < value || (best[l] == value && at[l] < winner)) {
            value = best[l];
            winner = at[l];
        }
    return static_cast<int>(winner);
}

// How a reader sees a cell's pattern: at three scales of detail, the finest (what a blur of
// one pixel takes away), strokes (what a further blur of two pixels takes away) and the rest,
// each weighed on its own (ShapeWeights::Scales). A glyph is compared with a cell in that
// measure, so that a stroke a pixel off its place costs less than one in another part of the
// cell. The measure is a quadratic form M over the cell's pixels, the pattern drawn alone on
// paper; M is worked out here, in double precision, on a canvas wide enough for both blurs.
class SeenPattern {
public:
    static constexpr int Margin = 12; // four deviations of the wider blur
    static constexpr int Width = CellWidth + 2 * Margin, Height = CellHeight + 2 * Margin;
    using Canvas = std::array<double, static_cast<size_t>(Width* Height)>;

    explicit SeenPattern(const std::array<float, 3>& scales)
        : FScales(scales), FFine(Taps(1.0)), FWide(Taps(2.0)) {
        // The margin holds every blur of a pattern inside the cell whole, so M is the same
        // for a pixel's ink anywhere in the cell, shifted: M is a convolution, and its
        // response to one pixel of ink is all a pattern needs, far cheaper than the blurs for
        // each glyph. Every measure is divided by that of a single pixel's ink, so that the
        // scales change how a pattern is weighed and not how much.
        Canvas dot{};
        dot[Index(CellWidth / 2, CellHeight / 2)] = 1.0;
        Canvas response;
        FUnit = Apply(dot, response);
        for (int dy = -(CellHeight - 1); dy < CellHeight; ++dy)
            for (int dx = -(CellWidth - 1); dx < CellWidth; ++dx)
                FResponse[Offset(dx, dy)] =
                    response[Index(CellWidth / 2 + dx, CellHeight / 2 + dy)];
    }

    /// `pattern` (the cell's pixels) seen: M pattern, less its mean over the cell, into
    /// `seen`; returns pattern . M pattern.
    double See(const double* pattern, double* seen) const {
        double out[CellWidth * CellHeight] = {};
        for (int v = 0; v < CellHeight; ++v)
            for (int u = 0; u < CellWidth; ++u) {
                const double ink = pattern[v * CellWidth + u];
                if (ink == 0.0)
                    continue;
                for (int y = 0; y < CellHeight; ++y)
                    for (int x = 0; x < CellWidth; ++x)
                        out[y * CellWidth + x] += ink * FResponse[Offset(x - u, y - v)];
            }
        double energy = 0, mean = 0;
        for (int k = 0; k < CellWidth * CellHeight; ++k) {
            energy += pattern[k] * out[k];
            mean += out[k];
        }
        mean /= CellWidth * CellHeight;
        for (int k = 0; k < CellWidth * CellHeight; ++k)
            seen[k] = (out[k] - mean) / FUnit;
        return energy / FUnit;
    }

private:
    static size_t Index(int x, int y) {
        return static_cast<size_t>(y + Margin) * Width + static_cast<size_t>(x + Margin);
    }

    // A sampled Gaussian to four deviations, summing to one.
    static std::vector<double> Taps(double sigma) {
        const int radius = static_cast<int>(4 * sigma + 0.5);
        std::vector<double> taps(static_cast<size_t>(2 * radius + 1));
        double sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += taps[static_cast<size_t>(i + radius)] = std::exp(-0.5 * i * i / (sigma * sigma));
        for (double& tap : taps)
            tap /= sum;
        return taps;
    }

    // The blur, across then down, paper beyond the canvas.
    static Canvas Blur(const Canvas& in, const std::vector<double>& taps) {
        const int radius = static_cast<int>(taps.size() / 2);
        Canvas across{}, out{};
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                double sum = 0;
                for (int i = std::max(-radius, -x); i <= std::min(radius, Width - 1 - x); ++i)
                    sum += taps[static_cast<size_t>(i + radius)] *
                           in[static_cast<size_t>(y) * Width + static_cast<size_t>(x + i)];
                across[static_cast<size_t>(y) * Width + static_cast<size_t>(x)] = sum;
            }
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                double sum = 0;
                for (int i = std::max(-radius, -y); i <= std::min(radius, Height - 1 - y); ++i)
                    sum += taps[static_cast<size_t>(i + radius)] *
                           across[static_cast<size_t>(y + i) * Width + static_cast<size_t>(x)];
                out[static_cast<size_t>(y) * Width + static_cast<size_t>(x)] = sum;
            }
        return out;
    }

    // The three scales of `in`: fine = in - G1 in, strokes = G1 in - G2 G1 in, rest = G2 G1 in,
    // whose weighted squares sum to in . M in, returned; `out` is M in, each scale's operator
    // applied again transposed (the blurs are symmetric, so only their order turns round).
    double Apply(const Canvas& in, Canvas& out) const {
        const Canvas soft = Blur(in, FFine);
        const Canvas rest = Blur(soft, FWide);
        Canvas fine, strokes;
        double energy = 0;
        for (size_t k = 0; k < in.size(); ++k) {
            fine[k] = in[k] - soft[k];
            strokes[k] = soft[k] - rest[k];
            energy += FScales[0] * fine[k] * fine[k] + FScales[1] * strokes[k] * strokes[k] +
                      FScales[2] * rest[k] * rest[k];
        }
        const Canvas fineBlurred = Blur(fine, FFine);
        const Canvas strokesBlurred = Blur(strokes, FWide);
        Canvas strokesBack, restBack;
        for (size_t k = 0; k < in.size(); ++k)
            strokesBack[k] = strokes[k] - strokesBlurred[k];
        strokesBack = Blur(strokesBack, FFine);
        restBack = Blur(Blur(rest, FWide), FFine);
        for (size_t k = 0; k < in.size(); ++k)
            out[k] = FScales[0] * (fine[k] - fineBlurred[k]) + FScales[1] * strokesBack[k] +
                     FScales[2] * restBack[k];
        return energy;
    }

    // Where M's response to ink offset (dx, dy) from a pixel is kept.
    static size_t Offset(int dx, int dy) {
        return static_cast<size_t>(dy + CellHeight - 1) * (2 * CellWidth - 1) +
               static_cast<size_t>(dx + CellWidth - 1);
    }

    std::array<float, 3> FScales;
    std::vector<double> FFine, FWide;
    double FUnit = 1.0;
    std::array<double, static_cast<size_t>((2 * CellWidth - 1) * (2 * CellHeight - 1))> FResponse{};
};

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

// How far apart the cells' darkness lies: from the first quartile of cells to the third, given
// the histogram of their mean greys and each grey's darkness.
float QuartileSpread(const std::array<uint64_t, 256>& histogram, uint64_t cells,
                     const float* darkness) {
    std::array<std::pair<float, uint64_t>, 256> byDarkness;
    for (int g = 0; g < 256; ++g)
        byDarkness[static_cast<size_t>(g)] = {darkness[g], histogram[static_cast<size_t>(g)]};
    std::sort(byDarkness.begin(), byDarkness.end());
    const auto quantile = [&](double share) {
        const double wanted = share * static_cast<double>(cells);
        uint64_t seen = 0;
        for (const auto& entry : byDarkness) {
            seen += entry.second;
            if (static_cast<double>(seen) > wanted)
                return entry.first;
        }
        return byDarkness.back().first;
    };
    return quantile(0.75) - quantile(0.25);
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

namespace {

// Each column's sum of darkness and of its squares over a line laid out by LinePairs: the
// pairs' two pixels side by side, so that both sums take a pair at a time.
TESSARO_KERNEL void ColumnSums(const int16_t* __restrict pairs, int width,
                               uint32_t* __restrict sums, uint32_t* __restrict squares) {
    for (int x = 0; x < width; ++x)
        sums[x] = squares[x] = 0;
    for (int r = 0; r < RowPairs; ++r) {
        const int16_t* __restrict p = pairs + static_cast<size_t>(r) * 2 * width;
        for (int x = 0; x < width; ++x) {
            const int32_t top = p[2 * x], bottom = p[2 * x + 1];
            sums[x] += static_cast<uint32_t>(top + bottom);
            squares[x] += static_cast<uint32_t>(top * top + bottom * bottom);
        }
    }
}

// Candidates by increasing mean ink, so that of glyphs scoring alike the lightest is taken.
std::vector<ShapeCandidate> ByInk(std::vector<ShapeCandidate> candidates) {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ShapeCandidate& a, const ShapeCandidate& b) {
                         unsigned inkA = 0, inkB = 0;
                         for (size_t k = 0; k < a.Ink.size(); ++k) {
                             inkA += a.Ink[k];
                             inkB += b.Ink[k];
                         }
                         return inkA < inkB;
                     });
    return candidates;
}

} // namespace

ShapeMatcher::ShapeMatcher(const std::vector<ShapeCandidate>& unsorted, bool lightInk,
                           const ShapeWeights& weights)
    : FWeights(weights), FLightInk(lightInk), FCount(static_cast<int>(unsorted.size())) {
    if (unsorted.empty() || unsorted.size() > 256)
        throw std::invalid_argument("shape matching takes 1 to 256 candidates");
    const std::vector<ShapeCandidate> candidates = ByInk(unsorted);
    FBlocks = (FCount + BlockSize - 1) / BlockSize;
    const size_t slots = Slots();
    FCodes.assign(slots, ' ');
    std::vector<float> energies(slots, 0.0f);
    FMeans.assign(slots, 0.0f);
    const SeenPattern eye(FWeights.Scales);
    std::vector<std::array<double, Pixels>> seen(static_cast<size_t>(FCount));
    double most = 0;   // the largest product a cell can have with a glyph's strokes
    double widest = 0; // the largest stroke of any glyph at any pixel
    for (int c = 0; c < FCount; ++c) {
        const ShapeCandidate& candidate = candidates[static_cast<size_t>(c)];
        double sum = 0;
        for (const uint8_t ink : candidate.Ink)
            sum += ink / 255.0;
        const float mean = static_cast<float>(sum / Pixels);
        double strokes[Pixels];
        for (int k = 0; k < Pixels; ++k)
            strokes[k] = candidate.Ink[static_cast<size_t>(k)] / 255.0 - sum / Pixels;
        double* glyph = seen[static_cast<size_t>(c)].data();
        const double energy = eye.See(strokes, glyph);
        double reach = 0;
        for (int k = 0; k < Pixels; ++k) {
            reach += std::fabs(glyph[k]);
            widest = std::max(widest, std::fabs(glyph[k]));
        }
        most = std::max(most, reach);
        FCodes[static_cast<size_t>(c)] = candidate.Code;
        energies[static_cast<size_t>(c)] = static_cast<float>(energy);
        FMeans[static_cast<size_t>(c)] = mean;
        FDarkest = std::max(FDarkest, mean);
    }
    most = std::max(most, 1e-6);
    // Strokes become 16-bit integers, `scale` to a unit, and darkness 0..255, so that a sum
    // over a cell is exact on every processor. A product of `most` is kept as MostSteps steps
    // of 2^shift of those sums: the shift as large as the strokes' 16 bits allow, so that
    // rounding the strokes costs far less than rounding the products to their steps.
    const auto scaleFor = [most](int shift) {
        return MostSteps * std::ldexp(1.0, shift) / (255 * most);
    };
    FShift = 16;
    while (FShift > 0 && widest * scaleFor(FShift) > MostSteps)
        --FShift;
    const double scale = scaleFor(FShift);
    FStrokes.assign(static_cast<size_t>(FBlocks) * BlockStrokes, 0);
    for (int c = 0; c < FCount; ++c) {
        int16_t* block = FStrokes.data() + static_cast<size_t>(c / BlockSize) * BlockStrokes;
        for (int k = 0; k < Pixels; ++k)
            block[StrokeAt(k % CellWidth, k / CellWidth, c % BlockSize)] =
                static_cast<int16_t>(std::lround(seen[static_cast<size_t>(c)][k] * scale));
    }
    FKernel = FastestKernel();
    const float toneWeight = FWeights.Tone * Pixels;
    // Padding is a line above every other, never chosen.
    FOffsets.assign(slots, std::numeric_limits<float>::max());
    FSlopes.assign(slots, 0.0f);
    for (size_t c = 0; c < static_cast<size_t>(FCount); ++c) {
        FOffsets[c] = energies[c] + toneWeight * FMeans[c] * FMeans[c];
        FSlopes[c] = 2 * toneWeight * FMeans[c];
    }
    // A cell's darkness is 0..1 on every pixel, so no product strays further than `most`.
    FStep = static_cast<float>(most / MostSteps);
    // The tones a cell can want: its own, from none to the darkest glyph's, and what its
    // neighbours' missed tone adds or takes (see Finish).
    FLow = -FDarkest / 2;
    FHigh = FDarkest * 1.5f;
    FFlat.assign(slots, 0);
}

size_t ShapeMatcher::Slots() const {
    return static_cast<size_t>(FBlocks) * BlockSize;
}

void ShapeMatcher::Products(const int16_t* first, const int16_t* second, size_t stride,
                            int16_t* firstKept, int16_t* secondKept) const {
    KeepProducts(FKernel, first, second, stride, FStrokes.data(), FBlocks, FShift, firstKept,
                 secondKept);
}

uint8_t ShapeMatcher::Best(const int16_t* kept, float tone) const {
    return static_cast<uint8_t>(LeastScore(FOffsets.data(), FSlopes.data(), kept,
                                           static_cast<int>(Slots()),
                                           2 * FWeights.Structure * FStep, tone));
}

uint8_t ShapeMatcher::Choose(const float* darkness, float tone) const {
    // The cell as a line of one cell, its rows of greys from its darkness.
    uint8_t greys[Pixels];
    const uint8_t* rows[CellHeight];
    for (int k = 0; k < Pixels; ++k) {
        const long ink = std::lround(std::min(1.0f, std::max(0.0f, darkness[k])) * 255);
        greys[k] = static_cast<uint8_t>(FLightInk ? ink : 255 - ink);
    }
    for (int y = 0; y < CellHeight; ++y)
        rows[y] = greys + y * CellWidth;
    int16_t pairs[2 * Pixels];
    LinePairs(rows, CellWidth, FLightInk, pairs);
    std::vector<int16_t> kept(2 * Slots());
    Products(pairs, pairs, 2 * CellWidth, kept.data(), kept.data() + Slots());
    return FCodes[Best(kept.data(), tone)];
}

namespace {
// Lines copied for the second thread that may wait at once; past that the caller scores its
// line itself, which bounds the copies and keeps the caller's core at work.
constexpr size_t MaxWaiting = 8;
} // namespace

// The second thread and the lines waiting for it. One thread: the caller, decoding, is the
// other busy core, and it takes its share of the scoring whenever this thread falls behind.
class ShapeLines::Scorer {
public:
    explicit Scorer(ShapeLines& owner)
        : FOwner(owner), FRowBytes(static_cast<size_t>(owner.FColumns) * CellWidth),
          FWork(owner.FMatcher, owner.FColumns, owner.FMeans.size()) {
        FThread = std::thread([this] { Run(); });
    }

    ~Scorer() {
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        FThread.join();
    }

    // Takes a copy of the line for the thread; false when enough lines wait already.
    bool Offer(int index, const uint8_t* const* rows) {
        std::vector<uint8_t> copy;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            if (FWaiting.size() >= MaxWaiting)
                return false;
            if (!FSpare.empty()) {
                copy = std::move(FSpare.back());
                FSpare.pop_back();
            }
        }
        copy.resize(FRowBytes * CellHeight);
        for (int y = 0; y < CellHeight; ++y)
            if (FRowBytes > 0)
                std::memcpy(copy.data() + static_cast<size_t>(y) * FRowBytes, rows[y], FRowBytes);
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FWaiting.push_back({index, std::move(copy)});
        }
        FWake.notify_one();
        return true;
    }

    // Scores on the calling thread what still waits, then returns once the thread is done
    // too; passes on what the thread failed with.
    void Drain(Workspace& work) {
        std::unique_lock<std::mutex> lock(FMutex);
        while (!FWaiting.empty()) {
            WaitingLine job = std::move(FWaiting.front());
            FWaiting.pop_front();
            lock.unlock();
            FOwner.ScoreLine(job.Index, job.Greys.data(), FRowBytes, work);
            lock.lock();
        }
        FDone.wait(lock, [this] { return !FBusy; });
        if (FFailure)
            std::rethrow_exception(FFailure);
    }

private:
    struct WaitingLine {
        int Index;
        std::vector<uint8_t> Greys;
    };

    void Run() {
        std::unique_lock<std::mutex> lock(FMutex);
        for (;;) {
            FWake.wait(lock, [this] { return FStop || !FWaiting.empty(); });
            if (FStop)
                return;
            WaitingLine job = std::move(FWaiting.front());
            FWaiting.pop_front();
            FBusy = true;
            lock.unlock();
            std::exception_ptr failure;
            try {
                FOwner.ScoreLine(job.Index, job.Greys.data(), FRowBytes, FWork);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            if (failure && !FFailure)
                FFailure = failure;
            FSpare.push_back(std::move(job.Greys));
            FBusy = false;
            FDone.notify_all();
        }
    }

    ShapeLines& FOwner;
    const size_t FRowBytes;
    std::mutex FMutex;
    std::condition_variable FWake, FDone;
    std::deque<WaitingLine> FWaiting;
    std::vector<std::vector<uint8_t>> FSpare; // copies done with, for the next lines
    bool FBusy = false;
    bool FStop = false;
    std::exception_ptr FFailure;
    Workspace FWork;     // the thread's scratch and kept products
    std::thread FThread; // started once the rest is ready
};

ShapeLines::ShapeLines(const ShapeMatcher& matcher, int columns, int lines)
    : FMatcher(matcher), FColumns(std::max(columns, 0)), FLines(std::max(lines, 0)),
      FMeans(static_cast<size_t>(FColumns) * static_cast<size_t>(FLines), 255),
      FKept(FMeans.size(), nullptr), FWork(matcher, FColumns, FMeans.size()) {
    // A picture of a line or two gains nothing from a thread; without one, or where none can
    // start, the caller scores every line.
    if (FLines < 2 || UsableCores() == 1)
        return;
    try {
        FScorer = std::make_unique<Scorer>(*this);
    } catch (const std::system_error&) {
        FScorer.reset();
    }
}

ShapeLines::~ShapeLines() = default;

void ShapeLines::AddLine(int index, const uint8_t* greys, size_t stride) {
    const uint8_t* rows[CellHeight];
    for (int y = 0; y < CellHeight; ++y)
        rows[y] = greys + static_cast<size_t>(y) * stride;
    AddLine(index, rows);
}

void ShapeLines::AddLine(int index, const uint8_t* const* rows) {
    if (index < 0 || index >= FLines)
        return;
    if (FScorer == nullptr || !FScorer->Offer(index, rows))
        ScoreLine(index, rows, FWork);
}

ShapeLines::Workspace::Workspace(const ShapeMatcher& matcher, int columns, size_t cells)
    : Pairs(static_cast<size_t>(columns) * Pixels), Sums(static_cast<size_t>(columns) * CellWidth),
      Squares(Sums.size()), Spare(matcher.Slots()), Slots(matcher.Slots()),
      Chunk(std::min(ChunkProducts, std::max<size_t>(cells, 1) * matcher.Slots())) {}

int16_t* ShapeLines::Workspace::Room() {
    if (Chunks.empty() || Used + Slots > Chunk) {
        Chunks.push_back(std::make_unique<MappedSlab>(Chunk * sizeof(int16_t)));
        Used = 0;
    }
    return reinterpret_cast<int16_t*>(Chunks.back()->Data()) + Used;
}

void ShapeLines::ScoreLine(int index, const uint8_t* greys, size_t stride, Workspace& work) {
    const uint8_t* rows[CellHeight];
    for (int y = 0; y < CellHeight; ++y)
        rows[y] = greys + static_cast<size_t>(y) * stride;
    ScoreLine(index, rows, work);
}

void ShapeLines::ScoreLine(int index, const uint8_t* const* rows, Workspace& work) {
    // Structure is scored on the plain darkness; only tone waits for the picture's levels.
    const int width = FColumns * CellWidth;
    const size_t stride = 2 * static_cast<size_t>(width);
    LinePairs(rows, width, FMatcher.FLightInk, work.Pairs.data());
    // Each column's sum of darkness and of its squares, for each cell's mean and spread.
    ColumnSums(work.Pairs.data(), width, work.Sums.data(), work.Squares.data());
    const int16_t** kept = FKept.data() + static_cast<size_t>(index) * FColumns;
    // Cells with a pattern are scored two at a time, sharing each load of the strokes.
    int pending[2] = {0, 0};
    int waiting = 0;
    const auto score = [&](int count) {
        int16_t* rooms[2];
        for (int i = 0; i < count; ++i) {
            rooms[i] = work.Room();
            work.Used += work.Slots;
            kept[pending[i]] = rooms[i];
        }
        // A lone cell is scored as its own pair, into scratch the second time.
        const int16_t* cells = work.Pairs.data();
        FMatcher.Products(cells + static_cast<size_t>(pending[0]) * 2 * CellWidth,
                          cells + static_cast<size_t>(pending[count - 1]) * 2 * CellWidth, stride,
                          rooms[0], count == 2 ? rooms[1] : work.Spare.data());
    };
    for (int j = 0; j < FColumns; ++j) {
        uint32_t sum = 0;
        uint64_t squares = 0;
        for (int x = j * CellWidth; x < (j + 1) * CellWidth; ++x) {
            sum += work.Sums[static_cast<size_t>(x)];
            squares += work.Squares[static_cast<size_t>(x)];
        }
        // The mean grey from the darkness; the spread is the same in either.
        const uint32_t greys = FMatcher.FLightInk ? sum : 255 * Pixels - sum;
        const uint8_t mean = static_cast<uint8_t>(greys / Pixels);
        FMeans[static_cast<size_t>(index) * FColumns + j] = mean;
        // Pixels times the sum of squared deviations from the mean.
        const uint64_t spread = squares * Pixels - uint64_t{sum} * sum;
        if (spread < uint64_t{FlatLimit} * Pixels) {
            kept[j] = FMatcher.FFlat.data();
            continue;
        }
        pending[waiting++] = j;
        if (waiting == 2) {
            score(2);
            waiting = 0;
        }
    }
    if (waiting == 1)
        score(1);
}

std::vector<std::string> ShapeLines::Finish() {
    if (FScorer != nullptr)
        FScorer->Drain(FWork);
    const int columns = FColumns, lines = FLines;
    const ShapeWeights& weights = FMatcher.FWeights;
    std::vector<std::string> text(static_cast<size_t>(lines));
    if (columns <= 0 || lines <= 0)
        return text;
    const size_t cellCount = FMeans.size();
    std::array<uint64_t, 256> histogram{};
    for (const uint8_t mean : FMeans)
        ++histogram[mean];
    float low = 0.0f, high = 1.0f;
    if (weights.Stretch)
        Levels(histogram, cellCount, FMatcher.FLightInk, low, high);
    // Each mean grey's darkness, stretched: 0 paper .. 1 full ink.
    float darkness[256];
    for (int g = 0; g < 256; ++g) {
        const float ink = FMatcher.FLightInk ? g / 255.0f : (255 - g) / 255.0f;
        darkness[g] = std::min(1.0f, std::max(0.0f, (ink - low) / (high - low)));
    }
    // A picture most of whose cells share nearly one tone, paper under a few strokes or a
    // drawing's antialiased edges, has its detail in those few cells: its middle tones are
    // drawn lighter, so that the shared tone does not fill the text with ink that shows only
    // the paper's grain, and the strokes stand out against it.
    const float spread = QuartileSpread(histogram, cellCount, darkness);
    const float curve =
        std::min(SteepestCurve, 1.0f + weights.Lighten * std::max(0.0f, NarrowSpread - spread));
    if (curve != 1.0f)
        for (float& value : darkness)
            value = std::pow(value, curve);
    std::vector<float> tones(cellCount);
    for (size_t k = 0; k < cellCount; ++k)
        tones[k] = darkness[FMeans[k]];
    if (weights.Sharpen != 0.0f) {
        const std::vector<float> blurred = BlurCells(tones, columns, lines);
        for (size_t k = 0; k < cellCount; ++k)
            tones[k] = std::min(
                1.0f, std::max(0.0f, tones[k] + weights.Sharpen * (tones[k] - blurred[k])));
    }

    // Missed tone carried right and down, Floyd-Steinberg's shares; one spare cell each side.
    std::vector<float> carried(static_cast<size_t>(columns) + 2, 0.0f);
    std::vector<float> next(carried.size(), 0.0f);
    for (int i = 0; i < lines; ++i) {
        std::string& line = text[static_cast<size_t>(i)];
        line.resize(static_cast<size_t>(columns));
        std::fill(next.begin(), next.end(), 0.0f);
        for (int j = 0; j < columns; ++j) {
            const size_t k = static_cast<size_t>(i) * columns + j;
            float want = tones[k] * FMatcher.FDarkest + carried[static_cast<size_t>(j) + 1];
            // Within the tones a cell can want, so that what is carried stays bounded.
            want = std::min(std::max(want, FMatcher.FLow), FMatcher.FHigh);
            const uint8_t best = FKept[k] != nullptr ? FMatcher.Best(FKept[k], want) : 0;
            line[static_cast<size_t>(j)] = static_cast<char>(FMatcher.FCodes[best]);
            const float missed = (want - FMatcher.FMeans[best]) * weights.Diffusion;
            carried[static_cast<size_t>(j) + 2] += missed * (7.0f / 16);
            next[static_cast<size_t>(j)] += missed * (3.0f / 16);
            next[static_cast<size_t>(j) + 1] += missed * (5.0f / 16);
            next[static_cast<size_t>(j) + 2] += missed * (1.0f / 16);
        }
        carried.swap(next);
    }
    return text;
}
