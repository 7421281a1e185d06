#include "CellPairs.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TESSARO_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define TESSARO_KERNEL
#endif

namespace {

// The unsharp mask: how far each pixel is pushed from its blur, and the blur's spread in
// pixels. Measured on photos at 100 columns: a blur of 4 pixels, about half a cell, gives back
// the detail the cells lose without ringing at their edges.
constexpr float SharpenAmount = 1.0f;
constexpr float SharpenSigma = 4.0f;
constexpr int SharpenRadius = 12; // three spreads: within the lines above and below
static_assert(SharpenRadius <= CellHeight, "the blur reaches no further than the next line");

// The pairs the palette is searched for: the symbols of least error in free colour, and for
// each the palette's colours nearest its free foreground and background.
constexpr int PaletteSymbols = 8;
constexpr int PaletteNearest = 5;
// The share of a cell's missed mean colour carried to its neighbours (as Floyd and Steinberg
// carry it) at 16 colours; free colours miss next to nothing. Measured on photos, a little
// over half gained most, more than a full share. At 256 colours it scored even and drew a
// grain over smooth skies, so there it is not carried.
constexpr float Diffusion = 0.6f;
constexpr size_t DiffusedPalette = 16; // the most colours a palette may have to be diffused
// How much less error a symbol must give than the one before it to be taken instead: a cell
// of one colour, which every symbol draws alike but for rounding, stays a plain space.
constexpr float Margin = 1e-4f;

// A cell cut into boxes (x0, y0, x1, y1, in fractions of the cell), each pixel covered by
// the share of it inside.
struct Box {
    float X0, Y0, X1, Y1;
};

float Overlap(float low, float high, int pixel) {
    return std::clamp(std::min(static_cast<float>(pixel + 1), high) -
                          std::max(static_cast<float>(pixel), low),
                      0.0f, 1.0f);
}

SymbolCover BoxesCover(const std::vector<Box>& boxes) {
    SymbolCover cover{};
    for (const Box& box : boxes)
        for (int y = 0; y < CellHeight; ++y)
            for (int x = 0; x < CellWidth; ++x)
                cover[static_cast<size_t>(y * CellWidth + x)] +=
                    Overlap(box.Y0 * CellHeight, box.Y1 * CellHeight, y) *
                    Overlap(box.X0 * CellWidth, box.X1 * CellWidth, x);
    for (float& c : cover)
        c = std::min(c, 1.0f);
    return cover;
}

std::vector<Box> QuadrantBoxes(const char* quadrants) {
    std::vector<Box> boxes;
    for (const char* q = quadrants; *q != 0; ++q) {
        const float x = (*q == 'b' || *q == 'd') ? 0.5f : 0.0f;
        const float y = (*q == 'c' || *q == 'd') ? 0.5f : 0.0f;
        boxes.push_back({x, y, x + 0.5f, y + 0.5f});
    }
    return boxes;
}

std::optional<std::vector<Box>> BlockBoxes(char32_t c) {
    if (c >= 0x2581 && c <= 0x2588) // lower eighths
        return std::vector<Box>{{0, 1 - static_cast<float>(c - 0x2580) / 8, 1, 1}};
    if (c >= 0x2589 && c <= 0x258F) // left eighths
        return std::vector<Box>{{0, 0, static_cast<float>(0x2590 - c) / 8, 1}};
    switch (c) {
    case 0x2580:
        return std::vector<Box>{{0, 0, 1, 0.5f}};
    case 0x2590:
        return std::vector<Box>{{0.5f, 0, 1, 1}};
    case 0x2594:
        return std::vector<Box>{{0, 0, 1, 1.0f / 8}};
    case 0x2595:
        return std::vector<Box>{{7.0f / 8, 0, 1, 1}};
    case 0x2596:
        return QuadrantBoxes("c");
    case 0x2597:
        return QuadrantBoxes("d");
    case 0x2598:
        return QuadrantBoxes("a");
    case 0x2599:
        return QuadrantBoxes("acd");
    case 0x259A:
        return QuadrantBoxes("ad");
    case 0x259B:
        return QuadrantBoxes("abc");
    case 0x259C:
        return QuadrantBoxes("abd");
    case 0x259D:
        return QuadrantBoxes("b");
    case 0x259E:
        return QuadrantBoxes("bc");
    case 0x259F:
        return QuadrantBoxes("bcd");
    default:
        break;
    }
    if (c >= 0x1FB00 && c <= 0x1FB3B) {
        // The sextants are the patterns of six parts (bit k: column k % 2, row k / 3) but
        // none, all, and the two halves, which the block elements have.
        int pattern = 0;
        for (int n = 1, index = 0; n < 63; ++n) {
            if (n == 21 || n == 42)
                continue;
            if (index++ == static_cast<int>(c - 0x1FB00)) {
                pattern = n;
                break;
            }
        }
        std::vector<Box> boxes;
        for (int k = 0; k < 6; ++k)
            if ((pattern >> k & 1) != 0)
                boxes.push_back({static_cast<float>(k % 2) / 2, static_cast<float>(k / 2) / 3,
                                 static_cast<float>(k % 2 + 1) / 2,
                                 static_cast<float>(k / 2 + 1) / 3});
        return boxes;
    }
    return std::nullopt;
}

float Channel(uint32_t colour, int shift) {
    return static_cast<float>(colour >> shift & 0xFF) / 255.0f;
}

uint32_t Byte(float value) {
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

uint32_t Rgb(const float* colour) {
    return Byte(colour[0]) << 16 | Byte(colour[1]) << 8 | Byte(colour[2]);
}

bool Flat(const SymbolCover& cover) {
    const auto [low, high] = std::minmax_element(cover.begin(), cover.end());
    return *high - *low < 1e-4f;
}

// Whether two covers give the same drawings, the second's colours swapped or not.
bool Alike(const SymbolCover& a, const SymbolCover& b) {
    bool same = true, complement = true;
    for (size_t k = 0; k < a.size(); ++k) {
        same = same && std::fabs(a[k] - b[k]) < 1e-4f;
        complement = complement && std::fabs(a[k] + b[k] - 1.0f) < 1e-4f;
    }
    return same || complement;
}

// The sums a cell's pixels give for every symbol: the products with each symbol's cover,
// each summed pixel by pixel in the same order on every processor.
TESSARO_KERNEL void CoverProducts(const float* covers, int count, const float* rgb, float* red,
                                  float* green, float* blue) {
    std::fill(red, red + count, 0.0f);
    std::fill(green, green + count, 0.0f);
    std::fill(blue, blue + count, 0.0f);
    for (int k = 0; k < CellPixels; ++k) {
        const float r = rgb[3 * k], g = rgb[3 * k + 1], b = rgb[3 * k + 2];
        const float* c = covers + static_cast<ptrdiff_t>(k) * count;
        for (int s = 0; s < count; ++s) {
            red[s] += c[s] * r;
            green[s] += c[s] * g;
            blue[s] += c[s] * b;
        }
    }
}

// out[i] += weight * in[i] for `count` values.
TESSARO_KERNEL void AddScaled(const float* in, float weight, size_t count, float* out) {
    for (size_t i = 0; i < count; ++i)
        out[i] += weight * in[i];
}

float Square(float v) {
    return v * v;
}

} // namespace

std::optional<SymbolCover> TerminalDrawnCover(char32_t code) {
    if (code >= 0x2591 && code <= 0x2593) {
        SymbolCover cover;
        cover.fill(static_cast<float>(code - 0x2590) / 4);
        return cover;
    }
    const std::optional<std::vector<Box>> boxes = BlockBoxes(code);
    if (!boxes)
        return std::nullopt;
    return BoxesCover(*boxes);
}

std::vector<uint32_t> XtermCube256() {
    static constexpr uint32_t Levels[] = {0, 95, 135, 175, 215, 255};
    std::vector<uint32_t> colours;
    for (uint32_t r : Levels)
        for (uint32_t g : Levels)
            for (uint32_t b : Levels)
                colours.push_back(r << 16 | g << 8 | b);
    for (uint32_t i = 0; i < 24; ++i) {
        const uint32_t level = 8 + 10 * i;
        colours.push_back(level << 16 | level << 8 | level);
    }
    return colours;
}

std::vector<uint32_t> Xterm16() {
    return {0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
            0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};
}

PairChooser::PairChooser(const std::vector<PairSymbol>& symbols, std::vector<uint32_t> palette)
    : FPaletteRgb(std::move(palette)) {
    std::vector<const PairSymbol*> kept;
    int flat = -1;
    for (const PairSymbol& symbol : symbols) {
        if (Flat(symbol.Cover)) {
            // One flat symbol shows any one colour; a space says so most plainly.
            if (flat < 0) {
                flat = static_cast<int>(kept.size());
                kept.push_back(&symbol);
            } else if (symbol.Code == ' ') {
                kept[static_cast<size_t>(flat)] = &symbol;
            }
            continue;
        }
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const PairSymbol* k) { return Alike(k->Cover, symbol.Cover); }))
            kept.push_back(&symbol);
    }
    // The flat symbol first, so that it wins every tie.
    if (flat > 0) {
        std::rotate(kept.begin(), kept.begin() + flat, kept.begin() + flat + 1);
        flat = 0;
    }
    FFlat = flat == 0;
    const size_t count = kept.size();
    FCovers.assign(count * CellPixels, 0.0f);
    for (size_t s = 0; s < count; ++s) {
        const PairSymbol& symbol = *kept[s];
        FCodes.push_back(symbol.Code);
        FMeanCovers[symbol.Code] =
            std::accumulate(symbol.Cover.begin(), symbol.Cover.end(), 0.0f) / CellPixels;
        double g00 = 0, g01 = 0, g11 = 0;
        for (size_t k = 0; k < CellPixels; ++k) {
            const double c = symbol.Cover[k];
            FCovers[k * count + s] = symbol.Cover[k];
            g00 += (1 - c) * (1 - c);
            g01 += c * (1 - c);
            g11 += c * c;
        }
        FG00.push_back(static_cast<float>(g00));
        FG01.push_back(static_cast<float>(g01));
        FG11.push_back(static_cast<float>(g11));
        const double det = g00 * g11 - g01 * g01;
        const bool solvable = static_cast<int>(s) != flat && det > 1e-6;
        FI00.push_back(solvable ? static_cast<float>(g11 / det) : 0.0f);
        FI01.push_back(solvable ? static_cast<float>(-g01 / det) : 0.0f);
        FI11.push_back(solvable ? static_cast<float>(g00 / det) : 0.0f);
    }
    for (uint32_t colour : FPaletteRgb)
        for (int shift : {16, 8, 0})
            FPalette.push_back(Channel(colour, shift));
}

PairCell PairChooser::Choose(const float* rgb) const {
    const int count = Count();
    float q1[3][256];
    CoverProducts(FCovers.data(), count, rgb, q1[0], q1[1], q1[2]);
    float sum[3] = {0, 0, 0}, squares = 0;
    for (int k = 0; k < CellPixels; ++k)
        for (int c = 0; c < 3; ++c) {
            sum[c] += rgb[3 * k + c];
            squares += rgb[3 * k + c] * rgb[3 * k + c];
        }
    float mean[3];
    for (int c = 0; c < 3; ++c)
        mean[c] = sum[c] / CellPixels;

    // The error of symbol s drawn in background b and foreground f, from the sums alone.
    auto error = [&](int s, const float* b, const float* f) {
        float e = squares;
        for (int c = 0; c < 3; ++c) {
            const float q0 = sum[c] - q1[c][s];
            e += -2 * b[c] * q0 - 2 * f[c] * q1[c][s] + FG00[s] * Square(b[c]) +
                 2 * FG01[s] * b[c] * f[c] + FG11[s] * Square(f[c]);
        }
        return e;
    };
    // The best free pair of symbol s, within what a screen shows.
    auto solve = [&](int s, float* b, float* f) {
        if (FI00[s] == 0 && FI11[s] == 0) {
            std::copy(mean, mean + 3, b);
            std::copy(mean, mean + 3, f);
            return;
        }
        for (int c = 0; c < 3; ++c) {
            const float q0 = sum[c] - q1[c][s];
            b[c] = std::clamp(FI00[s] * q0 + FI01[s] * q1[c][s], 0.0f, 1.0f);
            f[c] = std::clamp(FI01[s] * q0 + FI11[s] * q1[c][s], 0.0f, 1.0f);
        }
    };

    PairCell best;
    if (FPalette.empty()) {
        float bestError = 0;
        for (int s = 0; s < count; ++s) {
            float b[3], f[3];
            solve(s, b, f);
            const float e = error(s, b, f);
            if (s == 0 || e < bestError - Margin) {
                bestError = e;
                best = {FCodes[static_cast<size_t>(s)], Rgb(f), Rgb(b)};
            }
        }
        return best;
    }

    // Among the palette's colours: the pairs near the free answers of the likeliest symbols.
    std::pair<float, int> ranked[256];
    for (int s = 0; s < count; ++s) {
        float b[3], f[3];
        solve(s, b, f);
        ranked[s] = {error(s, b, f), s};
    }
    // The flat symbol is always tried first, as it is first in free colour.
    const int skip = FFlat ? 1 : 0;
    const int tried = std::min(count, PaletteSymbols + skip);
    std::partial_sort(ranked + skip, ranked + tried, ranked + count);
    const int colours = static_cast<int>(FPaletteRgb.size());
    const int near = std::min(colours, PaletteNearest);
    float bestError = 0;
    bool any = false;
    for (int t = 0; t < tried; ++t) {
        const int s = ranked[t].second;
        float b[3], f[3];
        solve(s, b, f);
        std::pair<float, int> nearB[256], nearF[256];
        for (int i = 0; i < colours; ++i) {
            const float* p = &FPalette[3 * static_cast<size_t>(i)];
            float db = 0, df = 0;
            for (int c = 0; c < 3; ++c) {
                db += Square(p[c] - b[c]);
                df += Square(p[c] - f[c]);
            }
            nearB[i] = {db, i};
            nearF[i] = {df, i};
        }
        std::partial_sort(nearB, nearB + near, nearB + colours);
        std::partial_sort(nearF, nearF + near, nearF + colours);
        for (int i = 0; i < near; ++i)
            for (int j = 0; j < near; ++j) {
                const int bi = nearB[i].second, fi = nearF[j].second;
                const float e = error(s, &FPalette[3 * static_cast<size_t>(bi)],
                                      &FPalette[3 * static_cast<size_t>(fi)]);
                if (!any || e < bestError - Margin) {
                    any = true;
                    bestError = e;
                    best = {FCodes[static_cast<size_t>(s)], FPaletteRgb[static_cast<size_t>(fi)],
                            FPaletteRgb[static_cast<size_t>(bi)]};
                }
            }
    }
    return best;
}

PairLines::PairLines(const PairChooser& chooser, int columns, int lines, int threads)
    : FChooser(chooser), FColumns(columns), FLines(lines), FThreads(std::max(1, threads)),
      FRows(static_cast<size_t>(lines)), FCame(static_cast<size_t>(lines), false),
      FChosen(static_cast<size_t>(lines), false),
      FCells(static_cast<size_t>(columns) * static_cast<size_t>(lines)) {}

PairLines::~PairLines() = default;

void PairLines::AddLine(int index, const uint8_t* const* rows) {
    if (index < 0 || index >= FLines || FCame[static_cast<size_t>(index)])
        return;
    const size_t width = static_cast<size_t>(FColumns) * CellWidth;
    std::vector<float>& line = FRows[static_cast<size_t>(index)];
    line.resize(width * 3 * CellHeight);
    for (int r = 0; r < CellHeight; ++r)
        for (size_t i = 0; i < width * 3; ++i)
            line[static_cast<size_t>(r) * width * 3 + i] = static_cast<float>(rows[r][i]) / 255.0f;
    FCame[static_cast<size_t>(index)] = true;
    ChooseReady();
}

void PairLines::ChooseReady() {
    auto came = [&](int i) { return i < 0 || i >= FLines || FCame[static_cast<size_t>(i)]; };
    auto chosen = [&](int i) { return i < 0 || i >= FLines || FChosen[static_cast<size_t>(i)]; };
    for (int i = 0; i < FLines; ++i)
        if (FCame[static_cast<size_t>(i)] && !FChosen[static_cast<size_t>(i)] && came(i - 1) &&
            came(i + 1)) {
            ChooseLine(i);
            FChosen[static_cast<size_t>(i)] = true;
        }
    // A line is needed until both its neighbours are chosen.
    for (int i = 0; i < FLines; ++i)
        if (FChosen[static_cast<size_t>(i)] && chosen(i - 1) && chosen(i + 1))
            std::vector<float>().swap(FRows[static_cast<size_t>(i)]);
}

void PairLines::ChooseLine(int index) {
    const int width = FColumns * CellWidth;
    const size_t rowFloats = static_cast<size_t>(width) * 3;
    // The rows of the line and SharpenRadius around it, those past the picture's edge taken
    // from its edge.
    auto row = [&](int y) -> const float* {
        const int top = index * CellHeight;
        int at = std::clamp(top + y, 0, FLines * CellHeight - 1);
        if (FRows[static_cast<size_t>(at / CellHeight)].empty()) // a line that never came
            at = std::clamp(at, top, top + CellHeight - 1);
        const std::vector<float>& line = FRows[static_cast<size_t>(at / CellHeight)];
        return line.data() + static_cast<size_t>(at % CellHeight) * rowFloats;
    };
    std::array<float, 2 * SharpenRadius + 1> weights;
    float total = 0;
    for (int t = -SharpenRadius; t <= SharpenRadius; ++t) {
        weights[static_cast<size_t>(t + SharpenRadius)] =
            std::exp(-static_cast<float>(t * t) / (2 * SharpenSigma * SharpenSigma));
        total += weights[static_cast<size_t>(t + SharpenRadius)];
    }
    for (float& w : weights)
        w /= total;

    // The blur down the rows, then along them, each a run of whole rows the compiler
    // vectorises; the row is widened by its edge pixels so that no tap is tested.
    const size_t pad = static_cast<size_t>(SharpenRadius) * 3;
    std::vector<float> down(rowFloats + 2 * pad), blur(rowFloats);
    std::vector<float> sharp(rowFloats * CellHeight);
    for (int y = 0; y < CellHeight; ++y) {
        float* middle = down.data() + pad;
        std::fill(middle, middle + rowFloats, 0.0f);
        for (int t = -SharpenRadius; t <= SharpenRadius; ++t)
            AddScaled(row(y + t), weights[static_cast<size_t>(t + SharpenRadius)], rowFloats,
                      middle);
        for (size_t i = 0; i < pad; ++i) {
            down[i] = middle[i % 3];
            down[pad + rowFloats + i] = middle[rowFloats - 3 + i % 3];
        }
        std::fill(blur.begin(), blur.end(), 0.0f);
        for (int t = 0; t <= 2 * SharpenRadius; ++t)
            AddScaled(down.data() + static_cast<size_t>(t) * 3, weights[static_cast<size_t>(t)],
                      rowFloats, blur.data());
        const float* own = row(y);
        float* out = sharp.data() + static_cast<size_t>(y) * rowFloats;
        for (size_t i = 0; i < rowFloats; ++i)
            out[i] = std::clamp(own[i] + SharpenAmount * (own[i] - blur[i]), 0.0f, 1.0f);
    }
    const bool diffuse = FChooser.Paletted() && FChooser.PaletteSize() <= DiffusedPalette;
    const size_t carriedSize = static_cast<size_t>(FColumns + 2) * 3;
    std::vector<float> carried(carriedSize, 0.0f), next(carriedSize, 0.0f);
    if (diffuse && FCarriedTo == index)
        carried = FCarried;
    std::array<float, 3 * CellPixels> cell;
    for (int j = 0; j < FColumns; ++j) {
        float* in = carried.data() + static_cast<size_t>(j + 1) * 3;
        float want[3] = {0, 0, 0};
        for (int y = 0; y < CellHeight; ++y)
            std::copy_n(sharp.data() + static_cast<size_t>(y) * rowFloats +
                            static_cast<size_t>(j) * CellWidth * 3,
                        CellWidth * 3, cell.data() + static_cast<size_t>(y) * CellWidth * 3);
        if (diffuse)
            for (int k = 0; k < CellPixels; ++k)
                for (int c = 0; c < 3; ++c) {
                    float& v = cell[static_cast<size_t>(3 * k + c)];
                    v = std::clamp(v + in[c], 0.0f, 1.0f);
                    want[c] += v / CellPixels;
                }
        const PairCell chosen = FChooser.Choose(cell.data());
        FCells[static_cast<size_t>(index) * static_cast<size_t>(FColumns) +
               static_cast<size_t>(j)] = chosen;
        if (!diffuse)
            continue;
        const float cover = FChooser.MeanCover(chosen.Code);
        for (int c = 0, shift = 16; c < 3; ++c, shift -= 8) {
            const float f = Channel(chosen.Foreground, shift),
                        b = Channel(chosen.Background, shift);
            const float missed = Diffusion * (want[c] - (b + cover * (f - b)));
            in[3 + c] += missed * 7 / 16;
            next[static_cast<size_t>(j) * 3 + static_cast<size_t>(c)] += missed * 3 / 16;
            next[static_cast<size_t>(j + 1) * 3 + static_cast<size_t>(c)] += missed * 5 / 16;
            next[static_cast<size_t>(j + 2) * 3 + static_cast<size_t>(c)] += missed * 1 / 16;
        }
    }
    if (diffuse) {
        FCarried = std::move(next);
        // The next line chosen is the one below when lines come top first, else the one above.
        FCarriedTo =
            index + 1 < FLines && !FChosen[static_cast<size_t>(index + 1)] ? index + 1 : index - 1;
    }
}

std::vector<PairCell> PairLines::Finish() {
    for (int i = 0; i < FLines; ++i)
        if (FCame[static_cast<size_t>(i)] && !FChosen[static_cast<size_t>(i)]) {
            ChooseLine(i);
            FChosen[static_cast<size_t>(i)] = true;
        }
    FRows.clear();
    return std::move(FCells);
}
