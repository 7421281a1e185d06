#include "KeptFont.h"

#include "FontMatch.h"
#include "QtHelper.h"

namespace {

// Whether the face fontconfig draws the family with now is still the record's.
bool CurrentFont(const FontRecord& record) {
    const FontMatch match = MatchFontFamily(InstalledFamilyFor(record.Request.Family));
    return RecordHolds(record, TESSARO_QT_VERSION, match.Family, match.File);
}

} // namespace

KeptFont::KeptFont(const FontRequest& request) : FRequest(request) {
    FRecord = ReadFontRecord(FontCacheFolder(), request);
    // Trusted at once if it holds for the face it names; that this is still the face the
    // family stands for is asked of fontconfig while the picture is converted.
    if (FRecord &&
        RecordHolds(*FRecord, TESSARO_QT_VERSION, FRecord->DrawnFamily, FRecord->FontFile)) {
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
