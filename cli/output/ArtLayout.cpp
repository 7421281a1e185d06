#include "ArtLayout.h"

#include "Terminal.h"

#include <algorithm>

ColourDepth LayOutArt(const ArtLayout& layout, bool toTerminal, ConversionOptions& conversion) {
    // A picture of one row converts like any other too short for a line of cells: to no
    // lines, unless scaled up.
    conversion.OneRowPictures = true;
    // A page or a picture is not read on the terminal, so only text fits it unasked.
    const bool fit = layout.Fit || (toTerminal && !layout.Html && !layout.Exact &&
                                    layout.Columns == 0 && layout.Lines == 0 && !layout.Png);
    conversion.Stretch = layout.Stretch;
    if (layout.Columns > 0 || layout.Lines > 0) {
        conversion.Columns = layout.Columns > 0 ? layout.Columns : MaxColumns;
        conversion.MaxLines = layout.Lines;
    } else if (fit) {
        const TerminalSize terminal = CurrentTerminalSize();
        conversion.Columns = terminal.Columns;
        conversion.MaxLines = std::max(1, terminal.Rows - 1);
    }
    conversion.NeedsACell = layout.Exact;
    switch (layout.Colour) {
    case ColourMode::Never:
        break;
    case ColourMode::Always:
        conversion.Colours = true;
        break;
    case ColourMode::Auto:
        conversion.Colours = toTerminal && !layout.Html && TerminalTakesColour();
        break;
    }
    // Text for a file or a pipe is read later, on a terminal of its own: it gets every colour.
    if (layout.Depth != ColourDepth::Auto)
        return layout.Depth;
    return toTerminal ? TerminalColourDepth() : ColourDepth::Bits24;
}
