/*
 * Drives the converter's main window through its two pages with Qt's test helpers. For each test a
 * fresh window is built, shown and allowed to settle, and page switches go through the tab bar.
 * The text page's OnShow hook can be wrapped to count conversion runs. The tests check that only
 * switching onto the text page converts and that a failed conversion keeps the old text. They also
 * cover how pages and the memo size themselves, how the memo keeps line breaks and encodes typed
 * text, which mouse and key actions reach the dialog and the menu, and how handler errors reach
 * one error box.
 */
#include "Application.h"
#include "Bitmap.h"
#include "Dialogs.h"
#include "Exception.h"
#include "TestPictures.h"
#include "UiTestSupport.h"
#include "converte.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MainWindow : public testing::Test {
protected:
    void SetUp() override {
        // Drains errors recorded by earlier tests, so each test counts only its own.
        TakeErrors();
        Form = std::make_unique<TfrmConverte>();
        Form->show();
        // Lets the show and layout events run before a test reads sizes or visibility.
        ProcessEvents();
    }
    void ShowText() {
        // Index 1 is the text page and 0 the picture page. Changing the tab bar's index is the
        // path a user's click takes, so the page's show handler runs.
        Form->PageControlEx1->TabBar()->setCurrentIndex(1);
        ProcessEvents();
    }
    void ShowPicture() {
        Form->PageControlEx1->TabBar()->setCurrentIndex(0);
        ProcessEvents();
    }
    // From now on, Conversions counts the text page's conversion runs.
    void CountEveryConversion() {
        // The current handler is copied first, so the wrapper still runs the real conversion after
        // counting it. The wrapper captures this, so it only works while the fixture lives.
        auto run = Form->tsTexto->OnShow;
        Form->tsTexto->OnShow = [this, run] {
            ++Conversions;
            run();
        };
    }
    std::unique_ptr<TfrmConverte> Form;
    int Conversions = 0;
};

} // namespace

TEST_F(MainWindow, StartsOnThePicturePageWithNothingConverted) {
    EXPECT_EQ(Form->PageControlEx1->ActivePage(), Form->tsImagem);
    // The built-in picture is 440 x 611, and the memo starts empty at the same size.
    EXPECT_EQ(Form->Image1->Picture().Width(), 440);
    EXPECT_EQ(Form->Image1->size(), QSize(440, 611));
    EXPECT_EQ(Form->Memo1->Lines().Count(), 0);
    EXPECT_EQ(Form->Memo1->size(), QSize(440, 611));
    EXPECT_EQ(Form->size(), QSize(632, 434));
    EXPECT_EQ(Form->windowTitle(), "Tessaro - contato@example.com");
    EXPECT_TRUE(Form->tsImagem->isVisible());
    EXPECT_FALSE(Form->tsTexto->isVisible());
    EXPECT_EQ(Application->Title(), "Tessaro");
}

TEST_F(MainWindow, EverySwitchToTheTextPageConvertsAnew) {
    CountEveryConversion();
    ShowText();
    EXPECT_EQ(Conversions, 1);
    EXPECT_TRUE(Form->tsTexto->isVisible());
    EXPECT_FALSE(Form->tsImagem->isVisible());
    EXPECT_EQ(Form->Memo1->size(), QSize(440, 611));
    // The built-in picture gives 43 lines, compared byte for byte with the golden file.
    ASSERT_EQ(Form->Memo1->Lines().Count(), 43);
    const std::string first = Form->Memo1->Text();
    EXPECT_EQ(first, ReadText(TestData("golden/builtin-picture.txt")));

    // The edit is thrown away by the next switch onto the text page, which converts again and
    // restores the first text. Going back to the picture page runs nothing.
    Form->Memo1->Lines().Add("edited");
    ShowPicture();
    EXPECT_EQ(Conversions, 1);
    ShowText();
    EXPECT_EQ(Conversions, 2);
    EXPECT_EQ(Form->Memo1->Text(), first);
}

TEST_F(MainWindow, SelectingTheActivePageRunsNothing) {
    CountEveryConversion();
    ShowText();
    // Setting the index that is already current, and clicking the tab that is already active, must
    // not run the conversion again.
    Form->PageControlEx1->SetActivePageIndex(1);
    QTest::mouseClick(Form->PageControlEx1->TabBar(), Qt::LeftButton, {},
                      Form->PageControlEx1->TabBar()->tabRect(1).center());
    ProcessEvents();
    EXPECT_EQ(Conversions, 1);
    // FormShow brings the picture page to the front without converting, and a second call on that
    // page changes nothing.
    Form->FormShow();
    EXPECT_EQ(Form->PageControlEx1->ActivePageIndex(), 0);
    Form->FormShow();
    EXPECT_EQ(Conversions, 1);
}

TEST_F(MainWindow, KeyboardSwitchesPages) {
    CountEveryConversion();
    Form->activateWindow();
    Form->PageControlEx1->TabBar()->setFocus();
    // Ctrl+Tab on the focused tab bar moves to the text page and converts once; the Left arrow
    // then moves back.
    QTest::keyClick(Form->PageControlEx1->TabBar(), Qt::Key_Tab, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(Form->PageControlEx1->ActivePageIndex(), 1);
    EXPECT_EQ(Conversions, 1);
    QTest::keyClick(Form->PageControlEx1->TabBar(), Qt::Key_Left);
    ProcessEvents();
    EXPECT_EQ(Form->PageControlEx1->ActivePageIndex(), 0);
}

TEST_F(MainWindow, AFailedConversionShowsOneErrorAndTheOldText) {
    ShowText();
    const std::string before = Form->Memo1->Text();
    ShowPicture();
    // A 50 x 1 bitmap makes the conversion throw. The image follows the new size, but the memo
    // keeps the 440 x 611 of the last good text.
    Form->Image1->Picture().SetGraphic(std::make_unique<TBitmap>(UniformBitmap(50, 1, 0, 0, 0)));
    EXPECT_EQ(Form->Image1->size(), QSize(50, 1));
    ShowText();
    // There is exactly one error box, titled from the application, and the text page stays in
    // front.
    const auto errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Text, "Scan line index out of range.");
    EXPECT_EQ(errors[0].Title, "Tessaro");
    EXPECT_EQ(Form->PageControlEx1->ActivePage(), Form->tsTexto);
    EXPECT_TRUE(Form->tsTexto->isVisible());
    EXPECT_EQ(Form->Memo1->Text(), before);
    EXPECT_EQ(Form->Memo1->size(), QSize(440, 611));
}

TEST_F(MainWindow, PagesFillTheControlBelowTheTabsAndFollowResizes) {
    // The tab row takes the top 20 pixels, so each page is 434 - 20 = 414 high. After a resize to
    // 800 x 300 the pages are 280 high, while the image and memo keep the picture's size.
    EXPECT_EQ(Form->PageControlEx1->geometry(), QRect(0, 0, 632, 434));
    EXPECT_EQ(Form->tsImagem->geometry(), QRect(0, 20, 632, 414));
    EXPECT_EQ(Form->ScrollBox1->size(), QSize(632, 414));
    Form->resize(800, 300);
    ProcessEvents();
    EXPECT_EQ(Form->tsImagem->geometry(), QRect(0, 20, 800, 280));
    EXPECT_EQ(Form->tsTexto->geometry(), QRect(0, 20, 800, 280));
    EXPECT_EQ(Form->ScrollBox1->size(), QSize(800, 280));
    EXPECT_EQ(Form->Image1->size(), QSize(440, 611));
    EXPECT_EQ(Form->Memo1->size(), QSize(440, 611));
}

TEST_F(MainWindow, ABiggerPictureGetsScrollBarsOnBothPages) {
    // A 900 x 700 picture overflows the 632 x 414 page. The picture page scrolls sideways, and the
    // memo, sized to the picture, makes the text page scroll down.
    Form->Image1->Picture().SetGraphic(
        std::make_unique<TBitmap>(UniformBitmap(900, 700, 200, 200, 200)));
    ProcessEvents();
    EXPECT_TRUE(Form->ScrollBox1->horizontalScrollBar()->isVisible());
    ShowText();
    EXPECT_EQ(Form->Memo1->size(), QSize(900, 700));
    EXPECT_TRUE(Form->ScrollBox2->verticalScrollBar()->isVisible());
}

// Every glyph must lie inside its own 7 x 14 cell, so the text covers the picture exactly.
TEST_F(MainWindow, EachGlyphInksOnlyItsOwnCell) {
    ShowText();
    // Cells whose row plus column is even get a glyph, cycling through this string; the others get
    // a space. Every inked cell therefore has blank cells on all four sides.
    const std::string glyphs = "MW#@\xD1\xC5\xC9gjy|";
    std::string text;
    const int rows = 12, columns = 24;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            text += (r + c) % 2 == 0 ? glyphs[(r * columns + c) % glyphs.size()] : ' ';
        text += "\r\n";
    }
    Form->Memo1->SetText(text);
    // The memo is made exactly 24 x 7 = 168 pixels wide and 12 x 14 = 168 high, one cell per
    // character.
    Form->Memo1->resize(columns * 7, rows * 14);
    ProcessEvents();
    const QImage shot = Form->Memo1->grab().toImage();
    std::vector<int> inkPerCell(rows * columns, 0);
    for (int y = 0; y < rows * 14; ++y)
        for (int x = 0; x < columns * 7; ++x) {
            // Pure white pixels are background. Any other pixel is charged to cell (y / 14, x /
            // 7), which must be a glyph cell.
            if ((shot.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                continue;
            const int r = y / 14, c = x / 7;
            ASSERT_EQ((r + c) % 2, 0) << "ink of a neighbour at " << x << "," << y;
            ++inkPerCell[r * columns + c];
        }
    // Starting at column r % 2 visits exactly the glyph cells of each row, and each must show some
    // ink.
    for (int r = 0; r < rows; ++r)
        for (int c = r % 2; c < columns; c += 2)
            EXPECT_GT(inkPerCell[r * columns + c], 0) << r << "," << c;
}

TEST_F(MainWindow, TypedCharactersOutsideWindows1252BecomeQuestionMarks) {
    ShowText();
    Form->Memo1->SetText("");
    Form->Memo1->setFocus();
    // Five code points are typed, and each one the text's single-byte encoding lacks turns into
    // one '?', so five characters give five bytes.
    Form->Memo1->insertPlainText(QString::fromUtf8("a\u4E2D\u00D1\U0001F600\u20AC"));
    EXPECT_EQ(Form->Memo1->Text(), "a?\xD1?\x80");
}

// The memo shows the lines and nothing after the last one; a final line break is kept for the
// save all the same, until the user empties the memo.
TEST_F(MainWindow, TheMemoKeepsTheFinalLineBreakWithoutShowingIt) {
    // Each text comes with the line count the memo reports. A final break adds no line, and the
    // document still holds at least one block, so "" and "\r\n" both show one empty block.
    const std::pair<const char*, int> texts[] = {
        {"", 0}, {"\r\n", 1}, {"a", 1}, {"a\r\n", 1}, {"a\r\n\r\n", 2}, {"a\r\nb", 2},
    };
    for (const auto& [text, lines] : texts) {
        Form->Memo1->SetText(text);
        EXPECT_EQ(Form->Memo1->Text(), text);
        EXPECT_EQ(Form->Memo1->Lines().Count(), lines) << text;
        EXPECT_EQ(Form->Memo1->document()->blockCount(), std::max(lines, 1)) << text;
    }
    Form->Memo1->SetText("a\r\n");
    // A line added after a text that ends in a break is appended with its own break.
    Form->Memo1->Lines().Add("b");
    EXPECT_EQ(Form->Memo1->Text(), "a\r\nb\r\n");

    ShowText();
    Form->Memo1->setFocus();
    QTest::keyClick(Form->Memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(Form->Memo1, Qt::Key_Return);
    QTest::keyClick(Form->Memo1, Qt::Key_X);
    EXPECT_EQ(Form->Memo1->Lines().Count(), 44);
    EXPECT_EQ(Form->Memo1->Text().substr(2752), "x\r\n");
    // Emptying the memo drops the kept final break, so the next typed character stands alone.
    QTest::keyClick(Form->Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Form->Memo1, Qt::Key_Delete);
    EXPECT_EQ(Form->Memo1->Text(), "");
    QTest::keyClick(Form->Memo1, Qt::Key_Y);
    EXPECT_EQ(Form->Memo1->Text(), "y");
}

// A click is a press and a release on the picture as shown: a drag that ends outside the
// window, or over the part of the picture the page hides, opens nothing.
TEST_F(MainWindow, OnlyAReleaseOnTheShownPictureOpensTheDialog) {
    int dialogs = 0;
    // The hook counts dialog runs and cancels each one.
    TFileDialog::RunDialogForTesting = [&](QFileDialog&) {
        ++dialogs;
        return false;
    };
    // The viewport's height is where the shown picture ends. The picture must be taller than that
    // so a release below the viewport can land on its hidden part.
    const int shownHeight = Form->ScrollBox1->viewport()->height();
    ASSERT_LT(shownHeight, Form->Image1->height());
    const struct {
        QPoint Release;
        int Dialogs;
    } releases[] = {
        {{30, 40}, 1},                 // on the picture
        {{30, shownHeight + 20}, 0},   // below the page, over the hidden part of the picture
        {{Form->width() + 50, 40}, 0}, // outside the window
        {{-10, 40}, 0},                // left of it
    };
    for (const auto& [release, expected] : releases) {
        dialogs = 0;
        // Each case presses at 20,20 on the image and releases elsewhere; only a release inside
        // the visible picture counts as a click.
        QTest::mousePress(Form->Image1, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseRelease(Form->Image1, Qt::LeftButton, {}, release);
        EXPECT_EQ(dialogs, expected) << release.x() << "," << release.y();
    }
    TFileDialog::RunDialogForTesting = nullptr;
}

TEST_F(MainWindow, TheContextMenuReplacesTheStandardOne) {
    ShowText();
    // A keyboard context-menu event sent to the memo's viewport must open the form's own one-item
    // menu at the memo's top-left corner, not at the event's point.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(30, 30),
                            Form->Memo1->mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(Form->Memo1->viewport(), &event);
    ProcessEvents();
    EXPECT_TRUE(Form->PopupMenu1->isVisible());
    EXPECT_EQ(Form->PopupMenu1->actions().size(), 1);
    EXPECT_EQ(Form->PopupMenu1->actions()[0]->text(), "Salvar como...");
    EXPECT_EQ(Form->PopupMenu1->pos(), Form->Memo1->mapToGlobal(QPoint(0, 0)));
    Form->PopupMenu1->hide();
}

TEST(ErrorBox, EveryHandlerErrorIsShownAndTheProgramGoesOn) {
    TakeErrors();
    // bad_alloc and graphic errors get their own texts. The expected texts show that some messages
    // gain a full stop ("Really?") while others are shown as thrown, the empty one included.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw std::bad_alloc(); }, "Out of memory."},
        {[] { throw EInvalidGraphic(InvalidIconMessage); }, "Icon image is not valid."},
        {[] { throw Exception("List index out of bounds (-1)"); }, "List index out of bounds (-1)"},
        {[] { throw Exception("Done."); }, "Done."},
        {[] { throw Exception("Really?"); }, "Really?."},
        {[] { throw Exception(""); }, ""},
    };
    for (const auto& [handler, text] : cases) {
        // Dispatch catches what the handler throws and shows it, so the loop carrying on is itself
        // the check that the program goes on.
        Application->Dispatch(handler);
        const auto errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Text, text);
        EXPECT_EQ(errors[0].Title, "Tessaro");
    }
}

TEST(ErrorBox, TheTitleComesFromTheExecutablesName) {
    // The title is the file name up to its first dot, with the first letter kept and the rest
    // lower-cased. A dot in a folder name, as in /a.b, does not count.
    EXPECT_EQ(TitleFromExecutable("/usr/bin/Tessaro"), "Tessaro");
    EXPECT_EQ(TitleFromExecutable("/opt/TESSARO.EXE"), "Tessaro");
    EXPECT_EQ(TitleFromExecutable("tessaro-cli"), "tessaro-cli"); // the first letter stays
    EXPECT_EQ(TitleFromExecutable("/a.b/MyApp.2.exe"), "Myapp");
}

// Shift+F10 opens the text's menu as the menu key does; Tab goes from the tabs straight to the
// text and back; the tabs show when they have the focus.
TEST_F(MainWindow, TheKeyboardReachesTheMenuAndTheTextAndShowsTheFocus) {
    ShowText();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QTabBar* tabs = Form->PageControlEx1->TabBar();
    // Tab-reason focus makes the tab bar draw its focus mark, so its picture must change once Tab
    // has moved the focus to the memo.
    tabs->setFocus(Qt::TabFocusReason);
    ProcessEvents();
    const QImage focused = tabs->grab().toImage();
    QTest::keyClick(tabs, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form->Memo1);
    const QImage unfocused = tabs->grab().toImage();
    EXPECT_NE(focused, unfocused);
    QTest::keyClick(Form->Memo1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), tabs);

    Form->Memo1->setFocus();
    // Shift+F10 opens the same menu, at the memo's top-left corner, as the context-menu event
    // does.
    QTest::keyClick(Form->Memo1, Qt::Key_F10, Qt::ShiftModifier);
    ProcessEvents();
    ASSERT_TRUE(Form->PopupMenu1->isVisible());
    EXPECT_EQ(Form->PopupMenu1->pos(), Form->Memo1->mapToGlobal(QPoint(0, 0)));
    Form->PopupMenu1->hide();
    // F10 alone, and with other modifiers, is no menu key.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(),
          Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)}) {
        QTest::keyClick(Form->Memo1, Qt::Key_F10, modifiers);
        ProcessEvents();
        EXPECT_FALSE(Form->PopupMenu1->isVisible());
    }
}
