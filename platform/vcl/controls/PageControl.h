#pragma once
// Page controls with their tab sheets (tabs on any side, hidden tabs), and the page
// scroller that scrolls one control, the column of buttons on a palette tab.
#include "platform/vcl/core/Controls.h"

class QTabWidget;
class TPageControl;

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
enum TPageScrollerOrientation { soHorizontal, soVertical };

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return FPageControl; }
    // Puts the sheet on a page control, as its last page (null takes it off).
    void SetPageControl(TPageControl* control);
    void SetCaption(const AnsiString& caption) override;
    int PageIndex() const;
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool visible);

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    // Raises EListError for an index outside 0..count-1.
    TTabSheet* Pages(int index) const;
    int ActivePageIndex() const;
    // Choosing a page in code fires no OnChange, as on the platform.
    void SetActivePageIndex(int index);
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* sheet);
    void SetTabPosition(TTabPosition position);
    // Tabs in several rows: Qt keeps one row and scrolls it instead.
    bool MultiLine = false;

    // The user chose another tab.
    TNotifyEvent OnChange;

protected:
    friend class TTabSheet;
    bool NativeMouse() const override { return true; }
    void AlignControls(TRect rect) override;
    void AttachChildWidget(TControl* control) override;
    QTabWidget* Tabs() const;
    void AddSheet(TTabSheet* sheet);
    void RemoveSheet(TTabSheet* sheet);

private:
    std::vector<TTabSheet*> FPages;
    int FInternal = 0;
};

class TPageScroller : public TWinControl {
public:
    explicit TPageScroller(TComponent* owner);

    TWinControl* Control() const { return FControl; }
    // The control to scroll; it becomes the scroller's child.
    void SetControl(TWinControl* control);
    void SetOrientation(TPageScrollerOrientation orientation);
    // Scrolling when the mouse rests near an edge: not offered, the bar scrolls instead.
    bool AutoScroll = false;

protected:
    bool NativeMouse() const override { return true; }
    void AttachChildWidget(TControl* control) override;
    void RemoveControl(TControl* control) override;
    void AlignControls(TRect rect) override;

private:
    TWinControl* FControl = nullptr;
    TPageScrollerOrientation FOrientation = soHorizontal;
};
