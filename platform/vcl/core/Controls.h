#pragma once
// Controls over Qt widgets. A control has an owner (who frees it) and a parent (the
// windowed control it sits in, which also frees it when it goes first). Each control
// keeps its own bounds; the parent places its aligned children as the platform does
// (top, bottom, left, right, then the client area). Mouse, wheel, resize and paint
// events of the widget reach the handlers with the platform's arguments.
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/gdi/Font.h"
#include "platform/rtl/AnsiString.h"
#include "platform/vcl/core/Colors.h"
#include "platform/vcl/core/Component.h"
#include "platform/vcl/core/VclTypes.h"

class QMouseEvent;
class QWheelEvent;
class TPopupMenu;
class TWinControl;
struct TControlEvents;

// A window's identity as the model carries it (TViewWindow): the control's event widget.
using THandle = void*;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
    virtual int ClientWidth() const;
    virtual int ClientHeight() const;
    TRect ClientRect() const { return TRect(0, 0, ClientWidth(), ClientHeight()); }
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign align);
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    const AnsiString& Hint() const { return FHint; }
    void SetHint(const AnsiString& hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool show);
    // The cursor number of the screen's table shown over the control.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);
    TColor Color() const { return FColor; }
    virtual void SetColor(TColor color);
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& font);
    const AnsiString& Caption() const { return FCaption; }
    virtual void SetCaption(const AnsiString& caption);
    // Shown on a right click (or the context key) while it has visible items.
    TPopupMenu* PopupMenu = nullptr;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;

    // Fires OnClick (buttons add their own steps first).
    virtual void Click();
    void Repaint();    // paints now
    void Invalidate(); // paints at the next turn of the loop
    void BringToFront();

    // The outer widget, and the one that receives the mouse and paints (a form's client
    // area); null once Qt has destroyed them.
    QWidget* Widget() const { return FWidget.data(); }
    QWidget* EventWidget() const { return FEventWidget ? FEventWidget.data() : FWidget.data(); }
    THandle Handle() const { return EventWidget(); }

protected:
    friend struct TControlEvents;
    friend class TWinControl;

    // The widget the control lives in; the control deletes it when it goes.
    void SetWidget(QWidget* widget, QWidget* eventWidget = nullptr);
    // The platform's handler steps: each fires its event; overriders call them.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual void DblClick();
    virtual void Resize();
    // Paints what the control draws itself, after the widget's own painting.
    virtual void Paint() {}

    // A widget that handles the mouse itself (edits, push buttons) still reports to the
    // handlers, but gets no click made from a press and a release.
    virtual bool NativeMouse() const { return false; }
    // Event steps from the widget, before the handlers: buttons override them.
    virtual void WidgetMouseDown(TMouseButton button, TShiftState shift, int x, int y, bool dbl);
    virtual void WidgetMouseMove(TShiftState shift, int x, int y);
    virtual void WidgetMouseUp(TMouseButton button, TShiftState shift, int x, int y);
    // The widget's size or place changed under us (Qt laid it out, or the user).
    virtual void WidgetGeometryChanged(bool resized);
    // Applies the stored bounds to the widget.
    virtual void ApplyBounds();
    void ApplyVisible();
    void RequestAlign();

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    bool FShowHint = false;
    bool FClicking = false;
    bool FFontSet = false;
    TCursor FCursor = crDefault;
    TColor FColor = clBtnFace;
    TFont FFont;
    AnsiString FHint;
    AnsiString FCaption;

private:
    QPointer<QWidget> FWidget;
    QPointer<QWidget> FEventWidget;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    // Raises EListError for an index outside 0..count-1.
    TControl* Controls(int index) const;
    // Places the children again (aligned ones by their Align, flows by their order).
    void Realign();
    // Where the children's widgets go.
    virtual QWidget* ClientWidget() const;

    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order);
    bool Focused() const;
    void SetFocus();

protected:
    friend class TControl;
    // Places the children in the client rectangle; the platform's order: top, bottom,
    // left, right, then the client area.
    virtual void AlignControls(TRect rect);
    virtual void InsertControl(TControl* control);
    virtual void RemoveControl(TControl* control);
    // Puts a new child's widget into ours.
    virtual void AttachChildWidget(TControl* control);
    // Gives a child's widget its stored bounds and visibility.
    static void PlaceChildWidget(TControl* control);
    void WidgetGeometryChanged(bool resized) override;
    void ApplyBounds() override;
    void UpdateTabOrder();

    std::vector<TControl*> FControls;
    bool FDestroying = false;
    int FAligning = 0;
    bool FAlignPending = false;
    int FTabOrder = -1;
};

// The control a handle stands for, or null.
TControl* FindControl(THandle handle);

// Runs a handler step; an exception that escapes it goes to the application's
// exception display, and the program goes on.
void HandleHandlerException(TObject* sender);

template <class F> void SafeCall(TObject* sender, F&& step)
{
    try {
        step();
    } catch (...) {
        HandleHandlerException(sender);
    }
}
