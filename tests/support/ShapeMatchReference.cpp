#include "ShapeMatchReference.h"

#include <limits>

uint8_t ReferenceShapeChoice(const std::vector<ShapeCandidate>& candidates,
                             const ShapeWeights& weights, const float* darkness, float tone,
                             std::vector<double>* scores) {
    constexpr int Pixels = CellWidth * CellHeight;
    double cellMean = 0;
    for (int k = 0; k < Pixels; ++k)
        cellMean += darkness[k];
    cellMean /= Pixels;
    uint8_t best = 0;
    double bestScore = std::numeric_limits<double>::max();
    for (const ShapeCandidate& candidate : candidates) {
        double glyphMean = 0;
        for (const uint8_t ink : candidate.Ink)
            glyphMean += ink / 255.0;
        glyphMean /= Pixels;
        // The cell's pattern, scaled by the structure weight, against the glyph's, both less
        // their means; less the part that is the same for every glyph.
        double pattern = 0;
        for (int k = 0; k < Pixels; ++k) {
            const double cell = weights.Structure * (darkness[k] - cellMean);
            const double glyph = candidate.Ink[static_cast<size_t>(k)] / 255.0 - glyphMean;
            pattern += (cell - glyph) * (cell - glyph) - cell * cell;
        }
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
