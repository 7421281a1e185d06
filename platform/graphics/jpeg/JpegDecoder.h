#pragma once
// The libjpeg calls behind TJPEGImage, and the same decoding row by row for conversions that
// stream. libjpeg reports fatal errors by calling back into us; they are turned into a longjmp
// inside the decoder and into an exception only after every libjpeg frame has returned.

#include "PixelStore.h"
#include "RowSource.h"

#include <array>
#include <memory>

struct JpegHeader {
    int Width = 0;
    int Height = 0;
};

/// Reads the headers. Throws EJPEG ("JPEG error #%d") on any libjpeg error, explained with
/// libjpeg's own text ("JPEG error #53 (Not a JPEG file: starts with 0x89 0x50)").
JpegHeader ReadJpegHeader(const uint8_t* data, size_t size);

/// Decodes the whole picture with the fixed settings (see TJPEGImage), shrunk by
/// `scaleDenominator` as JpegRowSource does, into a top-down store. A large picture whose rows
/// can be shared is decoded by two decompressors on two threads (see JpegSplitRows.h), from
/// `splitRow` on by the second when it is given, else where JpegSplitRow puts it; the bytes and
/// the error are those of one decompressor.
PixelStore DecodeJpeg(const uint8_t* data, size_t size, bool quantizeColour,
                      int scaleDenominator = 1, int splitRow = -1);

struct JpegFileSource;

/// What becomes of the rows: held in a picture, so that the picture's size is limited by the
/// memory it takes; or converted as they come and never held, so that only the data's size
/// limits it (see StreamedPictureAllowed).
enum class JpegHolding { Whole, Streamed };

/// How a JpegRowSource decodes; every other setting is TJPEGImage's.
struct JpegRowSettings {
    /// A colour file comes as indices into the window's palette, dithered as the window does.
    bool QuantizeColour = false;
    /// 1, 2, 4 or 8: the picture shrunk by libjpeg's DCT scaling, for previews.
    int ScaleDenominator = 1;
    JpegHolding Holding = JpegHolding::Whole;
    /// A file in colour or grey is decoded to its luma alone, unquantised, as Indexed8 rows
    /// through a palette of every grey, which skips its colour work (a CMYK file still comes in
    /// colour).
    bool LumaOnly = false;
};

/// A JPEG decoded top row first with the fixed settings of TJPEGImage but those above: rows of
/// blue, green, red, or, for greyscale and quantised files, indices into a palette of up to 236
/// colours. The data must outlive the source.
class JpegRowSource : public RowSource {
public:
    /// Reads the headers and starts the decompression; throws as DecodeJpeg does.
    JpegRowSource(const uint8_t* data, size_t size, const JpegRowSettings& settings = {});
    /// The same, reading the open file `fd` from its current offset a block at a time, for rows
    /// that are streamed (unquantised, at full size, never held); the descriptor stays open and
    /// the caller's. The decode is the same as of the file's bytes.
    explicit JpegRowSource(int fd, bool lumaOnly = false);
    ~JpegRowSource() override;
    JpegRowSource(const JpegRowSource&) = delete;
    JpegRowSource& operator=(const JpegRowSource&) = delete;

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    RowFormat Format() const override { return FFormat; }
    const TRGBQuad* Palette() const override { return FPalette.data(); }
    void ReadRows(int count, RowBand& band) override;
    std::string Warning() const override;

    /// Decodes the next `count` rows straight into `rows`, each of Width() pixels. After the
    /// last row the decompression is finished, which may still report an error.
    void ReadInto(uint8_t* const* rows, int count);

    /// Whether a second decompressor that skips to a row gives the same bytes from there on as
    /// this one: a file of one scan, full size, rows as they are. Quantised rows are dithered
    /// across rows, and a progressive file would be read whole by each decompressor.
    bool RowsCanBeShared() const;
    /// The iMCU row's height: skips that start and end on a multiple of it decode no row.
    int RowGroupHeight() const;
    /// A second decompressor of the same data with the same settings, at its first row; null
    /// when the data can be read only once (a pipe). Throws as the constructor does.
    std::unique_ptr<JpegRowSource> Twin() const;
    /// Passes over the next `count` rows without producing them: libjpeg still reads their
    /// data but does none of the rest of the work. Throws as ReadInto does.
    void SkipRows(int count);

    /// libjpeg's state, kept at one address for its callbacks; defined with the decoder.
    struct State;

private:
    JpegRowSource(int fd, long long offset, bool lumaOnly);
    void Start(const uint8_t* data, size_t size, JpegFileSource* file);
    long long DataBytes() const; // -1 when the data is a pipe

    std::unique_ptr<State> FState;
    JpegHeader FHeader; // the file's size, for messages
    int FWidth = 0;
    int FHeight = 0;
    RowFormat FFormat = RowFormat::Bgr24;
    std::array<TRGBQuad, 256> FPalette{};
    // Where the data came from, for a twin.
    const uint8_t* FData = nullptr;
    size_t FSize = 0;
    int FFd = -1;
    long long FFileStart = -1; // the file's offset at the start, or -1 when it cannot be read again
    JpegRowSettings FSettings;
};
