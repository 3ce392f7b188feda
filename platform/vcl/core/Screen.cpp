/*
 * Resolves cursor numbers to Qt cursors and keeps Qt's application-wide override cursor in step
 * with the current number. A lookup tries the registered table first, then the built-in shapes,
 * then the arrow, so a registered cursor can replace a standard one. The size functions ask Qt's
 * primary screen and need no TScreen object.
 */
#include "platform/vcl/core/Screen.h"

#include <QGuiApplication>
#include <QScreen>

TScreen* Screen = nullptr;

namespace {

bool StandardShape(TCursor index, Qt::CursorShape& shape)
{
    switch (index) {
    case crDefault:
    case crArrow: shape = Qt::ArrowCursor; return true;
    case crNone: shape = Qt::BlankCursor; return true;
    case crCross: shape = Qt::CrossCursor; return true;
    case crIBeam: shape = Qt::IBeamCursor; return true;
    case crSizeNESW: shape = Qt::SizeBDiagCursor; return true;
    case crSizeNS: shape = Qt::SizeVerCursor; return true;
    case crSizeNWSE: shape = Qt::SizeFDiagCursor; return true;
    case crSizeWE: shape = Qt::SizeHorCursor; return true;
    case crUpArrow: shape = Qt::UpArrowCursor; return true;
    case crHourGlass:
    case crSQLWait: shape = Qt::WaitCursor; return true;
    case crDrag:
    case crMultiDrag: shape = Qt::DragCopyCursor; return true;
    case crNoDrop:
    case crNo: shape = Qt::ForbiddenCursor; return true;
    case crHSplit: shape = Qt::SplitHCursor; return true;
    case crVSplit: shape = Qt::SplitVCursor; return true;
    case crAppStart: shape = Qt::BusyCursor; return true;
    case crHelp: shape = Qt::WhatsThisCursor; return true;
    case crHandPoint: shape = Qt::PointingHandCursor; return true;
    case crSizeAll: shape = Qt::SizeAllCursor; return true;
    default: return false;
    }
}

} // namespace

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

QCursor TScreen::Cursors(TCursor index) const
{
    auto it = FCursors.find(index);
    if (it != FCursors.end()) return it->second;
    Qt::CursorShape shape;
    if (StandardShape(index, shape)) return QCursor(shape);
    return QCursor(Qt::ArrowCursor);
}

// Replaces an earlier cursor under the same number; an override already on display keeps the copy
// it was given.
void TScreen::SetCursors(TCursor index, const QCursor& cursor) { FCursors[index] = cursor; }

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == FCursor) return;
    // Qt stacks override cursors, and one entry is enough here: going from 0 to -11 pushes it, -11
    // to -20 swaps it, and -20 to 0 pops it.
    bool had = FCursor != crDefault;
    FCursor = cursor;
    if (!qGuiApp) return;
    if (cursor == crDefault) {
        if (had) QGuiApplication::restoreOverrideCursor();
    } else if (had) {
        QGuiApplication::changeOverrideCursor(Cursors(cursor));
    } else {
        QGuiApplication::setOverrideCursor(Cursors(cursor));
    }
}

int TScreen::Width() const { return ScreenWidth(); }

int TScreen::Height() const { return ScreenHeight(); }

int ScreenWidth()
{
    // A size of 0 means there is no GUI application or no primary screen.
    QScreen* s = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().width() : 0;
}

int ScreenHeight()
{
    QScreen* s = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().height() : 0;
}
