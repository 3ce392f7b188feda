#include "platform/vcl/controls/ToolBars.h"

#include <algorithm>

#include <QFrame>

#include "platform/vcl/core/ControlWidget.h"

namespace {

void Place(TControl* c, int left, int top)
{
    if (c->Left() != left || c->Top() != top) c->SetBounds(left, top, c->Width(), c->Height());
}

} // namespace

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner)
{
    FWidth = 0;
    FHeight = 22;
    SetWidget(new TControlWidget<QFrame>(this));
}

void TToolBar::AlignControls(TRect rect)
{
    int x = rect.Left;
    int height = 0;
    for (TControl* c : FControls) {
        if (!c->Visible()) continue;
        Place(c, x, rect.Top);
        x += c->Width();
        height = std::max(height, c->Height());
    }
    // An empty bar takes no room in its control bar.
    if (AutoSize) SetBounds(FLeft, FTop, x - rect.Left, std::max(height, 1));
}

TControlBar::TControlBar(TComponent* owner) : TWinControl(owner)
{
    FWidth = 100;
    FHeight = 50;
    auto* w = new TControlWidget<QFrame>(this);
    w->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SetWidget(w);
}

void TControlBar::AlignControls(TRect rect)
{
    // Bands fill a row left to right; one that does not fit starts the next row.
    const int gap = 2;
    int x = rect.Left + gap;
    int y = rect.Top + gap;
    int rowHeight = RowSize;
    bool rowEmpty = true;
    for (TControl* c : FControls) {
        if (!c->Visible() || c->Width() <= 0) continue;
        if (!rowEmpty && x + c->Width() > rect.Right) {
            x = rect.Left + gap;
            y += rowHeight + gap;
            rowHeight = RowSize;
        }
        Place(c, x, y + std::max(0, (RowSize - c->Height()) / 2));
        x += c->Width() + gap;
        rowHeight = std::max(rowHeight, c->Height());
        rowEmpty = false;
    }
    if (AutoSize) {
        int height = rowEmpty ? 0 : y + rowHeight + gap - rect.Top;
        if (height != FHeight) SetBounds(FLeft, FTop, FWidth, height);
    }
}
