#include "ArtOutput.h"

#include "ArtLayout.h"
#include "CharacterCodes.h"
#include "ShapeChooser.h"
#include "TerminalBackground.h"
#include "TwoColourChooser.h"

#include <set>

namespace {

// The symbols two-colour cells take unless --chars names others: the block elements and the
// sextants, which terminals draw themselves, filling exact parts of the cell. Measured on
// photos, adding the letters of ASCII to them gained nothing, and letters where the picture
// has no edge read as noise.
std::u32string DefaultPairSymbols() {
    std::u32string symbols;
    for (char32_t c = 0x2580; c <= 0x259F; ++c)
        symbols += c;
    for (char32_t c = 0x1FB00; c <= 0x1FB3B; ++c)
        symbols += c;
    return symbols;
}

// The colours a terminal of `depth` has to choose pairs among; none for 24-bit colour, where
// any colour is taken.
std::vector<uint32_t> PaletteOf(ColourDepth depth) {
    switch (depth) {
    case ColourDepth::Bits8:
        return XtermCube256();
    case ColourDepth::Bits4:
        return Xterm16();
    case ColourDepth::Auto:
    case ColourDepth::Bits24:
        break;
    }
    return {};
}

// Two colours a cell among the symbols of `bytes`, each the character `codes` gives it: a
// character terminals draw themselves as they draw it, any other as `font` inks it.
std::shared_ptr<const CellChooser> TwoColoursFor(const std::string& bytes, const CellCodes& codes,
                                                 const FontRecord* font, ColourDepth depth) {
    std::vector<PairSymbol> symbols;
    for (const char byte : bytes) {
        PairSymbol symbol;
        symbol.Code = static_cast<uint8_t>(byte);
        if (const std::optional<SymbolCover> drawn =
                TerminalDrawnCover(codes.Character(symbol.Code)))
            symbol.Cover = *drawn;
        else if (font != nullptr)
            for (size_t k = 0; k < symbol.Cover.size(); ++k)
                symbol.Cover[k] = static_cast<float>(font->Ink[symbol.Code][k]) / 255.0f;
        symbols.push_back(symbol);
    }
    return std::make_shared<const TwoColourChooser>(
        std::make_shared<const PairChooser>(symbols, PaletteOf(depth)), codes);
}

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
    // Two colours a cell, both set: the art shows alike on a dark or a light terminal, and
    // there is nothing to invert.
    const bool twoColours = options.Match == MatchKind::Shape && conversion.Colours;
    std::string extra = options.Extra;
    std::string bytes = options.Characters;
    if (twoColours) {
        plan.Invert = false;
        if (bytes.empty()) {
            std::set<uint8_t> taken = {' '};
            extra = PlaceCharacters(DefaultPairSymbols(), taken).value_or(std::string());
            bytes.assign(taken.begin(), taken.end());
        }
    }
    const CellCodes codes(CodesWith(extra));
    if (!extra.empty())
        plan.Characters = std::make_shared<const LineCharacters>(codes.Codes());
    if (twoColours) {
        conversion.Chooser =
            TwoColoursFor(bytes, codes, plan.Font ? &*plan.Font : nullptr, plan.Depth);
        return plan;
    }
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
