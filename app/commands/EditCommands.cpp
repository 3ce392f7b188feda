/*
 * Applies toolbar and menu commands to the items of the current page, changing them in place. A
 * command first fetches the page and returns quietly without one; most then walk the current layer
 * and pick items by their selection flag. Commands with a form pass a packed block to the host's
 * dialog service, whose template text addresses the block's fields by byte offset, so templates
 * and structs have to change together. The owner name is the one value carried between commands:
 * one button stores it in the host and another assigns it.
 */
#include "app/commands/EditCommands.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "app/commands/EditCommands_p.h"
#include "app/commands/EditHost.h"
#include "app/libraries/DazaZazuzev.h"
#include "app/tools/ToolButtons.h"
#include "platform/gdi/Geometry.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/controls/StdControls.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

using namespace editing;

namespace {

AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }

// A zero-terminated text of a form block (at most its size).
AnsiString BlockText(const char* text, size_t size) { return AnsiString(text, strnlen(text, size)); }

// Clears the whole field and copies at most size - 1 bytes, so a terminating zero always remains:
// a 300-byte text in a 256-byte field keeps its first 255. The size must be at least 1.
void PutText(char* to, size_t size, const AnsiString& text)
{
    std::memset(to, 0, size);
    std::memcpy(to, text.data(), std::min(text.size(), size - 1));
}

// Equals the bounds written into the number boxes of the block-move form, so a prefilled value
// never starts outside its box.
constexpr int32_t FormLimit = 2000000000;

int32_t ClampForm(int64_t v) { return int32_t(std::clamp<int64_t>(v, -FormLimit, FormLimit)); }

} // namespace

// A level index of -1 means that no communication level is current and the commands work on
// objects.
bool TEditCommands::ObjectsMode() { return H.GetCurrentCommLevel() == -1; }

void TEditCommands::TBClearClick()
{
    TMapPage* page = CurrentPage(H.Document());
    if (!page) return;
    // The polygon or line under construction may be among the selected items.
    H.EndConstructions();
    DeleteSelection(page, H.GetCurrentCommLevel());
    H.Repaint();
}

// The button supplies the starting colour and takes the chosen one only at the end, so a cancelled
// choice or a missing page leaves it unchanged. The target depends on whether the communication
// tools are shown; if they are but no level is current, nothing is recoloured and the button still
// takes the colour.
void TEditCommands::TBColorClick()
{
    TToolButtons& b = H.Buttons();
    uint32_t colour = b.TBColor ? b.TBColor->Color() : 0;
    if (!H.ChooseColor(colour)) return;
    TMapPage* page = CurrentPage(H.Document());
    if (!page) return;
    if (H.CommToolsShown()) {
        int index = H.GetCurrentCommLevel();
        if (TMapComms* level = index != -1 ? LevelOf(page, index) : nullptr)
            for (int i = 0; i < level->get_Count(); ++i)
                if (TMapComm* c = level->CommObject(i); c->Selected) c->Color = colour;
    } else if (TMapObjects* layer = page->CurrentLayer()) {
        for (int i = 0; i < layer->get_Count(); ++i) {
            // Only the low 24 bits of the choice are used, and the low byte of the picture index
            // goes above them: colour 0xFF8040 with picture 3 is stored as 0x03FF8040. Passing the
            // bare colour would reset the picture to 0.
            TMapObject* o = layer->get_MapObject(i);
            // A complex icon reads its picture from the top byte.
            if (o->Selected) o->set_Color((colour & 0xFFFFFF) | (uint32_t(o->get_PictIndex()) & 0xFF) << 24);
        }
    }
    H.Repaint();
    if (b.TBColor) b.TBColor->SetColor(colour);
}

void TEditCommands::TBColorTClick()
{
    TToolButtons& b = H.Buttons();
    uint32_t colour = b.TBColorT ? b.TBColorT->Font().Color() : 0;
    if (!H.ChooseColor(colour)) return;
    TMapPage* page = CurrentPage(H.Document());
    if (!page) return;
    if (H.CommToolsShown()) {
        // Takes the level from the page's own current level, not from the host's index as the
        // object colour command does.
        if (TMapComms* level = page->Communications() ? page->Communications()->CurrentLevel() : nullptr)
            for (int i = 0; i < level->get_Count(); ++i)
                if (TMapComm* c = level->CommObject(i); c->Selected) c->CaptionInfo().Color = colour;
    } else if (TMapObjects* layer = page->CurrentLayer()) {
        for (int i = 0; i < layer->get_Count(); ++i)
            if (TMapObject* o = layer->get_MapObject(i); o->Selected) o->set_CaptionColor(colour);
    }
    H.Repaint();
    if (b.TBColorT) {
        // The font is changed on a copy and handed back through SetFont, which keeps its other
        // attributes.
        TFont font = b.TBColorT->Font();
        font.SetColor(colour);
        b.TBColorT->SetFont(font);
    }
}

void TEditCommands::TBUpClick()
{
    TMapPage* page = CurrentPage(H.Document());
    if (!page) return;
    // Acts on the current layer even while a communication level is current; the same holds for
    // sending to the back.
    if (TMapObjects* layer = page->CurrentLayer()) layer->BringSelectedToFront();
    H.Repaint();
}

void TEditCommands::TBDownClick()
{
    TMapPage* page = CurrentPage(H.Document());
    if (!page) return;
    if (TMapObjects* layer = page->CurrentLayer()) layer->SendSelectedToBack();
    H.Repaint();
}

// Moves the selected objects by writing them to a buffer and reading them back into the neighbour
// layer. The sender's name gives the direction, and the range tests stop at the ends: with three
// layers and layer 2 current, "TBUpLevel" matches neither branch and the command returns. The
// current layer index is not changed.
void TEditCommands::TBUpLevelClick(const AnsiString& senderName)
{
    TMapPage* page = CurrentPage(H.Document());
    if (!page) return;
    const int current = page->CurrentLayerIndex;
    int target;
    if (current >= 0 && current < page->LayerCount() - 1 && senderName == "TBUpLevel")
        target = current + 1;
    else if (current > 0 && current < page->LayerCount() && senderName == "TBDownLevel")
        target = current - 1;
    else
        return;
    TMapObjects* layer = page->Layer(current);
    TMapObjects* to = page->Layer(target);
    // The polygon under construction must not leave its layer under the tools.
    H.EndConstructions();
    // First pass: a null buffer makes WriteToBuffer report only the record's length. The second
    // pass must visit the same objects, or the records would not fit the buffer.
    int64_t size = 0;
    for (int i = 0; i < layer->get_Count(); ++i)
        if (TMapObject* o = layer->get_MapObject(i); o->Selected) size += o->WriteToBuffer(nullptr, 0);
    // Nothing is selected, so there is nothing to move or redraw.
    if (size == 0) return;
    std::vector<uint8_t> buffer(static_cast<size_t>(size));
    int64_t at = 0;
    for (int i = 0; i < layer->get_Count(); ++i)
        if (TMapObject* o = layer->get_MapObject(i); o->Selected) at += o->WriteToBuffer(buffer.data(), at);
    // Each record begins with the object kind + 1 in its first 16 bits.
    for (int64_t offset = 0; offset + 2 <= size;) {
        // The low byte comes first: bytes 03 00 read as 3 and give kind 2. The loop condition
        // guarantees that both bytes lie inside the buffer.
        int32_t kind = int32_t(buffer[size_t(offset)] | buffer[size_t(offset) + 1] << 8) - 1;
        int added = to->Add(kind);
        if (added < 0) break;
        int64_t next = to->get_MapObject(added)->ReadFromBuffer(buffer.data(), size, offset);
        // A read that does not advance would repeat the same record forever, so it ends the loop.
        if (next <= offset) break;
        offset = next;
    }
    layer->DeleteSelected();
    H.Repaint();
}

// Goes through the whole current layer, selected or not. An object without a caption is skipped,
// so a name is never erased. With caption "A" and name "B", emptyOnly keeps "B", while the other
// mode writes "A".
void TEditCommands::NamesFromCaptions(bool emptyOnly)
{
    TMapPage* page = CurrentPage(H.Document());
    TMapObjects* layer = page ? page->CurrentLayer() : nullptr;
    if (!layer) return;
    for (int i = 0; i < layer->get_Count(); ++i) {
        TObjectParam* p = layer->get_MapObject(i)->get_Params();
        AnsiString caption = p->ValueText(ObjectCaptionParamId);
        if (caption.empty()) continue;
        if (emptyOnly && !p->ValueText(ObjectNameParamId).empty()) continue;
        p->SetValueText(ObjectNameParamId, caption);
    }
}

void TEditCommands::N56Click() { NamesFromCaptions(true); }
void TEditCommands::N59Click() { NamesFromCaptions(false); }

void TEditCommands::SpeedButton20Click()
{
    TMapPage* page = CurrentPage(H.Document());
    TMapObjects* layer = page && ObjectsMode() ? page->CurrentLayer() : nullptr;
    if (!layer) return;
    // Searching from the end makes the selected object with the highest index win: with 2 and 7
    // selected, the name of 7 is taken. If none is selected, the owner name stored earlier stays.
    for (int i = layer->get_Count() - 1; i >= 0; --i) {
        TMapObject* o = layer->get_MapObject(i);
        if (!o->Selected) continue;
        H.OwnerName() = o->get_Params()->ValueText(ObjectNameParamId);
        H.SetAssignOwnerHint(R("Назначить объекту владельца: ") + H.OwnerName());
        return;
    }
}

// Writes the stored owner name to every selected object of the layer. An empty stored name is
// written too, which blanks the owner.
void TEditCommands::SpeedButton21Click()
{
    TMapPage* page = CurrentPage(H.Document());
    TMapObjects* layer = page && ObjectsMode() ? page->CurrentLayer() : nullptr;
    if (!layer) return;
    for (int i = layer->get_Count() - 1; i >= 0; --i)
        if (TMapObject* o = layer->get_MapObject(i); o->Selected)
            o->get_Params()->SetValueText(ObjectOwnerParamId, H.OwnerName());
}

void TEditCommands::N14Click()
{
    ScaleParams block{};
    // The form returns the id of the button pressed; 1 belongs to OK in the template and 2 to
    // Cancel.
    if (H.Dialogs().FreeDialog(R("Изменение масштаба элементов"),
                               R("{OKBUTTON(1,70,60,70,20,0,Ok) LABEL(10,20,0,0,0,Коэффициент: ) "
                                 "EDIT(0,100,20,0,0,0,0) CANCELBUTTON(2,150,60,70,20,0,Cancel) }"),
                               block, 300, 120) != 1)
        return;
    double value = 0;
    if (!TryStrToFloat(BlockText(block.Factor, sizeof block.Factor), value)) return;
    // The sign is dropped, so -2 scales like 2, and a factor of 0 brings every top to zero.
    const float factor = std::fabs(float(value));
    TMapPage* page = CurrentPage(H.Document());
    TMapObjects* layer = page ? page->CurrentLayer() : nullptr;
    if (!layer) return;
    for (int i = 0; i < layer->get_Count(); ++i) {
        TMapObject* o = layer->get_MapObject(i);
        // Other kinds of object are passed over even when selected.
        if (!o->Selected || o->get_Type() != okLine) continue;
        for (int t = 0; t < o->get_TopsCount(); ++t) {
            int32_t x = 0, y = 0;
            o->GetTopCoord(t, x, y);
            // Coordinates are multiplied directly, so the scaling is about their zero point and
            // not about the line's centre. With factor 1.5 the top (10, -7) becomes (15, -10),
            // because the fraction is cut towards zero.
            o->SetTopCoord(t, TruncToInt(double(x) * factor), TruncToInt(double(y) * factor));
        }
        // The caption's coordinates scale by the same factor, which keeps its place in proportion
        // to the line.
        o->CaptionX = TruncToInt(double(o->CaptionX) * factor);
        o->CaptionY = TruncToInt(double(o->CaptionY) * factor);
    }
}

void TEditCommands::N43Click()
{
    TMapPage* page = CurrentPage(H.Document());
    // Metres and map units convert through the discreteness, which must be positive.
    if (!page || page->Discret <= 0) return;
    const int64_t discret = page->Discret;
    int32_t vx = 0, vy = 0;
    page->GetViewCoord(vx, vy);
    // The first corner is offered as the view's position in metres; the second corner and the
    // shift start at 0. With a discreteness of 50, a view at 200 units shows as 100 metres.
    MoveBlockParams block{};
    block.X1 = ClampForm(int64_t(vx) * discret / 100);
    block.Y1 = ClampForm(int64_t(vy) * discret / 100);
    // The first number of each NUMBOX is a byte offset into MoveBlockParams: 0, 4, 8 and 12 are
    // the corners, 16 and 20 the shift. Reordering the struct would send the entries to the wrong
    // fields.
    if (H.Dialogs().FreeDialog(
            R("Перемещение блока элементов"),
            R("{OKBUTTON(1,70,140,70,20,0,Ok) LABEL(10,10,0,0,0,Координаты блока: )LABEL(10,30,0,0,0,X1: ) "
              "NUMBOX(0,30,30,100,0,0,0,-2000000000,2000000000) LABEL(140,30,0,0,0,Y1: ) "
              "NUMBOX(4,160,30,100,0,0,0,-2000000000,2000000000) LABEL(10,60,0,0,0,X2: ) "
              "NUMBOX(8,30,60,100,0,0,0,-2000000000,2000000000) LABEL(140,60,0,0,0,Y2: ) "
              "NUMBOX(12,160,60,100,0,0,0,-2000000000,2000000000) LABEL(10,90,0,0,0,Смещение блока: "
              ")LABEL(10,110,0,0,0,X: ) NUMBOX(16,30,110,100,0,0,0,-2000000000,2000000000) LABEL(140,110,0,0,0,Y: ) "
              "NUMBOX(20,160,110,100,0,0,0,-2000000000,2000000000) CANCELBUTTON(2,150,140,70,20,0,Cancel) }"),
            block, 300, 190) != 1)
        return;
    // The inverse of the conversion above, in 64 bits and cut towards zero: with a discreteness of
    // 300, 7 metres give 700 / 300 = 2 units.
    auto units = [discret](int32_t metres) { return Clamp32(int64_t(metres) * 100 / discret); };
    const int64_t x1 = units(block.X1), y1 = units(block.Y1), x2 = units(block.X2), y2 = units(block.Y2);
    const int32_t dx = units(block.DX), dy = units(block.DY);
    // The block is cut out of all object layers and the selection is not considered.
    // Communications do not move.
    for (int l = 0; l < page->LayerCount(); ++l) {
        TMapObjects* layer = page->Layer(l);
        for (int i = 0; i < layer->get_Count(); ++i) {
            TMapObject* o = layer->get_MapObject(i);
            const int64_t x = o->get_X(), y = o->get_Y();
            // An object moves only if it lies strictly inside. With x1 = 0 and x2 = 100, one at 1
            // with width 98 moves, while one with width 99 touches the edge and stays. The 64-bit
            // sums cannot overflow.
            if (x1 < x && y1 < y && x + o->get_Width() < x2 && y + o->get_Height() < y2) o->Move(dx, dy);
        }
    }
    H.Repaint();
}

// Moves the geographic origin to a new point and shifts everything on the page the opposite way,
// so items keep their place on the ground while their coordinates change.
void TEditCommands::N49Click()
{
    TMapPage* page = CurrentPage(H.Document());
    if (!page) return;
    OriginParams block{};
    PutText(block.Latitude, sizeof block.Latitude, FloatToStr(page->OriginLatitude));
    PutText(block.Longitude, sizeof block.Longitude, FloatToStr(page->OriginLongitude));
    // The second EDIT writes at offset 256, where Longitude begins after the 256 bytes of
    // Latitude.
    if (H.Dialogs().FreeDialog(R("Смещение начала координат в точку"),
                               R("{OKBUTTON(1,70,75,70,20,0,Ok) LABEL(10,20,0,0,0,Широта: ) EDIT(0,80,20,0,0,0,0) "
                                 "LABEL(210,20,0,0,0,градусов ) LABEL(10,40,0,0,0,Долгота: ) EDIT(256,80,40,0,0,0,0) "
                                 "LABEL(210,40,0,0,0,градусов ) CANCELBUTTON(2,150,75,70,20,0,Cancel) }"),
                               block, 300, 130) != 1)
        return;
    double latitude = 0, longitude = 0;
    // Both texts must parse before anything is changed, so a mistake in one leaves the page as it
    // was.
    if (!TryStrToFloat(BlockText(block.Latitude, sizeof block.Latitude), latitude) ||
        !TryStrToFloat(BlockText(block.Longitude, sizeof block.Longitude), longitude)) {
        H.Dialogs().MsgBox(R("Ошибка"), R("Не верно заданы параметры перемещения"), "ICONWARNING");
        H.Repaint();
        return;
    }
    // Narrowed once here, so the shift is computed from the same values that are stored as the
    // origin.
    const float newLatitude = float(latitude), newLongitude = float(longitude);
    int32_t oldX = 0, oldY = 0, newX = 0, newY = 0;
    // Both points are converted while the page still has its old origin; storing the new one
    // earlier would make the difference meaningless.
    page->GeoToLinearCoord(oldX, oldY, page->OriginLatitude, page->OriginLongitude);
    page->GeoToLinearCoord(newX, newY, newLatitude, newLongitude);
    // If the new origin lies at x = 300 and the old one at 0, dx is -300, and an object at 300
    // ends up at 0.
    const int32_t dx = Clamp32(-(int64_t(newX) - oldX)), dy = Clamp32(-(int64_t(newY) - oldY));
    if (dx || dy) {
        for (int l = 0; l < page->LayerCount(); ++l) {
            TMapObjects* layer = page->Layer(l);
            for (int i = 0; i < layer->get_Count(); ++i) layer->get_MapObject(i)->Move(dx, dy);
        }
        // Communications take the same shift as the objects, or the two would drift apart. A page
        // may have no levels at all.
        TMapCommLevels* levels = page->Communications();
        for (int l = 0; levels && l < levels->get_Count(); ++l) {
            TMapComms* level = levels->Layer(l);
            for (int i = 0; i < level->get_Count(); ++i) level->CommObject(i)->Move(dx, dy, false);
        }
    }
    page->OriginLatitude = newLatitude;
    page->OriginLongitude = newLongitude;
    // Puts the view at zero coordinates, since the old view position referred to the coordinates
    // before the shift.
    page->SetViewCoord(0, 0);
    H.Repaint();
}
