// The text page as a person uses it: the text must stay over the picture's cells however the
// page is scrolled, by the wheel, the caret or a selection drag.

#include "Application.h"
#include "Bitmap.h"
#include "BuiltinPicture.h"
#include "TestPictures.h"
#include "UiTestSupport.h"
#include "converte.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Black and white cells of 7 x 14 pixels; black cells start at the top-left.
TBitmap Checkerboard(int width, int height) {
    TBitmap bitmap = UniformBitmap(width, height, 255, 255, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x / 7 + y / 14) % 2 == 0)
                SetPixel(bitmap, x, y, 0, 0, 0);
    return bitmap;
}

QPoint Offset(QScrollArea* box) {
    return {box->horizontalScrollBar()->value(), box->verticalScrollBar()->value()};
}

class TextPage : public testing::Test {
protected:
    void SetUp() override {
        TakeErrors();
        Form = std::make_unique<TfrmConverte>();
        Form->show();
        ProcessEvents();
    }
    void Load(TBitmap picture) {
        Form->PageControlEx1->SetActivePageIndex(0);
        Form->Image1->Picture().SetGraphic(std::make_unique<TBitmap>(std::move(picture)));
        for (QScrollArea* box : {Form->ScrollBox1, Form->ScrollBox2}) {
            box->horizontalScrollBar()->setValue(0);
            box->verticalScrollBar()->setValue(0);
        }
        ProcessEvents();
    }
    void ShowText() {
        Form->PageControlEx1->SetActivePageIndex(1);
        ProcessEvents();
    }
    // A notch of the wheel over a widget. Qt passes a wheel event that a widget ignores on
    // to its parents only when it comes from the platform, so this passes it on as Qt does.
    void Wheel(QWidget* target, QPoint delta) {
        QPoint at(20, 20);
        for (QWidget* widget = target; widget != nullptr; widget = widget->parentWidget()) {
            QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), delta, Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            event.ignore();
            if (QApplication::sendEvent(widget, &event) && event.isAccepted())
                break;
            at = widget->mapToParent(at);
        }
        ProcessEvents();
    }
    // The memo scrolls only as part of its page: its own scroll position stays at 0.
    void ExpectMemoUnscrolled() {
        EXPECT_EQ(Form->Memo1->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(Form->Memo1->verticalScrollBar()->value(), 0);
    }
    // Shows the picture page scrolled as the text page is, and checks that every pixel the
    // text inks lies on a black pixel of the picture.
    void ExpectTextOverPicture() {
        const QPoint offset = Offset(Form->ScrollBox2);
        // Neither the caret nor a selection in the picture of the text.
        Form->Memo1->clearFocus();
        Form->Memo1->setTextCursor(QTextCursor(Form->Memo1->document()));
        const QImage text = Form->ScrollBox2->viewport()->grab().toImage();
        Form->PageControlEx1->SetActivePageIndex(0);
        ProcessEvents();
        Form->ScrollBox1->horizontalScrollBar()->setValue(offset.x());
        Form->ScrollBox1->verticalScrollBar()->setValue(offset.y());
        ASSERT_EQ(Offset(Form->ScrollBox1), offset);
        const QImage picture = Form->ScrollBox1->viewport()->grab().toImage();
        ASSERT_EQ(text.size(), picture.size());
        int ink = 0, misplaced = 0;
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x) {
                if ((text.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                    continue;
                ++ink;
                if ((picture.pixel(x, y) & 0xFFFFFF) != 0)
                    ++misplaced;
            }
        EXPECT_GT(ink, 1000);
        EXPECT_EQ(misplaced, 0) << "of " << ink << " ink pixels at offset " << offset.x() << ","
                                << offset.y();
        Form->PageControlEx1->SetActivePageIndex(1);
        ProcessEvents();
    }

    std::unique_ptr<TfrmConverte> Form;
};

} // namespace

TEST_F(TextPage, TheMemoHoldsExactlyTheConvertedLines) {
    ShowText();
    EXPECT_EQ(Form->Memo1->document()->blockCount(), 43);
    EXPECT_EQ(Form->Memo1->Lines().Count(), 43);
    EXPECT_EQ(Form->Memo1->Text().size(), 2752u); // every line, the last one too, ends in CR LF
    EXPECT_EQ(Form->Memo1->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(Form->Memo1->horizontalScrollBar()->maximum(), 0);
}

// A new text, after the user has typed into the old one, is a fresh start: every line on the
// 14-pixel pitch, the caret before its first character, nothing to undo and nothing modified.
TEST_F(TextPage, ANewTextStartsFresh) {
    ShowText();
    Form->Memo1->setFocus();
    QTest::keyClick(Form->Memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(Form->Memo1, "typed");
    QTest::keyClick(Form->Memo1, Qt::Key_Return);
    QTest::keyClicks(Form->Memo1, "more");
    for (const std::string& text : {std::string("one\r\ntwo\r\n\r\nfour\r\n"), std::string("x")}) {
        Form->Memo1->SetText(text);
        EXPECT_EQ(Form->Memo1->Text(), text);
        const QTextDocument* document = Form->Memo1->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            EXPECT_EQ(block.blockFormat().lineHeightType(), QTextBlockFormat::FixedHeight);
            EXPECT_EQ(block.blockFormat().lineHeight(), 14);
            EXPECT_EQ(document->documentLayout()->blockBoundingRect(block).top(),
                      14 * block.blockNumber());
        }
        EXPECT_EQ(Form->Memo1->textCursor().position(), 0);
        EXPECT_FALSE(document->isUndoAvailable());
        EXPECT_FALSE(document->isModified());
    }
}

// The built-in picture leaves 611 mod 14 pixels below the last line; a picture of whole
// cells leaves none. Both used to let the memo scroll inside itself.
TEST_F(TextPage, TheWheelScrollsTheTextAsItScrollsThePicture) {
    for (const QSize size : {QSize(2100, 700), QSize(903, 611)}) {
        SCOPED_TRACE(size.width());
        Load(Checkerboard(size.width(), size.height()));
        Wheel(Form->Image1, QPoint(0, -120));
        Wheel(Form->Image1, QPoint(-120, 0));
        const QPoint picture = Offset(Form->ScrollBox1);
        EXPECT_EQ(picture, QPoint(60, 60));

        ShowText();
        EXPECT_EQ(Offset(Form->ScrollBox2), QPoint(0, 0));
        Wheel(Form->Memo1->viewport(), QPoint(0, -120));
        Wheel(Form->Memo1->viewport(), QPoint(-120, 0));
        EXPECT_EQ(Offset(Form->ScrollBox2), picture);
        ExpectMemoUnscrolled();
        ExpectTextOverPicture();
    }
}

TEST_F(TextPage, TheCaretScrollsThePageNotTheText) {
    Load(Checkerboard(2100, 700));
    ShowText();
    QScrollArea* box = Form->ScrollBox2;
    Form->Memo1->setFocus();
    QTest::keyClick(Form->Memo1, Qt::Key_End, Qt::ControlModifier);
    ProcessEvents();
    EXPECT_EQ(Offset(box),
              QPoint(box->horizontalScrollBar()->maximum(), box->verticalScrollBar()->maximum()));
    ExpectMemoUnscrolled();
    ExpectTextOverPicture();

    // Arrows at the last line and column go nowhere; back at the start the page follows.
    Form->Memo1->setFocus();
    QTest::keyClick(Form->Memo1, Qt::Key_Down);
    QTest::keyClick(Form->Memo1, Qt::Key_Right);
    ExpectMemoUnscrolled();
    QTest::keyClick(Form->Memo1, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Offset(box), QPoint(0, 0));
    // Down the left edge, the page scrolls only once the caret would leave the visible part.
    const int visibleLines = box->viewport()->height() / 14;
    for (int i = 0; i < visibleLines; ++i)
        QTest::keyClick(Form->Memo1, Qt::Key_Down);
    EXPECT_EQ(Offset(box), QPoint(0, (visibleLines + 1) * 14 - box->viewport()->height()));
    ExpectMemoUnscrolled();
    ExpectTextOverPicture();
}

TEST_F(TextPage, ASelectionDragScrollsThePage) {
    Load(Checkerboard(2100, 700));
    ShowText();
    QScrollArea* box = Form->ScrollBox2;
    QWidget* text = Form->Memo1->viewport();
    const int below = box->viewport()->height() + 40;
    QTest::mousePress(text, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(text, QPoint(10, below));
    const int first = Offset(box).y();
    EXPECT_GT(first, 0);
    // Held outside the visible part, the pointer keeps the page scrolling.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Offset(box).y() > first; }, 5000));
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(10, below));
    EXPECT_TRUE(Form->Memo1->textCursor().hasSelection());
    ExpectMemoUnscrolled();
    ExpectTextOverPicture();
}

TEST_F(TextPage, TabMovesTheFocusAndLeavesTheTextAlone) {
    ShowText();
    const std::string before = Form->Memo1->Text();
    Form->activateWindow();
    Form->Memo1->setFocus();
    ASSERT_TRUE(Form->Memo1->hasFocus());
    QTest::keyClick(Form->Memo1, Qt::Key_Tab);
    EXPECT_FALSE(Form->Memo1->hasFocus());
    EXPECT_EQ(Form->Memo1->Text(), before);
    Form->Memo1->setFocus();
    QTest::keyClick(Form->Memo1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(Form->Memo1->hasFocus());
    EXPECT_EQ(Form->Memo1->Text(), before);
}

// The menu key opens the menu at the memo's top-left corner, or at the nearest point of the
// page to it when the page is scrolled.
TEST_F(TextPage, TheMenuKeyOpensTheMenuInsideThePage) {
    Load(Checkerboard(2100, 700));
    ShowText();
    QScrollArea* box = Form->ScrollBox2;
    const QRect page(box->viewport()->mapToGlobal(QPoint(0, 0)), box->viewport()->size());
    for (const QPoint offset : {QPoint(0, 0), QPoint(300, 0), QPoint(0, 100), QPoint(500, 200)}) {
        box->horizontalScrollBar()->setValue(offset.x());
        box->verticalScrollBar()->setValue(offset.y());
        ProcessEvents();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(30, 30),
                                Form->Memo1->mapToGlobal(QPoint(30, 30)));
        QApplication::sendEvent(Form->Memo1->viewport(), &event);
        ProcessEvents();
        ASSERT_TRUE(Form->PopupMenu1->isVisible());
        EXPECT_EQ(Form->PopupMenu1->pos(), page.topLeft()) << offset.x() << "," << offset.y();
        Form->PopupMenu1->hide();
    }
}

// Text typed past the last line or column stays in view: the memo grows with its text (never
// below the picture's size, so the text stays over its cells) and the page follows the caret.
TEST_F(TextPage, TheMemoGrowsWithTextTypedPastItsEnd) {
    Load(Checkerboard(700, 560));
    ShowText();
    ASSERT_EQ(Form->Memo1->size(), QSize(700, 560));
    Form->Memo1->setFocus();
    // The character just before the caret is on screen.
    const auto caretShown = [&] {
        const QRect caret = Form->Memo1->cursorRect();
        const QPoint before(caret.left() - 1, caret.center().y());
        return Form->ScrollBox2->viewport()->rect().contains(
            Form->Memo1->mapTo(Form->ScrollBox2->viewport(), before));
    };

    QTest::keyClick(Form->Memo1, Qt::Key_End, Qt::ControlModifier);
    // A line of one character each: Qt takes a second Return on an empty last line for none.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(Form->Memo1, Qt::Key_Return);
        QTest::keyClick(Form->Memo1, Qt::Key_Y);
    }
    QTest::keyClicks(Form->Memo1, QString(110, 'x'));
    ProcessEvents();
    EXPECT_EQ(Form->Memo1->height(), 70 * 14);
    EXPECT_GE(Form->Memo1->width(), 111 * 7);
    EXPECT_TRUE(caretShown());
    ExpectMemoUnscrolled();

    for (int i = 0; i < 170; ++i)
        QTest::keyClick(Form->Memo1, Qt::Key_Backspace);
    ProcessEvents();
    EXPECT_EQ(Form->Memo1->size(), QSize(700, 560));
    EXPECT_TRUE(caretShown());
    ExpectTextOverPicture();
}

// The text page is the size of the new picture's text, also when the text before it was
// larger: the memo shrinks with every new text as it grows with it.
TEST_F(TextPage, TheMemoTakesTheSizeOfEachNewPicture) {
    const QSize sizes[] = {QSize(700, 438), QSize(300, 188), QSize(2100, 700), QSize(440, 611),
                           QSize(14, 28)};
    for (const QSize size : sizes) {
        Load(Checkerboard(size.width(), size.height()));
        ShowText();
        EXPECT_EQ(Form->Memo1->size(), size);
        const bool larger = size.width() > Form->ScrollBox2->viewport()->width() ||
                            size.height() > Form->ScrollBox2->viewport()->height();
        EXPECT_EQ(Form->ScrollBox2->horizontalScrollBar()->isVisible() ||
                      Form->ScrollBox2->verticalScrollBar()->isVisible(),
                  larger)
            << size.width() << "x" << size.height();
    }
    // The built-in picture after a larger one.
    Load(Checkerboard(700, 438));
    ShowText();
    Form->PageControlEx1->SetActivePageIndex(0);
    auto builtin = std::make_unique<TBitmap>();
    builtin->LoadFromStream(BuiltinPictureBytes());
    Form->Image1->Picture().SetGraphic(std::move(builtin));
    ShowText();
    EXPECT_EQ(Form->Memo1->size(), QSize(440, 611));
}
