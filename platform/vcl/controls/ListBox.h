#pragma once
// List boxes: one line per item, the chosen item, and owner drawing with a height
// per item. The list draws itself through a drawing context, so an owner-drawn item
// paints the same on the screen and on a test's image; the context handed to
// OnDrawItem has the brush and text colour of a normal or a selected item ready.
#include <vector>

#include <QImage>

#include "platform/rtl/AnsiString.h"
#include "platform/vcl/core/Controls.h"

class TDeviceContext;
class TListBox;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };

enum TOwnerDrawStateFlag : uint8_t { odSelected = 0x01, odFocused = 0x02 };
using TOwnerDrawState = uint8_t;

using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;

// The lines of a list box, kept in the box itself.
class TListBoxItems {
public:
    explicit TListBoxItems(TListBox& box) : FBox(box) {}
    int Count() const;
    // Raises EListError for an index outside 0..count-1.
    AnsiString Strings(int index) const;
    int Add(const AnsiString& s);
    void Delete(int index);
    void Clear();

private:
    TListBox& FBox;
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* owner);

    TListBoxItems& Items() { return FItems; }
    const TListBoxItems& Items() const { return FItems; }
    // -1 for none; setting it in code fires nothing, an index outside the list
    // chooses none.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle style);
    // The height of an item that is not measured (and of every item of a fixed style).
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    // The position of the first item shown.
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int index);
    // The item at a client point, -1 for none.
    int ItemAtPos(int x, int y) const;
    // The rectangle of an item in client pixels (empty outside the list).
    TRect ItemRect(int index) const;

    // Valid while OnDrawItem runs.
    TDeviceContext* Canvas() const { return FCanvas; }
    TMeasureItemEvent OnMeasureItem;
    TDrawItemEvent OnDrawItem;

    // The items as the screen shows them, drawn on an image of the client size.
    void PaintTo(QImage& image);
    // What the user does: a press on an item (or a key moving the choice) chooses it
    // and fires OnClick.
    void ChooseItem(int index);

protected:
    friend class TListBoxItems;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void WidgetMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void Resize() override;
    // The keys that move the choice; answers whether the key was taken.
    bool KeyDown(int key);
    void ItemsChanged();
    // The first item shown, so that the chosen one is in view.
    void ShowChosen();
    int MeasuredHeight(int index) const;

private:
    friend struct TListBoxKeys;
    std::vector<AnsiString> FLines;
    TListBoxItems FItems{*this};
    int FItemIndex = -1;
    int FTopIndex = 0;
    int FItemHeight = 16;
    TListBoxStyle FStyle = lbStandard;
    TDeviceContext* FCanvas = nullptr;
};
