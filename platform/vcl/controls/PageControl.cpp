/*
 * Maps sheets to the tabs of a QTabWidget, and scrolls a single control inside a QScrollArea.
 * SetPageControl drives a sheet's joining and leaving: the page control keeps the sheet in FPages
 * and its widget as a tab, both in the order of adding, so one index serves for both. Code that
 * can change the current tab raises FInternal around the Qt call, and OnChange fires only while
 * that counter is zero. The scroller holds its control both as a child and as the area's widget,
 * and has to undo both.
 */
#include "platform/vcl/controls/PageControl.h"

#include <algorithm>
#include <string>

#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include "platform/vcl/core/ControlWidget.h"
#include "platform/vcl/core/QtText.h"

// --- TTabSheet ---

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) { SetWidget(new TControlWidget<QWidget>(this)); }

// A sheet deleted on its own leaves its page control's list and tabs first, so neither keeps a
// pointer to it.
TTabSheet::~TTabSheet()
{
    if (FPageControl) FPageControl->RemoveSheet(this);
    FPageControl = nullptr;
}

void TTabSheet::SetPageControl(TPageControl* control)
{
    if (control == FPageControl) return;
    if (FPageControl) FPageControl->RemoveSheet(this);
    FPageControl = control;
    // The parent comes first and gives the sheet no tab, since AttachChildWidget passes sheets
    // over; AddSheet then makes the tab.
    SetParent(control);
    if (control) control->AddSheet(this);
}

void TTabSheet::SetCaption(const AnsiString& caption)
{
    TControl::SetCaption(caption);
    if (!FPageControl) return;
    QTabWidget* tabs = FPageControl->Tabs();
    // Without a tab the caption stays in the control alone, and AddSheet reads it from there
    // later.
    int i = tabs ? tabs->indexOf(Widget()) : -1;
    if (i >= 0) tabs->setTabText(i, AnsiToQString(caption));
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl) return -1;
    auto& pages = FPageControl->FPages;
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void TTabSheet::SetTabVisible(bool visible)
{
    FTabVisible = visible;
    if (!FPageControl) return;
    QTabWidget* tabs = FPageControl->Tabs();
    int i = tabs ? tabs->indexOf(Widget()) : -1;
    if (i < 0) return;
    // Hiding the current tab makes Qt choose another one, which would otherwise fire OnChange as
    // if the user had done it.
    ++FPageControl->FInternal;
    tabs->setTabVisible(i, visible);
    --FPageControl->FInternal;
}

// --- TPageControl ---

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner)
{
    FWidth = 289;
    FHeight = 193;
    auto* w = new TControlWidget<QTabWidget>(this);
    QObject::connect(w, &QTabWidget::currentChanged, w, [this, w](int) {
        if (!w->Control() || FInternal) return;
        SafeCall(this, [this] {
            if (OnChange) OnChange(this);
        });
    });
    SetWidget(w);
}

TPageControl::~TPageControl()
{
    // Not lowered again: the current tab changes as the pages go, and no OnChange may run in a
    // control being destroyed. Each deleted sheet takes itself out of FPages through RemoveSheet,
    // which ends the loop.
    ++FInternal;
    while (!FPages.empty()) delete FPages.back();
}

QTabWidget* TPageControl::Tabs() const { return static_cast<QTabWidget*>(Widget()); }

TTabSheet* TPageControl::Pages(int index) const
{
    if (index < 0 || index >= PageCount()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FPages[static_cast<size_t>(index)];
}

int TPageControl::ActivePageIndex() const
{
    QTabWidget* tabs = Tabs();
    return tabs ? tabs->currentIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index)
{
    QTabWidget* tabs = Tabs();
    if (!tabs || index < -1 || index >= PageCount()) return;
    ++FInternal;
    tabs->setCurrentIndex(index);
    --FInternal;
}

TTabSheet* TPageControl::ActivePage() const
{
    int i = ActivePageIndex();
    return i >= 0 && i < PageCount() ? FPages[static_cast<size_t>(i)] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* sheet)
{
    if (sheet && sheet->FPageControl == this) SetActivePageIndex(sheet->PageIndex());
}

void TPageControl::SetTabPosition(TTabPosition position)
{
    QTabWidget* tabs = Tabs();
    if (!tabs) return;
    switch (position) {
    case tpTop: tabs->setTabPosition(QTabWidget::North); break;
    case tpBottom: tabs->setTabPosition(QTabWidget::South); break;
    case tpLeft: tabs->setTabPosition(QTabWidget::West); break;
    case tpRight: tabs->setTabPosition(QTabWidget::East); break;
    }
}

void TPageControl::AttachChildWidget(TControl* control)
{
    if (dynamic_cast<TTabSheet*>(control)) return; // the tab widget takes it as a page
    TWinControl::AttachChildWidget(control);
}

void TPageControl::AlignControls(TRect rect)
{
    // The pages are placed by the tab widget; nothing else is aligned on a page control.
    (void)rect;
}

void TPageControl::AddSheet(TTabSheet* sheet)
{
    QTabWidget* tabs = Tabs();
    if (!tabs || !sheet->Widget()) return;
    // Qt makes the first tab added current and signals it; the counter keeps that from passing for
    // the user's choice.
    ++FInternal;
    FPages.push_back(sheet);
    int i = tabs->addTab(sheet->Widget(), AnsiToQString(sheet->Caption()));
    tabs->setTabVisible(i, sheet->FTabVisible);
    --FInternal;
}

void TPageControl::RemoveSheet(TTabSheet* sheet)
{
    auto it = std::find(FPages.begin(), FPages.end(), sheet);
    if (it == FPages.end()) return;
    FPages.erase(it);
    QTabWidget* tabs = Tabs();
    ++FInternal;
    if (tabs && sheet->Widget()) {
        // removeTab takes the tab away but leaves the page widget alive; it still belongs to the
        // sheet.
        int i = tabs->indexOf(sheet->Widget());
        if (i >= 0) tabs->removeTab(i);
    }
    --FInternal;
}

// --- TPageScroller ---

TPageScroller::TPageScroller(TComponent* owner) : TWinControl(owner)
{
    auto* w = new TControlWidget<QScrollArea>(this);
    w->setFrameShape(QFrame::NoFrame);
    w->setWidgetResizable(false);
    SetWidget(w);
    SetOrientation(soHorizontal);
}

void TPageScroller::SetControl(TWinControl* control)
{
    if (control == FControl) return;
    if (FControl) {
        TWinControl* old = FControl;
        // The area deletes a widget it still holds when it is given another, so the old one is
        // taken out first. FControl is cleared before the parent changes, so RemoveControl would
        // find nothing left to take.
        if (auto* area = static_cast<QScrollArea*>(Widget())) area->takeWidget();
        FControl = nullptr;
        old->SetParent(nullptr);
    }
    // Set before the parent, because AttachChildWidget recognises the scrolled control by it. A
    // control that is already a child gets no new parent and is attached directly.
    FControl = control;
    if (!control) return;
    if (control->Parent() == this) {
        AttachChildWidget(control);
    } else {
        control->SetParent(this);
    }
}

void TPageScroller::SetOrientation(TPageScrollerOrientation orientation)
{
    FOrientation = orientation;
    auto* area = static_cast<QScrollArea*>(Widget());
    if (!area) return;
    bool vertical = orientation == soVertical;
    // The bar across the scrolling direction stays off; the other appears only when the control is
    // larger than the view.
    area->setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TPageScroller::AttachChildWidget(TControl* control)
{
    auto* area = static_cast<QScrollArea*>(Widget());
    if (control != FControl || !area || !control->Widget()) {
        TWinControl::AttachChildWidget(control);
        return;
    }
    area->setWidget(control->Widget());
    PlaceChildWidget(control);
}

void TPageScroller::RemoveControl(TControl* control)
{
    if (control == FControl) {
        if (auto* area = static_cast<QScrollArea*>(Widget())) area->takeWidget();
        FControl = nullptr;
    }
    TWinControl::RemoveControl(control);
}

void TPageScroller::AlignControls(TRect rect)
{
    // The scrolled control keeps its own size; the scroller moves it.
    if (!FControl) TWinControl::AlignControls(rect);
}
