#include "Dialogs.h"

#include "Image.h"
#include "Picture.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <memory>
#include <sys/vfs.h>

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

// The name field starts with the name. Selecting the file in the list too would list it even
// under a filter that excludes it, so only a file the filter shows is selected.
void StartFromName(QFileDialog& dialog, const QString& name) {
    const QString filter = dialog.selectedNameFilter();
    const QString patterns = filter.mid(filter.lastIndexOf('(') + 1).chopped(1);
    const QFileInfo file(dialog.directory().absoluteFilePath(name));
    if (!file.exists() || QDir::match(patterns.split(' ', Qt::SkipEmptyParts), name)) {
        dialog.selectFile(name);
        return;
    }
    if (auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit"))
        edit->setText(name);
    // Qt lists every file it has looked up by name, a name in the name field too, until the
    // filters are set again; the list is filled when the folder has been read.
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (model == nullptr)
        return;
    model->setNameFilters(model->nameFilters());
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(model, &QFileSystemModel::directoryLoaded, model, [model, once] {
        QObject::disconnect(*once);
        model->setNameFilters(model->nameFilters());
    });
}

// The size, kind and date columns take the width of what they show, each time a folder's
// files are listed; the names take the rest.
void FitColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>("treeView");
    if (view == nullptr)
        return;
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    if (model == nullptr)
        return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
        QHeaderView* header = view->header();
        int others = 0;
        for (int column = 1; column < header->count(); ++column) {
            view->resizeColumnToContents(column);
            others += header->sectionSize(column);
        }
        view->resizeColumnToContents(0);
        const int room = view->viewport()->width() - others;
        if (header->sectionSize(0) < room)
            header->resizeSection(0, room);
    });
}

} // namespace

bool FolderMayBlock(const QString& folder) {
    struct statfs system {};
    if (::statfs(QFile::encodeName(folder).constData(), &system) != 0)
        return false;
    // The kernel's own file systems: their files are made as they are read, and some (a log,
    // an event queue) wait for something to happen before they answer.
    constexpr unsigned long kernelSystems[] = {
        0x9fa0,     // proc
        0x62656572, // sysfs
        0x64626720, // debugfs
        0x74726163, // tracefs
        0x73636673, // securityfs
        0x27e0eb,   // cgroup
        0x63677270, // cgroup2
        0xcafe4a11, // bpf
        0x62656570, // configfs
        0x6165676c, // pstore
        0xde5e81e4, // efivarfs
    };
    const auto type = static_cast<unsigned long>(system.f_type);
    return std::find(std::begin(kernelSystems), std::end(kernelSystems), type) !=
           std::end(kernelSystems);
}

QIcon TFileKinds::icon(const QFileInfo& info) const {
    if (info.isDir())
        return QFileIconProvider::icon(Folder);
    const QIcon generic = QFileIconProvider::icon(File);
    if (!info.isFile())
        return generic;
    const QMimeType kind = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(kind.iconName(), QIcon::fromTheme(kind.genericIconName(), generic));
}

QString TFileKinds::type(const QFileInfo& info) const {
    // Qt's own answer reads a regular file whose name says nothing; for other entries it only
    // looks at what they are.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType kind = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return kind.comment().isEmpty() ? kind.name() : kind.comment();
}

bool TFileDialog::Execute() {
    TFileKinds kinds; // outlives the dialog, which only points to it
    QFileDialog dialog(FOwner);
    dialog.setIconProvider(&kinds);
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

    const QFileInfo info(FileName);
    QString folder = !InitialDir.isEmpty()    ? InitialDir
                     : FileName.contains('/') ? info.absolutePath()
                                              : QString();
    if (!folder.isEmpty() && FolderMayBlock(folder))
        folder = QDir::homePath();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!FileName.isEmpty())
        StartFromName(dialog, info.fileName());
    Prepare(dialog);
    FitColumns(dialog);

    // Room for every column and the preview: at least the main window's size, or the size the
    // user last gave this dialog; never more than the screen has room for, frame included.
    QWidget* window = FOwner != nullptr ? FOwner->window() : nullptr;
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
    // What the dialog covered is drawn again at once: the command that follows may keep the
    // program busy (a large picture's decode) before the event loop would repaint it.
    if (accepted && window != nullptr)
        window->repaint();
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
