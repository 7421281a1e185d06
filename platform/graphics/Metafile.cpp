#include "Metafile.h"

#include "Exception.h"

void TMetafile::LoadFromStream(const ByteArray& data) {
    const bool enhanced = data.size() >= 44 && data[0] == 1 && data[1] == 0 && data[2] == 0 &&
                          data[3] == 0 && data[40] == ' ' && data[41] == 'E' && data[42] == 'M' &&
                          data[43] == 'F';
    FInfo = enhanced ? metafile::ReadEmfStructure(data) : metafile::ReadWmfStructure(data);
    FData = data;
    FImage = QImage();
}

QImage TMetafile::ToImage() const {
    if (FImage.isNull() && !Empty())
        FImage = FInfo.Enhanced ? metafile::PlayEmf(FData, FInfo) : metafile::PlayWmf(FData, FInfo);
    return FImage;
}
