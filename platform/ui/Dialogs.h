#pragma once
// The file dialogs: an open dialog with a picture preview and a save dialog, on Qt's own
// widget-based file dialog. Each opens at least as large as its owner's window, or at the size
// the user last gave it.

#include <QFileIconProvider>
#include <QSize>
#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

enum TOpenOption { ofOverwritePrompt = 1, ofHideReadOnly = 2, ofEnableSizing = 4 };

class TFileDialog {
public:
    explicit TFileDialog(QWidget* owner) : FOwner(owner) {}
    virtual ~TFileDialog() = default;

    /// Entries "description|pattern|description|pattern...", counted from 1.
    QString Filter;
    /// The entry chosen when the dialog was last accepted; 0 means none yet, and the dialog
    /// then opens on entry 1.
    int FilterIndex = 1;
    /// The name the dialog starts from; after an accepted dialog, the full path chosen.
    QString FileName;
    /// The folder the dialog opens in, whatever folder FileName names; when empty, FileName's
    /// folder. A folder whose files may block a reader (/proc, /sys) is never opened: the
    /// dialog opens in the home folder instead.
    QString InitialDir;
    /// Appended, with a full stop, to a name typed without an extension.
    QString DefaultExt;
    int Options = ofHideReadOnly | ofEnableSizing;

    /// Shows the dialog modally. True when the user accepted a name; only then are FileName
    /// and FilterIndex updated.
    bool Execute();

    /// Lets a test answer the dialog: it receives the configured dialog and returns whether it
    /// was accepted, instead of the dialog running modally.
    static std::function<bool(QFileDialog& dialog)> RunDialogForTesting;

protected:
    virtual bool IsSaveDialog() const = 0;
    virtual void Prepare(QFileDialog&) {}

private:
    QWidget* FOwner;
    QSize FSize; // the size the user gave the dialog, kept for the rest of the run
};

/// True for a folder of a kernel's pseudo file system, whose files may block whoever reads them.
bool FolderMayBlock(const QString& folder);

/// The kinds and icons of a file dialog's files, told by their names and never by reading
/// them: a file may be a device or a kernel's file whose reading never returns.
class TFileKinds : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

class TOpenPictureDialog : public TFileDialog {
public:
    using TFileDialog::TFileDialog;

protected:
    bool IsSaveDialog() const override { return false; }
    void Prepare(QFileDialog& dialog) override;
};

class TSaveDialog : public TFileDialog {
public:
    using TFileDialog::TFileDialog;

protected:
    bool IsSaveDialog() const override { return true; }
};
