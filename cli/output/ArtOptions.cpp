/*
 * Works out which font a run needs and which characters that font must measure or draw.
 */
#include "ArtOptions.h"

#include "CandidateSets.h"

// No font is needed only for the built-in Courier ramp with tone matching and no PNG. With Courier
// and a PNG, the request carries no characters.
std::optional<FontRequest> FontRequestFor(const ArtOptions& options) {
    const bool shapes = options.Match == MatchKind::Shape;
    if (options.Ramp == RampKind::Courier && options.PngPath.empty() && !shapes)
        return std::nullopt;
    FontRequest request{options.Family, options.PixelSize, {}, {}};
    if (shapes)
        request.Characters = options.ShapeCharacters;
    else if (options.Ramp != RampKind::Courier)
        request.Characters = !options.Characters.empty()       ? options.Characters
                             : options.Ramp == RampKind::Ascii ? AsciiCharacters()
                                                               : WindowsCharacters();
    // The set's characters beyond Windows-1252 are among the request's whenever it names
    // the set.
    if (!options.Characters.empty() && request.Characters == options.Characters)
        request.Extra = options.Extra;
    return request;
}
