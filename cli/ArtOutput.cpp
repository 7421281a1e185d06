/*
 * Builds the plan a conversion runs with, and the makers that turn its lines into text, a web page
 * or a PNG picture. PlanArt must run first, because the makers read the plan, and the PNG maker
 * needs the font that PlanArt loaded.
 */
#include "ArtOutput.h"

#include "ArtFont.h"
#include "ArtLayout.h"
#include "HtmlPage.h"

ArtPlan PlanArt(const ArtOptions& options, bool toTerminal) {
    ArtPlan plan;
    ConversionOptions& conversion = plan.Conversion;
    ArtLayout layout;
    layout.Columns = options.Columns;
    layout.Fit = options.Fit;
    layout.Exact = options.Exact;
    layout.Html = options.Html;
    layout.Png = !options.PngPath.empty();
    layout.Colour = options.Colour;
    LayOutArt(layout, toTerminal, conversion);

    plan.Families = CourierFamilies();
    // A font is loaded when the ramp is measured or a picture is drawn. A PNG drawn with the
    // Courier ramp keeps the default families and size for the page, though its ramp comes from
    // the loaded font.
    if (options.Ramp != RampKind::Courier || !options.PngPath.empty()) {
        // The built-in ramp is the Courier New of 11 pixels the options leave by default.
        FontRequest request{options.Family.toStdString(), options.PixelSize, {}};
        if (options.Ramp != RampKind::Courier)
            request.Characters = !options.Characters.empty()       ? options.Characters
                                 : options.Ramp == RampKind::Ascii ? AsciiCharacters()
                                                                   : WindowsCharacters();
        plan.Font = ArtFontRecord(request, FontCacheFolder());
        conversion.Ramp = plan.Font->Ramp;
        if (options.Ramp != RampKind::Courier) {
            plan.Families = {plan.Font->DrawnFamily};
            plan.PixelSize = options.PixelSize;
        }
    }
    // Inversion comes last, so it applies to whichever ramp was chosen above.
    if (options.Invert)
        conversion.Ramp = Inverted(conversion.Ramp);

    return plan;
}

std::unique_ptr<TArtTextMaker> ArtTextMaker(const ArtOptions& options, const ArtPlan& plan,
                                            TextEncoding encoding, const std::string& title,
                                            bool& listens) {
    std::optional<HtmlStyle> page;
    if (options.Html) {
        page.emplace();
        page->Title = title;
        page->Families = plan.Families;
        page->PixelSize = plan.PixelSize;
        page->Dark = options.Invert;
    }
    // Plain text is small and made fastest at once.
    listens = options.Html || plan.Conversion.Colours;
    return std::make_unique<TArtTextMaker>(plan.Conversion.Colours, std::move(page), encoding);
}

std::unique_ptr<TTextPicturePng> ArtPictureMaker(const ArtOptions& options, const ArtPlan& plan) {
    // This needs a PNG path, because only then does PlanArt set plan.Font.
    return std::make_unique<TTextPicturePng>(plan.Font->Ink, options.Invert,
                                             plan.Conversion.Colours);
}

void WriteArtPicture(const ConversionResult& result, const ArtOptions& options,
                     TTextPicturePng& maker) {
    // Lines the listener already received are not added again; only a maker that missed them gets
    // the whole result.
    if (!maker.Complete())
        maker.Add(result.Lines, result.Colours);
    WriteOutput(options.PngPath, maker.Finish());
}
