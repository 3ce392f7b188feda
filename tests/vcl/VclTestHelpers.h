/*
 * Builds mouse and wheel events and sends them straight to a widget, bypassing the event queue, so
 * its handlers have run when a call returns.
 */
#pragma once
// Mouse input as the window system would deliver it.
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

inline void PressRelease(QWidget* w, QPoint down, QPoint up, Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonPress, down, button, button);
    // A release names the button that changed but no longer lists it as held, unlike the press.
    SendMouse(w, QEvent::MouseButtonRelease, up, button, Qt::NoButton);
}

inline void ClickAt(QWidget* w, QPoint p = QPoint(3, 3)) { PressRelease(w, p, p); }

inline bool SendWheel(QWidget* w, QPoint pos, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // delta is the vertical angle in eighths of a degree, 120 for a usual notch.
    QWheelEvent e(QPointF(pos), w->mapToGlobal(QPointF(pos)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}
