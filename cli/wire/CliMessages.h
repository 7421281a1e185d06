#pragma once
// tessaro-cli's own messages, as the user reads them after "tessaro-cli: " (and the name of the
// picture or file they are about), each written once and named; the code that says them and
// the tests that expect them use the names. The messages of the class library, which the
// window says too, are in ErrorMessages.h; these are the tool's. Formats take their values
// through Format (SysUtils.h) in the order their comments give.

// The command line: usage errors, each followed by the hint to the command's help.

inline constexpr const char* NoCommandMessage = "no command given";
/// The word given as the command.
inline constexpr const char* UnknownCommandFormat = "unknown command '%s'";
/// The word given as the command, and the same word as the shell reads it back.
inline constexpr const char* UnknownCommandPictureFormat =
    "unknown command '%s' (to convert a picture: tessaro-cli convert %s)";
/// The option as written ("--nope", "-x").
inline constexpr const char* UnknownOptionFormat = "unknown option '%s'";
/// The short option, the argument it stands in, and the hint of NameHintFormat.
inline constexpr const char* UnknownOptionInFormat = "unknown option '%s' in '%s' (%s)";
/// An argument that starts with a dash, twice.
inline constexpr const char* NameHintFormat = "for a file named '%s' write ./%s or put it after --";
/// The prefix as written, and the options it may stand for, each quoted.
inline constexpr const char* AmbiguousOptionFormat = "option '%s' is ambiguous; possibilities: %s";
/// A choice of an option with an optional value that is no file, the option's long name and
/// the choice again.
inline constexpr const char* OptionalValueFormat =
    "there is no picture '%s'; did you mean --%s=%s?";
/// The option of the tool's line that is one of a command's, the command twice and the
/// line's arguments as the shell reads them back.
inline constexpr const char* CommandOptionFormat =
    "unknown option '%s' (an option of %s: tessaro-cli %s %s)";
/// The word given as the command and the command it is likely to mean.
inline constexpr const char* UnknownCommandLikeFormat = "unknown command '%s' (did you mean %s?)";
/// The option as written.
inline constexpr const char* TakesNoValueFormat = "option '%s' takes no value";
inline constexpr const char* NeedsValueFormat = "option '%s' needs a value";
/// The short option, the same option and its value's name, and the hint of NameHintFormat.
inline constexpr const char* GluedValueFormat =
    "option '%s' takes its value as the next argument (%s %s); %s";
/// What the option's value is (its table's noun), the value given, and the choices.
inline constexpr const char* UnknownChoiceFormat = "unknown %s '%s' (use %s)";
/// The option's long name, its smallest and its largest value.
inline constexpr const char* NumberRangeFormat = "--%s must be a whole number from %d to %d";

inline constexpr const char* CalibrateListMessage = "calibrate needs one of list, ramp or table";
inline constexpr const char* FontNeedsMeasureMessage = "--font and --pixel-size go with --measure";

inline constexpr const char* EmptyOutputMessage = "the output file name is empty";
inline constexpr const char* EmptyFolderMessage = "the output folder name is empty";
inline constexpr const char* EmptyPngMessage = "the PNG file name is empty";
inline constexpr const char* EmptyFamilyMessage = "the font family is empty";
inline constexpr const char* OutputAndFolderMessage = "-o and -d do not go together";
inline constexpr const char* OutputOnePictureMessage =
    "-o takes one picture (several with --html, as one page); use -d DIR for several";
inline constexpr const char* BuiltinTakesNoPictureMessage =
    "--builtin converts the built-in picture; it takes no PICTURE";
inline constexpr const char* StandardInputTwiceMessage =
    "standard input (-) holds one picture; name it once";
inline constexpr const char* FolderNeedsPicturesMessage =
    "-d needs the pictures to convert (name them, or - for standard input)";
inline constexpr const char* PngAndOutputMessage =
    "--png writes the picture and -o the text; give one of them";
inline constexpr const char* PngOnePictureMessage = "--png takes one picture";
inline constexpr const char* PngAndHtmlMessage =
    "--png draws a picture and --html prints a page; give one of them";
inline constexpr const char* HtmlEncodingMessage =
    "a web page is UTF-8; --encoding does not go with --html";

inline constexpr const char* SizeWithColumnsMessage =
    "--size gives both sides; it does not go with --columns or --height";
/// The largest number of characters or lines.
inline constexpr const char* SizeFormat =
    "--size takes WIDTHxHEIGHT in characters and lines, each from 1 to %d (as 80x24)";
inline constexpr const char* OneSizeMessage =
    "--columns, --fit and --exact each choose the size; give one of them";
inline constexpr const char* StretchNeedsBoxMessage =
    "--stretch needs both sides of the box: --size WxH, --columns and --height, or --fit";
inline constexpr const char* FontUnusedMessage =
    "--font and --pixel-size choose the font of a measured ramp, of --match shape or of --png; "
    "the courier ramp is fixed (add --ramp measured)";

inline constexpr const char* CharsNotUtf8Message = "--chars: the set is not UTF-8 text";
/// The character's code, as U+0007.
inline constexpr const char* CharsControlFormat = "--chars: %s is a control character";
/// The character, named as NamedCharacter names it.
inline constexpr const char* CharsNoColumnFormat = "--chars: %s takes no column of its own";
inline constexpr const char* CharsTwoColumnsFormat = "--chars: %s takes two columns on a terminal";
inline constexpr const char* CharsNotWindowsFormat =
    "--chars: %s is not a Windows-1252 character, and the text is written in Windows-1252";
inline constexpr const char* CharsEmptyMessage = "--chars needs at least one character";
inline constexpr const char* CharsTooManyMessage =
    "--chars: more characters than a text of one byte a character can hold";
inline constexpr const char* CharsCourierMessage =
    "--chars makes a measured ramp; the courier ramp is fixed";
inline constexpr const char* CharsAsciiMessage =
    "--chars gives the characters of a measured ramp, not of the ascii one";

// Failures of a run, after "tessaro-cli: " and often the name of the picture or file.

inline constexpr const char* PngToTerminalMessage =
    "standard output is a terminal: a PNG picture would show as garbage (redirect it, or give "
    "--png FILE)";
/// The path the text would go to, and the picture whose text goes there first.
inline constexpr const char* SameTargetFormat =
    "its text would go to %s, as that of %s does; convert the two into different folders (-d), "
    "or one with -o FILE";
/// A name that is a terminal: a PNG picture there would show as garbage.
inline constexpr const char* PngToNamedTerminalMessage =
    "a terminal: a PNG picture would show as garbage (give --png FILE of a file, or --png - and "
    "redirect)";
/// How the picture is named: "standard input" or its name quoted.
inline constexpr const char* OutputIsPictureFormat =
    "this is the picture %s that the run reads; nothing is written";
inline constexpr const char* NoPictureOnStandardInputMessage = "no picture on standard input";
/// Nothing named, and standard input empty or closed: most often a search that found nothing.
inline constexpr const char* NothingToConvertMessage =
    "no picture named, and none on standard input (name one, or give --builtin for the built-in "
    "picture)";
/// The picture's width.
inline constexpr const char* OneRowFormat =
    "the picture is %d x 1 pixels: one row, which the window program refuses; --columns N "
    "scales it up to text";
/// The picture's width and height, "smaller", "narrower" or "lower", and the cell's width and
/// height.
inline constexpr const char* SmallerThanACellFormat =
    "the picture is %d x %d pixels, %s than one character's %d x %d cell, so its text is empty, "
    "as the window program makes it; --columns N scales it up";
inline constexpr const char* EmptyFileMessage = "the file is empty";
/// The most a picture may hold, in MiB.
inline constexpr const char* UnknownAndLargeFormat =
    "not a picture of any kind tessaro-cli reads (no picture starts like it, and it holds more "
    "than %lu MiB)";
/// The most a picture may hold, in MiB, and the kind's name.
inline constexpr const char* LargerThanKindFormat =
    "larger than %lu MiB, more than any %s picture tessaro-cli converts needs";
inline constexpr const char* NotAPictureMessage = "not a picture of any kind tessaro-cli reads";
/// The kind's name ("TIFF"), what reads it ("Qt's image plugins") and the package it is in.
inline constexpr const char* NeedsLibraryFormat =
    "a %s picture, which tessaro-cli reads with %s: install the package %s";
inline constexpr const char* WaitingForWriterMessage =
    "waiting for a program to write to this FIFO";
inline constexpr const char* WaitingForReaderMessage = "waiting for a program to read this FIFO";
/// The file's full path and the system's description of the error.
inline constexpr const char* CannotWriteTextFormat = "cannot write the text to \"%s\": %s";
/// The system's description of the error.
inline constexpr const char* CannotWriteOutputFormat = "cannot write to standard output: %s";
inline constexpr const char* CannotCreateTextFormat = "cannot create the text file \"%s\": %s";
/// What the conversion warns of.
inline constexpr const char* WarningFormat = "warning: %s";
/// libpng's message.
inline constexpr const char* CannotMakePngFormat = "Cannot make the PNG picture: %s";
inline constexpr const char* EmptyArtMessage =
    "The text art is empty; there is no picture to write";

// The Qt helper, as tessaro-cli tells its failures.

inline constexpr const char* HelperNoAnswerMessage = "the Qt helper gave no answer";
/// What a failure to follow the exchange with the helper says, on either side.
inline constexpr const char* DamagedAnswerMessage =
    "the Qt helper's answer is cut short or damaged";
/// The longest a decode may take, in seconds.
inline constexpr const char* DecodeTooLongFormat =
    "the picture takes more than %d seconds to decode";
/// The signal's number and its description.
inline constexpr const char* DecoderSignalFormat = "the decoder was stopped by signal %d (%s)";
inline constexpr const char* CalibrationSignalFormat =
    "the calibration was stopped by signal %d (%s)";
/// The helper's exit status.
inline constexpr const char* DecoderStatusFormat = "the decoder ended with exit status %d";
/// The helper's path and the system's description of the error.
inline constexpr const char* CannotRunFormat = "cannot run %s: %s";
/// The family asked for.
inline constexpr const char* FontNotInstalledFormat = "Font \"%s\" is not installed";
/// The family asked for and the one Qt draws instead.
inline constexpr const char* FontSubstitutedFormat =
    "Font \"%s\" is not installed (Qt substitutes \"%s\")";
/// The kind ("PNG image") and Qt's message.
inline constexpr const char* QtInvalidFormat = "%s is not valid: %s";
/// libtiff's message.
inline constexpr const char* TiffInvalidFormat = "TIFF image is not valid: %s";
inline constexpr const char* TiffUnreadableMessage = "libtiff cannot read it";
/// "its " or "a", the chunk's name (its length as the second-last value, 0 when it has no
/// name of letters), the length it claims and the bytes the file holds after the header.
inline constexpr const char* PngChunkFormat =
    "PNG image is not valid: %s%.*s chunk claims %u bytes, but the file holds %zu after its header";
