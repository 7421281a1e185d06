#pragma once
// The base of every picture kind: a size, a way to load from a file's bytes, and a way to
// show itself as an image.

#include "Files.h"

#include <QImage>
#include <memory>
#include <string>

class TBitmap;

class TGraphic {
public:
    virtual ~TGraphic() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() == 0 || Height() == 0; }

    /// The class name used in messages, such as "TJPEGImage".
    virtual const char* ClassName() const = 0;

    /// Replaces the content with the file's bytes. A failed load throws and may leave the
    /// object in any state: callers load into a fresh object.
    virtual void LoadFromStream(const ByteArray& data) = 0;
    /// Reads the file (see ReadFileBytes) and loads it.
    void LoadFromFile(const std::string& path);

    /// Takes the content of another graphic. The base refuses everything with
    /// "Cannot assign a %s to a %s".
    virtual void Assign(const TGraphic& source);

    /// The picture as the screen shows it, in ARGB32; transparent parts have alpha 0.
    virtual QImage ToImage() const = 0;
    /// The picture as a control shows it: the pixels of ToImage(), in any format QPainter
    /// draws. Kinds whose pixels a QImage can read in place share them instead of copying
    /// them; the image keeps them alive, and they never change under it. The default is
    /// ToImage().
    virtual QImage ToScreenImage() const { return ToImage(); }
    /// The picture for a preview at least `side` pixels across, in any format QImage draws; it
    /// may be larger. The default is ToImage(); kinds that can decode small do so.
    virtual QImage ToPreviewImage(int /*side*/) const { return ToImage(); }

    /// Draws rows [top, top + band.height()) of what AssignTo would give, over white, into
    /// `band` (Format_RGB32, the picture's width), so that a large picture can be converted a
    /// band at a time. False, leaving the band alone, for kinds that only draw whole. Fails
    /// with "Out of memory" when the drawing cannot be made.
    virtual bool DrawRows(int top, QImage& band) const;

    /// Gives a bitmap this graphic's content. The default draws ToImage() over white into a
    /// 24-bit bitmap, so any kind of picture can be converted to text.
    virtual void AssignTo(TBitmap& target) const;

    virtual std::unique_ptr<TGraphic> Clone() const = 0;
};

/// Throws "Cannot assign a %s to a %s"; a null source reads "nil".
[[noreturn]] void AssignError(const TGraphic* source, const char* targetClassName);
