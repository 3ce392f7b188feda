#pragma once
// The commands that replace or store the whole map: new map, open, save and save as.
// None of them asks before the current map is dropped.
#include <string>

#include "platform/rtl/AnsiString.h"

class IMapEditorHost;
class TMapDocument;

// TMap::SpeedButton3Click: a new document with the base library of the settings and
// the one page the new-page form describes.
void NewMapCommand(IMapEditorHost& host);
// TMap::N18Click: a map file chosen by the user; a load that fails gives a new map.
void OpenMapCommand(IMapEditorHost& host);
// TMap::N19Click: writes the map to its file, or asks for one when it has none.
void SaveMapCommand(IMapEditorHost& host);
// TMap::N17Click: writes the map to a file the user chooses (".ovm" added unless the
// name ends in it exactly).
void SaveMapAsCommand(IMapEditorHost& host);

// "Velmora - " and the file name, as the window caption shows it.
AnsiString MapCaption(const AnsiString& fileName);
// The name save as writes: ".ovm" appended unless the extension is exactly ".ovm".
std::string MapFileNameWithExtension(const std::string& chosen);
// Opens a map file as the current map (the open command and the map named on the
// command line). Answers false when it does not load; the document has then said why
// and an empty document is current.
// The map named at start-up also keeps a base level when the file brings none, and
// falls back to one when the settings' icon file does not read.
enum class TOpenMapFrom { Command, CommandLine };
bool OpenMapFile(IMapEditorHost& host, const std::string& fileName, TOpenMapFrom from = TOpenMapFrom::Command);
