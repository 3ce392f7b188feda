/*
 * Carries out clicks on the tool buttons: ends what an earlier tool left unfinished, then sets the
 * cursor, opens a chooser or starts a new line. TBSelectClick is the resting point for map objects
 * and TBCommSelectClick the one for objects of a comm level; several other commands pass through
 * them first or fall back on them. Unfinished work lives in the shared edit fields, so these two
 * must run before those fields are used for something new.
 */
#include "app/tools/ToolButtonCommands.h"

#include "app/tools/EditingWindows.h"
#include "app/tools/MouseEditFields.h"
#include "app/tools/MouseEditHost.h"
#include "app/tools/ToolButtons.h"
#include "app/tools/Tools_p.h"
#include "platform/rtl/AnsiString.h"
#include "platform/vcl/controls/Buttons.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

using namespace tools;

namespace {

// VCL's built-in cursors are zero or negative, so positive numbers do not collide with them.
constexpr TCursor CursorAddMark = 1;
constexpr TCursor CursorAddObject = 3;
constexpr TCursor CursorEdit = 6;
constexpr TCursor CursorAddMark1 = 7;
constexpr TCursor CursorDivide = 8;

TMapComm* FirstSelected(TMapComms* level)
{
    // A null level gives null, as does a null page in CurrentLevelOf, so callers can chain the two
    // and test only the result. With several selected, the lowest index wins.
    if (!level) return nullptr;
    for (int i = 0; i < level->get_Count(); ++i)
        if (level->CommObject(i)->Selected) return level->CommObject(i);
    return nullptr;
}

TMapComms* CurrentLevelOf(TMapPage* page)
{
    return page && page->Communications() ? page->Communications()->CurrentLevel() : nullptr;
}

} // namespace

// A level of -1 means that no comm level is current and map objects are being edited.
bool TToolButtonCommands::ObjectsMode() { return H.GetCurrentCommLevel() == -1; }

void TToolButtonCommands::TBSelectClick()
{
    TToolButtons& b = H.Buttons();
    TMouseEditFields& f = H.Fields();
    if (b.TBSelect) b.TBSelect->SetDown(true);
    // Tells the polygon tool that the next press in a raster mask has no earlier point to draw
    // from.
    f.PrevX = f.PrevY = -1;
    TMapPage* page = CurrentPage(H.Document());
    TMapObject* drawn = f.LiveNewObject(page);
    if (!drawn) return;
    TMapObject* tmpl = H.MapTemplate();
    // Undoes the width of 1 that a polygon drawn without a line template gets at its start; one
    // copied from a line template keeps its own.
    if (!tmpl || tmpl->get_Type() != okLine) drawn->LineWidth() = 0;
    // The vertex that followed the mouse goes.
    if (drawn->get_Type() == okLine) drawn->DeleteTop(drawn->get_TopsCount() - 1);
    // Let go before the clean-up, so that the fields no longer hold an object DeleteEmptyObjects
    // may delete.
    f.NewObject = TOwned<TMapObject>();
    f.NewObjectLayer = TOwned<TMapObjects>();
    if (TMapObjects* layer = page->CurrentLayer()) DeleteEmptyObjects(*layer);
    H.Repaint();
}

void TToolButtonCommands::TBLineClick()
{
    TMouseEditFields& f = H.Fields();
    f.PrevX = f.PrevY = -1;
    TMapPage* page = CurrentPage(H.Document());
    // Dropping the held object makes the next press start a new polygon instead of extending this
    // one.
    if (f.LiveNewObject(page)) {
        f.NewObject = TOwned<TMapObject>();
        f.NewObjectLayer = TOwned<TMapObjects>();
        if (TMapObjects* layer = page->CurrentLayer()) DeleteEmptyObjects(*layer);
        H.Repaint();
    }
    H.SetViewCursor(CursorEdit);
}

void TToolButtonCommands::TBPenClick() { H.SetViewCursor(CursorEdit); }

void TToolButtonCommands::TBDivClick()
{
    TBSelectClick();
    TToolButtons& b = H.Buttons();
    bool line = false;
    if (TMapPage* page = CurrentPage(H.Document()))
        if (TMapObjects* layer = page->CurrentLayer())
            for (int i = 0; i < layer->get_Count() && !line; ++i)
                line = layer->get_MapObject(i)->Selected && layer->get_MapObject(i)->get_Type() == okLine;
    // TBSelectClick has just put TBSelect down, so the divide button must be pressed again here,
    // and only if the current layer has a selected line.
    if (TSpeedButton* tool = line ? b.TBDiv : b.TBSelect) tool->SetDown(true);
    H.SetViewCursor(CursorDivide);
}

bool TToolButtonCommands::BeginObjectTool()
{
    TToolButtons& b = H.Buttons();
    // The common gate of the three add commands. Outside objects mode it puts NoAddObject down and
    // answers false, and the caller leaves the cursor alone; true means that any unfinished
    // drawing has been ended.
    if (!ObjectsMode()) {
        if (b.NoAddObject) b.NoAddObject->SetDown(true);
        return false;
    }
    if (b.TBSelect) b.TBSelect->SetDown(true);
    TBSelectClick();
    return true;
}

void TToolButtonCommands::AddRastrObjectClick()
{
    if (!BeginObjectTool()) return;
    H.SetViewCursor(CursorAddObject);
}

void TToolButtonCommands::AddMark1Click()
{
    if (!BeginObjectTool()) return;
    H.SetViewCursor(CursorAddMark1);
}

void TToolButtonCommands::AddMarkClick()
{
    if (!BeginObjectTool()) return;
    TToolButtons& b = H.Buttons();
    // The chooser receives the current icon and its answer replaces it. An answer of -1 leaves
    // nothing to place, so NoAddObject goes down and the cursor stays.
    H.ChosenIcon() = H.MarkEdit().Execute(H.Document(), H.ChosenIcon());
    H.Repaint();
    if (H.ChosenIcon() != -1)
        H.SetViewCursor(CursorAddMark);
    else if (b.NoAddObject)
        b.NoAddObject->SetDown(true);
}

void TToolButtonCommands::TBCommSelectClick()
{
    TToolButtons& b = H.Buttons();
    TMouseEditFields& f = H.Fields();
    if (b.TBCommSelect) b.TBCommSelect->SetDown(true);
    f.PrevX = f.PrevY = -1;
    f.CommTemplate = TOwned<TMapComm>();
    f.EditComm = TOwned<TMapComm>();
    f.MoveComm = TOwned<TMapComm>();
    f.NodeIndex = -1;
    if (TMapComms* level = f.LiveNewCommLevel(CurrentPage(H.Document()))) {
        // Needs the old level and index, which is why both are reset only afterwards.
        TMapComm* line = level->CommObject(f.NewCommIndex);
        // Fewer than two nodes make no segment, so such a line is removed; a longer one stays on
        // the level.
        if (line && line->NodesCount() < 2) level->Delete(f.NewCommIndex);
    }
    f.NewCommLevel = TOwned<TMapComms>();
    f.NewCommLine = TOwned<TMapComm>();
    f.NewCommIndex = -1;
}

void TToolButtonCommands::TBCommLineClick()
{
    TMapPage* page = CurrentPage(H.Document());
    TMapComms* level = CurrentLevelOf(page);
    if (ObjectsMode() || !level) {
        TBCommSelectClick();
        return;
    }
    TMouseEditFields& f = H.Fields();
    // The line joins the level at the click, before it has any nodes. Keeping its level and index
    // lets TBCommSelectClick remove it if it never gets two.
    f.NewCommIndex = level->Add();
    TMapComm* line = level->CommObject(f.NewCommIndex);
    f.NewCommLevel = Hold(level);
    f.NewCommLine = Hold(line);
    TMapComm* tmpl = H.CommPaletteTemplate();
    if (tmpl && tmpl->IsPolyline()) {
        CopyComm(*tmpl, *line);
        while (line->NodesCount() > 0) line->DeleteNode(0);
        // The template's fill mark is an index into the palette document's marks, so it has to be
        // translated into this document's. An index of -1 means no mark and is left alone.
        if (tmpl->get_FillMarkIndex() != -1) {
            TMapDocument* palette = H.PaletteDocument();
            TMapDocument* document = H.Document();
            line->set_FillMarkIndex(MapCommMarkIntoDocument(palette ? palette->CommMarks() : nullptr,
                                                            document ? document->CommMarks() : nullptr,
                                                            tmpl->get_FillMarkIndex()));
        }
    } else {
        line->Color = ObjectColour(H.Buttons());
    }
}

void TToolButtonCommands::TBCommObjClick() { H.SetViewCursor(CursorAddMark); }

void TToolButtonCommands::TBCommObj1Click()
{
    int level = -1;
    TMapComm* chosen = H.CommList().Execute(-1, -1, level);
    // Without a choice this holds null, and TBCommSelectClick below resets the other comm fields
    // as well.
    H.Fields().CommTemplate = Hold(chosen);
    if (chosen)
        H.SetViewCursor(CursorAddMark);
    else
        TBCommSelectClick();
    H.Repaint();
}

void TToolButtonCommands::TBAddCollClick()
{
    TMapComm* comm = FirstSelected(CurrentLevelOf(CurrentPage(H.Document())));
    if (!comm) return;
    int levelIndex = -1;
    TMapComm* chosen = H.CommList().Execute(-1, -1, levelIndex);
    // The index stays -1 unless the chooser sets it, so a chooser closed without a level changes
    // nothing.
    if (levelIndex < 0 || !H.Document()) return;
    TMapComms* library = H.Document()->LevelLibrary()->Layer(levelIndex);
    if (!library) return;
    // The clone goes in at the chosen entry's index, or at the end if none was chosen or it is not
    // in this layer. With 5 entries, a choice at index 2 gives 2 and no choice gives 5.
    int at = chosen ? library->IndexOf(chosen) : -1;
    if (at < 0 || at > library->get_Count()) at = library->get_Count();
    library->InsertClone(at, comm, 0, 0);
}

void TToolButtonCommands::TBCloneClick()
{
    TMapComms* level = CurrentLevelOf(CurrentPage(H.Document()));
    // Passes the far corner of the original's box: a box at (10, 20) sized 4 by 3 gives (14, 23),
    // clear of the original.
    if (TMapComm* comm = FirstSelected(level))
        level->Clone(comm, comm->BoxX() + comm->get_HSize(), comm->BoxY() + comm->get_VSize());
    H.Repaint();
}

void TToolButtonCommands::SetToggleHint(TSpeedButton* button, const char* downUtf8, const char* upUtf8)
{
    // The text follows the state the button has when this runs, so the click must already have
    // toggled it.
    if (button) button->SetHint(Utf8ToAnsi(button->Down() ? downUtf8 : upUtf8));
}

// Only the hint changes here; the polygon tool reads the button's own state at each press, as it
// does for TBAutoText.
void TToolButtonCommands::TBAttractClick()
{
    SetToggleHint(H.Buttons().TBAttract, "Режим совмещения вершин прилегающих объектов",
                  "Режим свободного положения вершин прилегающих объектов");
}

void TToolButtonCommands::TBAutoTextClick()
{
    SetToggleHint(H.Buttons().TBAutoText, "Автоматическое расположение подписи", "Ручное расположение подписи");
}

void TToolButtonCommands::TBLinkNodeClick()
{
    SetToggleHint(H.Buttons().TBLinkNode, "Режим перемещения связанных узлов включен",
                  "Режим перемещения связанных узлов отключен");
}

void TToolButtonCommands::TBAlignNodeClick()
{
    SetToggleHint(H.Buttons().TBAlignNode, "Режим выравнивания узлов по сетке", "Режим свободного положения узлов");
}
