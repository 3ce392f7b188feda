/*
 * A list box that lays out and paints its own lines. TListBoxItems edits the lines and asks for a
 * repaint; mouse and keys both choose through ChooseItem, which sets the index, scrolls it into
 * view and fires the click. Nothing stores item positions: painting, ItemRect and ItemAtPos each
 * add up MeasuredHeight from FTopIndex, so they agree only while OnMeasureItem gives the same
 * height for the same item.
 */
#include "platform/vcl/controls/ListBox.h"

#include <algorithm>
#include <string>

#include <QKeyEvent>
#include <QPainter>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/ControlWidget.h"
#include "platform/vcl/core/QtText.h"

namespace {

void CheckIndex(int index, int count)
{
    if (index < 0 || index >= count) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

// The keys reach the box through its widget.
struct TListBoxKeys {
    static bool Key(TListBox* box, int key) { return box->KeyDown(key); }
};

namespace {

class TListBoxWidget : public TControlWidget<QWidget> {
public:
    explicit TListBoxWidget(TListBox* box) : TControlWidget<QWidget>(box)
    {
        setFocusPolicy(Qt::StrongFocus);
        // PaintTo fills the whole image, so Qt need not clear the background.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        bool taken = false;
        if (auto* box = static_cast<TListBox*>(Control()))
            SafeCall(box, [&] { taken = TListBoxKeys::Key(box, e->key()); });
        // QWidget ignores the key, which lets it travel on to the parent widget.
        if (!taken) QWidget::keyPressEvent(e);
    }
};

} // namespace

// --- TListBoxItems ---

int TListBoxItems::Count() const { return static_cast<int>(FBox.FLines.size()); }

AnsiString TListBoxItems::Strings(int index) const
{
    CheckIndex(index, Count());
    return FBox.FLines[size_t(index)];
}

int TListBoxItems::Add(const AnsiString& s)
{
    FBox.FLines.push_back(s);
    FBox.ItemsChanged();
    return Count() - 1;
}

void TListBoxItems::Delete(int index)
{
    // Throws before anything has changed.
    CheckIndex(index, Count());
    FBox.FLines.erase(FBox.FLines.begin() + index);
    // If the last line was the chosen one, its index is now past the end and the choice is
    // dropped.
    if (FBox.FItemIndex >= Count()) FBox.FItemIndex = -1;
    FBox.ItemsChanged();
}

void TListBoxItems::Clear()
{
    FBox.FLines.clear();
    FBox.FItemIndex = -1;
    FBox.FTopIndex = 0;
    FBox.ItemsChanged();
}

// --- TListBox ---

TListBox::TListBox(TComponent* owner) : TWinControl(owner)
{
    FWidth = 121;
    FHeight = 97;
    FColor = clWindow;
    SetWidget(new TListBoxWidget(this));
}

void TListBox::SetItemIndex(int index)
{
    // Any index outside the list means no choice, -1. No click is fired here; that is ChooseItem's
    // part.
    FItemIndex = index >= 0 && index < Items().Count() ? index : -1;
    ShowChosen();
    Invalidate();
}

void TListBox::SetStyle(TListBoxStyle style)
{
    FStyle = style;
    Invalidate();
}

void TListBox::SetItemHeight(int height)
{
    FItemHeight = std::max(1, height);
    Invalidate();
}

void TListBox::SetTopIndex(int index)
{
    // Even the last item may become the top one, leaving empty space below it.
    FTopIndex = std::clamp(index, 0, std::max(0, Items().Count() - 1));
    Invalidate();
}

int TListBox::MeasuredHeight(int index) const
{
    int h = FItemHeight;
    // h goes in as the fixed height, so a handler that leaves it alone gets the default.
    if (FStyle == lbOwnerDrawVariable && OnMeasureItem) OnMeasureItem(const_cast<TListBox*>(this), index, h);
    // At least 1, because ShowChosen takes an empty rectangle as a sign that the item is not
    // shown.
    return std::max(1, h);
}

// Empty for items above the top one or starting below the client area. An item that is cut off at
// the bottom still gets its full rectangle.
TRect TListBox::ItemRect(int index) const
{
    if (index < FTopIndex || index >= Items().Count()) return TRect();
    int top = 0;
    for (int i = FTopIndex; i < index; ++i) {
        top += MeasuredHeight(i);
        if (top > ClientHeight()) return TRect(); // below what is shown
    }
    return TRect(0, top, ClientWidth(), top + MeasuredHeight(index));
}

int TListBox::ItemAtPos(int x, int y) const
{
    if (x < 0 || x >= ClientWidth() || y < 0) return -1;
    int top = 0;
    for (int i = FTopIndex; i < Items().Count() && top <= y; ++i) {
        int h = MeasuredHeight(i);
        // The lower edge belongs to the next item: with heights of 16, y = 15 is the first and y =
        // 16 the second.
        if (y < top + h) return i;
        top += h;
    }
    return -1;
}

void TListBox::PaintTo(QImage& image)
{
    TDeviceContext dc(image);
    const TColor back = ColorToRGB(FColor);
    // Covers the space below the last item, which the loop does not reach.
    dc.FillRect(TRect(0, 0, image.width(), image.height()), TLogBrush::Solid(back));
    dc.SetBkMode(TRANSPARENT);
    int top = 0;
    for (int i = FTopIndex; i < Items().Count() && top < image.height(); ++i) {
        const int h = MeasuredHeight(i);
        const TRect r(0, top, image.width(), top + h);
        const bool selected = i == FItemIndex;
        const TColor fill = ColorToRGB(selected ? clHighlight : FColor);
        // Brush and text colour are set before the handler is called, so its own drawing starts
        // with the colours that suit the item's state.
        dc.SelectBrush(TLogBrush::Solid(fill));
        dc.SetTextColor(ColorToRGB(selected ? clHighlightText : clWindowText));
        const TOwnerDrawState state = selected ? TOwnerDrawState(odSelected) : TOwnerDrawState(0);
        if (FStyle != lbStandard && OnDrawItem) {
            FCanvas = &dc;
            // Takes the canvas back after each item, also when the handler throws.
            struct TReset {
                TDeviceContext*& Canvas;
                ~TReset() { Canvas = nullptr; }
            } reset{FCanvas};
            OnDrawItem(this, i, r, state);
        } else {
            dc.FillRect(r, TLogBrush::Solid(fill));
            dc.TextOut(r.Left + 2, r.Top + 1, FLines[size_t(i)]);
        }
        top += h;
    }
    dc.Flush();
}

void TListBox::Paint()
{
    QWidget* w = EventWidget();
    if (!w || w->width() <= 0 || w->height() <= 0) return;
    QImage image(w->size(), QImage::Format_RGB32);
    PaintTo(image);
    QPainter p(w);
    p.drawImage(0, 0, image);
}

void TListBox::ChooseItem(int index)
{
    // A press below the last item arrives as -1 and ends here: the old choice stays and no click
    // fires.
    if (index < 0 || index >= Items().Count()) return;
    SetItemIndex(index);
    Click();
}

void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        SetFocus();
        // The item is chosen and its click fired before MouseDown runs, so code there sees the new
        // index. Pressing the chosen item again fires another click.
        ChooseItem(ItemAtPos(x, y));
    }
    TWinControl::MouseDown(button, shift, x, y);
}

void TListBox::WidgetMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The press chose the item and fired the click already.
    FClicking = false;
    MouseUp(button, shift, x, y);
}

bool TListBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    if (TWinControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    // One item per wheel event, whatever the size of the delta; SetTopIndex stops it at the ends.
    SetTopIndex(FTopIndex + (wheelDelta < 0 ? 1 : -1));
    return true;
}

// With a client height of 97 and items of 16, six fit whole. Choosing item 6 from top 0 puts its
// bottom at 112, so the top moves to 1 and the bottom to 96. An item higher than the client area
// ends as the top one.
void TListBox::ShowChosen()
{
    // Everything fits: from the top. Otherwise the chosen item comes into view, as
    // the platform scrolls to it.
    int total = 0;
    // Stops as soon as the sum is too high, so a long list is not measured to its end.
    for (int i = 0; i < Items().Count() && total <= ClientHeight(); ++i) total += MeasuredHeight(i);
    if (total <= ClientHeight()) {
        FTopIndex = 0;
        return;
    }
    if (FItemIndex < 0) return;
    if (FItemIndex < FTopIndex) FTopIndex = FItemIndex;
    while (FItemIndex > FTopIndex && ItemRect(FItemIndex).IsEmpty()) ++FTopIndex;
    while (FItemIndex > FTopIndex && ItemRect(FItemIndex).Bottom > ClientHeight()) ++FTopIndex;
}

void TListBox::Resize()
{
    // A new height can hide the chosen item or make everything fit.
    ShowChosen();
    Invalidate();
    TWinControl::Resize();
}

// Returns whether the key was used. With nothing chosen, Up and Down both take the first item; an
// empty list uses no key.
bool TListBox::KeyDown(int key)
{
    const int count = Items().Count();
    if (count == 0) return false;
    int index = FItemIndex;
    switch (key) {
    case Qt::Key_Up: index = index < 0 ? 0 : std::max(0, index - 1); break;
    case Qt::Key_Down: index = index < 0 ? 0 : std::min(count - 1, index + 1); break;
    case Qt::Key_Home: index = 0; break;
    case Qt::Key_End: index = count - 1; break;
    default: return false;
    }
    // At either end the index stays and no click fires, yet the key counts as used and does not
    // reach the parent.
    if (index != FItemIndex) ChooseItem(index);
    return true;
}

void TListBox::ItemsChanged() { Invalidate(); }
