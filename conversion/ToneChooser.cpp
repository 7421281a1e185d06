#include "ToneChooser.h"

#include "GreyKernels.h"

#include <algorithm>
#include <vector>

namespace {

class ToneRun : public CellRun {
public:
    ToneRun(const CharacterRamp& ramp, const CellCodes& codes, int strength,
            const CellPicture& picture)
        : FColumns(picture.Columns), FFormat(picture.Format), FKernel(strength),
          FColumnSums(static_cast<size_t>(FColumns) * CellWidth) {
        if (FFormat == RowFormat::Indexed8)
            FKernel.SetPalette(picture.Palette);
        for (size_t level = 0; level < RampSize; ++level)
            FCharacters[level] = codes.Character(ramp[level]);
    }

    // Pixels right of the last full cell change no character, so the kernel skips them. Every
    // sum is an exact integer sum, so the rows may come in any order.
    void AddLine(int /*index*/, const uint8_t* const* rows, Cell* cells) override {
        std::fill(FColumnSums.begin(), FColumnSums.end(), uint16_t{0});
        for (int r = 0; r < CellHeight; ++r)
            FKernel.AddGreys(rows[r], FFormat, FColumns * CellWidth, FColumnSums.data());
        const uint16_t* sums = FColumnSums.data();
        for (int j = 0; j < FColumns; ++j, sums += CellWidth) {
            uint32_t cell = 0;
            for (int k = 0; k < CellWidth; ++k)
                cell += sums[k];
            cells[j].Character = FCharacters[CellLevel(cell)];
        }
    }

private:
    const int FColumns;
    const RowFormat FFormat;
    GreyKernel FKernel;
    // Each column sum takes at most 14 greys of 255, well inside 16 bits.
    std::vector<uint16_t> FColumnSums;
    std::array<char32_t, RampSize> FCharacters{};
};

} // namespace

ToneChooser::ToneChooser(const CharacterRamp& ramp, const CellCodes& codes, int strength)
    : FRamp(ramp), FCodes(codes), FStrength(strength) {}

const std::shared_ptr<const CellChooser>& ToneChooser::Window() {
    static const std::shared_ptr<const CellChooser> window = std::make_shared<ToneChooser>();
    return window;
}

std::unique_ptr<CellRun> ToneChooser::Start(const CellPicture& picture) const {
    return std::make_unique<ToneRun>(FRamp, FCodes, FStrength, picture);
}
