#pragma once
// Windows metafiles, plain (.wmf, with or without a placeable header) and enhanced (.emf):
// recorded drawings that are played onto an image of their size at 96 pixels per inch.

#include "Graphic.h"
#include "MetafilePlayers.h"

#include <vector>

class TMetafile : public TGraphic {
public:
    int Width() const override { return FInfo.Size.width(); }
    int Height() const override { return FInfo.Size.height(); }
    const char* ClassName() const override { return "TMetafile"; }

    /// Checks the header and every record; fails with "Metafile is not valid". The kind is told
    /// by the content: an EMF header record, or else a WMF header. Drawing fails with "Metafile
    /// is too costly to draw: ..." once the records have painted MaxMetafilePaint pixels.
    void LoadFromStream(const ByteArray& data) override;
    QImage ToImage() const override;
    /// Plays the records for the strips that hold the band's rows only, so that converting a
    /// huge frame costs a strip's memory; once the picture has been drawn whole, copies from
    /// that instead.
    bool DrawRows(int top, QImage& band) const override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }

    bool Enhanced() const { return FInfo.Enhanced; }

private:
    void Play(QImage& band, int top) const;
    /// Rows of the strips the picture is played in, whole or for a band: a fixed grid, so that
    /// every pixel comes from the same play whoever asks (playing at another offset can round
    /// an edge the other way).
    int StripRows() const;
    /// The strip that starts at row `top` (FStrip), unpremultiplied; null when memory ran out.
    const QImage* Strip(int top) const;

    ByteArray FData;
    metafile::MetafileInfo FInfo;
    mutable QImage FImage; // played once, at first use
    mutable QImage FStrip; // the strip last played
    mutable int FStripTop = -1;
    mutable std::vector<int64_t> FStripPaint; // the pixels each strip painted when last played
};
