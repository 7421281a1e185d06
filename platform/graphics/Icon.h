#pragma once
// Windows icons (.ico): the largest entry of the icon directory, with its transparency. Entries
// are device-independent bitmaps of 1, 4, 8, 24 or 32 bits with an AND mask, or PNG images.

#include "Graphic.h"

class TIcon : public TGraphic {
public:
    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
    const char* ClassName() const override { return "TIcon"; }

    /// Fails with "Icon image is not valid" for anything it cannot read.
    void LoadFromStream(const ByteArray& data) override;
    QImage ToImage() const override { return FImage; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TIcon>(*this); }

private:
    QImage FImage;
};
