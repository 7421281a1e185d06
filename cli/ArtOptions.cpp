/*
 * Turns the art options into the font a run must load, or none; the ramp decides whether
 * characters are measured.
 */
#include "ArtOptions.h"

#include "CandidateSets.h"

std::optional<FontRequest> FontRequestFor(const ArtOptions& options) {
    if (options.Ramp == RampKind::Courier && options.PngPath.empty())
        return std::nullopt;
    FontRequest request{options.Family, options.PixelSize, {}};
    // Characters given with --chars win over the ramp's full character set.
    if (options.Ramp != RampKind::Courier)
        request.Characters = !options.Characters.empty()       ? options.Characters
                             : options.Ramp == RampKind::Ascii ? AsciiCharacters()
                                                               : WindowsCharacters();
    return request;
}
