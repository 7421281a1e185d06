#pragma once
// The picture container: holds one graphic of any kind, and loads files by choosing the kind
// from the file name's extension through a table of formats.

#include "Graphic.h"

#include <functional>
#include <memory>
#include <string>

class TBitmap;

/// How pictures decode where the screen decides. By default every colour is kept.
struct DecodeOptions {
    /// Colour JPEGs decode to 236 colours, as for a screen of 8 bits per pixel or fewer.
    bool QuantizeColour = false;
};

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    /// The graphic held, or null for an empty picture.
    TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    /// The graphic when it is a bitmap, else null.
    TBitmap* Bitmap() const;

    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    /// Loads a file of a registered kind. On failure the picture held so far stays. Fails with
    /// "Unknown picture file extension (.%s)", the file error, or the decoder's error.
    void LoadFromFile(const std::string& fileName, const DecodeOptions& options = {});

    /// Creates an empty graphic for a file name's extension; fails as LoadFromFile does.
    static std::unique_ptr<TGraphic> CreateGraphicFor(const std::string& fileName);

    /// The extension as the file name writes it: what follows the last full stop after the
    /// last folder separator ("/", "\" or ":"); empty when there is none.
    static std::string FileExtension(const std::string& fileName);

    /// Runs before every change of the graphic, with the graphic to come (null for none). An
    /// error it raises cancels the change, so the picture keeps the graphic it held.
    std::function<void(const TGraphic* next)> OnChanging;
    /// Runs after every change of the graphic.
    std::function<void()> OnChange;

private:
    std::unique_ptr<TGraphic> FGraphic;
};
