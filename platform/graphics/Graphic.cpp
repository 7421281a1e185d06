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

void TGraphic::AssignTo(TBitmap& target) const {
    TBitmap rendered(Width(), Height(), pf24bit);
    if (!Empty()) {
        QImage canvas(Width(), Height(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            painter.drawImage(0, 0, ToImage());
        }
        rendered.CopyFromImage(canvas);
    }
    target.Assign(rendered);
}

void AssignError(const TGraphic* source, const char* targetClassName) {
    throw EConvertAssign(Format("Cannot assign a %s to a %s",
                                source != nullptr ? source->ClassName() : "nil", targetClassName));
}
