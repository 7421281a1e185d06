#include "Image.h"

#include "Dispatch.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

DecodeOptions ScreenDecodeOptions() {
    DecodeOptions options;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        options.QuantizeColour = screen->depth() <= 8;
    return options;
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
    FPicture.OnChanging = [this](const TGraphic* next) { PictureChanging(next); };
    FPicture.OnChange = [this] { PictureChanged(); };
}

// Decoding happens here, while the old picture is still held: damage in a JPEG's data shows
// only now, and then nothing has changed yet.
void TImage::PictureChanging(const TGraphic* next) {
    FNext = next != nullptr && !next->Empty() ? next->ToScreenImage() : QImage();
}

void TImage::PictureChanged() {
    const TGraphic* graphic = FPicture.Graphic();
    FShown = std::move(FNext);
    FNext = QImage();
    if (AutoSize && graphic != nullptr && !graphic->Empty())
        resize(graphic->Width(), graphic->Height());
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    if (FShown.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, FShown);
}

void TImage::mousePressEvent(QMouseEvent* event) {
    FPressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

// A click is a press and a release on the picture as it is shown: a release over a part that
// the scroll box hides, or outside the window, is none.
void TImage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       visibleRegion().contains(event->position().toPoint());
    FPressed = false;
    if (click && OnClick)
        DispatchEvent(OnClick);
}
