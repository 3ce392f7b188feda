// Writes the files the editor reads from its own folder: a small palette map
// "palette.ovm", the map icon collection "default.mrk" and the communication icon
// library "defaultc.mrk". Run by the build into the program's folder.
#include <cstdio>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// Appends one line object to the layer and returns it. The points are added in the order given, so
// {0, 30}, {15, 10} starts at (0, 30). The width is stored in one byte, so only 0 to 255 come
// through the cast unchanged. The name is converted from UTF-8 to ANSI text before it is stored as
// parameter 1.
TMapObject* AddLine(TMapObjects* layer, const char* name, uint32_t color, int width,
                    std::initializer_list<std::pair<int, int>> tops)
{
    TMapObject* o = layer->get_MapObject(layer->Add(okLine));
    for (auto [x, y] : tops) o->AddTop(x, y);
    o->set_Color(color);
    o->LineWidth() = static_cast<uint8_t>(width);
    o->get_Params()->SetValueText(1, Utf8ToAnsi(name));
    return o;
}

// Adds one icon: an ellipse in a 20 x 20 box, crossed by a vertical line from (10, 2) to (10, 18).
// main refers to it as mark 0, so it has to stay the first icon added.
void MakeCommIcons(TMapMarks* marks)
{
    TMapMark* m = marks->get_Items(marks->Add());
    m->AddFigure(mfEllipse, 0, 0, 20, 20, 0, 0, 0, 0, 0x000000, 0x00C0FF, 1);
    m->AddFigure(mfLine, 10, 2, 10, 18, 0, 0, 0, 0, 0x000000, -1, 1);
}

} // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : ".";
    try {
        auto* palette = new TMapDocument;
        MakeCommIcons(palette->CommMarks());
        TMapPage* page = palette->Pages()->Page(palette->Pages()->AddPage());
        page->get_Params()->SetValueText(PageNameParamId, Utf8ToAnsi("Линии"));
        page->get_Params()->SetValueText(PageKeyParamId, Utf8ToAnsi("Сети"));
        TMapObjects* roads = page->Layer(page->AddLayer());
        AddLine(roads, "Дорога", 0x0000C0, 3, {{0, 30}, {15, 10}, {30, 25}, {44, 5}});
        TMapObjects* water = page->Layer(page->AddLayer());
        AddLine(water, "Водоём", 0xC08000, 0, {{2, 2}, {40, 6}, {36, 40}, {4, 36}});
        page->AddLayer(); // an empty layer gives a blank button
        TMapCommLevels* levels = page->Communications();
        TMapComms* cables = levels->Layer(levels->Add());
        cables->get_Params()->SetValueText(1, Utf8ToAnsi("Кабели"));
        TMapComm* c = cables->CommObject(cables->Add());
        c->get_Params()->SetValueText(1, Utf8ToAnsi("Колодец"));
        c->set_MarkIndex(0);
        palette->SaveToFile(folder + "/palette.ovm");

        // The communication icon library: the icons, then the level library record.
        TMemoryStream comm;
        // The first call returns the position where the second goes on, so the icons must be
        // written before the level library.
        int64_t pos = palette->CommMarks()->WriteToStream(comm, 0);
        palette->LevelLibrary()->WriteToStream(comm, pos);
        comm.SaveToFile(folder + "/defaultc.mrk");

        // The map icon collection.
        TMapObjects* icons = palette->MapMarks();
        // Added only after palette.ovm has been saved, so this entry goes into default.mrk but not
        // into the palette file.
        icons->Add(0);
        TMemoryStream marks;
        icons->WriteToStream(marks, 0);
        marks.SaveToFile(folder + "/default.mrk");
        palette->Release();
    } catch (const Exception& e) {
        // Exit status 1 tells the build that a step failed; files saved before the failure stay in
        // the folder.
        std::fprintf(stderr, "make_defaults: %s\n", e.what());
        return 1;
    }
    return 0;
}
