/*
 * Answers the cursor position from one static, replaceable source; while that source is empty, the
 * position comes from Qt.
 */
#include "platform/vcl/core/CursorPos.h"

#include <utility>

#include <QCursor>

namespace {

TCursorPosSource& Source()
{
    static TCursorPosSource source;
    return source;
}

} // namespace

TPoint GetCursorPos()
{
    if (Source()) return Source()();
    QPoint p = QCursor::pos();
    return TPoint(p.x(), p.y());
}

TCursorPosSource SetCursorPosSource(TCursorPosSource source) { return std::exchange(Source(), std::move(source)); }
