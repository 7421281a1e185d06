/*
 * Tests opening pictures and saving text through the converter window's file dialogs. A
 * DialogDriver, installed as the dialog hook, answers each Qt file dialog as a user would: it
 * picks a filter entry, types a name, presses Enter and answers any overwrite box. Each test gets
 * a fresh temporary folder and window. Open and Save fill in the driver's fields and call the
 * form's click handlers, while Dispatch routes a handler through the application so a thrown error
 * becomes one recorded error box. Other tests cover proposed names, saving in place over links,
 * devices and FIFOs, dialog size, preview, file kinds, drops and keyboard shortcuts.
 */
#include "Application.h"
#include "Bitmap.h"
#include "ConversionRun.h"
#include "JpegImage.h"
#include "MetafileWriters.h"
#include "SpecialFiles.h"
#include "TestPictures.h"
#include "TextNames.h"
#include "UiTestSupport.h"
#include "converte.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeView>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using metafile::EmfRecord;
using metafile::WmfRecord;

namespace {

// Answers the next file dialog the way a user does: picks a filter entry, types a name into
// the name field and presses Enter, or cancels. An overwrite question is answered too.
struct DialogDriver {
    // The name to type into the name field; the tests mostly pass full paths.
    QString Name;
    int FilterEntry = 0; // 1-based; 0 leaves the filter alone
    bool Cancel = false;
    // Answers for successive overwrite boxes, taken from the front; once the list is empty, every
    // box is answered Yes.
    std::vector<QMessageBox::StandardButton> OverwriteAnswers;
    // Looks at the dialog once the filter entry is chosen, before the name is typed.
    std::function<void(QFileDialog&)> Inspect;

    // What the dialog showed when it opened.
    QString InitialFilter;
    // Read from the name field when the dialog's event loop first runs, so it holds the proposal
    // the form set up.
    QString InitialName;
    QString InitialFolder;
    // Counts the message boxes the driver answered; tests reset it themselves.
    int Questions = 0;

    void Install() {
        // The lambda captures this, so the hook must be cleared before the driver goes away, as
        // TearDown does.
        TFileDialog::RunDialogForTesting = [this](QFileDialog& dialog) { return Drive(dialog); };
    }

    bool Drive(QFileDialog& dialog) {
        // The filter and folder are read before exec, as the form set them up.
        InitialFilter = dialog.selectedNameFilter();
        InitialFolder = dialog.directory().absolutePath();
        // The work is queued so it runs once exec has started the dialog's own event loop. With
        // the dialog as context object, the call is dropped if the dialog is gone first.
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
            InitialName = edit->text();
            if (Cancel) {
                dialog.reject();
                return;
            }
            if (FilterEntry > 0) {
                auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
                // Entries are 1-based here and 0-based in the combo. activated is then emitted by
                // hand, since setting the index alone does not emit it.
                types->setCurrentIndex(FilterEntry - 1);
                QMetaObject::invokeMethod(types, "activated", Q_ARG(int, FilterEntry - 1));
            }
            if (Inspect)
                Inspect(dialog);
            // A file still selected in the list would win over the typed name, as it does
            // when a user clicks one; typing a name starts from no selection.
            for (auto* view : dialog.findChildren<QAbstractItemView*>())
                view->clearSelection();
            edit->setText(Name);
            // Enter is pressed inside this queued call, and an overwrite box runs its own modal
            // loop from there, so the polling timer must already be running.
            AnswerQuestions(dialog);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        return dialog.exec() == QDialog::Accepted;
    }

    void AnswerQuestions(QFileDialog& dialog) {
        // Parented to the dialog, so the polling timer is destroyed with it; it ticks every 10 ms.
        auto* timer = new QTimer(&dialog);
        QObject::connect(timer, &QTimer::timeout, &dialog, [this, &dialog] {
            // Ticks with no message box in front do nothing.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            ++Questions;
            const auto answer =
                OverwriteAnswers.empty() ? QMessageBox::Yes : OverwriteAnswers.front();
            if (!OverwriteAnswers.empty())
                OverwriteAnswers.erase(OverwriteAnswers.begin());
            box->button(answer)->click();
            // After No the file dialog is still open, so it is rejected on the next turn of the
            // loop and the save ends without writing.
            if (answer == QMessageBox::No)
                QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        });
        timer->start(10);
    }
};

class OpenSave : public testing::Test {
protected:
    void SetUp() override {
        // Drops errors left by earlier tests.
        TakeErrors();
        Folder = TempFolder();
        Form = std::make_unique<TfrmConverte>();
        Form->show();
        ProcessEvents();
        // Installed once the form exists, so every file dialog the form opens during a test goes
        // through the driver.
        Driver.Install();
    }
    // Clears the hook, whose lambda points into this fixture's driver.
    void TearDown() override { TFileDialog::RunDialogForTesting = nullptr; }

    void Open(const QString& name, int filterEntry = 0) {
        Driver.Name = name;
        Driver.FilterEntry = filterEntry;
        // Cancel is reset so a cancelled dialog from an earlier step does not carry over.
        Driver.Cancel = false;
        Form->Image1Click();
    }
    void Save(const QString& name) {
        Driver.Name = name;
        // Entry 0 leaves the save dialog on its current filter.
        Driver.FilterEntry = 0;
        Driver.Cancel = false;
        Form->Salvarcomo1Click();
    }
    void ShowText() {
        Form->PageControlEx1->SetActivePageIndex(1);
        ProcessEvents();
    }
    QString Path(const char* name) const { return QString::fromStdString(Folder) + "/" + name; }
    // Runs a command as the program does, so an error reaches the error box.
    void Dispatch(void (TfrmConverte::*command)()) {
        // A direct call would let an exception escape into the test; through Dispatch it is shown
        // once and recorded for TakeErrors.
        Application->Dispatch([&] { (Form.get()->*command)(); });
    }

    std::string Folder;
    std::unique_ptr<TfrmConverte> Form;
    DialogDriver Driver;
};

} // namespace

TEST_F(OpenSave, CancellingChangesNothing) {
    Driver.Cancel = true;
    TGraphic* picture = Form->Image1->Picture().Graphic();
    Form->Image1Click();
    // The cancelled open started on the JPEG entry, while the form's own FilterIndex stays 0 and
    // its file name stays empty.
    EXPECT_EQ(Driver.InitialFilter, "JPEG Image File (*.jpg)");
    EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, 0);
    EXPECT_EQ(Form->OpenPictureDialog1->FileName, "");
    EXPECT_EQ(Form->Image1->Picture().Graphic(), picture);
    // Vandel is the save name proposed before any picture is opened.
    EXPECT_EQ(Form->SaveDialog1->FileName, "Vandel");

    Form->Salvarcomo1Click();
    EXPECT_EQ(Driver.InitialName, "Vandel");
    EXPECT_EQ(Driver.InitialFilter, "Arquivos Texto (*.txt)");
    EXPECT_EQ(Form->SaveDialog1->FileName, "Vandel");
    // The temporary folder stays empty: cancelling writes nothing.
    EXPECT_TRUE(QDir(QString::fromStdString(Folder)).isEmpty());
}

TEST_F(OpenSave, AnAcceptedOpenLoadsAndProposesASaveName) {
    const QString jpeg = Path("FOTO.JPG");
    QFile::copy(QString::fromStdString(TestData("jpeg/colour-420.jpg")), jpeg);
    Open(jpeg);
    // An accepted open records the filter index, the full path, and a save name made from the file
    // name with its extension replaced.
    EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, TfrmConverte::JpegFilterIndex);
    EXPECT_EQ(Form->OpenPictureDialog1->FileName, jpeg);
    EXPECT_STREQ(Form->Image1->Picture().Graphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(Form->Image1->size(), QSize(123, 97));
    EXPECT_EQ(Form->SaveDialog1->FileName, "FOTO.txt");
    EXPECT_EQ(Form->Memo1->Lines().Count(), 0); // not converted until the text page shows

    // The next dialog starts from that file, in its folder, on the entry chosen last.
    const QString bmp = Path("foto.final.bmp");
    // Entry 2 of the open dialog corresponds to BitmapFilterIndex; only the last extension of
    // foto.final.bmp is replaced.
    WriteBytes(bmp.toStdString(), UniformBitmap(14, 28, 0, 0, 0).SaveToBytes());
    Open(bmp, 2);
    EXPECT_EQ(Driver.InitialName, "FOTO.JPG");
    EXPECT_EQ(Driver.InitialFolder, QString::fromStdString(Folder));
    EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, TfrmConverte::BitmapFilterIndex);
    EXPECT_EQ(Form->SaveDialog1->FileName, "foto.final.txt");
    ShowText();
    // A 14 x 28 picture in 7 x 14 cells gives two lines of two characters, each ending in CR LF.
    EXPECT_EQ(Form->Memo1->Text(), "\xD1\xD1\r\n\xD1\xD1\r\n");
}

TEST_F(OpenSave, AFailedOpenKeepsThePictureAndTheProposal) {
    WriteBytes(Path("shot.PNG").toStdString(), std::string("\x89PNG...."));
    WriteBytes(Path("fake.jpg").toStdString(), std::string("no jpeg here"));
    WriteBytes(Path("fake.bmp").toStdString(), std::string("no bitmap in this file"));
    WriteBytes(Path("short.bmp").toStdString(), std::string("BM1234"));
    // A header that claims 65535 x 65535 pixels, on a file of a few bytes.
    ByteArray huge = UniformBitmap(1, 2, 0, 0, 0).SaveToBytes();
    // Both bytes at each of the two offsets become 0xFF, giving the 65535 x 65535 size that the
    // expected message quotes.
    for (const size_t field : {size_t{18}, size_t{22}})
        huge[field] = huge[field + 1] = 0xFF;
    WriteBytes(Path("huge.bmp").toStdString(), huge);
    const std::pair<QString, QString> cases[] = {
        {Path("shot.PNG"), "Unknown picture file extension (.PNG)"},
        {Path("missing.jpg"),
         "Cannot open file \"" + Path("missing.jpg") + "\". No such file or directory."},
        {Path("fake.jpg"), "JPEG error #53."},
        {Path("fake.bmp"), "Bitmap image is not valid."},
        {Path("short.bmp"), "Stream read error."},
        {Path("huge.bmp"), "Bitmap image is too large: 65535 x 65535 pixels, more than the limit "
                           "of 268,435,456 pixels."},
    };
    TGraphic* picture = Form->Image1->Picture().Graphic();
    // Each failing open, under the bitmap entry, gives one error but still stores the attempted
    // name and filter. The picture and the save proposal stay as they were.
    for (const auto& [name, message] : cases) {
        Driver.Name = name;
        Driver.FilterEntry = 2;
        Dispatch(&TfrmConverte::Image1Click);
        const auto errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << name.toStdString();
        EXPECT_EQ(errors[0].Text, message);
        EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, TfrmConverte::BitmapFilterIndex);
        EXPECT_EQ(Form->OpenPictureDialog1->FileName, name);
        EXPECT_EQ(Form->Image1->Picture().Graphic(), picture);
        EXPECT_EQ(Form->SaveDialog1->FileName, "Vandel");
    }
}

// The header of this JPEG reads, its data does not decode: it must be refused at the open,
// before it replaces anything, and not again at every conversion.
TEST_F(OpenSave, AJpegWhoseDataFailsKeepsThePreviousPictureTextAndName) {
    const QString good = Path("praia.jpg");
    const QString damaged = Path("damaged.jpg");
    QFile::copy(QString::fromStdString(TestData("jpeg/colour-420.jpg")), good);
    QFile::copy(QString::fromStdString(
                    TestData("bad/jpeg/bogus-huffman-table-replaced-the-shown-picture.jpg")),
                damaged);
    // A good JPEG is opened and converted first, so its text, graphic pointer and on-screen image
    // can be compared after the damaged open.
    Open(good);
    ShowText();
    const std::string text = Form->Memo1->Text();
    Form->PageControlEx1->SetActivePageIndex(0);
    ProcessEvents();
    TGraphic* picture = Form->Image1->Picture().Graphic();
    const QImage shown = Form->Image1->grab().toImage();

    Driver.Name = damaged;
    Dispatch(&TfrmConverte::Image1Click);
    const auto errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    // The damaged file fails at the open with one error. The shown graphic, its drawing and the
    // save proposal from the good file all stay.
    EXPECT_EQ(errors[0].Text, "JPEG error #8.");
    EXPECT_EQ(Form->Image1->Picture().Graphic(), picture);
    EXPECT_EQ(Form->Image1->grab().toImage(), shown);
    EXPECT_EQ(Form->SaveDialog1->FileName, "praia.txt");
    // Two rounds of switching to the text page give no error and no changed text, so the damaged
    // data never reached the converter.
    for (int i = 0; i < 2; ++i) {
        ShowText();
        EXPECT_TRUE(TakeErrors().empty());
        EXPECT_EQ(Form->Memo1->Text(), text);
        Form->PageControlEx1->SetActivePageIndex(0);
    }
}

TEST_F(OpenSave, AJpegUnderTheBitmapFilterConvertsAndEmptyFilesKeepTheSize) {
    const QString jpeg = Path("photo.jpeg");
    QFile::copy(QString::fromStdString(TestData("jpeg/greyscale.jpg")), jpeg);
    Open(jpeg, 2);
    EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, TfrmConverte::BitmapFilterIndex);
    ShowText();
    // The bitmap path converts the JPEG: the memo takes the picture's 123 x 97, and 97 / 14 rounds
    // down to 6 lines.
    EXPECT_EQ(Form->Memo1->size(), QSize(123, 97));
    EXPECT_EQ(Form->Memo1->Lines().Count(), 6);
    Form->PageControlEx1->SetActivePageIndex(0);

    // Empty files load without error as empty graphics, and the image keeps the previous 123 x 97
    // instead of shrinking.
    for (const char* name : {"empty.bmp", "empty.jpg"}) {
        WriteBytes(Path(name).toStdString(), std::string());
        Open(Path(name));
        EXPECT_TRUE(TakeErrors().empty());
        EXPECT_TRUE(Form->Image1->Picture().Graphic()->Empty());
        EXPECT_EQ(Form->Image1->size(), QSize(123, 97));
    }
}

TEST_F(OpenSave, ProposedNames) {
    // Both kinds of path separator are honoured, a dot in a folder name is not an extension, and a
    // name without an extension simply gains .txt.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Fotos\\praia.jpg", "praia.txt"}, {"C:\\Fotos\\foto.final.jpeg", "foto.final.txt"},
        {"C:\\Fotos\\scan", "scan.txt"},       {"/home/ana/fotos/praia.jpg", "praia.txt"},
        {"/home/ana/v1.2/scan", "scan.txt"},
    };
    for (const auto& [picture, proposal] : cases)
        EXPECT_EQ(ProposedTextName(picture), proposal);
}

TEST_F(OpenSave, SavingWritesTheTextAsWindows1252) {
    ShowText();
    // The name is typed without an extension and saved as builtin.txt, and the dialog's file name
    // becomes the full path.
    Save(Path("builtin"));
    const std::string saved = ReadText(Path("builtin.txt").toStdString());
    // tessaro-cli's test compares its output with the same file.
    EXPECT_EQ(saved, ReadText(TestData("golden/builtin-picture.txt")));
    EXPECT_EQ(Form->SaveDialog1->FileName, Path("builtin.txt"));

    // The next save proposes the path just used.
    Form->Memo1->SetText("\xD1\xE9\x80 \r\nlast line without break");
    // A text without a final break must be saved without one.
    Save(Path("other.txt"));
    // The dialog opened in the folder of the previous save and proposed that file's bare name.
    EXPECT_EQ(Driver.InitialName, "builtin.txt");
    EXPECT_EQ(Driver.InitialFolder, QString::fromStdString(Folder));
    EXPECT_EQ(ReadText(Path("other.txt").toStdString()),
              "\xD1\xE9\x80 \r\nlast line without break");

    // An empty text gives a zero-byte file.
    Form->Memo1->SetText("");
    Save(Path("empty.txt"));
    EXPECT_EQ(QFileInfo(Path("empty.txt")).size(), 0);
}

// A text the user replaced is saved as it stands: a final line break only if it has one.
// Undo brings the converted text back, its final break included.
TEST_F(OpenSave, AnEditedTextIsSavedExactlyAndUndoBringsTheConversionBack) {
    ShowText();
    const std::string converted = Form->Memo1->Text();
    // The built-in conversion is 2752 bytes; the undo loop and the edit at the end below depend on
    // that.
    ASSERT_EQ(converted.size(), 2752u);
    Form->Memo1->setFocus();
    struct Case {
        const char* Name;
        std::function<void()> Edit;
        const char* Saved;
    };
    // Each case replaces the whole text in its own way. The saved bytes must be exactly what was
    // typed or pasted, with no break added.
    const Case cases[] = {
        {"replaced",
         [&] {
             QTest::keyClick(Form->Memo1, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(Form->Memo1, "abc");
         },
         "abc"},
        {"pasted over",
         [&] {
             QApplication::clipboard()->setText("x\r\ny");
             QTest::keyClick(Form->Memo1, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(Form->Memo1, Qt::Key_V, Qt::ControlModifier);
         },
         "x\r\ny"},
        {"selected to the end",
         [&] {
             QTest::keyClick(Form->Memo1, Qt::Key_Home, Qt::ControlModifier);
             QTest::keyClick(Form->Memo1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
             QTest::keyClick(Form->Memo1, Qt::Key_Delete);
             QTest::keyClicks(Form->Memo1, "z");
         },
         "z"},
    };
    for (const Case& c : cases) {
        c.Edit();
        Save(Path("edited.txt"));
        EXPECT_EQ(ReadText(Path("edited.txt").toStdString()), c.Saved) << c.Name;
        // Up to four undo steps, stopping as soon as the converted text is back, so cases needing
        // different numbers of steps share one loop.
        for (int i = 0; i < 4 && Form->Memo1->Text() != converted; ++i)
            QTest::keyClick(Form->Memo1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Form->Memo1->Text(), converted) << c.Name;
    }

    // Typing at the end of the last line keeps its break.
    QTest::keyClick(Form->Memo1, Qt::Key_End, Qt::ControlModifier);
    // Ctrl+End reached the end of the last shown line, before the kept break. The result is the
    // first 2752 - 2 bytes, then "!", then the break again.
    QTest::keyClicks(Form->Memo1, "!");
    EXPECT_EQ(Form->Memo1->Text(), converted.substr(0, 2750) + "!\r\n");

    // Every conversion starts a new history: nothing of the old text can be undone into it.
    Form->PageControlEx1->SetActivePageIndex(0);
    // Leaving the text page and coming back converts again and starts a fresh undo history, so
    // Ctrl+Z changes nothing.
    ShowText();
    EXPECT_FALSE(Form->Memo1->document()->isUndoAvailable());
    QTest::keyClick(Form->Memo1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form->Memo1->Text(), converted);
}

// A no-break space looks like a space but is a character of its own, and stays one.
TEST_F(OpenSave, ANoBreakSpaceIsSavedAsItself) {
    // The first no-break space arrives as a byte through SetText, the second as a character
    // inserted at the end. Both must be saved as the same single byte, and the final break stays
    // after the inserted part.
    Form->Memo1->SetText("a\xA0"
                         "b\r\n");
    Form->Memo1->moveCursor(QTextCursor::End);
    Form->Memo1->insertPlainText(QString(QChar(0xA0)) + "c");
    Save(Path("nbsp.txt"));
    EXPECT_EQ(ReadText(Path("nbsp.txt").toStdString()), "a\xA0"
                                                        "b\xA0"
                                                        "c\r\n");
}

TEST_F(OpenSave, OverwritingAsksFirst) {
    const std::string target = Path("old.txt").toStdString();
    WriteBytes(target, std::string(5000, 'o'));
    Form->Memo1->SetText("new\r\n");

    // No leaves the 5000-byte file as it was, after one question; Yes replaces it, again after
    // exactly one question.
    Driver.OverwriteAnswers = {QMessageBox::No};
    Save(Path("old.txt"));
    EXPECT_EQ(Driver.Questions, 1);
    EXPECT_EQ(ReadText(target), std::string(5000, 'o'));

    Driver.Questions = 0;
    Driver.OverwriteAnswers = {QMessageBox::Yes};
    Save(Path("old.txt"));
    EXPECT_EQ(Driver.Questions, 1);
    EXPECT_EQ(ReadText(target), "new\r\n");
}

TEST_F(OpenSave, AReadOnlyTargetIsNotWritten) {
    const std::string target = Path("locked.txt").toStdString();
    WriteBytes(target, std::string("keep me"));
    ::chmod(target.c_str(), 0444);
    // The file was made read-only. The Yes answer lets the save try; the failure is one error, the
    // file keeps its text, and the dialog's name is still updated.
    Form->Memo1->SetText("new\r\n");
    Driver.Name = Path("locked.txt");
    Driver.OverwriteAnswers = {QMessageBox::Yes};
    Dispatch(&TfrmConverte::Salvarcomo1Click);
    const auto errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Text,
              "Cannot create file \"" + Path("locked.txt") + "\". Permission denied.");
    EXPECT_EQ(ReadText(target), "keep me");
    EXPECT_EQ(Form->SaveDialog1->FileName, Path("locked.txt"));
}

TEST_F(OpenSave, SavingKeepsWhatTheNameNames) {
    Form->Memo1->SetText("saved\r\n");
    const std::string owned = Path("owned.txt").toStdString();
    WriteBytes(owned, std::string("old"));
    ::chmod(owned.c_str(), 0604);
    // Mode 0604, and a foreign owner when running as root, must survive the save, which shows the
    // file was written where it is rather than replaced by a new one.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(owned.c_str(), ForeignUid, ForeignGid), 0);
    }
    Save(Path("owned.txt"));
    EXPECT_EQ(ReadText(owned), "saved\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(owned.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(info.st_uid, ForeignUid);
        EXPECT_EQ(info.st_gid, ForeignGid);
    }

    // A relative symbolic link and a hard link to owned.txt. Saving through the link must leave it
    // a link, and saving through either name must reach the same contents.
    std::filesystem::create_symlink("owned.txt", Path("link.txt").toStdString());
    std::filesystem::create_hard_link(owned, Path("twin.txt").toStdString());
    Form->Memo1->SetText("through the link\r\n");
    Save(Path("link.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.txt").toStdString()));
    EXPECT_EQ(ReadText(Path("twin.txt").toStdString()), "through the link\r\n");
    Form->Memo1->SetText("through the twin\r\n");
    Save(Path("twin.txt"));
    EXPECT_EQ(ReadText(owned), "through the twin\r\n");

    {
        // Names without an extension get ".txt", as they do in every save.
        FifoReader reader(Path("fifo.txt").toStdString());
        // The reader waits on the FIFO; the save must write into it rather than replace it with a
        // regular file.
        Save(Path("fifo.txt"));
        EXPECT_EQ(reader.Take(), "through the twin\r\n");
    }
    // Only owned.txt, link.txt, twin.txt and fifo.txt remain, so no save left another file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder),
                            std::filesystem::directory_iterator()),
              4);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(OpenSave, SavingToDevicesWritesThemInPlace) {
    const std::string null = Path("null.txt").toStdString();
    const std::string full = Path("full.txt").toStdString();
    // Making device nodes needs privilege, so the test is skipped without it.
    if (!MakeCharDevice(null, 1, 3) || !MakeCharDevice(full, 1, 7))
        GTEST_SKIP() << "only the administrator may make device nodes";
    Form->Memo1->SetText("gone\r\n");
    Save(Path("null.txt"));
    // The first device takes the write and stays a character device. The second refuses it, which
    // shows as one stream write error, and it stays a device too.
    EXPECT_TRUE(IsCharDevice(null, 1, 3));
    Driver.Name = Path("full.txt");
    Dispatch(&TfrmConverte::Salvarcomo1Click);
    const auto errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Text, "Stream write error.");
    EXPECT_TRUE(IsCharDevice(full, 1, 7));
}

TEST_F(OpenSave, AWritableFileInAFolderThatTakesNoNewFiles) {
    const std::string target = Path("open.txt").toStdString();
    WriteBytes(target, std::string("old"));
    // The administrator may create files in any folder unless the folder is immutable.
    int code = 0;
    if (::geteuid() == 0)
        RunCommand("chattr +i " + ShellQuote(Folder) + " 2>/dev/null", code);
    else
        ::chmod(Folder.c_str(), 0555);
    if (code != 0)
        GTEST_SKIP() << "this file system cannot make a folder immutable";
    Form->Memo1->SetText("in place\r\n");
    // The existing file is still written in place, while a new name in that folder cannot be
    // created.
    Save(Path("open.txt"));
    const std::string saved = ReadText(target);
    Driver.Name = Path("new.txt");
    Dispatch(&TfrmConverte::Salvarcomo1Click);
    const auto errors = TakeErrors();
    // The flag is lifted before any assertion can stop the test, so the folder can be removed
    // afterwards.
    if (::geteuid() == 0)
        RunCommand("chattr -i " + ShellQuote(Folder), code);
    EXPECT_EQ(saved, "in place\r\n");
    ASSERT_EQ(errors.size(), 1u);
    // Only the start of the message is fixed; the system text after the path depends on which of
    // the two ways locked the folder.
    EXPECT_EQ(errors[0].Text.left(20), "Cannot create file \"");
    EXPECT_FALSE(std::filesystem::exists(Path("new.txt").toStdString()));
}

TEST_F(OpenSave, GifAndIconFilesTypedByNameLoadAndConvert) {
    const std::pair<const char*, const char*> files[] = {{"gif/animated.gif", "TGIFImage"},
                                                         {"ico/png-and-dib.ico", "TIcon"}};
    for (const auto& [name, kind] : files) {
        // Under the JPEG filter the conversion takes the JPEG path, which refuses them.
        Open(QString::fromStdString(TestData(name)), 1);
        // Entry 1 is the JPEG filter; the loaded class follows the file's content, not the entry.
        EXPECT_STREQ(Form->Image1->Picture().Graphic()->ClassName(), kind);
        ShowText();
        const auto errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Text, QString("Cannot assign a ") + kind + " to a TJPEGImage.");
        Form->PageControlEx1->SetActivePageIndex(0);

        // Under the bitmap entry the same file converts without error, and the memo takes the
        // picture's size.
        Open(QString::fromStdString(TestData(name)), 2);
        ShowText();
        EXPECT_TRUE(TakeErrors().empty());
        EXPECT_EQ(Form->Memo1->size(), Form->Image1->size());
        EXPECT_GT(Form->Memo1->Lines().Count(), 0);
        Form->PageControlEx1->SetActivePageIndex(0);
    }
}

TEST_F(OpenSave, MetafilesTypedByNameShowAndConvertUnderBitmaps) {
    // Both metafiles are 70 x 28, and the black rectangle covers their left 35 x 28.
    WmfWriter wmf(70, 28);
    // Without a pen a rectangle fills one pixel less than its box, so 36 x 29 fills 35 x 28.
    wmf.Pen(5, 0, 0).Brush(0, 0).Select(0).Select(1).Add(WmfRecord::Rectangle, {29, 36, 0, 0});
    EmfWriter emf(70, 28);
    emf.Add(EmfRecord::CreatePen, {1, 5, 0, 0, 0})
        .Add(EmfRecord::CreateBrushIndirect, {2, 0, 0, 0})
        .Add(EmfRecord::SelectObject, {1})
        .Add(EmfRecord::SelectObject, {2});
    // The EMF rectangle gives the same 36 x 29 box as the WMF record, whose numbers appear in the
    // opposite order.
    emf.Add(EmfRecord::Rectangle, {0, 0, 36, 29});
    const std::pair<const char*, ByteArray> files[] = {{"drawing.wmf", wmf.Bytes()},
                                                       {"drawing.EMF", emf.Bytes()}};
    for (const auto& [name, bytes] : files) {
        WriteBytes(Path(name).toStdString(), bytes);
        Open(Path(name), 2);
        EXPECT_TRUE(TakeErrors().empty()) << name;
        EXPECT_STREQ(Form->Image1->Picture().Graphic()->ClassName(), "TMetafile");
        EXPECT_EQ(Form->Image1->size(), QSize(70, 28));
        const QImage shown = Form->Image1->grab().toImage();
        EXPECT_EQ(shown.pixel(10, 10) & 0xFFFFFF, 0u) << name; // the black half is on screen
        ShowText();
        // 70 / 7 = 10 columns and 28 / 14 = 2 lines; the 35 black pixels are exactly the first
        // five cells, and the rest are blank.
        EXPECT_EQ(Form->Memo1->Text(), "\xD1\xD1\xD1\xD1\xD1     \r\n\xD1\xD1\xD1\xD1\xD1     \r\n")
            << name;
        Form->PageControlEx1->SetActivePageIndex(0);
    }
}

TEST_F(OpenSave, ThePreviewShowsASizeOrNoneAndNeverAnError) {
    WriteBytes(Path("broken.jpg").toStdString(), std::string("not a jpeg"));
    std::vector<QString> shown;
    // The hook emits currentChanged for four paths, reads the preview label after each, then
    // cancels.
    TFileDialog::RunDialogForTesting = [&](QFileDialog& dialog) {
        auto* size = dialog.findChild<QLabel*>("previewSize");
        for (const std::string& file :
             {TestData("jpeg/colour-420.jpg"), Path("broken.jpg").toStdString(),
              TestData("gif/plain.gif"), Folder}) {
            emit dialog.currentChanged(QString::fromStdString(file));
            shown.push_back(size != nullptr ? size->text() : QString("(no preview)"));
        }
        return false;
    };
    Form->Image1Click();
    // A valid JPEG and a GIF show their size; a broken file and a folder show (None), and no error
    // box appears.
    EXPECT_EQ(shown, (std::vector<QString>{"123 x 97", "(None)", "40 x 30", "(None)"}));
    EXPECT_TRUE(TakeErrors().empty());
}

// Every column of the file list needs room: a dialog opens at least as large as the main
// window, and at the size the user gave it when the user resized it.
TEST_F(OpenSave, DialogsOpenAtLeastAsLargeAsTheWindowAndKeepTheUsersSize) {
    std::vector<QSize> sizes;
    QSize userSize;
    TFileDialog::RunDialogForTesting = [&](QFileDialog& dialog) {
        // Queued so the size is read once exec has shown the dialog. A set userSize is then
        // applied as a user's resize before cancelling.
        QTimer::singleShot(0, &dialog, [&] {
            sizes.push_back(dialog.size());
            if (userSize.isValid())
                dialog.resize(userSize);
            dialog.reject();
        });
        return dialog.exec() == QDialog::Accepted;
    };
    Form->resize(700, 600);
    ProcessEvents();
    Form->Image1Click();
    Form->Salvarcomo1Click();
    ASSERT_EQ(sizes.size(), 2u);
    // Both the open and the save dialog open at least as large as the 700 x 600 window.
    for (const QSize size : sizes) {
        EXPECT_GE(size.width(), 700);
        EXPECT_GE(size.height(), 600);
    }
    // The third dialog, an open, is resized to 750 x 650 as it closes. The fourth, another open,
    // must open at that size, and the fifth, a save, at the size of the first save.
    userSize = QSize(750, 650);
    Form->Image1Click();
    userSize = QSize();
    Form->Image1Click();
    Form->Salvarcomo1Click();
    ASSERT_EQ(sizes.size(), 5u);
    EXPECT_EQ(sizes[3], QSize(750, 650));
    EXPECT_EQ(sizes[4], sizes[1]); // each dialog keeps its own
}

// However large the window and whatever the screen's scale, a dialog fits on the screen.
TEST_F(OpenSave, DialogsStayWithinTheScreen) {
    std::vector<QRect> shown;
    TFileDialog::RunDialogForTesting = [&](QFileDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            shown.push_back(dialog.frameGeometry());
            dialog.reject();
        });
        return dialog.exec() == QDialog::Accepted;
    };
    const QRect screen = Form->screen()->availableGeometry();
    // The window is made 200 pixels larger than the available screen area each way, so a dialog
    // sized from the window would overflow.
    Form->resize(screen.size() + QSize(200, 200));
    ProcessEvents();
    Form->Image1Click();
    Form->Salvarcomo1Click();
    ASSERT_EQ(shown.size(), 2u);
    for (const QRect& dialog : shown)
        EXPECT_TRUE(screen.contains(dialog))
            << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x" << dialog.height()
            << " on " << screen.width() << "x" << screen.height();
}

// A picture named on the command line opens as if the open dialog had taken it, under the
// filter its extension selects, and fails as such an open does.
TEST_F(OpenSave, APictureNamedOnTheCommandLineOpensAsTheDialogWould) {
    const struct {
        const char* Name;
        int FilterIndex;
    } opened[] = {{"photo.JPG", TfrmConverte::JpegFilterIndex},
                  {"photo.jpeg", TfrmConverte::JpegFilterIndex},
                  {"picture.bmp", TfrmConverte::BitmapFilterIndex},
                  {"icon.ico", TfrmConverte::BitmapFilterIndex}};
    // The extension picks the filter whatever its case, and an icon counts under bitmaps.
    for (const auto& [name, filterIndex] : opened)
        EXPECT_EQ(TfrmConverte::FilterIndexFor(name), filterIndex) << name;

    const std::string bmp = Folder + "/small picture.bmp";
    WriteBytes(bmp, UniformBitmap(70, 28, 0, 0, 0).SaveToBytes());
    // A relative path containing a space must be stored as the absolute path, as the dialog would
    // give it.
    const QString relative = QDir::current().relativeFilePath(QString::fromStdString(bmp));
    Application->Dispatch([&] { Form->OpenNamedPicture(relative); });
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(Form->Image1->size(), QSize(70, 28));
    EXPECT_EQ(Form->OpenPictureDialog1->FileName, QString::fromStdString(bmp));
    EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, TfrmConverte::BitmapFilterIndex);
    EXPECT_EQ(Form->SaveDialog1->FileName, "small picture.txt");
    ShowText();
    // 70 x 28 converts to 28 / 14 = 2 lines.
    EXPECT_EQ(Form->Memo1->Lines().Count(), 2);

    // The next dialog starts from it, in its folder.
    Driver.Cancel = true;
    Form->Image1Click();
    EXPECT_EQ(Driver.InitialName, "small picture.bmp");
    EXPECT_EQ(Driver.InitialFolder, QString::fromStdString(Folder));

    // A missing PNG fails on its extension before the file is looked for, and the loaded picture
    // and save proposal stay.
    Application->Dispatch([&] { Form->OpenNamedPicture(Path("missing.png")); });
    const std::vector<RecordedError> errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Text, "Unknown picture file extension (.png)");
    EXPECT_EQ(Form->Image1->size(), QSize(70, 28));
    EXPECT_EQ(Form->SaveDialog1->FileName, "small picture.txt");
}

// The preview shows the file the dialog starts from, and follows a name as it is typed.
TEST_F(OpenSave, ThePreviewFollowsTheCurrentFile) {
    const QString jpeg = Path("praia.jpg");
    QFile::copy(QString::fromStdString(TestData("jpeg/colour-420.jpg")), jpeg);
    WriteBytes(Path("scan.bmp").toStdString(), UniformBitmap(14, 28, 0, 0, 0).SaveToBytes());
    Open(jpeg);
    std::vector<QString> shown;
    TFileDialog::RunDialogForTesting = [&](QFileDialog& dialog) {
        // Setting the name field updates the preview at once; a partial name or a missing file
        // shows (None).
        auto* size = dialog.findChild<QLabel*>("previewSize");
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        shown.push_back(size->text());
        for (const char* typed : {"scan.bm", "scan.bmp", "missing.jpg", "praia.jpg"}) {
            name->setText(typed);
            shown.push_back(size->text());
        }
        return false;
    };
    Form->Image1Click();
    EXPECT_EQ(shown, (std::vector<QString>{"123 x 97", "(None)", "14 x 28", "(None)", "123 x 97"}));
}

// "Todos os Arquivos (*.*)" is shown as written and lists every file, also those without an
// extension; a name typed without one still gets ".txt".
TEST_F(OpenSave, AllFilesShowsItsCaptionAndEveryFile) {
    for (const char* name : {"LEIAME", "notas.txt", "foto.jpg"})
        WriteBytes(Path(name).toStdString(), std::string("x"));
    // The save dialog starts from notas.txt in the test folder, which also holds a file without an
    // extension and a JPEG.
    Form->SaveDialog1->FileName = Path("notas.txt");
    QStringList captions, listed;
    Driver.Inspect = [&](QFileDialog& dialog) {
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        for (int i = 0; i < types->count(); ++i)
            captions << types->itemText(i);
        const auto* list = dialog.findChild<QAbstractItemView*>("listView");
        const auto rows = [list] { return list->model()->rowCount(list->rootIndex()); };
        // The file list fills asynchronously, so the test waits until all three files are rows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows() >= 3; }));
        for (int row = 0; row < rows(); ++row)
            listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
    };
    Form->Memo1->SetText("ok\r\n");
    // Entry 2 is all files. The name typed without an extension is saved as semext.txt, and the
    // dialog keeps index 2.
    Driver.Name = "semext";
    Driver.FilterEntry = 2;
    Form->Salvarcomo1Click();
    EXPECT_EQ(captions, (QStringList{"Arquivos Texto (*.txt)", "Todos os Arquivos (*.*)"}));
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"LEIAME", "foto.jpg", "notas.txt"}));
    EXPECT_EQ(Form->SaveDialog1->FilterIndex, 2);
    EXPECT_EQ(ReadText(Path("semext.txt").toStdString()), "ok\r\n");
}

// Ctrl+O opens as a click on the picture does, Ctrl+S saves as the text's menu does; each only
// on the page where the mouse reaches its command.
TEST_F(OpenSave, CtrlOOpensAndCtrlSSavesFromTheKeyboard) {
    const QString bmp = Path("scan.bmp");
    WriteBytes(bmp.toStdString(), UniformBitmap(14, 28, 0, 0, 0).SaveToBytes());
    int dialogs = 0;
    // The existing driver hook is wrapped, not replaced, so dialogs are still answered while being
    // counted.
    auto drive = TFileDialog::RunDialogForTesting;
    TFileDialog::RunDialogForTesting = [&](QFileDialog& dialog) {
        ++dialogs;
        return drive(dialog);
    };
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Driver.Name = bmp;
    QTest::keyClick(Form.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(Form->Image1->size(), QSize(14, 28));
    EXPECT_EQ(Form->SaveDialog1->FileName, "scan.txt");
    // On the picture page Ctrl+S opens no dialog.
    QTest::keyClick(Form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 1);

    ShowText();
    Form->activateWindow(); // the window manager's part once a dialog has closed
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->Memo1->setFocus();
    Driver.Name = Path("scan.txt");
    QTest::keyClick(Form->Memo1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(ReadText(Path("scan.txt").toStdString()), "\xD1\xD1\r\n\xD1\xD1\r\n");
    // On the text page Ctrl+O opens nothing, and the text stays as converted.
    QTest::keyClick(Form->Memo1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(Form->Memo1->Text(), "\xD1\xD1\r\n\xD1\xD1\r\n");
}

// Qt's own texts follow the user's locale; a second run of this test under a Portuguese
// locale is registered beside the others.
TEST_F(OpenSave, QtsDialogsSpeakTheUsersLanguage) {
    // The expected texts switch with the locale the process runs under.
    const bool portuguese = QLocale().language() == QLocale::Portuguese;
    QStringList texts;
    TFileDialog::RunDialogForTesting = [&](QFileDialog& dialog) {
        // Labels are looked up by Qt's object names, and every push button's text is collected.
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            texts << dialog.findChild<QLabel*>(name)->text();
        for (auto* button : dialog.findChildren<QPushButton*>())
            texts << button->text();
        return false;
    };
    Form->Image1Click();
    const QStringList expected = portuguese ? QStringList{"Procurar em:", "&Abrir", "Cancelar"}
                                            : QStringList{"Look in:", "&Open", "Cancel"};
    for (const QString& text : expected)
        EXPECT_TRUE(texts.contains(text))
            << text.toStdString() << " among " << texts.join(", ").toStdString();
}

namespace {

// Where the next save dialog opens and the name it proposes, the dialog cancelled.
std::pair<QString, QString> NextSaveProposal(TfrmConverte& form, DialogDriver& driver) {
    // Cancel makes the driver reject the dialog after recording where it opened and what it
    // proposed.
    driver.Cancel = true;
    form.Salvarcomo1Click();
    driver.Cancel = false;
    return {driver.InitialFolder, driver.InitialName};
}

} // namespace

// A text is saved beside its picture unless the user chooses another folder; then the next
// save opens where the last one worked, also after a save that failed elsewhere.
TEST_F(OpenSave, TheSaveDialogOpensBesideThePictureThenWhereTheLastSaveWorked) {
    const QString pictures = Path("fotos"), texts = Path("textos"), locked = Path("trancado");
    for (const QString& folder : {pictures, texts, locked})
        QDir().mkpath(folder);
    const QString jpeg = pictures + "/praia.jpg";
    QFile::copy(QString::fromStdString(TestData("jpeg/colour-420.jpg")), jpeg);
    Form->Memo1->SetText("texto\r\n");

    Open(jpeg);
    // After an open, the save dialog proposes the picture's folder; after a save in another
    // folder, it proposes that folder and the saved name.
    EXPECT_EQ(NextSaveProposal(*Form, Driver), std::make_pair(pictures, QString("praia.txt")));
    Save(texts + "/praia.txt");
    EXPECT_EQ(ReadText((texts + "/praia.txt").toStdString()), "texto\r\n");
    EXPECT_EQ(NextSaveProposal(*Form, Driver), std::make_pair(texts, QString("praia.txt")));

    const std::string readOnly = (locked + "/x.txt").toStdString();
    WriteBytes(readOnly, std::string("keep"));
    ::chmod(readOnly.c_str(), 0444);
    // A save refused in the locked folder still sets the dialog's file name. The next proposal,
    // though, keeps textos, the folder of the last save that worked, with the name x.txt.
    Driver.Name = locked + "/x.txt";
    Driver.OverwriteAnswers = {QMessageBox::Yes};
    Dispatch(&TfrmConverte::Salvarcomo1Click);
    ASSERT_EQ(TakeErrors().size(), 1u);
    EXPECT_EQ(Form->SaveDialog1->FileName, locked + "/x.txt");
    EXPECT_EQ(NextSaveProposal(*Form, Driver), std::make_pair(texts, QString("x.txt")));

    // Opening a picture again switches the proposal back to the picture's folder.
    Open(jpeg);
    EXPECT_EQ(NextSaveProposal(*Form, Driver), std::make_pair(pictures, QString("praia.txt")));
}

// A kernel's log is a file whose reading waits for the next message, as a FIFO's waits for a
// writer: the dialog tells the kinds of its files by their names and never opens one.
TEST_F(OpenSave, TheDialogTellsKindsByNameWithoutOpeningFiles) {
    const QString special = Path("especiais");
    QDir().mkpath(special);
    // kmsg has no extension and the others have extensions the filters know; reading any of them
    // would block.
    const QStringList fifos = {"kmsg", "pipe.txt", "pipe.jpg"};
    for (const QString& name : fifos)
        ASSERT_EQ(::mkfifo((special + "/" + name).toLocal8Bit().constData(), 0600), 0);
    // A JPEG that its name does not call one: Qt's own guess reads it and says it is.
    QFile::copy(QString::fromStdString(TestData("jpeg/colour-420.jpg")), special + "/notes");
    QFile::copy(QString::fromStdString(TestData("jpeg/colour-420.jpg")), special + "/foto.jpg");
    const QString unnamed = QMimeDatabase().mimeTypeForName("application/octet-stream").comment();
    // Content sniffing must see notes as something other than a plain octet-stream, so its listing
    // as octet-stream below shows the dialog went by name.
    ASSERT_NE(QMimeDatabase().mimeTypeForFile(special + "/notes").comment(), unnamed);

    // A reader that opened a FIFO waits for a writer: this one comes, and says so.
    std::atomic<bool> stop{false}, opened{false};
    std::thread writer([&] {
        while (!stop) {
            for (const QString& name : fifos) {
                // Opening a FIFO for writing without blocking succeeds only while a reader has it
                // open, so opened turns true only if something in the process opened one.
                const int fd =
                    ::open((special + "/" + name).toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    opened = true;
                    ::close(fd);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    const TFileKinds kinds;
    for (const QString& name : fifos) {
        const QFileInfo fifo(special + "/" + name);
        // The kind provider names FIFOs Unknown without touching them, and still gives an icon.
        EXPECT_EQ(kinds.type(fifo), "Unknown") << name.toStdString();
        EXPECT_FALSE(kinds.icon(fifo).isNull());
    }
    QMap<QString, QString> listed;
    TFileDialog::RunDialogForTesting = [&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.directory().absolutePath(), special);
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        // Index 1 is all files, so every entry is listed.
        types->setCurrentIndex(1);
        QMetaObject::invokeMethod(types, "activated", Q_ARG(int, 1));
        const auto* list = dialog.findChild<QAbstractItemView*>("treeView");
        const QAbstractItemModel* model = list->model();
        // Collects column 2, the kind, for rows that have one; it is done when exactly the two
        // regular files carry a kind.
        const auto all = [&] {
            listed.clear();
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                const QString kind = model->index(row, 2, list->rootIndex()).data().toString();
                if (!kind.isEmpty())
                    listed[model->index(row, 0, list->rootIndex()).data().toString()] = kind;
            }
            return listed.size() == 2;
        };
        EXPECT_TRUE(QTest::qWaitFor(all, 10000));
        QTest::qWait(200); // time for a reader to reach a FIFO
        return false;
    };
    Form->SaveDialog1->InitialDir = special;
    Form->Salvarcomo1Click();
    stop = true;
    writer.join();
    // No FIFO was opened during the listing and the 200 ms wait.
    EXPECT_FALSE(opened);
    EXPECT_EQ(listed.value("notes"), unnamed);
    EXPECT_EQ(listed.value("foto.jpg"), QMimeDatabase().mimeTypeForName("image/jpeg").comment());

    // Kernel folders are flagged as folders whose files may block; the test folder is not.
    EXPECT_TRUE(FolderMayBlock("/proc"));
    EXPECT_TRUE(FolderMayBlock("/sys/kernel"));
    EXPECT_FALSE(FolderMayBlock(special));
    // Told to open in the kernel's files, the dialog opens in the home folder instead.
    QString opensIn;
    TFileDialog::RunDialogForTesting = [&](QFileDialog& dialog) {
        opensIn = dialog.directory().absolutePath();
        return false;
    };
    Form->SaveDialog1->InitialDir = "/proc";
    Form->Salvarcomo1Click();
    // A save dialog told to start in /proc opens in the home folder.
    EXPECT_EQ(opensIn, QDir::homePath());
}

// Every column shows its whole text; a file the filter excludes is named in the name field
// but not listed.
TEST_F(OpenSave, TheOpenDialogShowsWholeColumnsAndOnlyWhatItsFilterTakes) {
    for (const char* name : {"praia.jpeg", "foto.jpg", "um nome de arquivo bem comprido.jpg"})
        QFile::copy(QString::fromStdString(TestData("jpeg/colour-420.jpg")), Path(name));
    // Opening praia.jpeg under the JPEG entry makes the next dialog start on that file with the
    // same filter.
    Open(Path("praia.jpeg"), 1);
    QStringList listed;
    QString named;
    TFileDialog::RunDialogForTesting = [&](QFileDialog& dialog) {
        auto* view = dialog.findChild<QTreeView*>("treeView");
        const auto rows = [view] { return view->model()->rowCount(view->rootIndex()); };
        // Waits for at least two rows, then lets the detail columns arrive before measuring.
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows() >= 2; }, 10000));
        QTest::qWait(200); // the sizes, kinds and dates come after the names
        ProcessEvents();
        for (int row = 0; row < rows(); ++row) {
            listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
            for (int column = 0; column < 4; ++column) {
                const QModelIndex index = view->model()->index(row, column, view->rootIndex());
                // Each of the four columns must be wider than its text's width in the view's font.
                const int needed = view->fontMetrics().horizontalAdvance(index.data().toString());
                EXPECT_GT(view->header()->sectionSize(column), needed)
                    << index.data().toString().toStdString();
            }
        }
        named = dialog.findChild<QLineEdit*>("fileNameEdit")->text();
        return false;
    };
    Form->Image1Click();
    listed.sort();
    // The filter lists only the .jpg files, while praia.jpeg still stands in the name field.
    EXPECT_EQ(listed, (QStringList{"foto.jpg", "um nome de arquivo bem comprido.jpg"}));
    EXPECT_EQ(named, "praia.jpeg");
}

namespace {

// Drags `data` over the window at `at` and drops it; true when the window took the drop.
bool Drop(TfrmConverte& form, QWidget* over, QMimeData* data) {
    // The point is the centre of over in form coordinates, since both events are sent to the form.
    const QPoint at = over->mapTo(&form, over->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(&form, &enter);
    // A refused enter means the window would show the drag as not droppable, so no drop is sent.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(&form, &drop);
    ProcessEvents();
    // The drop's accepted flag reports whether the window took it.
    return drop.isAccepted();
}

} // namespace

// A picture file dropped on the picture page opens as a click and the dialog would open it,
// its errors and state included; every other drop is refused.
TEST_F(OpenSave, APictureFileDroppedOnThePicturePageOpens) {
    const QString bmp = Path("solta.bmp");
    WriteBytes(bmp.toStdString(), UniformBitmap(14, 28, 0, 0, 0).SaveToBytes());
    WriteBytes(Path("shot.png").toStdString(), std::string("\x89PNG...."));
    QDir().mkpath(Path("pasta.bmp"));
    // Builds mime data with one local-file URL per path; the caller owns it, and each test holds
    // it in a unique_ptr.
    const auto files = [](QStringList paths) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data->setUrls(urls);
        return data;
    };
    const struct {
        const char* Name;
        std::function<QMimeData*()> Data;
    } refused[] = {
        {"two files",
         [&] {
             return files({bmp, bmp});
         }},
        {"a folder", [&] { return files({Path("pasta.bmp")}); }},
        {"a web address",
         [] {
             auto* data = new QMimeData;
             data->setUrls({QUrl("https://example.com/foto.jpg")});
             return data;
         }},
        {"text",
         [] {
             auto* data = new QMimeData;
             data->setText("foto.jpg");
             return data;
         }},
    };
    // None of the refused drops may change the picture or the open dialog's filter.
    TGraphic* picture = Form->Image1->Picture().Graphic();
    for (const auto& [name, data] : refused) {
        std::unique_ptr<QMimeData> dropped(data());
        EXPECT_FALSE(Drop(*Form, Form->Image1, dropped.get())) << name;
    }
    EXPECT_EQ(Form->Image1->Picture().Graphic(), picture);
    EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, 0);

    // A single file with an unknown extension is accepted as a drop and then fails as the dialog's
    // open does. Its name is recorded, but the picture and save proposal stay.
    std::unique_ptr<QMimeData> png(files({Path("shot.png")}));
    EXPECT_TRUE(Drop(*Form, Form->Image1, png.get()));
    auto errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Text, "Unknown picture file extension (.png)");
    EXPECT_EQ(Form->OpenPictureDialog1->FileName, Path("shot.png"));
    EXPECT_EQ(Form->Image1->Picture().Graphic(), picture);
    EXPECT_EQ(Form->SaveDialog1->FileName, "Vandel");

    // Anywhere on the page or its tabs, beside the picture too.
    std::unique_ptr<QMimeData> good(files({bmp}));
    // Dropped on the tab bar, away from the image, the bitmap opens with the bitmap filter and a
    // derived save name.
    EXPECT_TRUE(Drop(*Form, Form->PageControlEx1->TabBar(), good.get()));
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(Form->Image1->size(), QSize(14, 28));
    EXPECT_EQ(Form->OpenPictureDialog1->FileName, bmp);
    EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, TfrmConverte::BitmapFilterIndex);
    EXPECT_EQ(Form->SaveDialog1->FileName, "solta.txt");

    // The text page converts what is shown; a picture dropped there is refused.
    ShowText();
    const std::string text = Form->Memo1->Text();
    picture = Form->Image1->Picture().Graphic();
    // Once the text page is in front, the same drop is refused and neither the picture nor the
    // text changes.
    EXPECT_FALSE(Drop(*Form, Form->PageControlEx1->TabBar(), good.get()));
    EXPECT_EQ(Form->Image1->Picture().Graphic(), picture);
    EXPECT_EQ(Form->Memo1->Text(), text);
}

// The window is drawn again as soon as the dialog closes, before the picture is decoded, so
// no image of the dialog stays on it while a large picture loads.
TEST_F(OpenSave, TheWindowRepaintsBeforeTheChosenPictureDecodes) {
    const QString jpeg = Path("grande.jpg");
    QFile::copy(QString::fromStdString(TestData("jpeg/colour-420.jpg")), jpeg);
    // Counts paint events on the form and all its child widgets without stopping any of them.
    struct PaintCounter : QObject {
        int Paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            Paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    for (QWidget* widget : Form->findChildren<QWidget*>())
        widget->installEventFilter(&counter);
    Form->installEventFilter(&counter);
    int atClose = -1, atDecode = -1;
    auto changing = Form->Image1->Picture().OnChanging;
    // Records the paint count when the picture is about to change, then runs the original handler.
    Form->Image1->Picture().OnChanging = [&](const TGraphic* next) {
        atDecode = counter.Paints;
        changing(next);
    };
    auto drive = TFileDialog::RunDialogForTesting;
    TFileDialog::RunDialogForTesting = [&](QFileDialog& dialog) {
        // Records the paint count when the dialog finishes; the wrapped driver still answers it.
        QObject::connect(&dialog, &QDialog::finished, [&] { atClose = counter.Paints; });
        return drive(dialog);
    };
    Open(jpeg);
    // The original handler is put back, since the wrapper captures this test's locals.
    Form->Image1->Picture().OnChanging = changing;
    EXPECT_STREQ(Form->Image1->Picture().Graphic()->ClassName(), "TJPEGImage");
    ASSERT_GE(atClose, 0);
    // More paints at the change than at the close means the window was painted between the dialog
    // closing and the decode.
    EXPECT_GT(atDecode, atClose);
}
