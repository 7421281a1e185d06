#include "StreamedConversion.h"

#include "BmpRows.h"
#include "Exception.h"
#include "FileDescriptor.h"
#include "JpegDecoder.h"
#include "JpegSplitRows.h"
#include "Limits.h"
#include "OrientedRows.h"
#include "OverlappedRows.h"
#include "Processors.h"
#include "ResampledRows.h"
#include "RowPipeline.h"
#include "TextGrid.h"

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

ConversionResult RunConversion(RowSource& rows, const ConversionOptions& options) {
    if (options.Orientation > 1)
        if (const std::unique_ptr<RowSource> upright = OrientedRows(rows, options.Orientation)) {
            ConversionOptions asUpright = options;
            asUpright.Orientation = 1;
            return RunConversion(*upright, asUpright);
        }
    if (const std::optional<ScaledSize> size = TextScale(
            rows.Width(), rows.Height(), options.Columns, options.MaxLines, options.Stretch)) {
        // Scaled as the rows come, the picture is never held: only its text is.
        RequireTextSize(size->Width, size->Height, options.Chooser->MaxCells());
        ResampledRowSource scaled(rows, size->Width, size->Height);
        ConversionOptions asScaled = options;
        asScaled.Columns = 0;
        asScaled.MaxLines = 0;
        return RunConversion(scaled, asScaled);
    }
    if (options.NeedsACell && options.Columns <= 0 && options.MaxLines <= 0)
        RequireACell(rows.Width(), rows.Height());
    RequireTextSize(rows.Width(), rows.Height(), options.Chooser->MaxCells());
    ConversionResult result;
    result.Width = rows.Width();
    result.Height = rows.Height();
    RowPipelineExtras extras;
    extras.Colours = options.Colours ? &result.Colours : nullptr;
    extras.Progress = options.Progress;
    extras.Listener = options.Listener;
    extras.OneRowPictures = options.OneRowPictures;
    result.Lines = ConvertRows(rows, *options.Chooser, extras);
    result.Warning = rows.Warning();
    return result;
}

namespace {

ConversionResult StreamJpeg(JpegRowSource& rows, const ConversionOptions& options) {
    if (options.DecodeThreads == 1 || UsableCores() < 2)
        return RunConversion(rows, options);
    // A large picture: a second decompressor decodes the lower rows while this thread decodes
    // the upper ones between the bands it converts. A chooser that keeps cores of its own busy
    // (shape matching scores its lines on a second one) leaves the second decompressor, whose
    // skip over the upper rows costs half their decoding again, a gain only when one more core
    // is there for it.
    if (UsableCores() >= 2 + static_cast<unsigned>(options.Chooser->Threads()))
        if (const std::unique_ptr<RowSource> split = SplitJpegRows(rows, JpegSplitUse::Converting))
            return RunConversion(*split, options);
    // libjpeg decodes the next bands while this thread converts the last ones. The rows are
    // turned upright first, so that the bands read ahead are those the pipeline asks for (a
    // flipped picture's rows come bottom row first, the short band first).
    const std::unique_ptr<RowSource> upright =
        options.Orientation > 1 ? OrientedRows(rows, options.Orientation) : nullptr;
    ConversionOptions asUpright = options;
    if (upright)
        asUpright.Orientation = 1;
    OverlappedRowSource overlapped(upright ? *upright : rows);
    return RunConversion(overlapped, asUpright);
}

// A chooser of lumas without mean colours needs only each pixel's luma, which a JPEG keeps as
// it is: decoded alone it costs about two thirds of the whole.
bool LumaOnly(const ConversionOptions& options) {
    return options.Chooser->Rows() == CellRows::Luma &&
           !(options.Colours && !options.Chooser->ColoursCells());
}

} // namespace

ConversionResult StreamJpegBytes(const ByteArray& data, const ConversionOptions& options) {
    JpegRowSettings settings;
    settings.Holding = JpegHolding::Streamed;
    settings.LumaOnly = LumaOnly(options);
    JpegRowSource rows(data.data(), data.size(), settings);
    return StreamJpeg(rows, options);
}

ConversionResult StreamJpegFile(int fd, const ConversionOptions& options) {
    JpegRowSource rows(fd, LumaOnly(options));
    return StreamJpeg(rows, options);
}

std::optional<ConversionResult> ConvertBmpRows(int fd, const ConversionOptions& options) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // The signature first, so that the other kinds cost two bytes here, not a block.
    uint8_t signature[2] = {};
    size_t got = 0;
    if (ReadAt(fd, 0, signature, sizeof signature, got) != 0 || got != sizeof signature ||
        signature[0] != 'B' || signature[1] != 'M')
        return std::nullopt;
    // Headers and colour table fit in far less; a header beyond it is left to the loader.
    ByteArray head(64 * 1024);
    if (ReadAt(fd, 0, head.data(), head.size(), got) != 0)
        return std::nullopt;
    std::optional<BmpRowLayout> layout =
        PlanBmpRows(head.data(), got, static_cast<uint64_t>(info.st_size));
    if (!layout)
        return std::nullopt;
    BmpFileRowSource rows(fd, std::move(*layout));
    try {
        return RunConversion(rows, options);
    } catch (const Exception&) {
        if (!rows.BottomUp() || rows.AllRead())
            throw;
        // Run-length data is checked only as it is decoded, and the loader decodes it all
        // before anything else can fail. Whatever stopped the rows early (the data refused,
        // the file changed, the scaled size refused), the loader reads the file anew and
        // answers in its own words; until it does, nothing has been reported.
        if (options.Progress != nullptr) {
            options.Progress->Rows = 0;
            options.Progress->RowsDone = 0;
        }
        return std::nullopt;
    }
}
