#pragma once
// GIF pictures through giflib: the first frame, composited on the logical screen with its
// transparency. Later frames of an animation are not read.

#include "Graphic.h"

class TGIFImage : public TGraphic {
public:
    int Width() const override { return FScreen.width(); }
    int Height() const override { return FScreen.height(); }
    const char* ClassName() const override { return "TGIFImage"; }

    /// Fails with "Invalid GIF signature" for a file that is not a GIF, giflib's message for
    /// damaged data, and a size message for a screen or frame beyond the picture limit. The
    /// explanation of the first two says in words what is wrong ("GIF image is not valid: ...").
    void LoadFromStream(const ByteArray& data) override;
    /// The frame on its logical screen, transparent around it.
    QImage ToImage() const override;
    /// Composes the band's rows of the screen from the frame, never the whole screen.
    bool DrawRows(int top, QImage& band) const override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TGIFImage>(*this); }

private:
    // The frame is decoded at load; the screen, which may be far larger than the frame, is
    // only made when the picture is drawn.
    QSize FScreen;
    QPoint FOrigin;
    QImage FFrame;
};
