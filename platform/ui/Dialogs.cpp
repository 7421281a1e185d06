#include "Dialogs.h"

#include "Image.h"
#include "Picture.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

std::function<bool(QFileDialog& dialog)> TFileDialog::RunDialogForTesting;

namespace {

// "description|pattern|..." as Qt's name filters. Qt reads a filter's patterns from its last
// parentheses and shows the filter without them (HideNameFilterDetails), so the description
// is shown exactly as written. "*.*" means every file, as "*" does in Qt: in Qt it would
// match only names with a full stop.
QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString pattern = parts[i + 1] == "*.*" ? "*" : parts[i + 1];
        filters << parts[i] + " (" + pattern + ")";
    }
    return filters;
}

// Shows the picture in a file, or "(None)" when the file holds no picture the registry can
// load. A preview never reports an error: a file it cannot show just shows nothing.
void ShowPreview(QLabel* image, QLabel* size, const QString& path) {
    image->clear();
    size->setText("(None)");
    if (!QFileInfo(path).isFile())
        return;
    try {
        TPicture picture;
        picture.LoadFromFile(path.toStdString(), ScreenDecodeOptions());
        const TGraphic* graphic = picture.Graphic();
        if (graphic == nullptr || graphic->Empty())
            return;
        QImage shown = graphic->ToImage();
        if (shown.width() > 156 || shown.height() > 156)
            shown = shown.scaled(156, 156, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        image->setPixmap(QPixmap::fromImage(shown));
        size->setText(QString("%1 x %2").arg(graphic->Width()).arg(graphic->Height()));
    } catch (...) {
    }
}

// The entry, counted from 0, of the filter the dialog shows as selected; -1 if none. Qt gives
// the filter either as shown or with its patterns.
int SelectedEntry(const QString& filter, const QStringList& nameFilters, const QString& selected) {
    const QStringList parts = filter.split('|');
    for (int i = 0; i < nameFilters.size(); ++i)
        if (selected == nameFilters[i] || selected == parts[2 * i])
            return i;
    return -1;
}

} // namespace

bool TFileDialog::Execute() {
    QFileDialog dialog(FOwner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(IsSaveDialog() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog returns a typed name even when no such file exists; the load then says so.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
    dialog.setSizeGripEnabled(Options & ofEnableSizing);
    if (!DefaultExt.isEmpty())
        dialog.setDefaultSuffix(DefaultExt);

    const QStringList filters = NameFilters(Filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.value(std::max(FilterIndex, 1) - 1, filters.first()));

    if (!FileName.isEmpty()) {
        const QFileInfo info(FileName);
        if (FileName.contains('/'))
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    Prepare(dialog);

    // Room for every column and the preview: at least the main window's size, or the size the
    // user last gave this dialog; never more than the screen has room for, frame included.
    const QWidget* window = FOwner != nullptr ? FOwner->window() : nullptr;
    const QSize main = window != nullptr ? window->size() : QSize();
    QSize initial = FSize.isValid() ? FSize : dialog.sizeHint().expandedTo(main);
    if (const QScreen* screen = window != nullptr ? window->screen() : dialog.screen()) {
        const QRect room = screen->availableGeometry();
        const QSize frame =
            window != nullptr ? window->frameGeometry().size() - window->size() : QSize();
        initial = initial.boundedTo(room.size() - frame);
        // Centred over the window as Qt would place it, but moved wholly onto the screen.
        if (window != nullptr) {
            const QSize outer = initial + frame;
            QPoint at =
                window->frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2);
            at.setX(std::clamp(at.x(), room.left(), room.right() + 1 - outer.width()));
            at.setY(std::clamp(at.y(), room.top(), room.bottom() + 1 - outer.height()));
            dialog.move(at);
        }
    }
    dialog.resize(initial);

    const bool accepted =
        RunDialogForTesting ? RunDialogForTesting(dialog) : dialog.exec() == QDialog::Accepted;
    if (dialog.size() != initial)
        FSize = dialog.size();
    const QStringList chosen = dialog.selectedFiles();
    if (!accepted || chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    FileName = chosen.first();
    const int entry = SelectedEntry(Filter, filters, dialog.selectedNameFilter());
    if (entry >= 0)
        FilterIndex = entry + 1;
    return true;
}

void TOpenPictureDialog::Prepare(QFileDialog& dialog) {
    auto* panel = new QWidget(&dialog);
    auto* layout = new QVBoxLayout(panel);
    auto* image = new QLabel(panel);
    auto* size = new QLabel("(None)", panel);
    image->setFixedSize(160, 160);
    image->setAlignment(Qt::AlignCenter);
    image->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    size->setAlignment(Qt::AlignCenter);
    size->setObjectName("previewSize");
    layout->addWidget(image);
    layout->addWidget(size);
    layout->addStretch();
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(panel, 0, grid->columnCount(), grid->rowCount(), 1);

    // The preview follows the current file: the one the dialog starts from, the one selected
    // in the list, and a name as it is typed.
    auto shownPath = std::make_shared<QString>();
    const auto follow = [image, size, shownPath](const QString& path) {
        if (path == *shownPath)
            return;
        *shownPath = path;
        ShowPreview(image, size, path);
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, panel, follow);
    if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit"); name != nullptr)
        QObject::connect(
            name, &QLineEdit::textChanged, panel, [&dialog, follow](const QString& text) {
                follow(text.isEmpty() ? QString() : dialog.directory().absoluteFilePath(text));
            });
    follow(dialog.selectedFiles().value(0));
}
