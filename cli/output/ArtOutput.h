#pragma once
// Turning the art options into a conversion and its result into what is written: plain text,
// coloured text, a web page or a PNG picture.

#include "ArtOptions.h"
#include "ArtText.h"
#include "ConversionOptions.h"
#include "Output.h"
#include "ShapeMatch.h"
#include "TextPicture.h"

#include <memory>
#include <optional>
#include <string>

/// Where the art goes decides two defaults: text for a terminal fits it, and auto colour
/// asks the terminal.
struct ArtPlan {
    ConversionOptions Conversion;
    std::optional<FontRecord> Font; // what the ramp's font gave, when the art needs it
    bool MeasuredRamp = false;      // the ramp is Font's, not the built-in one
    /// Chooses the characters by shape, among glyphs of Font; Conversion.Shapes points to it.
    std::shared_ptr<const ShapeMatcher> Shapes;
    ColourDepth Depth = ColourDepth::Bits24; // of coloured text
    bool Invert = false; // light ink on a dark ground: white cells get the densest character
    /// What the text's bytes stand for: Windows-1252's characters unless --chars named others.
    std::shared_ptr<const LineCharacters> Characters;
};

/// The conversion the options ask for. `toTerminal`: the text goes to standard output and
/// that is a terminal (whose background is then asked for, when the inversion is automatic).
/// `font`: the record of FontRequestFor(options), when there is one.
ArtPlan PlanArt(const ArtOptions& options, bool toTerminal, std::optional<FontRecord> font);

/// How the web page of the art is set; `section`: as one picture's part of a page of several.
HtmlStyle PageStyle(const ArtPlan& plan, const std::string& title, bool section);

/// What makes the bytes of the text art: a web page (UTF-8; a section of one when `section`),
/// coloured text, or the plain text exactly as EncodeLines gives it. `listens`: whether it is
/// worth making the conversion's listener, so that the text is encoded while the picture is
/// read.
std::unique_ptr<ArtTextEncoder> MakeArtText(const ArtOptions& options, const ArtPlan& plan,
                                            TextEncoding encoding, const std::string& title,
                                            bool section, bool& listens);

/// What draws the PNG picture of the art, best as the conversion's listener so it is drawn
/// while the picture is read.
std::unique_ptr<TextPicturePng> MakeArtPicture(const ArtPlan& plan);
