#pragma once
// The main window: a picture page that opens pictures when the picture is clicked (or on
// Ctrl+O, or when a picture file is dropped on it), and a text page that shows the picture as text
// art each time it is shown, and saves it from its context menu (or on Ctrl+S).

#include "Controls.h"
#include "ConversionOptions.h"
#include "Dialogs.h"
#include "Form.h"
#include "Image.h"
#include "Memo.h"
#include "PageControlEx.h"

class QMimeData;

class TfrmConverte : public TForm {
public:
    TfrmConverte();

    /// The open dialog's filter indexes; the order of its filter string defines them.
    static constexpr int JpegFilterIndex = 1;
    static constexpr int BitmapFilterIndex = 2;
    /// The conversion's path for the filter the open dialog last took: the JPEG filter's
    /// pictures go through a JPEG holder, every other value's (0 before any open) as bitmaps.
    static DecodePath DecodePathFor(int filterIndex);

    TPageControlEx* PageControlEx1;
    TTabSheet* tsImagem;
    TScrollBox* ScrollBox1;
    TImage* Image1;
    TTabSheet* tsTexto;
    TScrollBox* ScrollBox2;
    TMemo* Memo1;
    TOpenPictureDialog* OpenPictureDialog1;
    TPopupMenu* PopupMenu1;
    TMenuItem* Salvarcomo1;
    TSaveDialog* SaveDialog1;

    void FormShow();
    /// The conversion run: the picture in Image1, by the path the open dialog's filter chose.
    void tsTextoShow();
    /// The open command.
    void Image1Click();
    /// The save command.
    void Salvarcomo1Click();

    /// Opens a picture file named outside the window (on the command line, by the desktop) as
    /// if the open dialog had accepted it under the filter its extension selects: the JPEG
    /// filter for .jpg and .jpeg, the bitmaps' for every other kind.
    void OpenNamedPicture(const QString& fileName);
    static int FilterIndexFor(const QString& fileName);

    /// The save name proposed for a picture file: its name without folder and extension,

protected:
    /// A picture file dropped on the picture page opens as OpenNamedPicture opens it; other
    /// drops, and drops while the text page is shown, are refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// The one local file, not a folder, that a drop carries; empty for any other drop.
    QString DroppedPicture(const QMimeData* data) const;
    /// Loads the file the open dialog names and proposes its text's save name.
    void LoadChosenPicture();
    /// Runs the command when the key is pressed while the page is the active one.
    void AddShortcut(QKeyCombination key, TTabSheet* page, std::function<void()> command);

    std::unique_ptr<TOpenPictureDialog> FOpenDialog;
    std::unique_ptr<TSaveDialog> FSaveDialog;
};

extern TfrmConverte* frmConverte;
