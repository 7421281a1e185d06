#pragma once
// A control that shows a picture at its natural size from its top-left corner.

#include "Picture.h"

#include <QImage>
#include <QWidget>
#include <functional>

/// Decoding as the primary screen wants it: on a screen of 8 bits per pixel or fewer, colour
/// JPEGs decode to 236 colours.
DecodeOptions ScreenDecodeOptions();

class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent);

    TPicture& Picture() { return FPicture; }
    const TPicture& Picture() const { return FPicture; }

    /// With AutoSize the control takes the size of every picture it is given, unless the
    /// picture's width or height is 0.
    bool AutoSize = true;

    /// A left click on the picture.
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PictureChanging(const TGraphic* next);
    void PictureChanged();

    TPicture FPicture;
    QImage FShown; // may read the picture's own pixels (see TGraphic::ToScreenImage)
    QImage FNext;  // the next picture as it will be shown, made before the change
    bool FPressed = false;
};
