/*
 * Implements a top-level window that keeps an RGB32 image as its canvas, painted beneath its
 * controls. Each resize first grows or crops that canvas, keeping what was drawn, then moves
 * anchored controls by how far the client size has changed since each was anchored. Showing
 * centres the window once when asked, then dispatches OnShow; closing the main form quits the
 * application.
 */
#include "Form.h"

#include "Dispatch.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

// The canvas starts at 1x1 so that FCanvas always has a surface; FitSurface enlarges it once a
// size is set. Every canvas change schedules a repaint.
TForm::TForm() : FSurface(1, 1, QImage::Format_RGB32), FCanvas(&FSurface) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    FSurface.fill(palette().color(QPalette::Window));
    FCanvas.OnChange = [this] { update(); };
}

TForm::~TForm() = default;

void TForm::Anchor(QWidget* control, int anchors) {
    // Later offsets are measured from this snapshot of geometry and client size.
    FAnchored.push_back({control, anchors, control->geometry(), size()});
}

void TForm::ApplyAnchors() {
    for (const Anchored& a : FAnchored) {
        QRect r = a.Designed;
        const int dx = width() - a.DesignedClient.width();
        const int dy = height() - a.DesignedClient.height();
        // Right alone moves the control by dx; left and right together stretch it by dx. Designed
        // client 400 wide, now 500: a right-anchored control shifts 100 pixels right.
        if (a.Anchors & akRight) {
            if (a.Anchors & akLeft)
                r.setWidth(r.width() + dx);
            else
                r.translate(dx, 0);
        }
        if (a.Anchors & akBottom) {
            if (a.Anchors & akTop)
                r.setHeight(r.height() + dy);
            else
                r.translate(0, dy);
        }
        a.Control->setGeometry(r);
    }
}

void TForm::SetColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
    FSurface.fill(color);
}

void TForm::showEvent(QShowEvent* event) {
    if (!FPlaced && FPosition == TPosition::poScreenCenter) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // Set even without centring, so a later show never moves a window the user has placed.
    FPlaced = true;
    QWidget::showEvent(event);
    if (OnShow)
        DispatchEvent(OnShow);
}

void TForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (FIsMainForm)
        QCoreApplication::quit();
}

void TForm::SetClientSize(int width, int height) {
    resize(width, height);
    // A hidden form gets its resize event only when shown; its canvas is needed before.
    FitSurface(QSize(width, height));
}

void TForm::FitSurface(const QSize& size) {
    // The canvas keeps what was drawn on it; new area takes the form's colour.
    if (FSurface.size() == size || size.isEmpty())
        return;
    QImage resized(size, QImage::Format_RGB32);
    resized.fill(palette().color(QPalette::Window));
    // Drawn at the origin: growing keeps the old pixels at the top-left, and shrinking crops the
    // right and bottom.
    QPainter(&resized).drawImage(0, 0, FSurface);
    FSurface = resized;
}

void TForm::resizeEvent(QResizeEvent* event) {
    FitSurface(size());
    ApplyAnchors();
    QWidget::resizeEvent(event);
}

void TForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, FSurface);
}
