#include "ArtOutput.h"

#include "ArtLayout.h"
#include "CharacterCodes.h"
#include "ShapeChooser.h"
#include "TerminalBackground.h"

namespace {

// How the cells are chosen: by shape among the font's glyphs of `characters`, or by tone
// through `ramp`; each character the byte `codes` gives it.
std::shared_ptr<const CellChooser> ChooserFor(MatchKind match, const FontRecord* font,
                                              const std::string& characters,
                                              const CharacterRamp& ramp, bool lightInk,
                                              const CellCodes& codes) {
    switch (match) {
    case MatchKind::Tone:
        return std::make_shared<const ToneChooser>(ramp, codes);
    case MatchKind::Shape: {
        std::vector<ShapeCandidate> candidates;
        for (const char c : characters) {
            ShapeCandidate candidate;
            candidate.Code = static_cast<uint8_t>(c);
            candidate.Ink = font->Ink[candidate.Code];
            candidates.push_back(candidate);
        }
        return std::make_shared<const ShapeChooser>(
            std::make_shared<const ShapeMatcher>(candidates, lightInk), codes);
    }
    }
    return nullptr;
}

} // namespace

ArtPlan PlanArt(const ArtOptions& options, bool toTerminal, std::optional<FontRecord> font) {
    ArtPlan plan;
    ConversionOptions& conversion = plan.Conversion;
    plan.Depth = LayOutArt(options.Layout, toTerminal, conversion);
    // A web page sets its own background.
    plan.Invert = options.Invert == InvertMode::Always ||
                  (options.Invert == InvertMode::Auto && toTerminal && !options.Layout.Html &&
                   TerminalBackgroundIsDark());
    CharacterRamp ramp = CourierRamp();
    if (font) {
        plan.Font = std::move(font);
        ramp = plan.Font->Ramp;
        plan.MeasuredRamp = options.Ramp != RampKind::Courier || MatchesGlyphs(options.Match);
    }
    const CellCodes codes(CodesWith(options.Extra));
    if (!options.Extra.empty())
        plan.Characters = std::make_shared<const LineCharacters>(codes.Codes());
    if (plan.Invert)
        ramp = Inverted(ramp);
    conversion.Chooser = ChooserFor(options.Match, plan.Font ? &*plan.Font : nullptr,
                                    options.ShapeCharacters, ramp, plan.Invert, codes);
    return plan;
}

HtmlStyle PageStyle(const ArtPlan& plan, const std::string& title, bool section) {
    HtmlStyle style = ArtPageStyle(title, plan.MeasuredRamp ? &*plan.Font : nullptr, plan.Invert);
    style.Section = section;
    return style;
}

std::unique_ptr<ArtTextEncoder> MakeArtText(const ArtOptions& options, const ArtPlan& plan,
                                            TextEncoding encoding, const std::string& title,
                                            bool section, bool& listens) {
    std::optional<HtmlStyle> page;
    if (options.Layout.Html)
        page = PageStyle(plan, title, section);
    // Plain text is small and made fastest at once.
    listens = options.Layout.Html || plan.Conversion.Colours;
    return std::make_unique<ArtTextEncoder>(plan.Conversion.Colours, std::move(page), encoding,
                                            plan.Depth, plan.Characters);
}

std::unique_ptr<TextPicturePng> MakeArtPicture(const ArtPlan& plan) {
    return std::make_unique<TextPicturePng>(plan.Font->Ink, plan.Invert, plan.Conversion.Colours,
                                            plan.Conversion.Chooser->Codes());
}
