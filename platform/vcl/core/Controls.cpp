/*
 * Joins controls to their Qt widgets. Widget events enter through TControlEvents, become
 * platform-style buttons, shift states and points, and reach the control's Widget... methods,
 * which call the overridable steps and the On... handlers. In the other direction, property
 * setters store the value first and then pass it to the widget if there is one, so a control can
 * be set up before its widget exists. A change of bounds, alignment or visibility asks the parent
 * to Realign, which lays out its visible aligned children.
 */
#include "platform/vcl/core/Controls.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include <QCoreApplication>
#include <QFont>
#include <QPalette>
#include <QWidget>

#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/ControlWidget.h"
#include "platform/vcl/core/QtText.h"
#include "platform/vcl/core/Screen.h"
#include "platform/vcl/menus/Menus.h"

namespace {

// Maps an event widget to its control: SetWidget adds the entry, the control's destructor removes
// it and FindControl reads it.
std::unordered_map<THandle, TControl*>& HandleTable()
{
    static std::unordered_map<THandle, TControl*> table;
    return table;
}

// Other buttons answer false and leave the output unset; the callers then run no handler.
bool ToVclButton(Qt::MouseButton b, TMouseButton& out)
{
    switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
    }
}

// The buttons are those still held, so the release of the left button arrives without ssLeft.
TShiftState ShiftFrom(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    TShiftState s;
    if (mods & Qt::ShiftModifier) s << ssShift;
    if (mods & Qt::AltModifier) s << ssAlt;
    if (mods & Qt::ControlModifier) s << ssCtrl;
    if (buttons & Qt::LeftButton) s << ssLeft;
    if (buttons & Qt::RightButton) s << ssRight;
    if (buttons & Qt::MiddleButton) s << ssMiddle;
    return s;
}

} // namespace

// --- event routing ---

bool TControlEvents::MousePress(TControl* c, QMouseEvent* e, bool dbl)
{
    TMouseButton b;
    // A disabled control runs no handler; the event is left to the widget.
    if (!c->Enabled()) return false;
    if (ToVclButton(e->button(), b)) {
        TShiftState s = ShiftFrom(e->modifiers(), e->buttons());
        if (dbl) s << ssDouble;
        QPoint p = e->position().toPoint();
        SafeCall(c, [&] { c->WidgetMouseDown(b, s, p.x(), p.y(), dbl); });
    }
    // With NativeMouse the handlers have run, but the widget still gets the event for its own
    // selecting or pressing.
    return !c->NativeMouse();
}

bool TControlEvents::MouseMove(TControl* c, QMouseEvent* e)
{
    if (!c->Enabled()) return false;
    TShiftState s = ShiftFrom(e->modifiers(), e->buttons());
    QPoint p = e->position().toPoint();
    SafeCall(c, [&] { c->WidgetMouseMove(s, p.x(), p.y()); });
    return !c->NativeMouse();
}

bool TControlEvents::MouseRelease(TControl* c, QMouseEvent* e)
{
    TMouseButton b;
    if (!c->Enabled()) return false;
    if (ToVclButton(e->button(), b)) {
        TShiftState s = ShiftFrom(e->modifiers(), e->buttons());
        QPoint p = e->position().toPoint();
        SafeCall(c, [&] { c->WidgetMouseUp(b, s, p.x(), p.y()); });
    }
    return !c->NativeMouse();
}

bool TControlEvents::Wheel(TControl* c, QWheelEvent* e)
{
    int delta = e->angleDelta().y();
    // A purely horizontal wheel has a vertical delta of 0 and is left to the widget.
    if (delta == 0 || !c->Enabled()) return false;
    TShiftState s = ShiftFrom(e->modifiers(), e->buttons());
    QPoint g = e->globalPosition().toPoint();
    TPoint pos(g.x(), g.y());
    bool handled = false;
    SafeCall(c, [&] { handled = c->DoMouseWheel(s, delta, pos); });
    if (handled) {
        e->accept();
        return true;
    }
    if (c->NativeMouse()) return false; // the widget scrolls or steps itself
    // As on the platform, a wheel the control leaves goes to its parent, and on up;
    // a parent that scrolls by itself (a page scroller) gets the event as it came.
    for (TControl* p = c->Parent(); p; p = p->Parent()) {
        if (p->NativeMouse()) {
            if (QWidget* w = p->EventWidget()) {
                // The position is recomputed in the parent's own coordinates; the global one
                // stays. The parent's handlers are not called here, because the event sent to its
                // widget comes back through Wheel for that parent.
                QWheelEvent passed(w->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->pixelDelta(),
                                   e->angleDelta(), e->buttons(), e->modifiers(), e->phase(), e->inverted());
                QCoreApplication::sendEvent(w, &passed);
            }
            break;
        }
        SafeCall(p, [&] { handled = p->DoMouseWheel(s, delta, pos); });
        if (handled) break;
    }
    // Accepted even when nobody handled it: the parents have been asked already, and Qt would
    // otherwise offer the event to the parent widgets again.
    e->accept();
    return true;
}

bool TControlEvents::ContextMenu(TControl* c, QContextMenuEvent* e)
{
    TPopupMenu* menu = c->PopupMenu;
    // Without a menu to show, the widget's own context menu handling goes ahead.
    if (!menu || !menu->AutoPopup || !menu->HasVisibleItems()) return false;
    SafeCall(c, [&] { menu->Popup(e->globalPos().x(), e->globalPos().y()); });
    e->accept();
    return true;
}

void TControlEvents::Geometry(TControl* c, bool resized)
{
    SafeCall(c, [&] { c->WidgetGeometryChanged(resized); });
}

void TControlEvents::Paint(TControl* c)
{
    SafeCall(c, [&] { c->Paint(); });
}

void HandleHandlerException(TObject* sender)
{
    // Call this only inside a catch block: HandleException rethrows the current exception to find
    // out its type.
    if (Application) {
        Application->HandleException(sender);
        return;
    }
    // No application to show it: the handler's error must still not take the program down.
}

TControl* FindControl(THandle handle)
{
    auto it = HandleTable().find(handle);
    return it == HandleTable().end() ? nullptr : it->second;
}

// --- TControl ---

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl()
{
    // The parent drops this control and lays out the remaining ones, unless it is being destroyed
    // itself.
    if (FParent) FParent->RemoveControl(this);
    FParent = nullptr;
    // The links are cut before the widget is deleted, so events Qt sends while it goes down no
    // longer reach a half-destroyed control. When both pointers name one widget, the second round
    // changes nothing.
    for (QWidget* w : {FWidget.data(), FEventWidget.data()}) {
        if (auto* link = dynamic_cast<IControlWidget*>(w)) link->DetachControl();
        if (w) HandleTable().erase(w);
    }
    delete FWidget.data();
}

void TControl::SetWidget(QWidget* widget, QWidget* eventWidget)
{
    FWidget = widget;
    FEventWidget = eventWidget;
    QWidget* ev = EventWidget();
    if (ev) {
        ev->setMouseTracking(true); // moves without a button report too
        HandleTable()[ev] = this;
    }
    if (widget) {
        // A size set earlier is kept, even if only one side is positive. Otherwise the widget's
        // size hint decides, or 100 by 30 when it has none.
        if (FWidth <= 0 && FHeight <= 0) {
            QSize hint = widget->sizeHint();
            FWidth = hint.isValid() ? hint.width() : 100;
            FHeight = hint.isValid() ? hint.height() : 30;
        }
        // Negative sizes stay in the fields, but the widget gets 0.
        widget->setGeometry(FLeft, FTop, std::max(0, FWidth), std::max(0, FHeight));
        // A child widget stays hidden until ApplyVisible finds it has a parent.
        if (!widget->isWindow()) widget->hide();
    }
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == FParent) return;
    // The walk starts at the new parent itself, so it catches both the control as its own parent
    // and a parent that lies somewhere below it.
    for (TWinControl* p = parent; p; p = p->Parent())
        if (p == this) throw EComponentError("A control cannot have itself as its parent");
    if (FParent) FParent->RemoveControl(this);
    // Set before InsertControl, because ApplyVisible shows the widget only when there is a parent.
    FParent = parent;
    if (parent) {
        parent->InsertControl(this);
    } else if (QWidget* w = Widget()) {
        // Hidden first, since a widget without a parent widget would be a window of its own.
        w->hide();
        if (w->parentWidget()) w->setParent(nullptr);
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Unchanged bounds stop here, which keeps handlers that set the same size again from starting
    // another layout.
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    ApplyBounds();
    RequestAlign();
}

void TControl::ApplyBounds()
{
    if (QWidget* w = Widget()) w->setGeometry(FLeft, FTop, std::max(0, FWidth), std::max(0, FHeight));
}

void TControl::WidgetGeometryChanged(bool resized)
{
    // The widget's real geometry is copied back, so changes that did not come from SetBounds reach
    // the fields too. A plain move does not fire the resize handler.
    QWidget* w = Widget();
    if (!w) return;
    QRect g = w->geometry();
    FLeft = g.x();
    FTop = g.y();
    FWidth = g.width();
    FHeight = g.height();
    if (resized) Resize();
}

int TControl::ClientWidth() const { return FWidth; }
int TControl::ClientHeight() const { return FHeight; }

TPoint TControl::ClientToScreen(TPoint p) const
{
    QWidget* w = EventWidget();
    // Without a widget there is no screen position, and the point comes back unchanged.
    if (!w) return p;
    QPoint g = w->mapToGlobal(QPoint(p.X, p.Y));
    return TPoint(g.x(), g.y());
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    QWidget* w = EventWidget();
    if (!w) return p;
    QPoint l = w->mapFromGlobal(QPoint(p.X, p.Y));
    return TPoint(l.x(), l.y());
}

void TControl::SetAlign(TAlign align)
{
    if (align == FAlign) return;
    FAlign = align;
    RequestAlign();
}

void TControl::SetVisible(bool visible)
{
    if (visible == FVisible) return;
    FVisible = visible;
    ApplyVisible();
    RequestAlign();
}

void TControl::ApplyVisible()
{
    QWidget* w = Widget();
    if (!w) return;
    w->setVisible(FVisible && FParent != nullptr);
}

void TControl::RequestAlign()
{
    // A parent that is deleting its children must not lay them out any more.
    if (FParent && !FParent->FDestroying) FParent->Realign();
}

void TControl::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    if (QWidget* w = Widget()) w->setEnabled(enabled);
}

void TControl::SetHint(const AnsiString& hint)
{
    FHint = hint;
    // Runs the setter again with the same flag so the tooltip takes the new text.
    SetShowHint(FShowHint);
}

void TControl::SetShowHint(bool show)
{
    FShowHint = show;
    if (QWidget* w = EventWidget()) w->setToolTip(show ? AnsiToQString(FHint) : QString());
}

void TControl::SetCursor(TCursor cursor)
{
    FCursor = cursor;
    QWidget* w = EventWidget();
    if (!w) return;
    // Screen is null until the application object has been built, and again after it is gone.
    if (cursor == crDefault || !Screen)
        w->unsetCursor();
    else
        w->setCursor(Screen->Cursors(cursor));
}

void TControl::SetColor(TColor color)
{
    FColor = color;
    QWidget* w = EventWidget();
    if (!w) return;
    QPalette pal = w->palette();
    // A system colour is resolved now, with the current palette; FColor keeps the number it was
    // given.
    pal.setColor(QPalette::Window, ColorToQColor(color));
    w->setPalette(pal);
    // Without this a child widget would not paint its Window colour by itself.
    w->setAutoFillBackground(true);
}

void TControl::SetFont(const TFont& font)
{
    FFont = font;
    FFontSet = true;
    QWidget* w = Widget();
    if (!w) return;
    // Starts from the widget's present font, so a size of 0 or less leaves the size as it was.
    QFont f = w->font();
    f.setFamily(AnsiToQString(font.Name()));
    if (font.Size() > 0) f.setPointSize(font.Size());
    f.setBold(font.HasStyle(fsBold));
    f.setItalic(font.HasStyle(fsItalic));
    f.setUnderline(font.HasStyle(fsUnderline));
    f.setStrikeOut(font.HasStyle(fsStrikeOut));
    w->setFont(f);
    QPalette pal = w->palette();
    QColor c = ColorToQColor(font.Color());
    // Disabled controls keep the style's grey text.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) pal.setColor(g, r, c);
    w->setPalette(pal);
}

// Only stores the text; no widget is touched here.
void TControl::SetCaption(const AnsiString& caption) { FCaption = caption; }

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::Repaint()
{
    // Paints before it returns, while Invalidate below only asks for a paint that the event loop
    // does later and may merge with others.
    if (QWidget* w = EventWidget()) w->repaint();
}

void TControl::Invalidate()
{
    if (QWidget* w = EventWidget()) w->update();
}

void TControl::BringToFront()
{
    if (QWidget* w = Widget()) w->raise();
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    // The direction handlers are a second chance, used when the general one left the wheel
    // unhandled. A delta of -120 goes to OnMouseWheelDown, 120 to OnMouseWheelUp.
    if (!handled) {
        if (wheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos, handled);
        if (wheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos, handled);
    }
    return handled;
}

void TControl::DblClick()
{
    if (OnDblClick) OnDblClick(this);
}

void TControl::Resize()
{
    if (OnResize) OnResize(this);
}

void TControl::WidgetMouseDown(TMouseButton button, TShiftState shift, int x, int y, bool dbl)
{
    if (button == mbLeft) {
        // A double click also counts as a press. On a control without NativeMouse the full run is
        // MouseDown, Click, MouseUp, then DblClick, MouseDown with ssDouble, Click, MouseUp.
        if (dbl) DblClick();
        FClicking = true;
    }
    MouseDown(button, shift, x, y);
}

void TControl::WidgetMouseMove(TShiftState shift, int x, int y) { MouseMove(shift, x, y); }

void TControl::WidgetMouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The click comes first, then the release handler, as on the platform.
    if (button == mbLeft && FClicking) {
        FClicking = false;
        // A release outside the client area cancels the click, but MouseUp still follows. Controls
        // with NativeMouse get no Click from here.
        if (!NativeMouse() && ClientRect().Contains(x, y)) Click();
    }
    MouseUp(button, shift, x, y);
}

// --- TWinControl ---

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Each child takes itself out of FControls in its own destructor, which is what ends the loop;
// FDestroying stops the layout that would follow each removal. This runs before the base
// destructor deletes the parent's widget.
TWinControl::~TWinControl()
{
    // Children go with their parent, whoever owns them.
    FDestroying = true;
    while (!FControls.empty()) delete FControls.back();
}

TControl* TWinControl::Controls(int index) const
{
    if (index < 0 || index >= ControlCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FControls[static_cast<size_t>(index)];
}

QWidget* TWinControl::ClientWidget() const { return EventWidget(); }

void TWinControl::InsertControl(TControl* control)
{
    // Listed first, because both the tab order and the layout below walk FControls.
    FControls.push_back(control);
    AttachChildWidget(control);
    UpdateTabOrder();
    Realign();
}

void TWinControl::RemoveControl(TControl* control)
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end()) return;
    FControls.erase(it);
    if (!FDestroying) Realign();
}

void TWinControl::AttachChildWidget(TControl* control)
{
    QWidget* w = control->Widget();
    QWidget* client = ClientWidget();
    if (!w || !client) return;
    // Clearing the window type bits turns a former window into a plain child; the other flags
    // stay. Qt hides a widget whose parent changes, so PlaceChildWidget has to show it again.
    w->setParent(client, w->windowFlags() & ~Qt::WindowType_Mask);
    PlaceChildWidget(control);
}

void TWinControl::PlaceChildWidget(TControl* control)
{
    // Bounds come before visibility, so the widget does not appear at its old place.
    control->ApplyBounds();
    control->ApplyVisible();
}

void TWinControl::ApplyBounds()
{
    TControl::ApplyBounds();
    Realign(); // a hidden widget hears of its new size only when shown
}

void TWinControl::WidgetGeometryChanged(bool resized)
{
    QWidget* w = Widget();
    if (!w) return;
    QRect g = w->geometry();
    // Compared with the fields before they are overwritten; a mere move of the same size needs no
    // new layout.
    bool sized = g.width() != FWidth || g.height() != FHeight;
    if (sized || resized) {
        FWidth = g.width();
        FHeight = g.height();
        // Children are placed before the base method fires the resize handler, so the handler sees
        // the finished layout.
        Realign();
    }
    TControl::WidgetGeometryChanged(resized);
}

void TWinControl::Realign()
{
    if (FDestroying) return;
    if (FAligning) {
        FAlignPending = true; // a handler changed a size while we were placing
        return;
    }
    ++FAligning;
    // If a resize handler changes a sibling's height in the first pass, the flag is set and a
    // second pass places everything again. Four passes are the limit, so handlers that keep
    // changing sizes cannot loop forever.
    for (int pass = 0; pass < 4; ++pass) {
        FAlignPending = false;
        AlignControls(ClientRect());
        if (!FAlignPending) break;
    }
    --FAligning;
}

// Each group takes its strip off the rectangle and the next gets the rest. In a 400 by 300 area, a
// top of 30, a bottom of 20 and a left of 100 leave the client control 300 by 250 at (100, 30).
void TWinControl::AlignControls(TRect rect)
{
    auto placed = [&](TAlign align) {
        std::vector<TControl*> list;
        // Hidden controls take no space.
        for (TControl* c : FControls)
            if (c->FAlign == align && c->FVisible) list.push_back(c);
        // In the order they stand, as the platform keeps them.
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            // The control nearest the edge comes first, by its present position; those at equal
            // positions keep the order they were inserted in.
            switch (align) {
            case alTop: return a->FTop < b->FTop;
            case alBottom: return a->FTop + a->FHeight > b->FTop + b->FHeight;
            case alLeft: return a->FLeft < b->FLeft;
            case alRight: return a->FLeft + a->FWidth > b->FLeft + b->FWidth;
            default: return false;
            }
        });
        return list;
    };
    auto place = [](TControl* c, int l, int t, int w, int h) {
        // Skipping unchanged controls lets repeated layouts settle. The fields are written
        // directly, since SetBounds would ask this same parent to align again.
        if (c->FLeft == l && c->FTop == t && c->FWidth == w && c->FHeight == h) return;
        c->FLeft = l;
        c->FTop = t;
        c->FWidth = w;
        c->FHeight = h;
        c->ApplyBounds();
    };
    for (TControl* c : placed(alTop)) {
        place(c, rect.Left, rect.Top, rect.Width(), c->FHeight);
        // Reads the height after placing, so a size changed by the widget or a handler counts for
        // the next control.
        rect.Top += c->FHeight;
    }
    for (TControl* c : placed(alBottom)) {
        place(c, rect.Left, rect.Bottom - c->FHeight, rect.Width(), c->FHeight);
        rect.Bottom -= c->FHeight;
    }
    for (TControl* c : placed(alLeft)) {
        // Tops and bottoms may use up more than there is: 30 and 20 in a height of 40 leave -10,
        // taken as 0.
        place(c, rect.Left, rect.Top, c->FWidth, std::max(0, rect.Height()));
        rect.Left += c->FWidth;
    }
    for (TControl* c : placed(alRight)) {
        place(c, rect.Right - c->FWidth, rect.Top, c->FWidth, std::max(0, rect.Height()));
        rect.Right -= c->FWidth;
    }
    for (TControl* c : placed(alClient))
        place(c, rect.Left, rect.Top, std::max(0, rect.Width()), std::max(0, rect.Height()));
}

void TWinControl::SetTabOrder(int order)
{
    FTabOrder = order;
    if (FParent) FParent->UpdateTabOrder();
}

void TWinControl::UpdateTabOrder()
{
    std::vector<TWinControl*> list;
    // A negative tab order, or a missing widget, keeps a control out of the chain. Equal orders
    // keep the order of insertion.
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FTabOrder >= 0 && w->Widget()) list.push_back(w);
    std::stable_sort(list.begin(), list.end(),
                     [](TWinControl* a, TWinControl* b) { return a->FTabOrder < b->FTabOrder; });
    // Links neighbours pair by pair, so fewer than two entries change nothing.
    for (size_t i = 1; i < list.size(); ++i) QWidget::setTabOrder(list[i - 1]->Widget(), list[i]->Widget());
}

bool TWinControl::Focused() const
{
    QWidget* w = EventWidget();
    // False as long as there is no widget.
    return w && w->hasFocus();
}

void TWinControl::SetFocus()
{
    if (QWidget* w = EventWidget()) w->setFocus(Qt::OtherFocusReason);
}
