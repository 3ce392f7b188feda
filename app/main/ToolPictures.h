#pragma once
// The picture of a tool button or menu item, looked up by the tool's name ("TBSelect",
// "SpeedButton3", "N18") or given directly by a picture name: a freedesktop icon name
// ("document-open") taken from the desktop's icon theme, or one of the program's own
// pictures of the map's tools ("select", "polygon", "comm-line"), drawn by code.
#include <string>
#include <vector>

#include <QIcon>

class TComponent;
class TSpeedButton;
class TMenuItem;

// Null when neither the table, the drawn pictures nor the icon theme know the name.
QIcon ToolPicture(const std::string& name);
// Whether the name is a tool of the table or a drawn picture.
bool HasToolPicture(const std::string& name);
// The names of the table's tools.
std::vector<std::string> ToolPictureNames();
// Puts the picture on the button or item; without one it keeps its caption.
void SetToolPicture(TSpeedButton* button, const std::string& name);
void SetToolPicture(TMenuItem* item, const std::string& name);
// Every speed button the owner holds takes the picture of its name (one with a glyph of
// its own, a palette button, keeps that).
void SetToolPictures(const TComponent& owner);
