#pragma once
// A control with a row of tabs at the top and one page for each tab. The page area is asked of
// the control itself through a message, as a native tab control answers it, so that a derived
// control can change it.

#include <QTabBar>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

/// A message to a control, as a window procedure receives it.
struct TMessage {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

/// A rectangle of four 32-bit integers; right and bottom are exclusive.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
};

/// The request for the page area: WParam 0, LParam the address of a TRect holding the
/// control's client rectangle, which the answer replaces with the page area.
constexpr uint32_t TCM_ADJUSTRECT = 0x1328;

class TPageControl;

class TTabSheet : public QWidget {
public:
    TTabSheet(TPageControl* control, const QString& caption);
    QString Caption() const { return FCaption; }
    /// Runs when the page becomes the visible one.
    std::function<void()> OnShow;

private:
    QString FCaption;
};

class TPageControl : public QWidget {
public:
    explicit TPageControl(QWidget* parent);

    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* Page(int index) const { return FPages.at(static_cast<size_t>(index)); }
    int ActivePageIndex() const { return FActive; }
    TTabSheet* ActivePage() const { return FActive < 0 ? nullptr : Page(FActive); }

    /// Changes the page: nothing when it is already active; otherwise the new page is shown
    /// and its OnShow runs (an error there is reported at once and the change goes on), then
    /// the old page is hidden and the new one becomes active.
    void SetActivePageIndex(int index);

    /// The area the pages fill, in client coordinates.
    QRect PageArea();
    QTabBar* TabBar() const { return FTabs; }

protected:
    /// Every message to the control passes here; the default answers TCM_ADJUSTRECT as a
    /// native tab control with its tabs at the top.
    virtual void WndProc(TMessage& message);

    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TTabSheet;
    void AddPage(TTabSheet* page);
    void LayoutPages();

    QTabBar* FTabs;
    std::vector<TTabSheet*> FPages;
    int FActive = -1;
    bool FChanging = false;
};
