#pragma once
// Converted text art as it is written out: a web page, coloured lines or plain lines.

#include "AnsiColour.h"
#include "ConversionOptions.h"
#include "FontRecord.h"
#include "HtmlPage.h"
#include "LineListener.h"
#include "Output.h"

#include <memory>
#include <optional>
#include <string>

/// The title of a picture's page: its file name without the folders, "Tessaro" for the
/// built-in picture ("").
std::string PageTitle(const std::string& picture);

/// How a page of the art is set: in the font a measured ramp was made in, at its size, when
/// `measured` is given, else in the built-in ramp's families at 11 pixels; light on dark when
/// `dark`.
HtmlStyle ArtPageStyle(const std::string& title, const FontRecord* measured, bool dark);

/// The page `page` describes when it is given, else the lines, each character in its cell's
/// colour, as shown at `depth`, when `colours`.
std::string EncodeArtText(const ConversionResult& result, bool colours, const HtmlStyle* page,
                          TextEncoding encoding, ColourDepth depth = ColourDepth::Bits24,
                          const LineCharacters& characters = LineCharacters::Windows1252());

/// EncodeArtText made a line at a time while the conversion runs, for the kinds of text that
/// are far larger than the plain lines (a page, coloured lines): as the conversion's listener
/// it encodes each line as it comes, on the converting thread, so that little is left to do
/// once the picture is read.
class ArtTextEncoder : public LineListener {
public:
    /// `characters`: what the lines' bytes stand for; null for Windows-1252's characters.
    ArtTextEncoder(bool colours, std::optional<HtmlStyle> page, TextEncoding encoding,
                   ColourDepth depth = ColourDepth::Bits24,
                   std::shared_ptr<const LineCharacters> characters = nullptr);

    void Begin(int columns, int lines) override;
    void Line(const std::string& text, const uint32_t* colours) override;

    /// Whether every line Begin announced has come.
    bool Complete() const { return FBegun && FDone == FLines; }
    /// The text of `result`: what was encoded as it came, when every line came, else the
    /// whole result encoded now.
    std::string Finish(const ConversionResult& result);

private:
    const LineCharacters& Characters() const {
        return FCharacters ? *FCharacters : LineCharacters::Windows1252();
    }

    const bool FColours;
    const std::optional<HtmlStyle> FPage;
    const TextEncoding FEncoding;
    const ColourDepth FDepth;
    const std::shared_ptr<const LineCharacters> FCharacters; // null: Windows-1252's
    std::string FText;
    int FLines = 0, FDone = 0;
    bool FBegun = false;
};
