#include "ArtOutput.h"

#include "ArtText.h"
#include "Fonts.h"
#include "HtmlPage.h"
#include "MeasuredRamp.h"
#include "RampCache.h"
#include "Terminal.h"

#include <QFontInfo>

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

    if (options.Ramp == RampKind::Courier) {
        plan.Families = CourierFamilies();
    } else {
        const std::string characters = !options.Characters.empty()       ? options.Characters
                                       : options.Ramp == RampKind::Ascii ? AsciiCharacters()
                                                                         : WindowsCharacters();
        const TMeasuredRamp measured =
            MeasuredRamp(options.Family, options.PixelSize, characters, RampCacheFolder());
        conversion.Ramp = measured.Ramp;
        plan.Measured = true;
        plan.MeasuredFont = measured.Font;
        plan.Families = {QFontInfo(measured.Font).family().toStdString()};
        plan.PixelSize = options.PixelSize;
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

std::string EncodeArt(const ConversionResult& result, const ArtOptions& options,
                      const ArtPlan& plan, TextEncoding encoding, const std::string& title) {
    HtmlStyle style;
    style.Title = title;
    style.Families = plan.Families;
    style.PixelSize = plan.PixelSize;
    style.Dark = options.Invert;
    return EncodeArtText(result, plan.Conversion.Colours, options.Html ? &style : nullptr,
                         encoding);
}

std::unique_ptr<TTextPicturePng> ArtPictureMaker(const ArtOptions& options, const ArtPlan& plan) {
    const QFont font = plan.Measured ? plan.MeasuredFont : DesignFont("Courier New", -11);
    return std::make_unique<TTextPicturePng>(font, options.Invert, plan.Conversion.Colours);
}

void WriteArtPicture(const ConversionResult& result, const ArtOptions& options,
                     TTextPicturePng& maker) {
    if (!maker.Complete())
        maker.Add(result.Lines, result.Colours);
    WriteOutput(options.PngPath, maker.Finish());
}
