// The Qt helper: its rows are the rows tessaro-cli's own decoders give, it says why it refuses
// a picture, and its failures and its death become one message instead of a hang or a crash.

#include "QtHelper.h"
#include "CliMessages.h"
#include "ConversionRun.h"
#include "Exception.h"
#include "Failures.h"
#include "HelperWire.h"
#include "PictureConversion.h"
#include "ShapeMatch.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

class QtHelper : public ::testing::Test {
protected:
    void SetUp() override { UseQtHelper(TESSARO_CLI_QT); }
    void TearDown() override { UseQtHelper({}); }
};

struct Outcome {
    ConversionResult Result;
    std::string Error;
};

template <class Convert> Outcome Attempt(Convert convert) {
    Outcome outcome;
    try {
        outcome.Result = convert();
    } catch (const std::exception& error) {
        outcome.Error = ErrorText(error);
    }
    return outcome;
}

ByteArray Bytes(const std::string& path) {
    const std::string text = ReadText(path);
    return ByteArray(text.begin(), text.end());
}

} // namespace

// Every JPEG and BMP fixture, read by tessaro-cli's streaming decoders and by the helper (which
// loads it as the window program does), gives the same lines, colours and errors, plain and
// scaled: so what the helper sends is exactly what a conversion of the loaded picture reads.
TEST_F(QtHelper, ItsRowsAreThoseOfTheOwnDecoders) {
    std::vector<std::string> pictures;
    for (const std::string& path : FilesUnder({TestData(""), FuzzSeed("")})) {
        const std::string extension = std::filesystem::path(path).extension().string();
        // An empty file is refused before any decoder sees it.
        if ((extension == ".jpg" || extension == ".jpeg" || extension == ".bmp") &&
            std::filesystem::file_size(path) > 0)
            pictures.push_back(path);
    }
    ASSERT_GT(pictures.size(), 100u);
    std::vector<ConversionOptions> options(3);
    options[1].Colours = true;
    options[1].OneRowPictures = true;
    options[2].Columns = 30;
    size_t next = 0, converted = 0;
    for (const std::string& picture : pictures) {
        const ConversionOptions& option = options[next++ % options.size()];
        const Outcome own = Attempt([&] { return ConvertNamedPicture(picture, option); });
        const Outcome helper = Attempt([&] {
            const std::unique_ptr<RowSource> rows = DecodeWithQt(picture, Bytes(picture));
            return RunConversion(*rows, option);
        });
        EXPECT_EQ(helper.Error, own.Error) << picture;
        EXPECT_EQ(helper.Result.Lines.Text(), own.Result.Lines.Text()) << picture;
        EXPECT_EQ(helper.Result.Colours, own.Result.Colours) << picture;
        EXPECT_EQ(helper.Result.Width, own.Result.Width) << picture;
        converted += own.Error.empty() ? 1 : 0;
    }
    EXPECT_GE(converted, 10u); // the comparison is of pictures, not only of errors
}

// What the helper refuses, it names; a helper that cannot be run, or dies, is a failure with a
// message, never a hang nor a half-made picture.
TEST_F(QtHelper, ItsRefusalsAndItsDeathAreMessages) {
    const std::string folder = TempFolder();
    const auto decode = [](const std::string& name, const std::string& content) {
        return Attempt([&] {
            const std::unique_ptr<RowSource> rows =
                DecodeWithQt(name, ByteArray(content.begin(), content.end()));
            return RunConversion(*rows);
        });
    };
    EXPECT_EQ(decode("x.gif", "GIF89a").Error.empty(), false);
    EXPECT_EQ(decode("x", "plain words").Error, NotAPictureMessage);

    // A helper that dies at once, and one that is missing.
    const std::string dying = folder + "/dying";
    {
        std::ofstream script(dying);
        script << "#!/bin/sh\necho 'going down' >&2\nkill -SEGV $$\n";
    }
    std::filesystem::permissions(dying, std::filesystem::perms::owner_all);
    UseQtHelper(dying);
    EXPECT_EQ(decode("x.gif", "GIF89a").Error,
              "the decoder was stopped by signal 11 (Segmentation fault): going down");
    // One that answers with anything but frames.
    const std::string babbling = folder + "/babbling";
    {
        std::ofstream script(babbling);
        script << "#!/bin/sh\ncat >/dev/null\necho 'garbage, not frames'\n";
    }
    std::filesystem::permissions(babbling, std::filesystem::perms::owner_all);
    UseQtHelper(babbling);
    EXPECT_EQ(decode("x.gif", "GIF89a").Error, DamagedAnswerMessage);
    UseQtHelper(folder + "/missing");
    EXPECT_EQ(decode("x.gif", "GIF89a").Error,
              "cannot run " + folder + "/missing: No such file or directory");
}

// A job's request is read by its fields' names, whatever their order; a request that lacks a
// field, or is no list of names and values, is a damaged one.
TEST(HelperWire, ARequestIsReadByItsFieldsNames) {
    const JobRequest sent{FontJob,
                          {{JobField::PixelSize, "12"}, {JobField::Family, "Mono"}, {"extra", ""}}};
    const JobRequest read = ReadRequestData(RequestData(sent));
    EXPECT_EQ(read.Job, FontJob);
    EXPECT_EQ(read.Field(JobField::Family), "Mono");
    EXPECT_EQ(read.Field(JobField::PixelSize), "12");
    EXPECT_EQ(read.Field(JobField::Extra), "");
    const auto damaged = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const EReadError& error) {
            return error.Explanation() == DamagedAnswerMessage;
        }
        return false;
    };
    EXPECT_TRUE(damaged([&] { read.Field(JobField::CacheFolder); }));
    EXPECT_TRUE(damaged([] { ReadRequestData(JoinFields({FontJob, JobField::Family})); }));
    EXPECT_TRUE(damaged([] { ReadRequestData(""); }));
}
