#pragma once
// The mouse cursor's screen position, behind a source that tests (and hosts without a
// pointer) can replace.
#include <functional>

#include "platform/gdi/Geometry.h"

using TCursorPosSource = std::function<TPoint()>;

TPoint GetCursorPos();
// An empty source goes back to the real cursor. Answers the source before.
TCursorPosSource SetCursorPosSource(TCursorPosSource source);
