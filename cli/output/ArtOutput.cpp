#include "ArtOutput.h"

#include "ArtLayout.h"
#include "CharacterCodes.h"
#include "TerminalBackground.h"

namespace {

std::shared_ptr<const ShapeMatcher> MatcherFor(const FontRecord& font,
                                               const std::string& characters, bool lightInk) {
    std::vector<ShapeCandidate> candidates;
    for (const char c : characters) {
        ShapeCandidate candidate;
        candidate.Code = static_cast<uint8_t>(c);
        candidate.Ink = font.Ink[candidate.Code];
        candidates.push_back(candidate);
    }
    return std::make_shared<const ShapeMatcher>(candidates, lightInk);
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
    const bool shapes = options.Match == MatchKind::Shape;
    if (font) {
        plan.Font = std::move(font);
        conversion.Ramp = plan.Font->Ramp;
        plan.MeasuredRamp = options.Ramp != RampKind::Courier || shapes;
    }
    if (shapes) {
        plan.Shapes = MatcherFor(*plan.Font, options.ShapeCharacters, plan.Invert);
        conversion.Shapes = plan.Shapes.get();
    }
    if (!options.Extra.empty())
        plan.Characters = std::make_shared<const LineCharacters>(CodesWith(options.Extra));
    if (plan.Invert)
        conversion.Ramp = Inverted(conversion.Ramp);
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
    return std::make_unique<TextPicturePng>(plan.Font->Ink, plan.Invert, plan.Conversion.Colours);
}
