// The reader of the font records kept in the user's cache, which a later run trusts to make its
// art without Qt: a record is a file anyone who can write the cache may have changed. What it
// takes must be kept as it was read, and its family goes into a web page's style as text, never
// as markup. (Its ink is any byte per pixel, which shape matching takes as it is; making a
// matcher costs a tenth of a second here, so the fuzzer leaves that arithmetic alone.)

#include "ArtText.h"
#include "FontRecord.h"
#include "HtmlPage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<FontRecord> record = ParseFontRecord(bytes);
    if (!record)
        return 0;
    const std::string kept = FontRecordBytes(*record);
    const std::optional<FontRecord> again = ParseFontRecord(kept);
    if (!again || FontRecordBytes(*again) != kept) {
        std::fprintf(stderr, "a record read does not read back as it is kept\n");
        std::abort();
    }
    FontRecord plain = *record;
    plain.DrawnFamily = "x";
    const auto tags = [](const FontRecord& font) {
        const std::string head = PageHead(ArtPageStyle("title", &font, false));
        return std::count(head.begin(), head.end(), '<');
    };
    if (tags(*record) != tags(plain)) {
        std::fprintf(stderr, "the record's family made markup of the page\n");
        std::abort();
    }
    return 0;
}
