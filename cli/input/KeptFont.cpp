#include "KeptFont.h"

#include "FontMatch.h"
#include "QtHelper.h"

namespace {

bool CurrentFont(const FontRecord& record) {
    const FontMatch match = MatchFontFamily(InstalledFamilyFor(record.Request.Family));
    return match.File == record.FontFile && match.Family == record.DrawnFamily;
}

} // namespace

KeptFont::KeptFont(const FontRequest& request) : FRequest(request) {
    FRecord = ReadFontRecord(FontCacheFolder(), request);
    if (FRecord && FRecord->Toolkit == TESSARO_QT_VERSION &&
        SameFontFile(*FRecord, FRecord->FontFile)) {
        FCurrent = std::async(std::launch::async, CurrentFont, *FRecord);
        return;
    }
    FRecord = MeasureWithQt(request, FontCacheFolder());
}

bool KeptFont::StillHolds() {
    if (!FCurrent.valid())
        return true;
    if (FCurrent.get())
        return true;
    FRecord = MeasureWithQt(FRequest, FontCacheFolder());
    return false;
}
