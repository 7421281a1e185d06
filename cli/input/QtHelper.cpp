#include "QtHelper.h"

#include "CliMessages.h"
#include "Exception.h"
#include "FileDescriptor.h"
#include "Files.h"
#include "HelperWire.h"
#include "SysUtils.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A decoder may hold a picture of the largest size allowed, a few times over on its way to the
// rows, and takes a few seconds for the largest; far more is a file asking for too much.
constexpr rlim_t DecoderMemory = rlim_t{4} << 30;
constexpr rlim_t DecoderSeconds = 60;
// The most an answer's frame holds besides a row: a header, a font record, a message.
constexpr size_t AnswerBytes = size_t{1} << 20;

std::string& ChosenProgram() {
    static std::string program;
    return program;
}

// The helper's place relative to this program's folder, from the install directories the build
// was configured with (bin/ to libexec/tessaro/ by default); the build tree has it at the same
// place relative to cli/. The folder comes from the system rather than from PATH, so that no
// setting can make this program run another one.
std::string HelperProgram() {
    if (!ChosenProgram().empty())
        return ChosenProgram();
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    const std::string self = length > 0 ? std::string(path, static_cast<size_t>(length)) : ".";
    const size_t slash = self.find_last_of('/');
    return (slash == std::string::npos ? "." : self.substr(0, slash)) + "/" TESSARO_QT_HELPER;
}

void WriteAll(int fd, const void* data, size_t size) {
    if (const int error = WriteAllTo(fd, data, size))
        throw EWriteError(SystemErrorText(error));
}

// A file in memory holding the request and the bytes after it, read from its start: the
// helper's standard input.
int MemoryFile(const std::string& request, const ByteArray& bytes = {}) {
    int fd = ::memfd_create("tessaro-helper", MFD_CLOEXEC);
    if (fd < 0) {
        FILE* file = std::tmpfile();
        fd = file != nullptr ? ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0) : -1;
        if (file != nullptr)
            std::fclose(file);
    }
    if (fd < 0)
        throw EFCreateError(SystemErrorText(errno));
    FileDescriptor owned(fd);
    WriteAll(fd, request.data(), request.size());
    WriteAll(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ::lseek(fd, 0, SEEK_SET);
    return owned.Release();
}

// One run of the helper for one job. With `answers`, its standard output is a pipe this side
// reads and its standard error is kept for the message of a failure; without, it writes on this
// program's own.
class HelperProcess {
public:
    HelperProcess(const JobRequest& request, bool answers, bool limited,
                  const ByteArray& bytes = {}) {
        const FileDescriptor in(
            MemoryFile(FrameBytes(FrameTag::Request, RequestData(request)), bytes));
        int pipeEnds[2] = {-1, -1};
        if (answers) {
            FErrors.Reset(MemoryFile({}));
            if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
                throw EFCreateError(SystemErrorText(errno));
            FAnswers.Reset(pipeEnds[0]);
        }
        const FileDescriptor out(pipeEnds[1]);
        const std::string program = HelperProgram();
        FPid = ::fork();
        if (FPid < 0)
            throw EOutOfMemory(SystemErrorText(errno));
        if (FPid == 0)
            Become(program, in.Get(), out.Get(), FErrors.Get(), limited);
    }
    ~HelperProcess() {
        if (FPid > 0) {
            ::kill(FPid, SIGKILL);
            Reap();
        }
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    int Answers() const { return FAnswers.Get(); }

    /// Waits for the helper to end: empty when it ended well, else what went wrong.
    std::string Finish() {
        const int status = Reap();
        const std::string said = LastLine(Said());
        std::string failure;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return {};
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && !said.empty())
            return said; // it could not be started: the line says why
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
            failure = Format(DecodeTooLongFormat, static_cast<int>(DecoderSeconds));
        else if (WIFSIGNALED(status))
            failure = Format(DecoderSignalFormat, WTERMSIG(status), ::strsignal(WTERMSIG(status)));
        else
            failure = Format(DecoderStatusFormat, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return said.empty() ? failure : failure + ": " + said;
    }

    /// Exit status of a helper that wrote on this program's own streams.
    int Status() { return Reap(); }

private:
    [[noreturn]] static void Become(const std::string& program, int in, int out, int errors,
                                    bool limited) {
        // Only calls that are safe between fork and exec. The helper dies of a pipe this side
        // closed, as programs do, rather than inherit this program's ignoring it.
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(in, STDIN_FILENO);
        if (out >= 0)
            ::dup2(out, STDOUT_FILENO);
        if (errors >= 0)
            ::dup2(errors, STDERR_FILENO);
        if (limited) {
            const rlimit cpu{DecoderSeconds, DecoderSeconds + 5};
            ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef TESSARO_SANITIZE
            // The sanitizers reserve far more address space than a program uses.
            const rlimit memory{DecoderMemory, DecoderMemory};
            ::setrlimit(RLIMIT_AS, &memory);
#endif
        }
        char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
        ::execv(program.c_str(), arguments);
        const std::string line =
            Format(CannotRunFormat, program.c_str(), std::strerror(errno)) + "\n";
        (void)!::write(STDERR_FILENO, line.data(), line.size());
        ::_exit(127);
    }

    int Reap() {
        int status = 0;
        while (FPid > 0 && ::waitpid(FPid, &status, 0) < 0 && errno == EINTR) {
        }
        FPid = -1;
        return status;
    }

    std::string Said() {
        if (FErrors.Get() < 0)
            return {};
        ByteArray bytes;
        ::lseek(FErrors.Get(), 0, SEEK_SET);
        ReadAllFrom(FErrors.Get(), bytes, AnswerBytes);
        std::string text(bytes.begin(), bytes.end());
#ifdef TESSARO_SANITIZE
        // A sanitizer's report is for whoever runs the tests to read, whole.
        std::fwrite(text.data(), 1, text.size(), stderr);
#endif
        return text;
    }

    static std::string LastLine(const std::string& text) {
        size_t end = text.find_last_not_of("\r\n");
        if (end == std::string::npos)
            return {};
        const size_t start = text.rfind('\n', end);
        return text.substr(start == std::string::npos ? 0 : start + 1,
                           end + 1 - (start == std::string::npos ? 0 : start + 1));
    }

    pid_t FPid = -1;
    FileDescriptor FAnswers;
    FileDescriptor FErrors;
};

// The answer that has to come next; a failure of the helper, or its own error, is thrown.
Frame NextAnswer(HelperProcess& helper, size_t most) {
    std::optional<Frame> frame = ReadFrame(helper.Answers(), most);
    if (!frame) {
        const std::string failure = helper.Finish();
        throw Exception(failure.empty() ? HelperNoAnswerMessage : failure);
    }
    if (frame->Tag == FrameTag::Error)
        throw Exception(frame->Data);
    return *std::move(frame);
}

// The rows of a picture as the helper sends them, one frame a row.
class HelperRows : public RowSource {
public:
    explicit HelperRows(std::unique_ptr<HelperProcess> helper) : FHelper(std::move(helper)) {
        const Frame header = NextAnswer(*FHelper, AnswerBytes);
        if (header.Tag != FrameTag::Header)
            DamagedAnswer();
        FHeader = ReadHeaderData(header.Data);
        FRowBytes =
            static_cast<size_t>(FHeader.Width) * static_cast<size_t>(BytesPerPixel(FHeader.Format));
    }

    int Width() const override { return FHeader.Width; }
    int Height() const override { return FHeader.Height; }
    RowFormat Format() const override { return FHeader.Format; }
    const TRGBQuad* Palette() const override {
        return FHeader.Palette.empty() ? nullptr : FHeader.Palette.data();
    }
    bool BottomUp() const override { return FHeader.BottomUp; }

    void ReadRows(int count, RowBand& band) override {
        for (int r = 0; r < count; ++r) {
            const Frame row = NextAnswer(*FHelper, std::max(FRowBytes, AnswerBytes));
            if (row.Tag != FrameTag::Row || row.Data.size() != FRowBytes)
                DamagedAnswer();
            uint8_t* target = band.StorageRow(r, FRowBytes);
            std::memcpy(target, row.Data.data(), FRowBytes);
            band.Rows[r] = target;
        }
        band.Count = count;
        FDone += count;
        if (FDone == FHeader.Height && NextAnswer(*FHelper, AnswerBytes).Tag != FrameTag::Done)
            DamagedAnswer();
    }

private:
    std::unique_ptr<HelperProcess> FHelper;
    RowHeader FHeader;
    size_t FRowBytes = 0;
    int FDone = 0;
};

} // namespace

std::unique_ptr<RowSource> DecodeWithQt(const std::string& name, const ByteArray& bytes,
                                        bool upright) {
    return std::make_unique<HelperRows>(std::make_unique<HelperProcess>(
        JobRequest{DecodeJob, {{JobField::Name, name}, {JobField::Upright, upright ? "1" : "0"}}},
        true, true, bytes));
}

FontRecord MeasureWithQt(const FontRequest& request, const std::string& cacheFolder) {
    HelperProcess helper({FontJob,
                          {{JobField::Family, request.Family},
                           {JobField::PixelSize, std::to_string(request.PixelSize)},
                           {JobField::Characters, request.Characters},
                           {JobField::Extra, request.Extra},
                           {JobField::CacheFolder, cacheFolder}}},
                         true, false);
    const Frame answer = NextAnswer(helper, AnswerBytes);
    std::optional<FontRecord> record;
    if (answer.Tag == FrameTag::Font)
        record = ParseFontRecord(answer.Data);
    if (!record)
        DamagedAnswer();
    return *std::move(record);
}

int CalibrateWithQt(const CalibrateRequest& request) {
    HelperProcess helper(
        {CalibrateJob,
         {{JobField::List, request.List},
          {JobField::Measure, request.Measure ? "1" : "0"},
          {JobField::Family, request.Family},
          {JobField::PixelSize, std::to_string(request.PixelSize)},
          {JobField::Encoding, request.Encoding == TextEncoding::Utf8 ? "utf-8" : "windows-1252"}}},
        false, false);
    const int status = helper.Status();
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    throw Exception(
        Format(CalibrationSignalFormat, WTERMSIG(status), ::strsignal(WTERMSIG(status))));
}

void UseQtHelper(const std::string& program) {
    ChosenProgram() = program;
}
