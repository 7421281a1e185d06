/*
 * Builds the main window and holds its commands. The constructor places a picture page and a text
 * page in the page control, and sets up the open and save dialogs, the text's context menu, the
 * two shortcuts and the acceptance of drops. A picture comes in by the open dialog, the command
 * line or a drop. Each way sets the open dialog's FileName and FilterIndex before
 * LoadChosenPicture reads them. Each time the text page is shown, tsTextoShow converts Image1's
 * picture by the path that FilterIndex selects and fills Memo1, and the save command writes
 * Memo1's text to the file the save dialog names.
 */
#include "converte.h"

#include "TextNames.h"

#include "Application.h"
#include "Bitmap.h"
#include "BuiltinPicture.h"
#include "ConversionRun.h"
#include "Dispatch.h"
#include "FileSaving.h"
#include "Fonts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

TfrmConverte* frmConverte = nullptr;

// The dialogs belong to these unique_ptrs; OpenPictureDialog1 and SaveDialog1 are plain pointers
// into them, taken further down.
TfrmConverte::TfrmConverte()
    : FOpenDialog(std::make_unique<TOpenPictureDialog>(this)),
      FSaveDialog(std::make_unique<TSaveDialog>(this)) {
    SetCaption("Tessaro - contato@example.com");
    SetClientSize(632, 434);
    SetColor(palette().color(QPalette::Button));
    setFont(DesignFont("Tahoma", -11));
    SetPosition(TPosition::poScreenCenter);
    // Showing the window makes page 0, the picture page, the active one.
    OnShow = [this] { FormShow(); };

    PageControlEx1 = new TPageControlEx(this);
    AlignClient(this, PageControlEx1);

    tsImagem = new TTabSheet(PageControlEx1, "Imagem");
    ScrollBox1 = new TScrollBox(tsImagem);
    AlignClient(tsImagem, ScrollBox1);
    Image1 = new TImage(ScrollBox1);
    // These bounds match the built-in 440 x 611 picture.
    SetBounds(Image1, 0, 0, 440, 611);
    auto builtin = std::make_unique<TBitmap>();
    builtin->LoadFromStream(BuiltinPictureBytes());
    Image1->Picture().SetGraphic(std::move(builtin));
    ScrollBox1->SetContent(Image1);
    Image1->OnClick = [this] { Image1Click(); };

    tsTexto = new TTabSheet(PageControlEx1, "Texto");
    tsTexto->OnShow = [this] { tsTextoShow(); };
    ScrollBox2 = new TScrollBox(tsTexto);
    AlignClient(tsTexto, ScrollBox2);
    Memo1 = new TMemo(ScrollBox2);
    Memo1->SetDesignFont(DesignFont("Courier New", -11));
    SetBounds(Memo1, 0, 0, 440, 611);
    ScrollBox2->SetContent(Memo1);

    OpenPictureDialog1 = FOpenDialog.get();
    // The order of these filters defines JpegFilterIndex and BitmapFilterIndex.
    OpenPictureDialog1->Filter = "JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp";
    // FilterIndex 0 is neither filter's index, so DecodePathFor(0) sends the built-in BMP through
    // the bitmap path until a picture is opened.
    OpenPictureDialog1->FilterIndex = 0;

    PopupMenu1 = new TPopupMenu(this);
    Salvarcomo1 = PopupMenu1->AddItem("Salvar como...");
    Salvarcomo1->OnClick = [this] { Salvarcomo1Click(); };
    Memo1->PopupMenu = PopupMenu1;

    SaveDialog1 = FSaveDialog.get();
    SaveDialog1->Filter = "Arquivos Texto (*.txt)|*.txt|Todos os Arquivos (*.*)|*.*";
    SaveDialog1->FilterIndex = 0;
    SaveDialog1->DefaultExt = "txt";
    // Until a picture is opened, the proposed save name is BuiltinTextName.
    SaveDialog1->FileName = QString::fromStdString(BuiltinTextName);
    SaveDialog1->Options = ofOverwritePrompt | ofHideReadOnly | ofEnableSizing;

    // The keyboard's way to the two commands, each on the page where the mouse reaches it.
    AddShortcut(Qt::CTRL | Qt::Key_O, tsImagem, [this] { Image1Click(); });
    AddShortcut(Qt::CTRL | Qt::Key_S, tsTexto, [this] { Salvarcomo1Click(); });
    setAcceptDrops(true);
}

void TfrmConverte::AddShortcut(QKeyCombination key, TTabSheet* page,
                               std::function<void()> command) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    connect(shortcut, &QShortcut::activated, this, [this, page, command] {
        // The shortcut belongs to the whole window, so it checks the page itself; pressed on the
        // other page, nothing runs.
        if (PageControlEx1->ActivePage() == page)
            DispatchEvent(command);
    });
}

void TfrmConverte::FormShow() {
    PageControlEx1->SetActivePageIndex(0);
}

void TfrmConverte::tsTextoShow() {
    // The path follows the last filter, whether the dialog chose it or FilterIndexFor did:
    // "photo.JPEG" gives index 1, so the JPEG path; the built-in picture (index 0) goes as a
    // bitmap.
    const ConversionResult result =
        RunConversion(Image1->Picture(), DecodePathFor(OpenPictureDialog1->FilterIndex));
    Memo1->resize(Memo1->width(), result.Height);
    Memo1->resize(result.Width, result.Height);
    Memo1->Lines().Assign(result.Lines);
}

void TfrmConverte::Image1Click() {
    if (!OpenPictureDialog1->Execute())
        return;
    LoadChosenPicture();
}

void TfrmConverte::OpenNamedPicture(const QString& fileName) {
    // Made absolute so that a relative command-line name still yields a folder for the save
    // dialog's InitialDir.
    OpenPictureDialog1->FileName = QFileInfo(fileName).absoluteFilePath();
    // Set before the load, because tsTextoShow reads FilterIndex again on every later showing of
    // the text page.
    OpenPictureDialog1->FilterIndex = FilterIndexFor(fileName);
    LoadChosenPicture();
}

DecodePath TfrmConverte::DecodePathFor(int filterIndex) {
    return filterIndex == JpegFilterIndex ? DecodePath::Jpeg : DecodePath::Bitmap;
}

int TfrmConverte::FilterIndexFor(const QString& fileName) {
    // Only the lowercased last suffix counts: "a.JPG" and "b.jpeg" give 1, while "c.png" and a
    // name with no dot give 2.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    return extension == "jpg" || extension == "jpeg" ? JpegFilterIndex : BitmapFilterIndex;
}

void TfrmConverte::LoadChosenPicture() {
    // The save name and folder are changed only after this call returns, so a load that ends in an
    // exception leaves them as they were.
    Image1->Picture().LoadFromFile(OpenPictureDialog1->FileName.toStdString(),
                                   ScreenDecodeOptions());
    // For "/pics/cat.jpg" the proposal is "cat.txt".
    SaveDialog1->FileName =
        QString::fromStdString(ProposedTextName(OpenPictureDialog1->FileName.toStdString()));
    // Its text is saved beside it, unless a save chooses another folder.
    SaveDialog1->InitialDir = QFileInfo(OpenPictureDialog1->FileName).absolutePath();
}

QString TfrmConverte::DroppedPicture(const QMimeData* data) const {
    // Refused while the text page is active, and refused for any drop carrying no URLs or more
    // than one.
    if (PageControlEx1->ActivePage() != tsImagem || !data->hasUrls() || data->urls().size() != 1)
        return QString();
    const QUrl url = data->urls().first();
    // Remote URLs and folders are refused; whether the file exists is not checked here.
    if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).isDir())
        return QString();
    return url.toLocalFile();
}

void TfrmConverte::dragEnterEvent(QDragEnterEvent* event) {
    // An unaccepted drag is refused, yet dropEvent runs the same check again on what is actually
    // dropped.
    if (!DroppedPicture(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// The picture opens once the drop has been answered, so that the program it came from is not
// kept waiting for a large picture's decode.
void TfrmConverte::dropEvent(QDropEvent* event) {
    const QString picture = DroppedPicture(event->mimeData());
    if (picture.isEmpty())
        return;
    event->acceptProposedAction();
    // A zero-delay timer runs after the drop handler returns.
    QTimer::singleShot(0, this, [this, picture] {
        DispatchEvent([this, picture] { OpenNamedPicture(picture); });
    });
}

void TfrmConverte::Salvarcomo1Click() {
    if (!SaveDialog1->Execute())
        return;
    // Memo1's text is written byte for byte as the std::string holds it.
    const std::string text = Memo1->Text();
    WriteFileSafely(SaveDialog1->FileName.toStdString(), text.data(), text.size());
    // The next save opens where this one worked; after a failed one, in the last folder that
    // worked.
    SaveDialog1->InitialDir = QFileInfo(SaveDialog1->FileName).absolutePath();
}
