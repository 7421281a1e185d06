#pragma once
// GIF pictures through giflib: the first frame, composited on the logical screen with its
// transparency. Later frames of an animation are not read.

#include "Graphic.h"

class TGIFImage : public TGraphic {
public:
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    const char* ClassName() const override { return "TGIFImage"; }

    /// Fails with "Invalid GIF signature" for a file that is not a GIF, giflib's message for
    /// damaged data, and a size message for a screen or frame beyond the picture limit.
    void LoadFromStream(const ByteArray& data) override;
    QImage ToImage() const override { return FImage; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TGIFImage>(*this); }

private:
    QImage FImage;
};
