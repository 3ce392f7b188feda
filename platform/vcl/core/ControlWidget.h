#pragma once
// The glue between a Qt widget and its control: every widget of a control is a
// TControlWidget<QtClass>, which hands its events to the control first.
#include <utility>

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWidget>

#include "platform/vcl/core/Controls.h"

// Lets a control drop its widget's link back before the widget goes.
class IControlWidget {
public:
    virtual ~IControlWidget() = default;
    virtual void DetachControl() = 0;
};

struct TControlEvents {
    // Each answers whether the control took the event (the widget's own handling is
    // skipped then).
    static bool MousePress(TControl* c, QMouseEvent* e, bool dbl);
    static bool MouseMove(TControl* c, QMouseEvent* e);
    static bool MouseRelease(TControl* c, QMouseEvent* e);
    static bool Wheel(TControl* c, QWheelEvent* e);
    static bool ContextMenu(TControl* c, QContextMenuEvent* e);
    static void Geometry(TControl* c, bool resized);
    static void Paint(TControl* c);
};

template <class Base> class TControlWidget : public Base, public IControlWidget {
public:
    template <class... A>
    explicit TControlWidget(TControl* control, A&&... args) : Base(std::forward<A>(args)...), FControl(control)
    {}
    void DetachControl() override { FControl = nullptr; }
    TControl* Control() const { return FControl; }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        if (!FControl || !TControlEvents::MousePress(FControl, e, false)) Base::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (!FControl || !TControlEvents::MousePress(FControl, e, true)) Base::mouseDoubleClickEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!FControl || !TControlEvents::MouseMove(FControl, e)) Base::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!FControl || !TControlEvents::MouseRelease(FControl, e)) Base::mouseReleaseEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        if (!FControl || !TControlEvents::Wheel(FControl, e)) Base::wheelEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        if (!FControl || !TControlEvents::ContextMenu(FControl, e)) Base::contextMenuEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        Base::resizeEvent(e);
        if (FControl) TControlEvents::Geometry(FControl, true);
    }
    void moveEvent(QMoveEvent* e) override
    {
        Base::moveEvent(e);
        if (FControl) TControlEvents::Geometry(FControl, false);
    }
    void paintEvent(QPaintEvent* e) override
    {
        Base::paintEvent(e);
        if (FControl) TControlEvents::Paint(FControl);
    }

private:
    TControl* FControl;
};
