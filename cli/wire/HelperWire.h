#pragma once
// What tessaro-cli and its Qt helper say to each other: tagged frames, each a tag byte, a 32-bit
// length and that many bytes, over a pipe or a file. The helper reads one request frame (and,
// to decode, the picture's bytes after it) and answers with frames of rows, a font record or
// an error.

#include "Output.h"
#include "RowSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class FrameTag : char {
    Request = 'Q', // the job: its fields (see the requests below)
    Header = 'H',  // a picture's size, row format, order and palette
    Row = 'R',     // one row of pixels
    Font = 'F',    // a font record, as FontRecordBytes gives it
    Error = 'E',   // the message of the job's failure
    Done = 'D',    // every row has been sent
};

struct Frame {
    FrameTag Tag = FrameTag::Error;
    std::string Data;
};

/// Fails with DamagedAnswerMessage.
[[noreturn]] void DamagedAnswer();

/// The frame's bytes.
std::string FrameBytes(FrameTag tag, const std::string& data);
/// Fails with the system's text when the frame cannot be written whole.
void WriteFrame(int fd, FrameTag tag, const std::string& data);
void WriteFrame(int fd, FrameTag tag, const uint8_t* data, size_t size);
/// The next frame, or nothing at the end of the stream. Fails on a read error, or for a
/// frame cut short or longer than `most`.
std::optional<Frame> ReadFrame(int fd, size_t most);

/// Several strings in one frame's data, each with its length, and back (fails for data that
/// is not such a list).
std::string JoinFields(const std::vector<std::string>& fields);
std::vector<std::string> SplitFields(const std::string& data);

/// What `tessaro-cli calibrate` was asked for.
struct CalibrateRequest {
    std::string List; // list, ramp or table
    bool Measure = false;
    std::string Family;
    int PixelSize = 0;
    TextEncoding Encoding = TextEncoding::Utf8;
};

/// The jobs the helper does.
inline const std::string DecodeJob = "decode";
inline const std::string FontJob = "font";
inline const std::string CalibrateJob = "calibrate";

/// The fields of a job's request, by name: what each side writes and reads, so that neither
/// depends on the other's order.
namespace JobField {
inline const std::string Name = "name";             // decode: the picture's name
inline const std::string Upright = "upright";       // decode: "1" to turn it upright
inline const std::string Family = "family";         // font, calibrate
inline const std::string PixelSize = "pixel-size";  // font, calibrate
inline const std::string Characters = "characters"; // font: the characters to measure
inline const std::string Extra = "extra";           // font: those beyond Windows-1252
inline const std::string CacheFolder = "cache";     // font: where its record is kept
inline const std::string List = "list";             // calibrate: list, ramp or table
inline const std::string Measure = "measure";       // calibrate: "1" to measure first
inline const std::string Encoding = "encoding";     // calibrate: utf-8 or windows-1252
} // namespace JobField

/// A job's request: which job, and its fields by name.
struct JobRequest {
    std::string Job;
    std::vector<std::pair<std::string, std::string>> Fields;

    /// The field's value; fails as a damaged request when the request lacks it.
    const std::string& Field(const std::string& name) const;
};
/// The request frame's data, and back (fails for data that is no request).
std::string RequestData(const JobRequest& request);
JobRequest ReadRequestData(const std::string& data);

/// What rows of a picture will come: the header frame's data, and back.
struct RowHeader {
    int Width = 0;
    int Height = 0;
    RowFormat Format = RowFormat::Bgrx32;
    bool BottomUp = false;
    std::vector<TRGBQuad> Palette; // 256 entries for Indexed8 rows, else none
};
std::string HeaderData(const RowHeader& header);
RowHeader ReadHeaderData(const std::string& data);
