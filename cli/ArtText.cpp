/*
 * Chooses how converted lines are written out, and names a picture's page.
 */
#include "ArtText.h"

#include "AnsiColour.h"

std::string PageTitle(const std::string& picture) {
    if (picture.empty())
        return "Tessaro";
    const size_t slash = picture.find_last_of('/');
    // With no slash the whole name is kept, so "photo.jpg" stays as it is and "a/b/photo.jpg"
    // gives "photo.jpg".
    return picture.substr(slash == std::string::npos ? 0 : slash + 1);
}

std::string EncodeArtText(const ConversionResult& result, bool colours, const HtmlStyle* page,
                          TextEncoding encoding) {
    // A page wins over colours.
    if (page != nullptr)
        return HtmlPage(result.Lines, result.Colours, *page);
    if (colours)
        return EncodeColouredLines(result.Lines, result.Colours, encoding);
    return EncodeLines(result.Lines, encoding);
}
