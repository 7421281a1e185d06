#pragma once
// Windows metafiles, plain (.wmf, with or without a placeable header) and enhanced (.emf):
// recorded drawings that are played onto an image of their size at 96 pixels per inch.

#include "Graphic.h"
#include "MetafilePlayers.h"

class TMetafile : public TGraphic {
public:
    int Width() const override { return FInfo.Size.width(); }
    int Height() const override { return FInfo.Size.height(); }
    const char* ClassName() const override { return "TMetafile"; }

    /// Checks the header and every record; fails with "Metafile is not valid". The kind is told
    /// by the content: an EMF header record, or else a WMF header.
    void LoadFromStream(const ByteArray& data) override;
    QImage ToImage() const override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }

    bool Enhanced() const { return FInfo.Enhanced; }

private:
    ByteArray FData;
    metafile::MetafileInfo FInfo;
    mutable QImage FImage; // played once, at first use
};
