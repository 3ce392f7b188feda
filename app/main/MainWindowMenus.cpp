// The main menu's own drawing, the about box, the map list and the hidden commands.
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

#include "app/commands/EditHost.h"
#include "app/commands/HelpCommands.h"
#include "app/libraries/DazaZazuzev.h"
#include "app/main/MainWindow.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/QtText.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "platform/vcl/menus/MenuItemPainter.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapHistory.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {
// Draws the main menu by hand and holds some commands that act on the current page.
// OwnerDrawMainMenu walks the item tree and attaches the drawing and measuring handlers, which the
// menu then calls with a canvas and a rectangle; the walk covers just the items present at that
// time, so it belongs after the menus are built. The page commands start from CurrentPageOf and do
// nothing when it gives null.
AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }

// A negative page index means that no page is current, so Current() is not asked in that case.
TMapPage* CurrentPageOf(TMapDocument* document)
{
    return document && document->Pages()->get_CurrentPage() >= 0 ? document->Pages()->Current() : nullptr;
}
} // namespace

std::string TMap::MapBitmapFolder()
{
    return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/map")).toStdString();
}

// Goes through the edit host, so it has the same effect as clicking both select buttons.
void TMap::EndEditingForDelete() { EditHost().EndConstructions(); }

// Draws an item of the menu bar itself; items further down use DrawItem. The caption is painted
// over a filled background first, and a hot item is then framed and written again.
void TMap::AdvancedDrawItem(TObject* Sender, TDeviceContext& ACanvas, TRect ARect, TMenuDrawState State)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item) return;
    AnsiString caption = StripAccelerators(item->Caption());
    auto drawCaption = [&](COLORREF background, COLORREF text) {
        ACanvas.FillRect(ARect, TLogBrush::Solid(background));
        ACanvas.SetBkMode(TRANSPARENT);
        ACanvas.SetTextColor(text);
        ACanvas.SetTextAlign(TA_LEFT | TA_TOP);
        // Clipping keeps a long caption inside its own rectangle; the clip is taken off again
        // after the text, so later drawing on this canvas is not cut.
        TRegion clip = TRegion::CreateRectRgn(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
        ACanvas.SelectClipRgn(&clip);
        ACanvas.TextOut(ARect.Left + 5, ARect.Top + 1, caption);
        ACanvas.SelectClipRgn(nullptr);
    };
    // A COLORREF holds blue in its high byte, so 0xFF0000 is pure blue and 0xFFE0E0 a pale blue. A
    // selected item is written in blue even when it is disabled.
    COLORREF text = (State & mdsDisabled) ? 0x9F9F9F : 0x000000;
    if (State & mdsSelected)
        drawCaption(0xFFE0E0, 0xFF0000);
    else
        drawCaption(0xFFFFFF, text);
    // Rectangle fills its inside with the brush and so covers the caption drawn above, which is
    // why the text is written a second time. The old pen and brush go back before that.
    if (State & mdsHotLight) {
        TLogPen oldPen = ACanvas.SelectPen(TLogPen::Solid(1, 0xFF0000));
        TLogBrush oldBrush = ACanvas.SelectBrush(TLogBrush::Solid(0xFFE0E0));
        ACanvas.Rectangle(ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
        ACanvas.SelectPen(oldPen);
        ACanvas.SelectBrush(oldBrush);
        ACanvas.SetBkMode(TRANSPARENT);
        ACanvas.SetTextColor((State & mdsSelected) ? 0xFF0000 : text);
        ACanvas.TextOut(ARect.Left + 5, ARect.Top + 1, caption);
    }
}

void TMap::DrawItem(TObject* Sender, TDeviceContext& ACanvas, TRect ARect, bool Selected)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item) return;
    try {
        TMenuItemLook look;
        look.Caption = item->Caption();
        QKeySequence keys = ShortCutToKeySequence(item->ShortCut());
        // Without a shortcut the field keeps its default value.
        if (!keys.isEmpty()) look.ShortCut = QStringToAnsi(keys.toString(QKeySequence::NativeText));
        look.Selected = Selected;
        look.Enabled = item->Enabled();
        look.Checked = item->Checked();
        look.Radio = item->RadioItem();
        DrawMenuItem(ACanvas, ARect, look);
    } catch (...) {
        // A menu item that cannot be drawn must not take the menu down.
    }
}

// Widens the measured width by 30 pixels and leaves the height as it came.
void TMap::MeasureItem(TObject*, int& Width, int&) { Width += 30; }

// Only the first call has topLevel set. The recursion passes false, so deeper items get DrawItem
// and MeasureItem, and it ends at items without children.
void TMap::OwnerDrawMenu(TMenuItem* parent, bool topLevel)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (topLevel) {
            item->OnAdvancedDrawItem = Method(this, &TMap::AdvancedDrawItem);
        } else {
            item->OnDrawItem = Method(this, &TMap::DrawItem);
            item->OnMeasureItem = Method(this, &TMap::MeasureItem);
        }
        // Only an item that has a Qt menu of its own needs the style.
        if (item->Menu()) item->Menu()->setStyle(OwnerDrawMenuStyle());
        OwnerDrawMenu(item, false);
    }
}

void TMap::OwnerDrawMainMenu()
{
    MainMenu1->OwnerDraw = true;
    OwnerDrawMenu(MainMenu1->Items(), true);
    if (QMenuBar* bar = MainMenu1->MenuBar()) bar->setStyle(OwnerDrawMenuStyle());
}

void TMap::N37Click(TObject*) { AboutCommand(*Dialogs); }

void TMap::N44Click(TObject*)
{
    std::string path = MapListPath();
    ShowMessage(QStringToAnsi(QString::fromStdString(path)));
    WriteMapList(path);
}

void TMap::N57Click(TObject*)
{
    TMapPage* page = CurrentPageOf(Document);
    if (!page || !page->History()) return;
    page->History()->Undo();
    FormPaint(this);
}

// Offers to delete each object of the current layer whose X is 0, showing its data first. Objects
// with any other X are passed over.
void TMap::Test1Click(TObject*)
{
    TMapPage* page = CurrentPageOf(Document);
    TMapObjects* layer = page ? page->CurrentLayer() : nullptr;
    if (!layer) return;
    // Deleting while a construction or a window still holds the object would leave
    // them a dangling object: constructions end first, the windows check their counted
    // references.
    bool ended = false;
    // The index moves on only when an object is kept. After a deletion the next object sits at the
    // same index: with X values 5, 0, 0, index 0 is skipped and index 1 is looked at twice.
    for (int i = 0; i < layer->get_Count();) {
        TMapObject* o = layer->get_MapObject(i);
        if (!o || o->get_X() != 0) {
            ++i;
            continue;
        }
        AnsiString text = "Object index=" + std::to_string(i) + "\r\nObjectType=" + std::to_string(o->get_Type()) +
                          "\r\nObject coord=" + std::to_string(o->get_X()) + "," + std::to_string(o->get_Y()) +
                          "\r\nObject size=" + std::to_string(o->get_Width()) + "x" + std::to_string(o->get_Height()) +
                          "\r\nObject TopCount=" + std::to_string(o->get_TopsCount());
        int result = Dialogs->MsgBox(R("Недействительный объект"), text, R("Удалить"), R("Оставить"), 255, 0xFF00000F,
                                     "ICONDANGER");
        // Any answer other than 1, the delete button, keeps the object.
        if (result != 1) {
            ++i;
            continue;
        }
        // Constructions are ended once, before the first deletion, and left alone if the user
        // deletes nothing.
        if (!ended) {
            EndEditingForDelete();
            ended = true;
        }
        layer->Delete(i);
    }
}

void TMap::Test2Click(TObject*)
{
    TMapPage* page = CurrentPageOf(Document);
    if (!page) return;
    int32_t left = 0, top = 0, width = 0, height = 0;
    page->GetSize(left, top, width, height);
    // Picks the first of 10 columns and 10 rows of 512-unit tiles around the middle of the page. A
    // width of 10240 gives 20 tiles, so i0 is 20 / 2 - 5 = 5 and the columns run from 5 to 14. A
    // page under 10 tiles wide starts at a negative column.
    int32_t i0 = (width / 512) / 2 - 5, j0 = (height / 512) / 2 - 5;
    std::string folder = MapBitmapFolder();
    TBitmap bitmap(512, 512);
    for (int32_t j = j0; j <= j0 + 9; ++j)
        for (int32_t i = i0; i <= i0 + 9; ++i) {
            // One bitmap serves all the tiles, so the previous picture has to be wiped first.
            bitmap.Image().fill(Qt::white);
            {
                // The inner block ends the device context before the bitmap is saved, so the file
                // gets the finished drawing.
                TDeviceContext dc(bitmap.Image());
                page->PrintTo(dc, i * 512 + left, j * 512 + top, 512, 512, 0, 0, 512, 512);
                dc.Flush();
            }
            // The row comes first in the name: row 7, column 5 becomes 7_5.bmp.
            bitmap.SaveToFile(folder + "/" + std::to_string(j) + "_" + std::to_string(i) + ".bmp");
        }
}
