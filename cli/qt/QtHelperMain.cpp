// tessaro-cli's Qt helper: the one program of tessaro-cli that loads Qt. tessaro-cli runs it
// for one job at a time, with the job's request on standard input (see HelperWire.h): decoding
// a picture's bytes into rows, measuring a font, or the calibration.

#include "ArtFont.h"
#include "Calibration.h"
#include "ConversionOptions.h"
#include "Failures.h"
#include "GuiApplication.h"
#include "HelperWire.h"
#include "JpegImage.h"
#include "Picture.h"
#include "PictureLoader.h"
#include "PictureRows.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr size_t MostRequest = size_t{1} << 20;

// Qt's own chatter (runtime folders, font fallbacks) is no business of a script reading
// tessaro-cli's output; its critical messages go where tessaro-cli reads this program's.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void SendRows(RowSource& rows) {
    RowHeader header{rows.Width(), rows.Height(), rows.Format(), rows.BottomUp(), {}};
    if (rows.Format() == RowFormat::Indexed8)
        header.Palette.assign(rows.Palette(), rows.Palette() + 256);
    WriteFrame(STDOUT_FILENO, FrameTag::Header, HeaderData(header));
    const size_t rowBytes =
        static_cast<size_t>(rows.Width()) * static_cast<size_t>(BytesPerPixel(rows.Format()));
    RowBand band;
    for (int done = 0; done < rows.Height();) {
        const int count = NextBandRows(rows.Height(), done, rows.BottomUp());
        rows.ReadRows(count, band);
        for (int r = 0; r < band.Count; ++r)
            WriteFrame(STDOUT_FILENO, FrameTag::Row, band.Rows[r], rowBytes);
        done += band.Count;
    }
    WriteFrame(STDOUT_FILENO, FrameTag::Done, {});
}

void Decode(const std::string& name, bool upright) {
    ByteArray bytes;
    ReadAllFrom(STDIN_FILENO, bytes);
    TPicture picture;
    picture.SetGraphic(LoadPicture(name, bytes, upright));
    ByteArray().swap(bytes);
    // JPEG data that only Qt tells from its start takes the JPEG path, as the open dialog's
    // JPEG filter would.
    const bool jpeg = dynamic_cast<const TJPEGImage*>(picture.Graphic()) != nullptr;
    const std::unique_ptr<RowSource> rows =
        PictureRows(picture, jpeg ? DecodePath::Jpeg : DecodePath::Bitmap);
    SendRows(*rows);
}

void Measure(const JobRequest& job) {
    EnsureGuiApplication();
    const FontRequest font{job.Field(JobField::Family), std::stoi(job.Field(JobField::PixelSize)),
                           job.Field(JobField::Characters), job.Field(JobField::Extra)};
    WriteFrame(STDOUT_FILENO, FrameTag::Font,
               FontRecordBytes(ArtFontRecord(font, job.Field(JobField::CacheFolder))));
}

int Calibrate(const JobRequest& job) {
    return Guarded([&] {
        CalibrateRequest request;
        request.List = job.Field(JobField::List);
        request.Measure = job.Field(JobField::Measure) == "1";
        request.Family = job.Field(JobField::Family);
        request.PixelSize = std::stoi(job.Field(JobField::PixelSize));
        request.Encoding = job.Field(JobField::Encoding) == "utf-8" ? TextEncoding::Utf8
                                                                    : TextEncoding::Windows1252;
        RunCalibration(request);
    });
}

} // namespace

int main() {
    qInstallMessageHandler(QuietMessages);
    // No application object yet: decoding most kinds needs none, and each job makes the one
    // it needs (see GuiApplication.h).
    const ApplicationScope applications;
    JobRequest request;
    try {
        const std::optional<Frame> frame = ReadFrame(STDIN_FILENO, MostRequest);
        if (frame && frame->Tag == FrameTag::Request)
            request = ReadRequestData(frame->Data);
    } catch (const std::exception&) {
    }
    if (request.Job.empty()) {
        std::fprintf(stderr, "tessaro-cli's Qt helper takes its jobs from tessaro-cli only\n");
        return ExitStatus(ExitCode::Usage);
    }
    if (request.Job == CalibrateJob)
        return Calibrate(request);
    try {
        if (request.Job == DecodeJob)
            Decode(request.Field(JobField::Name), request.Field(JobField::Upright) == "1");
        else if (request.Job == FontJob)
            Measure(request);
        else
            throw std::invalid_argument("no such job: " + request.Job);
    } catch (const std::exception& error) {
        WriteFrame(STDOUT_FILENO, FrameTag::Error, ErrorText(error));
    }
    return ExitStatus(ExitCode::Ok);
}
