#pragma once
// The main window's page control: pages that reach the control's left, right and bottom edges,
// right under the tabs, lying over the frame the tab control draws around its page area.

#include "PageControl.h"

class TPageControlEx : public TPageControl {
public:
    using TPageControl::TPageControl;

protected:
    void WndProc(TMessage& message) override;
};
