#pragma once
// The program's own cursors, drawn here in place of cursor resources. Each has a
// resource name; the main window loads them into the screen's table by number.
#include <string_view>

#include <QCursor>
#include <QImage>

struct TCursorImage {
    QImage Image; // 32 x 32, with transparency
    int HotX = 0;
    int HotY = 0;
};

// The names: "ADDOBJECT", "ADDBGIMAGE", "ADDMARK", "MOVENODE", "RESIZE", "EDIT",
// "ADDMARK1", "DIVOBJECT". False for a name we do not have.
bool CursorResourceImage(std::string_view name, TCursorImage& out);
// The cursor of that name; the arrow for a name we do not have.
QCursor LoadCursorResource(std::string_view name);
