// Several pictures in one run: one after the other on standard output, or a file each in a
// folder; and the progress bar, which only a terminal gets.

#include "CliMessages.h"
#include "CliRun.h"
#include "Progress.h"
#include "SysUtils.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Folder(const std::string& name) {
    const std::string folder = TempFolder();
    WriteBytes(folder + "/black.bmp", UniformBitmap(14, 28, 0, 0, 0).SaveToBytes());
    WriteBytes(folder + "/white.bmp", UniformBitmap(7, 14, 255, 255, 255).SaveToBytes());
    std::filesystem::create_directory(folder + "/" + name);
    return folder;
}

} // namespace

TEST(ConvertBatch, PicturesOnStandardOutputAreSeparatedByAnEmptyLine) {
    const std::string folder = Folder("sub");
    const std::string black = RunCli(folder, "convert black.bmp").Out;
    const std::string white = RunCli(folder, "convert white.bmp").Out;
    EXPECT_EQ(RunCli(folder, "convert black.bmp white.bmp black.bmp").Out,
              black + "\n" + white + "\n" + black);
    const std::string windows = "--encoding windows-1252";
    EXPECT_EQ(RunCli(folder, "convert white.bmp black.bmp " + windows).Out,
              RunCli(folder, "convert white.bmp " + windows).Out + "\r\n" +
                  RunCli(folder, "convert black.bmp " + windows).Out);
}

TEST(ConvertBatch, AFolderGetsOneFileForEachPicture) {
    const std::string folder = Folder("sub");
    WriteBytes(folder + "/sub/white.jpeg.bmp", UniformBitmap(7, 14, 255, 255, 255).SaveToBytes());
    const std::string black = RunCli(folder, "convert black.bmp").Out;
    const std::string white = RunCli(folder, "convert white.bmp").Out;
    const CliRun run =
        RunCli(folder, "convert -d out black.bmp sub/white.jpeg.bmp -", "cat white.bmp |");
    EXPECT_EQ(run.Out + run.Err, "");
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(ReadText(folder + "/out/black.txt"), black);
    EXPECT_EQ(ReadText(folder + "/out/white.jpeg.txt"), white);
    EXPECT_EQ(ReadText(folder + "/out/stdin.txt"), white);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder + "/out"),
                            std::filesystem::directory_iterator()),
              3);

    EXPECT_EQ(RunCli(folder, "convert -d sub/ white.bmp").Code, 0);
    EXPECT_EQ(ReadText(folder + "/sub/white.txt"), white);
    // A folder is made with the folders above it, as mkdir -p makes them.
    EXPECT_EQ(RunCli(folder, "convert -d new/sub/ white.bmp").Code, 0);
    EXPECT_EQ(ReadText(folder + "/new/sub/white.txt"), white);
    const CliRun notAFolder = RunCli(folder, "convert -d white.bmp/out black.bmp");
    EXPECT_EQ(notAFolder.Err, "tessaro-cli: white.bmp/out: Not a directory\n");
    EXPECT_EQ(notAFolder.Code, 1);
}

// Two pictures whose texts would take one name in the folder are refused before anything is
// converted, with what to do; so is standard input named twice, and -d with no pictures.
TEST(ConvertBatch, PicturesThatWouldShareANameAreRefused) {
    const std::string folder = Folder("cardA");
    std::filesystem::create_directory(folder + "/cardB");
    for (const char* name : {"cardA/IMG_0001.JPG", "cardB/IMG_0001.JPG", "coffee.png"})
        WriteBytes(folder + "/" + name, UniformBitmap(7, 14, 0, 0, 0).SaveToBytes());
    WriteBytes(folder + "/coffee.webp", UniformBitmap(7, 14, 0, 0, 0).SaveToBytes());
    const auto shared = [](const char* later, const char* target, const char* first) {
        return std::string("tessaro-cli: ") + later + ": " +
               Format(SameTargetFormat, target, first) + "\n";
    };
    const struct {
        const char* Arguments;
        std::string Err;
        int Code;
    } cases[] = {
        {"-d out cardA/IMG_0001.JPG cardB/IMG_0001.JPG",
         shared("cardB/IMG_0001.JPG", "out/IMG_0001.txt", "cardA/IMG_0001.JPG"), 2},
        {"-d out black.bmp coffee.png coffee.webp",
         shared("coffee.webp", "out/coffee.txt", "coffee.png"), 2},
        {"--html -d out coffee.png coffee.webp",
         shared("coffee.webp", "out/coffee.html", "coffee.png"), 2},
        {"-d out black.bmp ./black.bmp", shared("./black.bmp", "out/black.txt", "black.bmp"), 2},
        {"black.bmp - -",
         std::string("tessaro-cli: ") + StandardInputTwiceMessage +
             "\nTry 'tessaro-cli convert --help' for more information.\n",
         2},
        {"-d out",
         std::string("tessaro-cli: ") + FolderNeedsPicturesMessage +
             "\nTry 'tessaro-cli convert --help' for more information.\n",
         2},
    };
    for (const auto& c : cases) {
        // Standard input is a pipe that never ends: a run that read it would not finish.
        const CliRun run = RunCli(folder, std::string("convert ") + c.Arguments, "yes |");
        EXPECT_EQ(run.Err, c.Err) << c.Arguments;
        EXPECT_EQ(run.Code, c.Code) << c.Arguments;
        EXPECT_EQ(run.Out, "") << c.Arguments;
        EXPECT_FALSE(std::filesystem::exists(folder + "/out")) << c.Arguments;
    }
    // Into folders of their own, both are kept.
    EXPECT_EQ(RunCli(folder, "convert -d out/A cardA/IMG_0001.JPG").Code, 0);
    EXPECT_EQ(RunCli(folder, "convert -d out/B cardB/IMG_0001.JPG").Code, 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/out/A/IMG_0001.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/out/B/IMG_0001.txt"));
    // A search that found nothing, as xargs runs it.
    int code = -1;
    RunCommand("cd " + ShellQuote(folder) + " && find . -name '*.none' | xargs " +
                   ShellQuote(TESSARO_CLI) + " convert -d none 2>/dev/null",
               code);
    EXPECT_EQ(code, 123); // xargs: a command it ran failed
    EXPECT_FALSE(std::filesystem::exists(folder + "/none"));
}

TEST(ConvertBatch, TheProgressBarIsForTerminalsOnly) {
    const std::string folder = Folder("sub");
    // Standard input arrives late enough for the batch to last more than a second even when the
    // program itself is slow to start (as under the sanitizers).
    const std::string slow = "{ sleep 2.5; cat white.bmp; } |";
    const CliRun piped = RunCli(folder, "convert black.bmp - >/dev/null", slow);
    EXPECT_EQ(piped.Code, 0);
    EXPECT_EQ(piped.Err, "");
    if (!CommandAvailable("script"))
        GTEST_SKIP() << "no script(1) to give the program a terminal";
    // script(1) runs the command on a pseudo-terminal and copies what it shows to stdout.
    int code = -1;
    const std::string shown = RunCommand(
        "cd " + ShellQuote(folder) + " && script -qec " +
            ShellQuote(slow + " " + ShellQuote(TESSARO_CLI) + " convert black.bmp - >/dev/null") +
            " /dev/null",
        code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(shown.find("] 2/2 0:0"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\x1b[K"), std::string::npos) << shown; // wiped at the end
}

// One long conversion fills the bar as its rows are done; pictures before it count whole. A
// picture whose rows are not known yet (a large PNG still being decoded) is being read.
TEST(ConvertBatch, TheProgressLineShowsTheCurrentPicturesPart) {
    struct Case {
        int Index, Total, Done, Rows;
        long long Seconds;
        int Columns;
        const char* Line;
    } cases[] = {
        {0, 1, 0, 0, 1, 80, "[....................] 1/1 0:01 big.jpg"},
        {0, 1, 0, -1, 4, 80, "[....................] 1/1 0:04 reading big.jpg"},
        {2, 4, 0, -1, 4, 80, "[##########..........] 3/4 0:04 reading big.jpg"},
        {0, 1, 2000, 4000, 65, 80, "[##########..........] 1/1 1:05 50% big.jpg"},
        {1, 4, 50, 100, 2, 80, "[#######.............] 2/4 0:02 50% big.jpg"},
        {3, 4, 0, 0, 2, 80, "[###############.....] 4/4 0:02 big.jpg"},
        {0, 1, 4001, 4000, 3, 80, "[####################] 1/1 0:03 100% big.jpg"},
        {0, 1, 1, 3, 3, 39, "[######..............] 1/1 0:03 33% bi"},
        {0, 1, 1, 3, 3, 20, "[######..............] 1/1 0:03 33% "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressLine(c.Index, c.Total, c.Done, c.Rows, c.Seconds, "big.jpg", c.Columns),
                  c.Line)
            << c.Index << "/" << c.Total << " " << c.Done << "/" << c.Rows;
}

// Web pages of several pictures: one document with a section for each on standard output, and
// NAME.html files in a folder.
TEST(ConvertBatch, SeveralWebPagesMakeOneDocument) {
    const std::string folder = Folder("out");
    const std::string one = RunCli(folder, "convert --html black.bmp").Out;
    const CliRun both = RunCli(folder, "convert --html black.bmp white.bmp");
    EXPECT_EQ(both.Code, 0);
    const auto count = [&](const std::string& what) {
        size_t found = 0;
        for (size_t at = both.Out.find(what); at != std::string::npos;
             at = both.Out.find(what, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("<!DOCTYPE html>"), 1u);
    EXPECT_EQ(count("<section>"), 2u);
    EXPECT_EQ(count("</html>"), 1u);
    EXPECT_NE(both.Out.find("<h2>black.bmp</h2>\n<pre>\n"), std::string::npos);
    EXPECT_EQ(both.Out.substr(both.Out.size() - 16), "</body>\n</html>\n");
    // Into one file, the same page.
    const CliRun saved = RunCli(folder, "convert --html -o page.html black.bmp white.bmp");
    EXPECT_EQ(saved.Out + saved.Err, "");
    EXPECT_EQ(saved.Code, 0);
    EXPECT_EQ(ReadText(folder + "/page.html"), both.Out);
    // The first picture's text is the same in its section as on its own page.
    const std::string text = one.substr(one.find("<pre>"), one.find("</pre>") - one.find("<pre>"));
    EXPECT_NE(both.Out.find(text), std::string::npos);

    EXPECT_EQ(RunCli(folder, "convert --html -d out black.bmp white.bmp").Code, 0);
    EXPECT_EQ(ReadText(folder + "/out/black.html"), one);
    EXPECT_TRUE(std::filesystem::exists(folder + "/out/white.html"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/out/black.txt"));
}

// A reader that has gone away stops the batch at once, with one message: the pictures left
// would go nowhere.
TEST(ConvertBatch, AClosedStandardOutputStopsTheBatch) {
    const std::string folder = Folder("sub");
    for (const char* options : {"", "--html", "--colour"}) {
        int out[2], err[2];
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(err), 0);
        close(out[0]); // nobody will read what is written
        const pid_t child = fork();
        if (child == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            close(err[0]);
            if (chdir(folder.c_str()) == 0)
                execl(TESSARO_CLI, TESSARO_CLI, "convert", "black.bmp", "white.bmp", "black.bmp",
                      *options != '\0' ? options : nullptr, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        std::string said;
        char buffer[256];
        for (ssize_t got; (got = read(err[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<size_t>(got));
        close(err[0]);
        int status = 0;
        waitpid(child, &status, 0);
        // As cat and other filters end: by the signal, without a word.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << options << " " << status;
        EXPECT_EQ(said, "") << options;
    }
    // What the shell sees of it in a pipe into head.
    int code = -1;
    // More than a pipe holds, so that the reader is gone before the text is all written.
    EXPECT_EQ(RunCommand("bash -c " + ShellQuote(ShellQuote(TESSARO_CLI) +
                                                 " convert --builtin --colour --columns 400 | "
                                                 "head -c 100 >/dev/null; echo ${PIPESTATUS[0]}"),
                         code),
              "141\n");
}

// A PNG picture is bytes for a file or a pipe; a terminal would show garbage.
TEST(ConvertBatch, APngPictureIsNotWrittenToATerminal) {
    const std::string folder = Folder("sub");
    const CliRun piped = RunCli(folder, "convert --png - black.bmp");
    EXPECT_EQ(piped.Code, 0);
    EXPECT_EQ(piped.Out.substr(1, 3), "PNG");
    if (!CommandAvailable("script"))
        GTEST_SKIP() << "no script(1) to give the program a terminal";
    // Standard output, or a file that names the terminal.
    const std::pair<const char*, std::string> cases[] = {
        {"-", std::string("tessaro-cli: ") + PngToTerminalMessage},
        {"/dev/stdout", std::string("tessaro-cli: /dev/stdout: ") + PngToNamedTerminalMessage},
    };
    for (const auto& [target, message] : cases) {
        int code = -1;
        const std::string shown = RunCommand(
            "cd " + ShellQuote(folder) + " && script -qec " +
                ShellQuote(ShellQuote(TESSARO_CLI) + " convert --png " + target + " black.bmp") +
                " /dev/null",
            code);
        EXPECT_EQ(code, 1) << target;
        EXPECT_NE(shown.find(message), std::string::npos) << shown;
        EXPECT_EQ(shown.find("PNG\r"), std::string::npos) << target;
    }
    EXPECT_EQ(RunCli(folder, "convert --png /dev/stdout black.bmp").Out.substr(1, 3), "PNG");
}

// Pictures converted several at once come out as one at a time gives them: texts, errors and
// their order, exit code, and a folder's files.
TEST(ConvertBatch, SeveralAtOnceGiveWhatOneAtATimeGives) {
    const std::string folder = Folder("sub");
    WriteBytes(folder + "/photo.jpg", ReadText(TestData("jpeg/colour-420.jpg")));
    WriteBytes(folder + "/broken.jpg", "\xFF\xD8\xFF\xE0 not a JPEG");
    const std::string batch = "black.bmp photo.jpg missing.bmp white.bmp broken.jpg photo.jpg "
                              "'' black.bmp photo.jpg";
    for (const std::string& options :
         {std::string(), std::string("--colour --columns 20"), std::string("--html")}) {
        const CliRun one = RunCli(folder, "convert -j 1 " + options + " " + batch);
        EXPECT_EQ(one.Code, 1);
        EXPECT_NE(one.Err, "");
        for (const char* jobs : {"-j 2", "--jobs=8", ""}) {
            const CliRun several =
                RunCli(folder, "convert " + std::string(jobs) + " " + options + " " + batch);
            EXPECT_EQ(several.Out, one.Out) << jobs << " " << options;
            EXPECT_EQ(several.Err, one.Err) << jobs << " " << options;
            EXPECT_EQ(several.Code, one.Code) << jobs << " " << options;
        }
    }
    EXPECT_EQ(RunCli(folder, "convert -j 1 -d one black.bmp photo.jpg white.bmp").Code, 0);
    EXPECT_EQ(RunCli(folder, "convert -j 3 -d three black.bmp photo.jpg white.bmp").Code, 0);
    for (const char* name : {"black.txt", "photo.txt", "white.txt"})
        EXPECT_EQ(ReadText(folder + "/three/" + name), ReadText(folder + "/one/" + name)) << name;
    EXPECT_EQ(RunCli(folder, "convert -j 0 black.bmp").Err,
              "tessaro-cli: " + Format(NumberRangeFormat, "jobs", 1, 256) +
                  "\nTry 'tessaro-cli convert --help' for more information.\n");
}

// GNU parallel spreads a collection over cores or machines, one tessaro-cli per picture: what
// it relies on holds. Each job's output is the picture's text, each failure one line naming its
// file, and parallel's exit code counts the jobs that failed.
TEST(ConvertBatch, GnuParallelJobsEachWriteTheirText) {
    if (!CommandAvailable("parallel"))
        GTEST_SKIP() << "no GNU parallel";
    const std::string folder = Folder("sub");
    WriteBytes(folder + "/photo.jpg", ReadText(TestData("jpeg/colour-420.jpg")));
    int code = -1;
    const std::string said = RunCommand(
        "cd " + ShellQuote(folder) +
            " && printf '%s\\n' black.bmp photo.jpg missing.jpg white.bmp | parallel --will-cite "
            "-j 3 " +
            ShellQuote(TESSARO_CLI) + " convert -o {.}.txt {} 2>&1",
        code);
    EXPECT_EQ(code, 1) << said;
    EXPECT_EQ(said, "tessaro-cli: missing.jpg: No such file or directory\n");
    for (const char* name : {"black", "photo", "white"}) {
        const std::string picture = std::string(name) + (name[0] == 'p' ? ".jpg" : ".bmp");
        EXPECT_EQ(ReadText(folder + "/" + name + ".txt"), RunCli(folder, "convert " + picture).Out)
            << name;
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/missing.txt"));
}

// A job killed while it writes (parallel --timeout, a lost machine) leaves the old text whole:
// the new one is renamed over it only once it is all on disk.
TEST(ConvertBatch, AKilledConversionLeavesTheOldOutputWhole) {
    const std::string folder = Folder("sub");
    WriteBytes(folder + "/large.bmp", UniformBitmap(2800, 2800, 90, 90, 90).SaveToBytes());
    WriteBytes(folder + "/large.txt", "the old text\n");
    for (const char* after : {"0.01", "0.05", "0.2"}) {
        int code = -1;
        RunCommand("cd " + ShellQuote(folder) + " && timeout -s KILL " + after + " " +
                       ShellQuote(TESSARO_CLI) + " convert --colour -o large.txt large.bmp",
                   code);
        const std::string text = ReadText(folder + "/large.txt");
        EXPECT_TRUE(text == "the old text\n" ||
                    text == RunCli(folder, "convert --colour large.bmp").Out)
            << after << ": " << text.size() << " bytes";
        WriteBytes(folder + "/large.txt", "the old text\n");
    }
}
