/*
 * Turns a conversion's lines into the bytes that are written: a web page, coloured text or plain
 * text, made either at once by EncodeArtText or line by line by ArtTextEncoder as the conversion's
 * LineListener. Begin writes the page head and reserves room, Line appends each encoded line, and
 * Finish adds the page tail and hands the text over. Plain text skips that path and is encoded
 * whole in Finish. A page or coloured text throws in Finish when fewer lines came than Begin
 * announced.
 */
#include "ArtText.h"

#include <stdexcept>

// The empty name gives a fixed title; otherwise everything after the last slash, so
// "a/b/photo.png" gives "photo.png" and "photo.png" stays whole.
std::string PageTitle(const std::string& picture) {
    if (picture.empty())
        return "Tessaro";
    const size_t slash = picture.find_last_of('/');
    return picture.substr(slash == std::string::npos ? 0 : slash + 1);
}

HtmlStyle ArtPageStyle(const std::string& title, const FontRecord* measured, bool dark) {
    HtmlStyle style;
    style.Title = title;
    style.Families = CourierFamilies();
    // A measured ramp replaces the built-in families and sets the size; otherwise PixelSize keeps
    // HtmlStyle's default.
    if (measured != nullptr) {
        style.Families = {measured->DrawnFamily};
        style.PixelSize = measured->Request.PixelSize;
    }
    style.Dark = dark;
    return style;
}

std::string EncodeArtText(const ConversionResult& result, bool colours, const HtmlStyle* page,
                          TextEncoding encoding, ColourDepth depth,
                          const LineCharacters& characters) {
    // A page takes precedence over `colours`, which then only decides whether it has spans.
    if (page != nullptr)
        return HtmlPage(result.Lines, result.Colours, *page, characters);
    if (colours)
        return EncodeColouredLines(result.Lines, result.Colours, encoding, depth, characters);
    return EncodeLines(result.Lines, encoding, characters);
}

ArtTextEncoder::ArtTextEncoder(bool colours, std::optional<HtmlStyle> page, TextEncoding encoding,
                               ColourDepth depth, std::shared_ptr<const LineCharacters> characters)
    : FColours(colours), FPage(std::move(page)), FEncoding(encoding), FDepth(depth),
      FCharacters(std::move(characters)) {}

void ArtTextEncoder::Begin(int columns, int lines) {
    FBegun = true;
    FLines = lines;
    FDone = 0;
    FText = FPage ? PageHead(*FPage) : std::string();
    // Room for the longest text from the start, so that it is never copied to grow; room not
    // written to costs no memory.
    const size_t characters = static_cast<size_t>(columns);
    // Worst case per line, e.g. 80 columns on a coloured page: 80 * 43 + 8 = 3448 bytes.
    const size_t line =
        FPage ? LongestPageLine(characters, FColours) : LongestColouredLine(characters);
    FText.reserve(FText.size() + line * static_cast<size_t>(lines) +
                  (FPage ? PageTail(*FPage).size() : 0));
}

void ArtTextEncoder::Line(const std::string& text, const uint32_t* colours) {
    // Without colours the count is 0, so no span or colour code is written for the line.
    const size_t count = colours != nullptr ? text.size() : 0;
    if (FPage)
        AppendPageLine(FText, text, colours, count, Characters());
    else
        AppendColouredLine(FText, text, colours, count, FEncoding, FDepth, Characters());
    ++FDone;
}

std::string ArtTextEncoder::Finish(const ConversionResult& result) {
    // Plain text is made at once; the other kinds came line by line, as every conversion hands
    // on its lines.
    if (!FPage && !FColours)
        return EncodeArtText(result, FColours, nullptr, FEncoding, FDepth, Characters());
    // Finish only needs this check here, where the text was built from Line calls.
    if (!Complete())
        throw std::logic_error("the conversion did not hand on every line of the text");
    if (FPage)
        FText += PageTail(*FPage);
    return std::move(FText);
}
