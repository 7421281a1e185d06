/*
 * Turns a parsed convert line into ConvertOptions and enforces the rules between its options,
 * returning the first usage error's text or an empty string. ReadConvertOptions reads the input
 * and output options first and hands the art options to ReadArtOptions. It then checks the rules
 * that join the two groups, such as --png against -o or -d, and --html or non-Windows characters
 * against windows-1252. ReadArtOptions reads size, ramp, font, character set, colour and output
 * kind in an order where each later check can see the values read before it. ReadCharacters turns
 * --chars into the byte set and the extra pairs.
 */
#include "ConvertRequest.h"

#include "CandidateSets.h"
#include "CharacterCodes.h"
#include "CliMessages.h"
#include "Cp1252.h"
#include "Processors.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <thread>

namespace {

// The code points of UTF-8 text; nothing when it is not well formed.
std::optional<std::u32string> CodePoints(const std::string& text) {
    std::u32string points;
    for (size_t at = 0; at < text.size();) {
        // The loop has no step of its own and relies on DecodeUtf8 moving `at` past each sequence;
        // a negative result refuses the whole text rather than keeping the part before it.
        const long point = DecodeUtf8(text, at);
        if (point < 0)
            return std::nullopt;
        points += static_cast<char32_t>(point);
    }
    return points;
}

// The characters of --chars as bytes, each once, ascending, only ones that draw in a column of
// their own: Windows-1252's as its bytes, and the others each in the place of a byte none of
// the set's Windows-1252 characters takes, the pairs in `extra` (see PlaceCharacters).
std::string ReadCharacters(const std::string& set, std::string& characters, std::string& extra) {
    // Characters are checked in the order typed, so the first offending one decides which message
    // comes back.
    const std::optional<std::u32string> points = CodePoints(set);
    if (!points)
        return CharsNotUtf8Message;
    // A std::set keeps the Windows-1252 bytes unique and ascending, which is the order
    // `characters` receives them in at the end.
    std::set<uint8_t> bytes;
    std::u32string others;
    for (const char32_t point : *points) {
        // A negative result means the code point has no Windows-1252 byte; it then goes through
        // the column check and into `others`.
        const int byte = UnicodeToCp1252(point);
        // The five bytes Windows-1252 leaves undefined stand for the C1 controls.
        const bool control = point < 0x20 || (point >= 0x7F && point <= 0x9F);
        if (control) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(point));
            return Format(CharsControlFormat, code);
        }
        if (byte >= 0) {
            bytes.insert(static_cast<uint8_t>(byte));
            continue;
        }
        // A text art's columns line up only when every character takes one.
        if (const int columns = TerminalColumns(point); columns != 1)
            return Format(columns == 0 ? CharsNoColumnFormat : CharsTwoColumnsFormat,
                          NamedCharacter(point).c_str());
        // Repeats among the non-Windows characters are kept once, in the order first seen.
        if (others.find(point) == std::u32string::npos)
            others += point;
    }
    // Reached by an empty --chars, since CodePoints then yields no points at all.
    if (bytes.empty() && others.empty())
        return CharsEmptyMessage;
    // PlaceCharacters is given the bytes already taken so it can put each other character in a
    // free one; when it cannot place them all, the set is too large.
    const std::optional<std::string> placed = PlaceCharacters(others, bytes);
    if (!placed)
        return CharsTooManyMessage;
    characters.assign(bytes.begin(), bytes.end());
    extra = *placed;
    return {};
}

// Only spaces and tabs count as blank, and the empty string is blank too, because
// find_first_not_of then finds nothing.
bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

std::string ReadArtOptions(const ParsedLine& line, ArtOptions& options) {
    const CommandSpec& command = ConvertCommand();
    ArtLayout& layout = options.Layout;
    // Columns and height are read first so that --size can refuse to be combined with either.
    for (const auto& [id, value] : {std::pair<OptionId, int*>{OptionId::Columns, &layout.Columns},
                                    std::pair<OptionId, int*>{OptionId::Height, &layout.Lines}})
        if (const std::string error = ReadNumberOption(line, command, id, *value); !error.empty())
            return error;
    // "80x24" splits at the x into 80 columns and 24 lines, both held to --columns' limits; "80"
    // alone has no x and fails, and the message names that option's highest value.
    if (const std::string* size = line.Value(OptionId::Size)) {
        if (layout.Columns > 0 || layout.Lines > 0)
            return SizeWithColumnsMessage;
        const size_t x = size->find_first_of("xX");
        const OptionSpec& spec = OptionOf(command, OptionId::Columns);
        const std::optional<int> columns =
            x == std::string::npos ? std::nullopt : ReadNumber(size->substr(0, x), spec);
        const std::optional<int> lines =
            x == std::string::npos ? std::nullopt : ReadNumber(size->substr(x + 1), spec);
        if (!columns || !lines)
            return Format(SizeFormat, spec.High);
        layout.Columns = *columns;
        layout.Lines = *lines;
    }
    layout.Fit = line.Has(OptionId::Fit);
    layout.Exact = line.Has(OptionId::Exact);
    layout.Stretch = line.Has(OptionId::Stretch);
    // An explicit size, --fit and --exact are three rival ways to choose the size, so at most one
    // may count; --stretch only modifies them and is left out of the count.
    if (int(layout.Columns > 0 || layout.Lines > 0) + int(layout.Fit) + int(layout.Exact) > 1)
        return OneSizeMessage;
    // --stretch needs a box of both dimensions: "--size 80x24 --stretch" and "--fit --stretch"
    // pass, "--columns 80 --stretch" fails.
    if (layout.Stretch && !layout.Fit && (layout.Columns == 0 || layout.Lines == 0))
        return StretchNeedsBoxMessage;
    for (const std::string& error : {ReadChoice(line, command, OptionId::Invert, options.Invert),
                                     ReadChoice(line, command, OptionId::Match, options.Match)})
        if (!error.empty())
            return error;
    // Only a set of characters asks for a measured ramp unasked: a font or a size alone may
    // be the defaults the help names, and naming those must not change the text.
    const bool chars = line.Has(OptionId::Chars);
    // Set before ReadChoice because --ramp has no default in its table, so ReadChoice leaves this
    // value as it is when --ramp is absent.
    options.Ramp = chars ? RampKind::Measured : RampKind::Courier;
    if (const std::string error = ReadChoice(line, command, OptionId::Ramp, options.Ramp);
        !error.empty())
        return error;
    // With --chars present, Courier here can only come from an explicit "--ramp courier", which
    // the set contradicts.
    if (options.Ramp == RampKind::Courier && chars)
        return CharsCourierMessage;
    if (options.Ramp == RampKind::Ascii && line.Has(OptionId::Chars))
        return CharsAsciiMessage;
    if (const std::string* family = line.Value(OptionId::Font)) {
        if (Blank(*family))
            return EmptyFamilyMessage;
        options.Family = *family;
    }
    if (const std::string error =
            ReadNumberOption(line, command, OptionId::PixelSize, options.PixelSize);
        !error.empty())
        return error;
    // Read after the ramp checks, so the set is parsed only once the ramp allows one.
    if (const std::string* set = line.Value(OptionId::Chars)) {
        const std::string error = ReadCharacters(*set, options.Characters, options.Extra);
        if (!error.empty())
            return error;
    }

    // Only an explicit "--ramp measured" widens shape matching to all of Windows-1252; a ramp
    // measured because of --chars already has its own characters, and every other case falls back
    // to ASCII.
    const bool measuredAsked = options.Ramp == RampKind::Measured && line.Has(OptionId::Ramp);
    options.ShapeCharacters = !options.Characters.empty() ? options.Characters
                              : measuredAsked             ? WindowsCharacters()
                                                          : AsciiCharacters();

    // Both options have defaults in the table ("never" and "auto"), so these reads always set the
    // fields when no error occurs.
    for (const std::string& error :
         {ReadChoice(line, command, OptionId::Colour, layout.Colour),
          ReadChoice(line, command, OptionId::ColourDepth, layout.Depth)})
        if (!error.empty())
            return error;
    // A depth asks for colour.
    if (!line.Has(OptionId::Colour) && layout.Depth != ColourDepth::Auto)
        layout.Colour = ColourMode::Always;
    layout.Html = line.Has(OptionId::Html);
    // The path is kept and Png flagged before the checks, and an empty path is reported ahead of a
    // clash with --html.
    if (const std::string* png = line.Value(OptionId::Png)) {
        options.PngPath = *png;
        layout.Png = true;
        if (options.PngPath.empty())
            return EmptyPngMessage;
        if (layout.Html)
            return PngAndHtmlMessage;
    }
    // Another font on the fixed ramp's text would be silently ignored.
    const bool fontUsed =
        options.Ramp != RampKind::Courier || options.Match == MatchKind::Shape || layout.Png;
    if (!fontUsed && (options.Family != DefaultFamily || options.PixelSize != DefaultPixelSize))
        return FontUnusedMessage;
    return {};
}

} // namespace

// Empty -o and -d values are reported before their clash with each other, so "-o '' -d x" names
// the empty output.
std::string ReadConvertOptions(const ParsedLine& line, ConvertOptions& options) {
    options.Pictures = line.Operands;
    const std::string* output = line.Value(OptionId::Output);
    const std::string* folder = line.Value(OptionId::Directory);
    if (output != nullptr) {
        if (output->empty())
            return EmptyOutputMessage;
        options.OutputPath = *output;
    }
    if (folder != nullptr) {
        if (folder->empty())
            return EmptyFolderMessage;
        options.OutputFolder = *folder;
    }
    if (output != nullptr && folder != nullptr)
        return OutputAndFolderMessage;
    options.Builtin = line.Has(OptionId::Builtin);
    if (options.Builtin && !options.Pictures.empty())
        return BuiltinTakesNoPictureMessage;
    // Standard input can be read only once, so a second "-" is refused.
    if (std::count(options.Pictures.begin(), options.Pictures.end(), "-") > 1)
        return StandardInputTwiceMessage;
    // A folder gets a file for each named picture or the built-in one; with neither, -d is
    // refused.
    if (folder != nullptr && options.Pictures.empty() && !options.Builtin)
        return FolderNeedsPicturesMessage;
    // Several pages make one document, a section each: one file as on standard output.
    if (output != nullptr && options.Pictures.size() > 1 && !line.Has(OptionId::Html))
        return OutputOnePictureMessage;
    for (const std::string& error :
         {ReadChoice(line, ConvertCommand(), OptionId::Encoding, options.Encoding),
          ReadChoice(line, ConvertCommand(), OptionId::Orientation, options.Upright)})
        if (!error.empty())
            return error;
    // The default is the usable core count, replacing the struct's 1; ReadNumberOption overwrites
    // it only when --jobs is given.
    options.Jobs = static_cast<int>(UsableCores());
    if (const std::string error =
            ReadNumberOption(line, ConvertCommand(), OptionId::Jobs, options.Jobs);
        !error.empty())
        return error;
    // Art options are read only once the input and output options are valid, and their errors come
    // back unchanged.
    const std::string error = ReadArtOptions(line, options.Art);
    if (!error.empty())
        return error;
    // The PNG is written to its own path, so another output target is refused.
    if (!options.Art.PngPath.empty() && (output != nullptr || folder != nullptr))
        return PngAndOutputMessage;
    if (!options.Art.PngPath.empty() && options.Pictures.size() > 1)
        return PngOnePictureMessage;
    if (options.Art.Layout.Html && options.Encoding != TextEncoding::Utf8)
        return HtmlEncodingMessage;
    // Extra is non-empty only when --chars held characters outside Windows-1252, which
    // windows-1252 text cannot carry unless they are drawn in a PNG; the message names the
    // character CodesWith maps to the first byte of Extra.
    if (!options.Art.Extra.empty() && options.Encoding != TextEncoding::Utf8 &&
        options.Art.PngPath.empty())
        return Format(
            CharsNotWindowsFormat,
            NamedCharacter(CodesWith(options.Art.Extra)[static_cast<uint8_t>(options.Art.Extra[0])])
                .c_str());
    return {};
}
