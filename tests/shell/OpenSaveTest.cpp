#include "Application.h"
#include "Bitmap.h"
#include "JpegImage.h"
#include "MetafileWriters.h"
#include "SpecialFiles.h"
#include "TestPictures.h"
#include "UiTestSupport.h"
#include "converte.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using metafile::EmfRecord;
using metafile::WmfRecord;

namespace {

// Answers the next file dialog the way a user does: picks a filter entry, types a name into
// the name field and presses Enter, or cancels. An overwrite question is answered too.
struct DialogDriver {
    QString Name;
    int FilterEntry = 0; // 1-based; 0 leaves the filter alone
    bool Cancel = false;
    std::vector<QMessageBox::StandardButton> OverwriteAnswers;

    // What the dialog showed when it opened.
    QString InitialFilter;
    QString InitialName;
    QString InitialFolder;
    int Questions = 0;

    void Install() {
        TFileDialog::RunDialogForTesting = [this](QFileDialog& dialog) { return Drive(dialog); };
    }

    bool Drive(QFileDialog& dialog) {
        InitialFilter = dialog.selectedNameFilter();
        InitialFolder = dialog.directory().absolutePath();
        QTimer::singleShot(0, &dialog, [this, &dialog] {
            auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
            InitialName = edit->text();
            if (Cancel) {
                dialog.reject();
                return;
            }
            if (FilterEntry > 0) {
                auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
                types->setCurrentIndex(FilterEntry - 1);
                QMetaObject::invokeMethod(types, "activated", Q_ARG(int, FilterEntry - 1));
            }
            // A file still selected in the list would win over the typed name, as it does
            // when a user clicks one; typing a name starts from no selection.
            for (auto* view : dialog.findChildren<QAbstractItemView*>())
                view->clearSelection();
            edit->setText(Name);
            AnswerQuestions(dialog);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        return dialog.exec() == QDialog::Accepted;
    }

    void AnswerQuestions(QFileDialog& dialog) {
        auto* timer = new QTimer(&dialog);
        QObject::connect(timer, &QTimer::timeout, &dialog, [this, &dialog] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            ++Questions;
            const auto answer =
                OverwriteAnswers.empty() ? QMessageBox::Yes : OverwriteAnswers.front();
            if (!OverwriteAnswers.empty())
                OverwriteAnswers.erase(OverwriteAnswers.begin());
            box->button(answer)->click();
            if (answer == QMessageBox::No)
                QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        });
        timer->start(10);
    }
};

class OpenSave : public testing::Test {
protected:
    void SetUp() override {
        TakeErrors();
        Folder = TempFolder();
        Form = std::make_unique<TfrmConverte>();
        Form->show();
        ProcessEvents();
        Driver.Install();
    }
    void TearDown() override { TFileDialog::RunDialogForTesting = nullptr; }

    void Open(const QString& name, int filterEntry = 0) {
        Driver.Name = name;
        Driver.FilterEntry = filterEntry;
        Driver.Cancel = false;
        Form->Image1Click();
    }
    void Save(const QString& name) {
        Driver.Name = name;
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
    EXPECT_EQ(Driver.InitialFilter, "JPEG Image File (*.jpg)");
    EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, 0);
    EXPECT_EQ(Form->OpenPictureDialog1->FileName, "");
    EXPECT_EQ(Form->Image1->Picture().Graphic(), picture);
    EXPECT_EQ(Form->SaveDialog1->FileName, "Vandel");

    Form->Salvarcomo1Click();
    EXPECT_EQ(Driver.InitialName, "Vandel");
    EXPECT_EQ(Driver.InitialFilter, "Arquivos Texto (*.txt)");
    EXPECT_EQ(Form->SaveDialog1->FileName, "Vandel");
    EXPECT_TRUE(QDir(QString::fromStdString(Folder)).isEmpty());
}

TEST_F(OpenSave, AnAcceptedOpenLoadsAndProposesASaveName) {
    const QString jpeg = Path("FOTO.JPG");
    QFile::copy(QString::fromStdString(TestData("jpeg/colour-420.jpg")), jpeg);
    Open(jpeg);
    EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, 1);
    EXPECT_EQ(Form->OpenPictureDialog1->FileName, jpeg);
    EXPECT_STREQ(Form->Image1->Picture().Graphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(Form->Image1->size(), QSize(123, 97));
    EXPECT_EQ(Form->SaveDialog1->FileName, "FOTO.txt");
    EXPECT_EQ(Form->Memo1->Lines().Count(), 0); // not converted until the text page shows

    // The next dialog starts from that file, in its folder, on the entry chosen last.
    const QString bmp = Path("foto.final.bmp");
    WriteBytes(bmp.toStdString(), UniformBitmap(14, 28, 0, 0, 0).SaveToBytes());
    Open(bmp, 2);
    EXPECT_EQ(Driver.InitialName, "FOTO.JPG");
    EXPECT_EQ(Driver.InitialFolder, QString::fromStdString(Folder));
    EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, 2);
    EXPECT_EQ(Form->SaveDialog1->FileName, "foto.final.txt");
    ShowText();
    EXPECT_EQ(Form->Memo1->Text(), "\xD1\xD1\r\n\xD1\xD1\r\n");
}

TEST_F(OpenSave, AFailedOpenKeepsThePictureAndTheProposal) {
    WriteBytes(Path("shot.PNG").toStdString(), std::string("\x89PNG...."));
    WriteBytes(Path("fake.jpg").toStdString(), std::string("no jpeg here"));
    WriteBytes(Path("fake.bmp").toStdString(), std::string("no bitmap in this file"));
    WriteBytes(Path("short.bmp").toStdString(), std::string("BM1234"));
    const std::pair<QString, QString> cases[] = {
        {Path("shot.PNG"), "Unknown picture file extension (.PNG)"},
        {Path("missing.jpg"),
         "Cannot open file \"" + Path("missing.jpg") + "\". No such file or directory."},
        {Path("fake.jpg"), "JPEG error #53."},
        {Path("fake.bmp"), "Bitmap image is not valid."},
        {Path("short.bmp"), "Stream read error."},
    };
    TGraphic* picture = Form->Image1->Picture().Graphic();
    for (const auto& [name, message] : cases) {
        Driver.Name = name;
        Driver.FilterEntry = 2;
        Dispatch(&TfrmConverte::Image1Click);
        const auto errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u) << name.toStdString();
        EXPECT_EQ(errors[0].Text, message);
        EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, 2);
        EXPECT_EQ(Form->OpenPictureDialog1->FileName, name);
        EXPECT_EQ(Form->Image1->Picture().Graphic(), picture);
        EXPECT_EQ(Form->SaveDialog1->FileName, "Vandel");
    }
}

TEST_F(OpenSave, AJpegUnderTheBitmapFilterConvertsAndEmptyFilesKeepTheSize) {
    const QString jpeg = Path("photo.jpeg");
    QFile::copy(QString::fromStdString(TestData("jpeg/greyscale.jpg")), jpeg);
    Open(jpeg, 2);
    EXPECT_EQ(Form->OpenPictureDialog1->FilterIndex, 2);
    ShowText();
    EXPECT_EQ(Form->Memo1->size(), QSize(123, 97));
    EXPECT_EQ(Form->Memo1->Lines().Count(), 6);
    Form->PageControlEx1->SetActivePageIndex(0);

    for (const char* name : {"empty.bmp", "empty.jpg"}) {
        WriteBytes(Path(name).toStdString(), std::string());
        Open(Path(name));
        EXPECT_TRUE(TakeErrors().empty());
        EXPECT_TRUE(Form->Image1->Picture().Graphic()->Empty());
        EXPECT_EQ(Form->Image1->size(), QSize(123, 97));
    }
}

TEST_F(OpenSave, ProposedNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Fotos\\praia.jpg", "praia.txt"}, {"C:\\Fotos\\foto.final.jpeg", "foto.final.txt"},
        {"C:\\Fotos\\scan", "scan.txt"},       {"/home/ana/fotos/praia.jpg", "praia.txt"},
        {"/home/ana/v1.2/scan", "scan.txt"},
    };
    for (const auto& [picture, proposal] : cases)
        EXPECT_EQ(TfrmConverte::ProposedTextName(picture), proposal);
}

TEST_F(OpenSave, SavingWritesTheTextAsWindows1252) {
    ShowText();
    Save(Path("builtin"));
    const std::string saved = ReadText(Path("builtin.txt").toStdString());
    int code = 0;
    EXPECT_EQ(saved,
              RunCommand(ShellQuote(TESSARO_CLI) + " convert --encoding windows-1252", code));
    EXPECT_EQ(saved.size(), 2752u);
    EXPECT_EQ(Form->SaveDialog1->FileName, Path("builtin.txt"));

    // The next save proposes the path just used.
    Form->Memo1->SetText("\xD1\xE9\x80 \r\nlast line without break");
    Save(Path("other.txt"));
    EXPECT_EQ(Driver.InitialName, "builtin.txt");
    EXPECT_EQ(Driver.InitialFolder, QString::fromStdString(Folder));
    EXPECT_EQ(ReadText(Path("other.txt").toStdString()),
              "\xD1\xE9\x80 \r\nlast line without break");

    Form->Memo1->SetText("");
    Save(Path("empty.txt"));
    EXPECT_EQ(QFileInfo(Path("empty.txt")).size(), 0);
}

TEST_F(OpenSave, OverwritingAsksFirst) {
    const std::string target = Path("old.txt").toStdString();
    WriteBytes(target, std::string(5000, 'o'));
    Form->Memo1->SetText("new\r\n");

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
        Save(Path("fifo.txt"));
        EXPECT_EQ(reader.Take(), "through the twin\r\n");
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder),
                            std::filesystem::directory_iterator()),
              4);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(OpenSave, SavingToDevicesWritesThemInPlace) {
    const std::string null = Path("null.txt").toStdString();
    const std::string full = Path("full.txt").toStdString();
    if (!MakeCharDevice(null, 1, 3) || !MakeCharDevice(full, 1, 7))
        GTEST_SKIP() << "only the administrator may make device nodes";
    Form->Memo1->SetText("gone\r\n");
    Save(Path("null.txt"));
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
    Save(Path("open.txt"));
    const std::string saved = ReadText(target);
    Driver.Name = Path("new.txt");
    Dispatch(&TfrmConverte::Salvarcomo1Click);
    const auto errors = TakeErrors();
    if (::geteuid() == 0)
        RunCommand("chattr -i " + ShellQuote(Folder), code);
    EXPECT_EQ(saved, "in place\r\n");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Text.left(20), "Cannot create file \"");
    EXPECT_FALSE(std::filesystem::exists(Path("new.txt").toStdString()));
}

TEST_F(OpenSave, GifAndIconFilesTypedByNameLoadAndConvert) {
    const std::pair<const char*, const char*> files[] = {{"gif/animated.gif", "TGIFImage"},
                                                         {"ico/png-and-dib.ico", "TIcon"}};
    for (const auto& [name, kind] : files) {
        // Under the JPEG filter the conversion takes the JPEG path, which refuses them.
        Open(QString::fromStdString(TestData(name)), 1);
        EXPECT_STREQ(Form->Image1->Picture().Graphic()->ClassName(), kind);
        ShowText();
        const auto errors = TakeErrors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].Text, QString("Cannot assign a ") + kind + " to a TJPEGImage.");
        Form->PageControlEx1->SetActivePageIndex(0);

        Open(QString::fromStdString(TestData(name)), 2);
        ShowText();
        EXPECT_TRUE(TakeErrors().empty());
        EXPECT_EQ(Form->Memo1->size(), Form->Image1->size());
        EXPECT_GT(Form->Memo1->Lines().Count(), 0);
        Form->PageControlEx1->SetActivePageIndex(0);
    }
}

TEST_F(OpenSave, MetafilesTypedByNameShowAndConvertUnderBitmaps) {
    WmfWriter wmf(70, 28);
    // Without a pen a rectangle fills one pixel less than its box, so 36 x 29 fills 35 x 28.
    wmf.Pen(5, 0, 0).Brush(0, 0).Select(0).Select(1).Add(WmfRecord::Rectangle, {29, 36, 0, 0});
    EmfWriter emf(70, 28);
    emf.Add(EmfRecord::CreatePen, {1, 5, 0, 0, 0})
        .Add(EmfRecord::CreateBrushIndirect, {2, 0, 0, 0})
        .Add(EmfRecord::SelectObject, {1})
        .Add(EmfRecord::SelectObject, {2});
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
        EXPECT_EQ(Form->Memo1->Text(), "\xD1\xD1\xD1\xD1\xD1     \r\n\xD1\xD1\xD1\xD1\xD1     \r\n")
            << name;
        Form->PageControlEx1->SetActivePageIndex(0);
    }
}

TEST_F(OpenSave, ThePreviewShowsASizeOrNoneAndNeverAnError) {
    WriteBytes(Path("broken.jpg").toStdString(), std::string("not a jpeg"));
    std::vector<QString> shown;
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
    EXPECT_EQ(shown, (std::vector<QString>{"123 x 97", "(None)", "40 x 30", "(None)"}));
    EXPECT_TRUE(TakeErrors().empty());
}
