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

/// The bytes of the art: the page `page` describes when it is given, else the lines, each cell
/// in its colours as shown at `depth` when `colours`, else the plain lines as EncodeLines
/// gives them. The kinds far larger than the plain lines (a page, coloured lines) are made as
/// the conversion's listener, each line encoded as it comes, on the converting thread, so that
/// little is left to do once the picture is read; the plain lines from the result's text.
class ArtTextEncoder : public LineListener {
public:
    /// `characters`: what the plain lines' bytes stand for; null for Windows-1252's characters.
    ArtTextEncoder(bool colours, std::optional<HtmlStyle> page, TextEncoding encoding,
                   ColourDepth depth = ColourDepth::Bits24,
                   std::shared_ptr<const LineCharacters> characters = nullptr);

    void Begin(int columns, int lines) override;
    void Line(const Cell* cells) override;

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
    int FColumns = 0, FLines = 0, FDone = 0;
    bool FBegun = false;
};
