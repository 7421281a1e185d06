/*
 * Supplies the defaults that picture kinds inherit: loading a file through its bytes, refusing
 * Assign, declining band drawing, and converting to a bitmap by painting ToImage() over white.
 */
#include "Graphic.h"

#include "Bitmap.h"
#include "Exception.h"
#include "SysUtils.h"

#include <QPainter>

void TGraphic::LoadFromFile(const std::string& path) {
    LoadFromStream(ReadFileBytes(path));
}

void TGraphic::Assign(const TGraphic& source) {
    AssignError(&source, ClassName());
}

bool TGraphic::DrawRows(int, QImage&) const {
    return false;
}

void TGraphic::AssignTo(TBitmap& target) const {
    // An empty graphic still gives a 24-bit bitmap of its own size, with nothing drawn.
    TBitmap rendered(Width(), Height(), pf24bit);
    if (!Empty()) {
        // Qt answers a failed allocation with a null image, which must not pass for a
        // picture of no rows.
        QImage canvas(Width(), Height(), QImage::Format_RGB32);
        const QImage image = ToImage();
        if (canvas.isNull() || image.isNull())
            throw EOutOfMemory(OutOfMemoryMessage);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            painter.drawImage(0, 0, image);
        }
        rendered.CopyFromImage(canvas);
    }
    // Assign with a TBitmap source shares the rendered store instead of copying it.
    target.Assign(rendered);
}

void AssignError(const TGraphic* source, const char* targetClassName) {
    throw EConvertAssign(Format(CannotAssignFormat, source != nullptr ? source->ClassName() : "nil",
                                targetClassName));
}
