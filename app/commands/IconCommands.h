#pragma once
// The communication icon callbacks (every icon reference of every communication of
// the current document follows an insert, delete or swap in its icon library) and the
// commands that move a complex icon's pictures to and from icon files.
#include <string>

class IMapEditorHost;
class TMapDocument;

// Icons at or after index move up by one in every reference.
void CommMarksShifted(TMapDocument* document, int index);
// Refuses (with a box naming the count) while a communication draws with the icon or
// fills with it; otherwise saved states naming it name no icon, and the later
// references move down by one. Answers whether the deletion may go on.
bool CanDeleteCommMark(IMapEditorHost& host, int index);
// References to a become b and to b become a.
void CommMarksSwapped(TMapDocument* document, int a, int b);

// "Создать объект из значков": a new complex icon on the current layer with the
// pictures of a *.mrk file.
void ObjectFromIconsCommand(IMapEditorHost& host);
// "Сохранить значки объекта": the first selected complex icon's pictures as one icon
// library block (*.mrk), or as one mobile icon list record (*.mmrk).
void SaveObjectIconsCommand(IMapEditorHost& host, bool mobile);
// The file a save goes to: the chosen folder, the chosen name's file part and the
// suffix (also when the name already ends in it).
std::string IconFileName(const std::string& chosen, const char* suffix);
