/*
 * Tests the calibration window through its buttons and memos. Button1 measures the characters into
 * Memo1, Button2 turns Memo1's list into a 256-level ramp in Memo2, and Button3 turns Memo2's
 * lines into table text in Memo3. Each fixture test gets a fresh window and collects the errors
 * its clicks report with TakeErrors. The last test runs the whole program with both forms and
 * checks that only the main window shows.
 */
#include "contaFonte.h"
#include "Application.h"
#include "CharacterRamp.h"
#include "SysUtils.h"
#include "UiTestSupport.h"
#include "converte.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Calibration : public testing::Test {
protected:
    void SetUp() override {
        // Taking and discarding the pending errors means each test counts only its own.
        TakeErrors();
        Form = std::make_unique<TfrmContaFonte>();
    }
    // Runs a command as a button click does, so errors go to the error box.
    void Click(TButton* button) {
        button->click();
        // Events are processed after the click so that the command has run before the checks.
        ProcessEvents();
    }
    std::vector<std::string> Lines(TMemo* memo) {
        std::vector<std::string> lines;
        for (int i = 0; i < memo->Lines().Count(); ++i)
            lines.push_back(memo->Lines().Get(i));
        return lines;
    }
    std::unique_ptr<TfrmContaFonte> Form;
};

} // namespace

TEST_F(Calibration, TheDesign) {
    EXPECT_EQ(Form->windowTitle(), "ContaFonte (pixels por caractere em área de 100x100)");
    EXPECT_EQ(Form->size(), QSize(601, 223));
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(Form->Memo1->geometry(), QRect(479, 8, 57, 207));
    EXPECT_EQ(Form->Memo3->geometry(), QRect(280, 8, 193, 207));
    EXPECT_EQ(Form->Button3->geometry(), QRect(184, 80, 75, 25));
    // The stored list fills Memo1 with 152 lines of character, '-', count.
    ASSERT_EQ(Form->Memo1->Lines().Count(), 152);
    EXPECT_EQ(Form->Memo1->Lines()[0], " -0");
    EXPECT_EQ(Form->Memo1->Lines()[1], ".-301");
    EXPECT_EQ(Form->Memo1->Lines()[2], "\xB4-399");
    EXPECT_EQ(Form->Memo1->Lines()[5], "--609");
    EXPECT_EQ(Form->Memo1->Lines()[151], "\xD1-4903");
    EXPECT_EQ(Form->Memo2->Lines().Count(), 0);
    EXPECT_NE(Form->Measurements(), nullptr);

    // Growing the client by 100 each way moves Memo1 from x 479 to 579 and its height from 207 to
    // 307, while Button1 stays at (24, 32).
    Form->SetClientSize(701, 323);
    Form->show();
    ProcessEvents();
    EXPECT_EQ(Form->Memo1->geometry(), QRect(579, 8, 57, 307));
    EXPECT_EQ(Form->Button1->geometry(), QRect(24, 32, 75, 25));
    Form->hide();
}

TEST_F(Calibration, SelectOverTheStoredListGivesTheConversionRamp) {
    Click(Form->Button2);
    const auto ramp = Lines(Form->Memo2);
    ASSERT_EQ(ramp.size(), 256u);
    for (int level = 0; level < 256; ++level) {
        // Levels 140 to 142 are the three where the stored list gives 0x7F instead of CharRamp's
        // character.
        const char expected =
            level >= 140 && level <= 142 ? '\x7F' : static_cast<char>(CharRamp[level]);
        EXPECT_EQ(ramp[level], std::string(1, expected)) << level;
    }
    const std::pair<int, char> examples[] = {{0, '\xD1'},   {31, '\xC5'}, {53, '\xC3'},
                                             {74, '\xC1'},  {108, 'A'},   {157, '\x99'},
                                             {220, '\xB8'}, {255, ' '}};
    for (const auto& [level, character] : examples)
        EXPECT_EQ(ramp[level], std::string(1, character)) << level;
}

TEST_F(Calibration, TableTextOfTheStoredRamp) {
    Click(Form->Button2);
    Click(Form->Button3);
    const auto table = Lines(Form->Memo3);
    // 256 entries at 18 per line make 14 full lines of 252 entries and a 15th line of 4; four
    // characters per entry give 72 per full line.
    ASSERT_EQ(table.size(), 15u);
    std::string firstLine;
    for (int i = 0; i < 18; ++i)
        firstLine += "'\xD1',";
    EXPECT_EQ(table[0], firstLine);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(table[i].size(), 72u);
    EXPECT_EQ(table[14], "' ',' ',' ',' ',");
    std::string all;
    for (const auto& line : table)
        all += line;
    // The quote character appears between quotes as it is, without doubling.
    EXPECT_NE(all.find("''',"), std::string::npos);
}

TEST_F(Calibration, TableTextLineCounts) {
    // 18 lines fit on one table line, 19 need two, and none give no line.
    for (const auto& [lines, expected] : {std::pair{18, 1}, std::pair{19, 2}, std::pair{0, 0}}) {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += "x\r\n";
        Form->Memo2->SetText(text);
        Click(Form->Button3);
        EXPECT_EQ(Form->Memo3->Lines().Count(), expected) << lines;
    }
    // An empty line becomes an empty entry, ''.
    Form->Memo2->SetText("a\r\n\r\n");
    Click(Form->Button3);
    EXPECT_EQ(Form->Memo3->Lines()[0], "'a','',");
}

// Each case reports one error; Memo2 then holds what was written before the error: nothing (so
// "old" is gone) or, in one case, 251 levels.
TEST_F(Calibration, SelectErrorsKeepWhatWasDone) {
    struct Case {
        std::string Memo1;
        QString Error;
        int Memo2Lines;
    } cases[] = {
        {" -0\r\n.-3x1\r\n", "'3x1' is not a valid integer value.", 0},
        {"ab\r\n", "'' is not a valid integer value.", 0},
        {"a-100\r\nb-5100\r\n", "List index out of bounds (-1)", 251},
        {"", "List index out of bounds (-1)", 0},
    };
    for (const Case& c : cases) {
        Form->Memo2->SetText("old\r\n");
        Form->Memo1->SetText(c.Memo1);
        Click(Form->Button2);
        const auto errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << c.Memo1;
        EXPECT_EQ(errors[0].Text, c.Error);
        EXPECT_EQ(Form->Memo2->Lines().Count(), c.Memo2Lines) << c.Memo1;
    }
}

TEST_F(Calibration, EmptyLinesAreSkippedAndLongCountsReadWhole) {
    // The empty line between the entries raises no error, and "10201" must be read as the whole
    // number.
    Form->Memo1->SetText(" -0\r\n\r\nx-10201\r\n");
    Click(Form->Button2);
    EXPECT_TRUE(TakeErrors().empty());
    const auto ramp = Lines(Form->Memo2);
    ASSERT_EQ(ramp.size(), 256u);
    // Read as 1020, the count would be nearer 5,100 than 0 is, and level 0 would take x.
    EXPECT_EQ(ramp[0], " ");
    EXPECT_EQ(ramp[1], " ");
    EXPECT_EQ(ramp[255], " ");
}

TEST_F(Calibration, AMeasurementListsEveryCharacterAscending) {
    // Measuring replaces whatever Memo1 held.
    Form->Memo1->SetText("stale\r\n");
    Click(Form->Button1);
    const auto errors = TakeErrors();
    ASSERT_TRUE(errors.empty()) << errors[0].Text.toStdString();
    const auto first = Lines(Form->Memo1);
    // 0x20 to 0xFE is 223 characters, each with a count in ascending order of at most 10201; 0xFF
    // is not among them.
    ASSERT_EQ(first.size(), 223u);
    EXPECT_EQ(first[0], " -0");
    int previous = -1;
    std::string seen;
    for (const std::string& line : first) {
        ASSERT_GE(line.size(), 3u);
        EXPECT_EQ(line[1], '-');
        const int count = StrToInt(line.substr(2));
        EXPECT_GE(count, previous);
        EXPECT_LE(count, 10201);
        previous = count;
        seen += line[0];
    }
    EXPECT_EQ(seen.find('\xFF'), std::string::npos);
    EXPECT_EQ(Form->Measurements()->Count(), 223);

    // The same again, and the same with the window on screen.
    Click(Form->Button1);
    // A second measurement, and one made while the window is on screen, give the same list.
    EXPECT_EQ(Lines(Form->Memo1), first);
    Form->show();
    ProcessEvents();
    Click(Form->Button1);
    EXPECT_EQ(Lines(Form->Memo1), first);
    EXPECT_EQ(Form->Measurements()->Count(), 223);
    Form->hide();
}

// The program makes both windows, as its main does, and runs: only the main window shows, also
// after its pages are switched (nothing in it opens the calibration). The check runs inside the
// message loop, while both forms are the application's.
TEST(Program, TheCalibrationWindowStaysHiddenWhileTheProgramRuns) {
    TfrmConverte* main = nullptr;
    TfrmContaFonte* calibration = nullptr;
    // The main window is created first, as the program's main does.
    Application->CreateForm(main);
    Application->CreateForm(calibration);
    EXPECT_FALSE(main->isVisible());
    // calibrationShown starts true and mainShown false, so if the timer never ran, both checks
    // fail.
    bool mainShown = false, calibrationShown = true;
    // The timer fires inside Application->Run's message loop, while both forms exist.
    QTimer::singleShot(0, [&] {
        main->PageControlEx1->SetActivePageIndex(1);
        main->PageControlEx1->SetActivePageIndex(0);
        ProcessEvents();
        mainShown = main->isVisible();
        calibrationShown = calibration->isVisible();
        // Closing the main window ends Run.
        main->close();
    });
    EXPECT_EQ(Application->Run(), 0);
    EXPECT_TRUE(mainShown);
    EXPECT_FALSE(calibrationShown);
    EXPECT_EQ(Application->MainForm(), nullptr); // Run destroyed both forms
}
