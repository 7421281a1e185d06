#include "ArtOutput.h"

#include "ArtFont.h"
#include "HtmlPage.h"
#include "Terminal.h"

ArtPlan PlanArt(const ArtOptions& options, bool toTerminal) {
    ArtPlan plan;
    ConversionOptions& conversion = plan.Conversion;
    // A page or a picture is not read on the terminal, so only text fits it unasked.
    const bool fit = options.Fit || (toTerminal && !options.Html && !options.Exact &&
                                     options.Columns == 0 && options.PngPath.empty());
    if (options.Columns > 0) {
        conversion.Columns = options.Columns;
    } else if (fit) {
        const TerminalSize terminal = CurrentTerminalSize();
        conversion.Columns = terminal.Columns;
        conversion.MaxLines = std::max(1, terminal.Rows - 1);
    }

    plan.Families = CourierFamilies();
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
    if (options.Invert)
        conversion.Ramp = Inverted(conversion.Ramp);

    switch (options.Colour) {
    case ColourMode::Never:
        break;
    case ColourMode::Always:
        conversion.Colours = true;
        break;
    case ColourMode::Auto:
        conversion.Colours = toTerminal && !options.Html && TerminalTakesColour();
        break;
    }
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
    return std::make_unique<TTextPicturePng>(plan.Font->Ink, options.Invert,
                                             plan.Conversion.Colours);
}

void WriteArtPicture(const ConversionResult& result, const ArtOptions& options,
                     TTextPicturePng& maker) {
    if (!maker.Complete())
        maker.Add(result.Lines, result.Colours);
    WriteOutput(options.PngPath, maker.Finish());
}
