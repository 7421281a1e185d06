// Paints the window's icon into the files a desktop looks for: a PNG for each hicolor size and
// a scalable SVG, so the installed icons are the window's own drawing and never drift from it.
//
//   make-icons DIR NAME
//
// writes DIR/hicolor/NxN/apps/NAME.png for every size and DIR/hicolor/scalable/apps/NAME.svg.

#include "MainIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

namespace {

constexpr int PngSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The SVG is drawn at the largest size, where the icon has its full number of rows.
constexpr int SvgSize = 256;

QString AppsFolder(const QString& root, const QString& size) {
    const QString folder = root + "/hicolor/" + size + "/apps";
    QDir().mkpath(folder);
    return folder;
}

bool WritePng(const QString& root, const QString& name, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintMainIcon(painter, size);
    painter.end();
    const QString folder = AppsFolder(root, QString("%1x%1").arg(size));
    return image.save(folder + "/" + name + ".png", "PNG");
}

bool WriteSvg(const QString& root, const QString& name) {
    QSvgGenerator svg;
    svg.setFileName(AppsFolder(root, "scalable") + "/" + name + ".svg");
    svg.setSize(QSize(SvgSize, SvgSize));
    svg.setViewBox(QRect(0, 0, SvgSize, SvgSize));
    svg.setTitle("Tessaro");
    svg.setDescription("A page of text art");
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    PaintMainIcon(painter, SvgSize);
    return painter.end();
}

// Qt's notes about its runtime folder are no news in a build log.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "make-icons: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-icons DIR NAME\n");
        return 2;
    }
    qInstallMessageHandler(QuietMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : PngSizes) {
        if (!WritePng(root, name, size)) {
            std::fprintf(stderr, "make-icons: cannot write the %d px icon\n", size);
            return 1;
        }
    }
    if (!WriteSvg(root, name)) {
        std::fprintf(stderr, "make-icons: cannot write the SVG icon\n");
        return 1;
    }
    return 0;
}
