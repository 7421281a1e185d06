#include "PageControlEx.h"

void TPageControlEx::WndProc(TMessage& message) {
    TPageControl::WndProc(message);
    if (message.Msg != TCM_ADJUSTRECT)
        return;
    // Right and bottom come from the control's size at each request, so the pages follow
    // every resize to the edges.
    auto* rect = reinterpret_cast<TRect*>(message.LParam);
    rect->Left = 0;
    rect->Right = width();
    rect->Top -= 4;
    rect->Bottom = height();
}
