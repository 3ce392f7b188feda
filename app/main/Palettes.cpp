// The tool palettes: one tab per page of the palette map, one button per layer (or
// communication level) with a template object of it.
#include <algorithm>

#include "app/main/MainWindow.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/Colors.h"
#include "platform/vcl/core/Screen.h"
#include "trelvane/editors/MapObjSelectDlg.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

// Side of the square glyph in pixels, four less than the 50-pixel button it lies on.
constexpr int GlyphSize = 46;

struct TGlyphFit {
    float Zoom = 100;
    int32_t X0 = 0, Y0 = 0;
};

// The template's box, one unit of border round it, fitted into the glyph and centred
// across the shorter side.
TGlyphFit FitGlyph(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // A box 90 by 40 becomes 92 by 42 and is wider than the glyph: dw = 46, dh = 46 * 42 / 92 =
    // 21, my = (46 - 21) / 2 = 12 and Zoom = 50. Y0 is then top - 12 / 50 * 100 = top - 24.
    int32_t w = width + 2, h = height + 2;
    // The sides are divisors below, so a box with a size of -2 or less is taken as one unit.
    if (w <= 0) w = 1;
    if (h <= 0) h = 1;
    int32_t dw, dh, mx, my;
    // A small template isn't enlarged: dw equals w, the zoom stays 100 and the margins alone do
    // the centring.
    if (w <= GlyphSize && h <= GlyphSize) {
        dw = w;
        dh = h;
        mx = (GlyphSize - w) / 2;
        my = (GlyphSize - h) / 2;
    } else if (w > h) {
        dw = GlyphSize;
        dh = GlyphSize * h / w;
        mx = 0;
        my = (GlyphSize - dh) / 2;
    } else {
        dh = GlyphSize;
        dw = GlyphSize * w / h;
        my = 0;
        mx = (GlyphSize - dw) / 2;
    }
    TGlyphFit f;
    f.Zoom = static_cast<float>(dw) / static_cast<float>(w) * 100.0f;
    // The margins are glyph pixels, while X0 and Y0 are map units. Dividing by the zoom converts
    // them, and subtracting moves the origin away from the template so that it appears further in.
    f.X0 = static_cast<int32_t>(static_cast<float>(left) - static_cast<float>(mx) / f.Zoom * 100.0f);
    f.Y0 = static_cast<int32_t>(static_cast<float>(top) - static_cast<float>(my) / f.Zoom * 100.0f);
    return f;
}

QImage BlankGlyph()
{
    QImage glyph(GlyphSize, GlyphSize, QImage::Format_RGB32);
    // A COLORREF keeps red in its lowest byte, then green, then blue, so the bytes are taken out
    // in that order for QColor.
    COLORREF face = ColorToRGB(clBtnFace);
    glyph.fill(QColor(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF));
    return glyph;
}

void SetupPaletteButton(TSpeedButton* b, int position)
{
    // Buttons stand in one column at a pitch of 50: position 2 has its top at 2 * 50 + 2 = 102.
    b->SetBounds(2, position * 50 + 2, 50, 50);
    b->SetFlat(true);
    b->Transparent = false;
    // One group with all-up allowed lets a second click release the pressed button, which the
    // click handlers use to go back to the selection tool.
    b->SetGroupIndex(1);
    b->SetAllowAllUp(true);
    b->SetShowHint(true);
    // Tag is the index of the button's template inside its layer or level. It starts at the first
    // one, which is also the one BuildPalettes paints, and the picker handlers change it.
    b->Tag = 0;
}

} // namespace

// Draws the template into a fresh glyph and takes its text as the hint. A null object gives the
// plain button face and leaves the hint alone.
void TMap::PaintObjectGlyph(TSpeedButton* button, const TMapObject* object)
{
    QImage glyph = BlankGlyph();
    if (object) {
        button->SetHint(object->get_Params()->ValueText(1));
        TGlyphFit f = FitGlyph(object->get_X(), object->get_Y(), object->get_Width(), object->get_Height());
        // The context ends with this block, so drawing into the image is over before the button
        // receives it.
        TDeviceContext dc(glyph);
        object->Draw(dc, f.X0, f.Y0, GlyphSize, GlyphSize, f.Zoom);
    }
    button->SetGlyph(glyph);
}

void TMap::PaintCommGlyph(TSpeedButton* button, const TMapComm* comm)
{
    QImage glyph = BlankGlyph();
    if (comm) {
        button->SetHint(comm->get_Params()->ValueText(1));
        // A communication is measured by its box, whose corner comes from BoxX and BoxY; otherwise
        // this runs as PaintObjectGlyph does.
        TGlyphFit f = FitGlyph(comm->BoxX(), comm->BoxY(), comm->get_HSize(), comm->get_VSize());
        TDeviceContext dc(glyph);
        comm->Draw(dc, f.X0, f.Y0, GlyphSize, GlyphSize, f.Zoom);
    }
    button->SetGlyph(glyph);
}

// Builds sheet, scroller and panel inside one another and appends the new buttons to the given
// list in order, so a button's place in the list is the number of its layer or level. The caller
// paints the glyphs afterwards.
void TMap::AddPaletteTab(TPageControl* tools, const AnsiString& caption, std::vector<TSpeedButton*>& buttons, int count,
                         bool comms)
{
    auto* sheet = new TTabSheet(this);
    sheet->SetPageControl(tools);
    sheet->SetCaption(caption);
    auto* panel = new TPanel(this);
    panel->SetBevelOuter(bvNone);
    // Two units of margin above and below the column: three buttons need 50 * 3 + 4 = 154. The
    // resize handlers use the same sum.
    panel->SetBounds(0, 0, 54, 50 * count + 4);
    auto* scroller = new TPageScroller(this);
    scroller->SetParent(sheet);
    scroller->SetAlign(alClient);
    scroller->SetOrientation(soVertical);
    scroller->AutoScroll = false;
    scroller->SetControl(panel);
    (comms ? FCommPanels : FMapPanels).push_back(panel);
    for (int b = 0; b < count; ++b) {
        auto* button = new TSpeedButton(this);
        button->SetParent(panel);
        SetupPaletteButton(button, b);
        // The click chooses the template and the right mouse button opens the picker. Object
        // buttons do the latter on release, communication buttons on press.
        button->OnClick = comms ? Method(this, &TMap::CommToolsButtonClick) : Method(this, &TMap::MapToolsButtonClick);
        if (comms)
            button->OnMouseDown = Method(this, &TMap::CommToolsButtonMouseDown);
        else
            button->OnMouseUp = Method(this, &TMap::MapToolsButtonMouseDown);
        buttons.push_back(button);
    }
}

// Rebuilds both palettes from the palette document. Tab t stands for page t and button b for layer
// or level b; the lookups from button to template rest on this numbering.
void TMap::BuildPalettes()
{
    if (!PaletteDocument) return;
    // The first tab of either control stays. Sheets are deleted from the end, so the indexes of
    // the remaining ones don't shift.
    for (TPageControl* tools : {MapTools, CommTools})
        while (tools->PageCount() > 1) delete tools->Pages(tools->PageCount() - 1);
    // The lists hold plain pointers to the controls of the tabs just removed, so they are emptied
    // before anything reads them.
    FMapButtons.clear();
    FCommButtons.clear();
    FMapPanels.clear();
    FCommPanels.clear();
    TMapPages* pages = PaletteDocument->Pages();
    for (int p = 0; p < pages->get_Count(); ++p) {
        TMapPage* page = pages->Page(p);
        // The first page without layers ends the object palette. Skipping just that page would
        // shift later tabs against their page numbers, and FindButton's tab would name the wrong
        // page.
        if (page->LayerCount() == 0) break;
        // The tab's list must exist before AddPaletteTab fills it. It is reached through back()
        // again afterwards rather than by a kept reference, which the next emplace_back could
        // invalidate.
        FMapButtons.emplace_back();
        AddPaletteTab(MapTools, page->get_Params()->ValueText(PageNameParamId), FMapButtons.back(), page->LayerCount(),
                      false);
        for (int b = 0; b < page->LayerCount(); ++b) {
            TMapObjects* layer = page->Layer(b);
            // An empty layer still gets its button, with a blank glyph, so that the positions
            // after it keep matching the layers.
            PaintObjectGlyph(FMapButtons.back()[b],
                             layer && layer->get_Count() > 0 ? layer->get_MapObject(0) : nullptr);
        }
    }
    for (int p = 0; p < pages->get_Count(); ++p) {
        TMapCommLevels* levels = pages->Page(p)->Communications();
        // The same rule as for layers: a page without levels ends the communication palette and
        // keeps tab and page numbers equal.
        if (!levels || levels->get_Count() == 0) break;
        FCommButtons.emplace_back();
        AddPaletteTab(CommTools, pages->Page(p)->get_Params()->ValueText(PageKeyParamId), FCommButtons.back(),
                      levels->get_Count(), true);
        for (int b = 0; b < levels->get_Count(); ++b) {
            TMapComms* level = levels->Layer(b);
            PaintCommGlyph(FCommButtons.back()[b], level && level->get_Count() > 0 ? level->CommObject(0) : nullptr);
        }
    }
}

// Finds the pressed button by scanning the tabs in order. The first one down wins, so the click
// handlers raise the others before they press one.
TSpeedButton* TMap::GetButtonFromPalett(TPageControl* tools) const
{
    const auto& tabs = tools == CommTools ? FCommButtons : FMapButtons;
    for (const auto& tab : tabs)
        for (TSpeedButton* b : tab)
            if (b->Down()) return b;
    return nullptr;
}

namespace {

// Tab and position of a palette button, false when it is none of these.
bool FindButton(const std::vector<std::vector<TSpeedButton*>>& tabs, const TSpeedButton* button, int& tab, int& pos)
{
    for (size_t t = 0; t < tabs.size(); ++t)
        for (size_t b = 0; b < tabs[t].size(); ++b)
            if (tabs[t][b] == button) {
                // Tab and position are written just on a match; after false they hold what the
                // caller put there.
                tab = static_cast<int>(t);
                pos = static_cast<int>(b);
                return true;
            }
    return false;
}

} // namespace

// Follows the pressed button back to its template: its tab gives the page, its position the layer
// and its Tag the object. No pressed button, or a button of the other palette, gives null.
TMapObject* TMap::GetMapObjectFromPalett() const
{
    TSpeedButton* button = GetButtonFromPalett(MapTools);
    int t = 0, b = 0;
    if (!button || !PaletteDocument || !FindButton(FMapButtons, button, t, b)) return nullptr;
    TMapPage* page = PaletteDocument->Pages()->Page(t);
    TMapObjects* layer = page ? page->Layer(b) : nullptr;
    return layer ? layer->get_MapObject(button->Tag) : nullptr;
}

TMapComm* TMap::GetCommObjectFromPalett() const
{
    TSpeedButton* button = GetButtonFromPalett(CommTools);
    int t = 0, b = 0;
    if (!button || !PaletteDocument || !FindButton(FCommButtons, button, t, b)) return nullptr;
    TMapPage* page = PaletteDocument->Pages()->Page(t);
    // A page may have no communications at all, which is tested before a level is asked for.
    TMapComms* level = page && page->Communications() ? page->Communications()->Layer(b) : nullptr;
    return level ? level->CommObject(button->Tag) : nullptr;
}

void TMap::MapToolsButtonClick(TObject* Sender)
{
    auto* button = dynamic_cast<TSpeedButton*>(Sender);
    if (!button) return;
    // The new state is read before the loop below raises the buttons, this one included, and is
    // put back afterwards.
    bool down = button->Down();
    NoAddObject->SetDown(true);
    // Tabs have separate panels, so the buttons of every tab are raised here by hand; otherwise
    // one left down on another tab could be taken for the chosen template.
    for (auto& tab : FMapButtons)
        for (TSpeedButton* b : tab) b->SetDown(false);
    button->SetDown(down);
    if (down) {
        TMapObject* tmpl = GetMapObjectFromPalett();
        // A line template is drawn point by point, so choosing it also switches to the line tool.
        if (tmpl && tmpl->get_Type() == okLine) {
            TBLine->SetDown(true);
            TBLineClick(TBLine);
        }
    } else {
        // The selection tool is started while the button still counts as pressed, and the button
        // comes up only after that.
        button->SetDown(true);
        TBSelectClick(TBSelect);
        button->SetDown(false);
    }
}

// Chooses a communication template: a polyline starts the line tool, another one is kept in
// CommTemplate for placing, and a button without a template falls back to selection. Releasing the
// button selects as well.
void TMap::CommToolsButtonClick(TObject* Sender)
{
    auto* button = dynamic_cast<TSpeedButton*>(Sender);
    if (!button) return;
    bool down = button->Down();
    for (auto& tab : FCommButtons)
        for (TSpeedButton* b : tab) b->SetDown(false);
    button->SetDown(down);
    if (down) {
        TMapComm* tmpl = GetCommObjectFromPalett();
        if (tmpl && tmpl->IsPolyline()) {
            TBCommLine->SetDown(true);
            TBCommLineClick(TBCommLine);
        } else {
            // Assigned before the test, so an empty level replaces the earlier template too. The
            // polyline branch leaves CommTemplate as it was.
            CommTemplate = Hold(tmpl);
            if (tmpl) {
                MapView->SetCursor(1);
                TBCommObj->SetDown(true);
            } else {
                TBCommSelectClick(TBCommSelect);
            }
        }
        FormPaint(this);
    } else {
        button->SetDown(true);
        TBCommSelectClick(TBCommSelect);
        button->SetDown(false);
    }
}

void TMap::MapToolsResize(TObject*)
{
    // Qt's tab bar has no width of its own per tab here: the column keeps its width.
    for (size_t t = 0; t < FMapPanels.size(); ++t)
        FMapPanels[t]->SetHeight(50 * static_cast<int>(FMapButtons[t].size()) + 4);
}

void TMap::CommToolsResize(TObject*)
{
    // Panels and button lists are filled together, one entry of both for a tab, so one index
    // serves the two. A tab of 5 buttons gets 50 * 5 + 4 = 254.
    for (size_t t = 0; t < FCommPanels.size(); ++t)
        FCommPanels[t]->SetHeight(50 * static_cast<int>(FCommButtons[t].size()) + 4);
}

// Gives the layer whose objects the picker is to list. It reads the button's own position and Tag,
// so the button needn't be pressed for it.
TMapObjects* TMap::TemplateLayer(TSpeedButton* button) const
{
    int t = 0, b = 0;
    if (!button || !PaletteDocument || !FindButton(FMapButtons, button, t, b)) return nullptr;
    TMapPage* page = PaletteDocument->Pages()->Page(t);
    TMapObjects* own = page ? page->Layer(b) : nullptr;
    TMapObject* tmpl = own ? own->get_MapObject(button->Tag) : nullptr;
    if (!tmpl) return nullptr;
    // The page can't be null here, since without it there would be no template. The layers are
    // searched from 0 and the first that holds the template is returned.
    for (int i = 0; i < page->LayerCount(); ++i)
        if (page->Layer(i)->IndexOf(tmpl) >= 0) return page->Layer(i);
    return nullptr;
}

TMapComms* TMap::TemplateLevel(TSpeedButton* button) const
{
    int t = 0, b = 0;
    if (!button || !PaletteDocument || !FindButton(FCommButtons, button, t, b)) return nullptr;
    TMapPage* page = PaletteDocument->Pages()->Page(t);
    TMapCommLevels* levels = page ? page->Communications() : nullptr;
    TMapComms* own = levels ? levels->Layer(b) : nullptr;
    TMapComm* tmpl = own ? own->CommObject(button->Tag) : nullptr;
    if (!tmpl) return nullptr;
    for (int i = 0; i < levels->get_Count(); ++i)
        if (levels->Layer(i)->IndexOf(tmpl) >= 0) return levels->Layer(i);
    return nullptr;
}

TPoint TMap::PickerPosition(TSpeedButton* button) const
{
    // Beside the button: 56 pixels right of its left edge, and low enough on the
    // screen for the picker's height.
    TPoint corner = button->ClientToScreen(TPoint(0, 0));
    int y = corner.Y;
    // Leaves at least 160 pixels below the picker's top: on a screen 1080 high y is at most 920.
    // Without a Screen the button's own height is used.
    if (Screen) y = std::min(y, Screen->Height() - 160);
    return TPoint(corner.X + button->Left() + 54, y);
}

// The right button presses the palette button, opens the picker on its layer and releases it
// again. The choice arrives later in PalettObjectSelect, which finds the button through
// CallerButton.
void TMap::MapToolsButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int)
{
    auto* button = dynamic_cast<TSpeedButton*>(Sender);
    if (Button != mbRight || !button || !TemplatePicker) return;
    TPoint at = PickerPosition(button);
    // Both palettes share one picker, so the handler is set again at every opening; otherwise a
    // choice could reach the handler of the other palette.
    TemplatePicker->OnSelect = Method(this, &TMap::PalettObjectSelect);
    // The press comes before the lookup, as GetMapObjectFromPalett goes by the button that is
    // down.
    button->SetDown(true);
    MapToolsButtonClick(button);
    if (!GetMapObjectFromPalett()) return;
    TMapObjects* layer = TemplateLayer(button);
    if (!layer) {
        button->SetDown(false);
        MapToolsButtonClick(button);
        return;
    }
    // Set before the picker opens, because the select handler starts from this button.
    TemplatePicker->CallerButton = button;
    TemplatePicker->ShowObjects(layer, at.X, at.Y);
    // The selection tool works while the picker is open.
    button->SetDown(false);
    MapToolsButtonClick(button);
}

void TMap::CommToolsButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int)
{
    auto* button = dynamic_cast<TSpeedButton*>(Sender);
    if (Button != mbRight || !button || !TemplatePicker) return;
    TPoint at = PickerPosition(button);
    TemplatePicker->OnSelect = Method(this, &TMap::PalettObjectSelect1);
    // As for objects, the press must come first: GetCommObjectFromPalett finds the template
    // through the button that is down.
    button->SetDown(true);
    CommToolsButtonClick(button);
    if (!GetCommObjectFromPalett()) return;
    TMapComms* level = TemplateLevel(button);
    if (!level) {
        button->SetDown(false);
        CommToolsButtonClick(button);
        return;
    }
    TemplatePicker->CallerButton = button;
    TemplatePicker->ShowComms(level, at.X, at.Y);
    button->SetDown(false);
    CommToolsButtonClick(button);
}

// Makes the picked object the button's template: its index goes into Tag, the glyph is redrawn,
// and a last press selects it for drawing.
void TMap::PalettObjectSelect(TObject*)
{
    TSpeedButton* button = TemplatePicker ? TemplatePicker->CallerButton : nullptr;
    if (!button) return;
    button->SetDown(true);
    MapToolsButtonClick(button);
    TBSelectClick(TBSelect);
    TMapObjects* layer = TemplateLayer(button);
    // An index that names no object leaves Tag and glyph alone, and the button is pressed again
    // with its earlier template.
    TMapObject* chosen = layer ? layer->get_MapObject(TemplatePicker->ItemIndex) : nullptr;
    if (chosen) {
        // Tag has to change before the closing click, which looks the template up through it and
        // may start the line tool for the new one.
        button->Tag = TemplatePicker->ItemIndex;
        PaintObjectGlyph(button, chosen);
    }
    button->SetDown(true);
    MapToolsButtonClick(button);
}

void TMap::PalettObjectSelect1(TObject*)
{
    TSpeedButton* button = TemplatePicker ? TemplatePicker->CallerButton : nullptr;
    if (!button) return;
    // As the object handler begins: the object palette is raised and nothing is added.
    button->SetDown(true);
    // The button belongs to the communication palette, so the object lookup finds nothing pressed
    // and no line tool starts.
    MapToolsButtonClick(button);
    TMapComms* level = TemplateLevel(button);
    TMapComm* chosen = level ? level->CommObject(TemplatePicker->ItemIndex) : nullptr;
    if (chosen) {
        button->Tag = TemplatePicker->ItemIndex;
        PaintCommGlyph(button, chosen);
    }
    button->SetDown(true);
    // Now the communication handler runs and takes the template from the new Tag, either into
    // CommTemplate or to the line tool.
    CommToolsButtonClick(button);
}
