#pragma once
// The font a run's art is set in, without Qt where it can be: the record a run kept before is
// trusted while all of it still holds (made by the Qt the helper loads, for the font file
// unchanged, and the family still drawn with that file); otherwise the Qt helper measures it.

#include "FontRecord.h"

#include <future>
#include <optional>

class KeptFont {
public:
    /// Reads what the cache holds for the request; asking fontconfig whether the family is
    /// still drawn with its file costs about as much as converting a small photo, so that is
    /// asked beside the conversion.
    explicit KeptFont(const FontRequest& request);

    /// The record to make the art with now: the kept one, or the helper's measurement.
    const FontRecord& Record() const { return *FRecord; }

    /// Whether the record is still the font's; when it is not, Record() becomes the helper's
    /// measurement, and whatever was made with the old one has to be made again. Fails as the
    /// measurement does.
    bool StillHolds();

private:
    FontRequest FRequest;
    std::optional<FontRecord> FRecord;
    std::future<bool> FCurrent;
};
