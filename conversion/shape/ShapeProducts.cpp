/*
 * Computes the kept products of cells against candidate strokes. LinePairs lays a line's greys out
 * as pairs of darkness values. KeepProducts takes two cells in that layout, repacks each as one
 * 32-bit word per pixel pair, and hands both to the chosen kernel. Plain sums one candidate at a
 * time, while the SSE2 and AVX2 kernels broadcast a pixel pair and multiply-add it against four or
 * eight candidates' stroke pairs at once. Integer sums are exact, and every kernel rounds and
 * saturates alike, so all keep the same values. KernelRuns and FastestKernel decide which kernel a
 * processor may use.
 */
#include "ShapeProducts.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The vector kernels are built only for 64-bit x86 under GCC or Clang, which accept per-function
// target attributes and the builtin processor check; elsewhere requests for Sse2 or Avx2 fall back
// to Plain.
#define TESSARO_X86_KERNELS 1
#include <immintrin.h>
#endif

namespace {

// A cell's pairs of pixels, each as one 32-bit word as the multiply-adds take it.
void PairWords(const int16_t* cell, size_t stride, int32_t* words) {
    // A row pair's CellWidth pixel pairs are consecutive, two int16 values each, so one memcpy
    // moves a whole row pair; `stride`, counted in int16 values, skips to the next row pair, which
    // is 2 * width for a line laid out by LinePairs. Going through memcpy keeps the top pixel
    // first in memory within each word, and PlainProducts splits the words back the same way.
    for (int r = 0; r < RowPairs; ++r)
        std::memcpy(words + r * CellWidth, cell + static_cast<size_t>(r) * stride,
                    CellWidth * sizeof(int32_t));
}

// A sum kept: rounded to its step, half a step upwards, and held within 16 bits.
inline int16_t Kept(int32_t sum, int shift) {
    // With shift 2, a sum of 6 gives (6 + 2) >> 2 = 2 and a sum of -6 gives (-4) >> 2 = -1, so
    // halves go towards plus infinity; with shift 0, half is 0 and the sum is kept whole. The
    // clamp gives the same result as the saturating packs of the vector kernels.
    const int32_t half = shift > 0 ? int32_t{1} << (shift - 1) : 0;
    const int32_t steps = (sum + half) >> shift;
    return static_cast<int16_t>(steps < -32768 ? -32768 : steps > 32767 ? 32767 : steps);
}

// The reference kernel: pixel pair p's strokes for candidate c of a block sit at block + (p *
// ProductBlock + c) * 2, as StrokeAt lays them out, and both cells are summed in the same pass so
// each stroke is read once.
void PlainProducts(const int32_t* first, const int32_t* second, const int16_t* strokes, int blocks,
                   int shift, int16_t* firstKept, int16_t* secondKept) {
    for (int b = 0; b < blocks; ++b) {
        const int16_t* block = strokes + static_cast<size_t>(b) * BlockStrokes;
        for (int c = 0; c < ProductBlock; ++c) {
            int32_t one = 0, two = 0;
            for (int p = 0; p < PixelPairs; ++p) {
                const int16_t* s = block + (static_cast<size_t>(p) * ProductBlock + c) * 2;
                int16_t x[2], y[2];
                // Splitting each word back into its top and bottom darkness gives the same two
                // products that the vector multiply-add forms in each 32-bit lane.
                std::memcpy(x, first + p, sizeof x);
                std::memcpy(y, second + p, sizeof y);
                one += x[0] * s[0] + x[1] * s[1];
                two += y[0] * s[0] + y[1] * s[1];
            }
            firstKept[b * ProductBlock + c] = Kept(one, shift);
            secondKept[b * ProductBlock + c] = Kept(two, shift);
        }
    }
}

#ifdef TESSARO_X86_KERNELS

// Eight sums kept, in their order.
inline void Sse2Keep(__m128i low, __m128i high, __m128i half, __m128i count, int16_t* kept) {
    low = _mm_sra_epi32(_mm_add_epi32(low, half), count);
    high = _mm_sra_epi32(_mm_add_epi32(high, half), count);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(kept), _mm_packs_epi32(low, high));
}

// Two cells against half a block at a time: eight sums of four candidates in registers.
void Sse2Products(const int32_t* first, const int32_t* second, const int16_t* strokes, int blocks,
                  int shift, int16_t* firstKept, int16_t* secondKept) {
    // Half is 16 candidates and Vectors is 4; each vector holds four 32-bit sums, so half a block
    // fits in four accumulators per cell.
    constexpr int Half = ProductBlock / 2, Vectors = Half / 4;
    const __m128i half = _mm_set1_epi32(shift > 0 ? int32_t{1} << (shift - 1) : 0);
    const __m128i count = _mm_cvtsi32_si128(shift);
    for (int b = 0; b < blocks; ++b) {
        const int16_t* block = strokes + static_cast<size_t>(b) * BlockStrokes;
        for (int h = 0; h < 2; ++h) {
            __m128i one[Vectors], two[Vectors];
            for (int v = 0; v < Vectors; ++v)
                one[v] = two[v] = _mm_setzero_si128();
            for (int p = 0; p < PixelPairs; ++p) {
                // The pixel pair is copied into every 32-bit lane, so madd multiplies it by each
                // lane's stroke pair and adds the two products: one lane is one candidate.
                const __m128i x = _mm_set1_epi32(first[p]);
                const __m128i y = _mm_set1_epi32(second[p]);
                const int16_t* s = block + (static_cast<size_t>(p) * ProductBlock + h * Half) * 2;
                for (int v = 0; v < Vectors; ++v) {
                    const __m128i pairs =
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + v * 8));
                    one[v] = _mm_add_epi32(one[v], _mm_madd_epi16(x, pairs));
                    two[v] = _mm_add_epi32(two[v], _mm_madd_epi16(y, pairs));
                }
            }
            const size_t at = static_cast<size_t>(b) * ProductBlock + static_cast<size_t>(h) * Half;
            // Vectors are taken in twos: Sse2Keep packs sums 0-3 and 4-7 into eight int16 values
            // in order, so vector v lands at candidate offset v * 4.
            for (int v = 0; v < Vectors; v += 2) {
                Sse2Keep(one[v], one[v + 1], half, count, firstKept + at + v * 4);
                Sse2Keep(two[v], two[v + 1], half, count, secondKept + at + v * 4);
            }
        }
    }
}

// Sixteen sums kept, in their order.
__attribute__((target("avx2"))) inline void Avx2Keep(__m256i low, __m256i high, __m256i half,
                                                     __m128i count, int16_t* kept) {
    low = _mm256_sra_epi32(_mm256_add_epi32(low, half), count);
    high = _mm256_sra_epi32(_mm256_add_epi32(high, half), count);
    // The pack interleaves the halves of its two inputs; the permute puts them back.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8);
    // With 0xD8, the permute takes 64-bit quarters 0, 2, 1, 3, which turns low 0-3, high 0-3, low
    // 4-7, high 4-7 into sixteen sums in candidate order.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(kept), packed);
}

// Two cells against a whole block: eight sums of eight candidates in registers.
__attribute__((target("avx2"))) void Avx2Products(const int32_t* first, const int32_t* second,
                                                  const int16_t* strokes, int blocks, int shift,
                                                  int16_t* firstKept, int16_t* secondKept) {
    // Vectors is 4, at eight candidates a vector, which covers the whole 32-candidate block, so
    // unlike the SSE2 kernel this one needs no halves.
    constexpr int Vectors = ProductBlock / 8;
    const __m256i half = _mm256_set1_epi32(shift > 0 ? int32_t{1} << (shift - 1) : 0);
    const __m128i count = _mm_cvtsi32_si128(shift);
    for (int b = 0; b < blocks; ++b) {
        const int16_t* block = strokes + static_cast<size_t>(b) * BlockStrokes;
        __m256i one[Vectors], two[Vectors];
        for (int v = 0; v < Vectors; ++v)
            one[v] = two[v] = _mm256_setzero_si256();
        for (int p = 0; p < PixelPairs; ++p) {
            const __m256i x = _mm256_set1_epi32(first[p]);
            const __m256i y = _mm256_set1_epi32(second[p]);
            const int16_t* s = block + static_cast<size_t>(p) * ProductBlock * 2;
            for (int v = 0; v < Vectors; ++v) {
                const __m256i pairs =
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + v * 16));
                one[v] = _mm256_add_epi32(one[v], _mm256_madd_epi16(x, pairs));
                two[v] = _mm256_add_epi32(two[v], _mm256_madd_epi16(y, pairs));
            }
        }
        const size_t at = static_cast<size_t>(b) * ProductBlock;
        // Each Avx2Keep stores sixteen values, so vector v starts at candidate offset v * 8.
        for (int v = 0; v < Vectors; v += 2) {
            Avx2Keep(one[v], one[v + 1], half, count, firstKept + at + v * 8);
            Avx2Keep(two[v], two[v + 1], half, count, secondKept + at + v * 8);
        }
    }
}

#endif

} // namespace

bool KernelRuns(ProductKernel kernel) {
    switch (kernel) {
    case ProductKernel::Plain:
        return true;
#ifdef TESSARO_X86_KERNELS
    // SSE2 is part of the x86-64 base instruction set, so it always runs there; AVX2 needs the
    // run-time check below.
    case ProductKernel::Sse2:
        return true;
    case ProductKernel::Avx2:
        return __builtin_cpu_supports("avx2");
#else
    case ProductKernel::Sse2:
    case ProductKernel::Avx2:
        return false;
#endif
    }
    // Reached only by a value outside the three enumerators.
    return false;
}

ProductKernel FastestKernel() {
    // Decided once, on the first call, by a function-local static, which C++ initialises only once
    // even when threads race; AVX2 is preferred, then SSE2, then Plain.
    static const ProductKernel fastest = KernelRuns(ProductKernel::Avx2)   ? ProductKernel::Avx2
                                         : KernelRuns(ProductKernel::Sse2) ? ProductKernel::Sse2
                                                                           : ProductKernel::Plain;
    return fastest;
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// With GCC, the function is built twice, once for AVX2 and once for any x86-64 processor, and the
// loader picks the version the processor runs; both give the same values.
__attribute__((target_clones("avx2", "default")))
#endif
void LinePairs(const uint8_t* const* rows, int width, bool lightInk, int16_t* pairs) {
    // XOR with 255 equals 255 - grey for any byte, so with dark ink a grey of 30 becomes darkness
    // 225 and white becomes 0; with light ink the grey is taken as it is.
    const uint8_t flip = lightInk ? 0 : 255;
    for (int r = 0; r < RowPairs; ++r) {
        // __restrict requires that the rows and the output do not overlap, which lets the compiler
        // vectorise the loop.
        const uint8_t* __restrict top = rows[2 * r];
        const uint8_t* __restrict bottom = rows[2 * r + 1];
        // Row pair r starts r * 2 * width values in, and pixel x puts its top and bottom darkness
        // side by side at 2x and 2x + 1, so within each run the cell at column j begins at j *
        // CellWidth * 2.
        int16_t* __restrict out = pairs + static_cast<size_t>(r) * 2 * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            out[2 * x] = static_cast<int16_t>(top[x] ^ flip);
            out[2 * x + 1] = static_cast<int16_t>(bottom[x] ^ flip);
        }
    }
}

void KeepProducts(ProductKernel kernel, const int16_t* first, const int16_t* second, size_t stride,
                  const int16_t* strokes, int blocks, int shift, int16_t* firstKept,
                  int16_t* secondKept) {
    // Both cells are repacked first into PixelPairs words on the stack, so every kernel reads
    // contiguous words whatever the stride.
    int32_t one[PixelPairs], two[PixelPairs];
    PairWords(first, stride, one);
    PairWords(second, stride, two);
    // Avx2 may be passed only where KernelRuns(ProductKernel::Avx2) holds, because its code uses
    // instructions the processor may lack; without the x86 kernels, every request reaches the
    // Plain case's break.
    switch (kernel) {
#ifdef TESSARO_X86_KERNELS
    case ProductKernel::Avx2:
        Avx2Products(one, two, strokes, blocks, shift, firstKept, secondKept);
        return;
    case ProductKernel::Sse2:
        Sse2Products(one, two, strokes, blocks, shift, firstKept, secondKept);
        return;
#else
    case ProductKernel::Avx2:
    case ProductKernel::Sse2:
#endif
    case ProductKernel::Plain:
        break;
    }
    PlainProducts(one, two, strokes, blocks, shift, firstKept, secondKept);
}
