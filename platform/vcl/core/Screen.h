#pragma once
// The screen: its size and the table of cursors by number. The standard cursors have
// negative numbers; the program loads its own under positive ones.
#include <map>

#include <QCursor>

#include "platform/vcl/core/Component.h"

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* owner);

    // A number with no cursor of its own gives the arrow.
    QCursor Cursors(TCursor index) const;
    void SetCursors(TCursor index, const QCursor& cursor);
    void RemoveCursor(TCursor index) { FCursors.erase(index); }

    // The cursor shown over the whole program (a wait cursor); crDefault lets each
    // control show its own.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor);

    int Width() const;
    int Height() const;

private:
    std::map<TCursor, QCursor> FCursors;
    TCursor FCursor = crDefault;
};

extern TScreen* Screen;

// The primary screen's size, also before the application object makes Screen.
int ScreenWidth();
int ScreenHeight();
