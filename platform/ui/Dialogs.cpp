#include "Dialogs.h"

#include "Image.h"
#include "Picture.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

std::function<bool(QFileDialog& dialog)> TFileDialog::RunDialogForTesting;

namespace {

// "description|pattern|..." as Qt's name filters. Qt reads a filter's patterns from its last
// parentheses, and "*.*" there would match only names with a full stop, so it becomes "*".
QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString pattern = parts[i + 1] == "*.*" ? "*" : parts[i + 1];
        description.replace("(*.*)", "(*)");
        if (!description.endsWith("(" + pattern + ")"))
            description += " (" + pattern + ")";
        filters << description;
    }
    return filters;
}

} // namespace

bool TFileDialog::Execute() {
    QFileDialog dialog(FOwner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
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

    const bool accepted =
        RunDialogForTesting ? RunDialogForTesting(dialog) : dialog.exec() == QDialog::Accepted;
    const QStringList chosen = dialog.selectedFiles();
    if (!accepted || chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    FileName = chosen.first();
    const int index = filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        FilterIndex = index + 1;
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

    QObject::connect(
        &dialog, &QFileDialog::currentChanged, panel, [image, size](const QString& path) {
            image->clear();
            size->setText("(None)");
            if (!QFileInfo(path).isFile())
                return;
            // A preview never reports an error: a file it cannot show just shows nothing.
            try {
                TPicture picture;
                picture.LoadFromFile(path.toStdString(), ScreenDecodeOptions());
                const TGraphic* graphic = picture.Graphic();
                if (graphic == nullptr || graphic->Empty())
                    return;
                // A 24-megapixel JPEG decodes at an eighth of its size in a few milliseconds.
                QImage shown = graphic->ToPreviewImage(156);
                if (shown.width() > 156 || shown.height() > 156)
                    shown = shown.scaled(156, 156, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                image->setPixmap(QPixmap::fromImage(shown));
                size->setText(QString("%1 x %2").arg(graphic->Width()).arg(graphic->Height()));
            } catch (...) {
            }
        });
}
