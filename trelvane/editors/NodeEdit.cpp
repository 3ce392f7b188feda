/*
 * Paints one communication node as a clickable diagram and writes each click straight into that
 * node, with no way to cancel. ShowNode takes a reference on the node and opens the window;
 * PaintOn draws from the node's flags, and MouseDown tests fixed coordinates that match the
 * drawing, so a figure and its click zone have to move together. The link panel and its menu share
 * one mapping to the map, PanelMapPoint. When the window loses activation it closes and the levels
 * rebuild their model.
 */
#include "trelvane/editors/NodeEdit.h"

#include <algorithm>
#include <vector>

#include <QWidget>

#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/Screen.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "platform/vcl/menus/Menus.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/objects/MapObject.h"

namespace {

AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }

// COLORREF keeps red in the low byte, so red is 0x0000FF and blue 0xFF0000.
constexpr COLORREF Black = 0x000000;
constexpr COLORREF Grey = 0x7F7F7F;
constexpr COLORREF Green = 0x00FF00;
constexpr COLORREF Red = 0x0000FF;
constexpr COLORREF Blue = 0xFF0000;
constexpr COLORREF White = 0xFFFFFF;

// The earlier pen and brush are not restored, so each group of figures selects its own.
void Use(TDeviceContext& dc, int penWidth, COLORREF pen, COLORREF brush)
{
    dc.SelectPen(TLogPen::Solid(penWidth, pen));
    dc.SelectBrush(TLogBrush::Solid(brush));
}

void Line(TDeviceContext& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

// The arrow of a source (pointing up, out of the node) or of a binding node (down).
void Arrow(TDeviceContext& dc, int fromY, int toY)
{
    Line(dc, 65, fromY, 65, toY);
    // Line leaves the current point at the tip (65, toY), and this draws the first barb from
    // there. Both barbs end at y 45, so a tip at 40 points up and one at 50 points down.
    dc.LineTo(70, 45);
    Line(dc, 65, toY, 60, 45);
}

// Both ends are excluded, so a click exactly on a border does not count.
bool Inside(int v, int low, int high) { return v > low && v < high; }

// A negative height asks GDI for the character height without the internal leading.
TLogFont BoldFont()
{
    TLogFont f;
    f.Height = -11;
    f.Weight = FW_BOLD;
    f.FaceName = "MS Sans Serif";
    return f;
}

} // namespace

TNodeEdit::TNodeEdit(TWinControl* parent)
{
    FForm = new TForm(nullptr);
    FForm->SetFormStyle(fsStayOnTop);
    FForm->SetParent(parent);
    FForm->SetBorderStyle(parent ? bsNone : bsSingle);
    FForm->SetCaption(R("Свойства узла"));
    FForm->SetBounds(10, 50, 320, 170);
    FForm->OnPaint = Method(this, &TNodeEdit::Paint);
    FForm->OnMouseDown = Method(this, &TNodeEdit::MouseDown);
    FForm->OnDeactivate = Method(this, &TNodeEdit::FormDeactivate);

    FBlockedBox = new TCheckBox(FForm);
    FBlockedBox->SetParent(FForm);
    FBlockedBox->SetCaption(R("Заблокирован"));
    // 105 wide, or as wide as its text needs in the running font.
    const int boxWidth = FBlockedBox->Widget() ? std::max(105, FBlockedBox->Widget()->sizeHint().width()) : 105;
    FBlockedBox->SetBounds(10, FForm->ClientHeight() - 20, boxWidth, FBlockedBox->Height());
    FBlockedBox->OnClick = Method(this, &TNodeEdit::BlockedClick);

    FConditionMenu = new TPopupMenu(FForm);
    FConditionMenu->SetOwnerDraw(true);
    // The position in this list is the value stored in a link's Condition: it becomes the item's
    // Tag, and PopupConditions uses Condition as an index into the items. Reordering the names
    // would change the meaning of stored links.
    const char* const names[3] = {"NOP", "AND", "OR"};
    for (int i = 0; i < 3; ++i) {
        auto* item = new TMenuItem(FConditionMenu);
        item->SetCaption(names[i]);
        item->Tag = i;
        item->SetRadioItem(true);
        // Radio items of one group exclude each other, so checking one clears the other two.
        item->SetGroupIndex(1);
        item->AutoCheck = true;
        item->OnClick = Method(this, &TNodeEdit::ConditionClick);
        FConditionMenu->Items()->Add(item);
        FConditionItems[i] = item;
    }
}

TNodeEdit::~TNodeEdit() { delete FForm; }

// A null node only drops the reference held so far; the window is left as it is.
void TNodeEdit::ShowNode(TMapCommNode* node, int x, int y)
{
    if (node != FNode.get()) {
        // The new node gets its reference before the old one is let go. Showing the same node
        // again skips this, so its count does not grow.
        if (node) node->AddRef();
        FNode = TOwned<TMapCommNode>(node);
    }
    if (!node) return;
    const TMapComm* comm = node->get_Comm();
    FForm->SetCaption(R("Свойства узла ") + IntToStr(comm ? comm->IndexOfNode(node) : -1));
    // The link panel lies between x 140 and 300, so the narrow window cuts it off when there are
    // no links. The width is set before the position is worked out, because the position depends
    // on it.
    FForm->SetWidth(node->LinksCount() > 0 ? 320 : 140);
    const int sw = FScreenWidth > 0 ? FScreenWidth : ScreenWidth();
    const int sh = FScreenHeight > 0 ? FScreenHeight : ScreenHeight();
    // The window flips to the other side of the point when it would leave the screen: with x 1900,
    // a 1920 wide screen and a width of 320, it opens at 1580.
    if (x > sw - FForm->Width()) x -= FForm->Width();
    if (y > sh - FForm->Height()) y -= FForm->Height();
    FForm->SetTop(y);
    FForm->SetLeft(x);
    FBlockedBox->SetChecked((node->Flags() & cnBlocked) != 0);
    FForm->Show();
    FForm->Repaint();
}

// --- painting ---

void TNodeEdit::Paint(TObject*)
{
    if (TDeviceContext* dc = FForm->Canvas()) PaintOn(*dc);
}

// Fits the object, with a margin of 2, into the 60 by 60 square at (35, 55), shrinking but not
// enlarging. An object of 118 by 58 at (0, 0) gives s = 50, x0 = -35 / 50 * 100 = -70 and y0 =
// -(15.5 + 55) / 50 * 100 = -141.
void TNodeEdit::DrawThumbnail(TDeviceContext& dc, const TMapObject& object)
{
    const double width = object.get_Width(), height = object.get_Height();
    const double cw = width + 2, ch = height + 2;
    const double X = object.get_X(), Y = object.get_Y();
    double s = 100;
    int32_t x0, y0;
    if (cw <= 60 && ch <= 60) {
        // Worked out in 64 bits and clamped, so an object near the edge of the coordinate range
        // does not wrap round.
        x0 = Clamp32(int64_t(object.get_X()) - 35 - (60 - int64_t(cw)) / 2);
        y0 = Clamp32(int64_t(object.get_Y()) - 55 - (60 - int64_t(ch)) / 2);
    } else if (cw > ch) {
        s = 60 / cw * 100;
        x0 = TruncToInt(X - 35 / s * 100);
        y0 = TruncToInt(Y - ((60 - height * s * 0.01) * 0.5 + 55) / s * 100);
    } else {
        s = 60 / ch * 100;
        x0 = TruncToInt(X - ((60 - width * s * 0.01) * 0.5 + 35) / s * 100);
        y0 = TruncToInt(Y - 55 / s * 100);
    }
    const TRegion clip = TRegion::CreateRoundRectRgn(35, 55, 95, 115, 10, 10);
    dc.SelectClipRgn(&clip);
    // The view size is in map units, so it grows as the zoom falls: at 50 percent, a 320 pixel
    // surface covers 640 units.
    object.Draw(dc, x0, y0, TruncToInt(dc.Width() * 100 / s), TruncToInt(dc.Height() * 100 / s), float(s));
    // The clip has to be lifted, or the arrow and the node drawn afterwards would be cut off.
    dc.SelectClipRgn(nullptr);
}

// Maps a window point to the map at 100 percent, with the node at the centre of the circle
// DrawLinkPanel paints. At a client height of 140, the point (220, 70) gives the node's own
// position. FNode must be set.
TPoint TNodeEdit::PanelMapPoint(int x, int y, int clientHeight) const
{
    const TMapCommNode* node = FNode.get();
    return TPoint(Clamp32(int64_t(node->get_X()) - 220 + x),
                  Clamp32(int64_t(node->get_Y()) - 5 - (clientHeight - 10) / 2 + y));
}

void TNodeEdit::DrawLinkPanel(TDeviceContext& dc, int clientHeight)
{
    const TMapCommNode* node = FNode.get();
    const AnsiString title = R("Объединение узлов");
    const TLogFont oldFont = dc.SelectFont(BoldFont());
    const TSize extent = dc.GetTextExtentPoint(title);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(ColorToRGB(FForm->Color()));
    dc.SetTextColor(Black);
    // Centred over the panel, which is 160 wide and starts at 140.
    dc.TextOut(140 + (160 - extent.cx) / 2, 5, title);
    dc.SelectFont(oldFont);

    Use(dc, 1, Black, Grey);
    dc.RoundRect(140, 25, 300, clientHeight - 5, 10, 10);
    const TPoint triangle[3] = {TPoint(100, 25), TPoint(140, 35), TPoint(140, 45)};
    dc.Polygon(triangle, 3);
    // Paints over the black edge between pointer and panel, so that the two read as one shape.
    dc.SelectPen(TLogPen::Solid(1, Grey));
    Line(dc, 140, 35, 140, 45);

    // The communications the links lead to, as the map shows them around the node.
    const TPoint origin = PanelMapPoint(0, 0, clientHeight);
    // The communications are drawn off screen over the whole window size, then copied through a
    // rounded clip that shows them only within the panel.
    TDeviceContext excerpt(dc.Width(), dc.Height());
    excerpt.FillRect(TRect(0, 0, dc.Width(), dc.Height()), TLogBrush::Solid(Grey));
    const TMapCommLevels* levels = node->get_Levels();
    // Several links can lead to the same communication; this list has it drawn once.
    std::vector<const TMapComm*> drawn;
    for (const TMapCommLink& link : node->Links()) {
        const TMapComm* comm = levels ? levels->CommAt(link.Level, link.Comm) : nullptr;
        if (!comm || std::find(drawn.begin(), drawn.end(), comm) != drawn.end()) continue; // a damaged link
        drawn.push_back(comm);
        comm->Draw(excerpt, origin.X, origin.Y, dc.Width(), dc.Height(), 100.0f);
    }
    // Starts one pixel in from the panel's left and top, so the copy leaves that part of the black
    // outline standing.
    const TRegion clip = TRegion::CreateRoundRectRgn(141, 26, 300, clientHeight - 5, 10, 10);
    dc.SelectClipRgn(&clip);
    dc.BitBlt(0, 0, dc.Width(), dc.Height(), excerpt, 0, 0, SRCCOPY);
    dc.SelectClipRgn(nullptr);

    // The node itself, at the middle of the panel's left part.
    Use(dc, 1, Black, White);
    const int top = (clientHeight - 10) / 2;
    dc.Ellipse(215, top, 225, top + 10);
}

// The source flag is tested first, so it decides the picture if both mode flags are set. With
// neither, a grey cross stands in place of the arrow.
void TNodeEdit::PaintOn(TDeviceContext& dc)
{
    const TMapCommNode* node = FNode.get();
    if (!node) return;
    const uint32_t flags = node->Flags();
    dc.SetBkMode(TRANSPARENT);
    if (flags & cnSource) {
        Use(dc, 1, Black, Grey);
        dc.Rectangle(5, 65, 85, 85);
        dc.Rectangle(5, 90, 85, 110);
        const uint32_t active = node->ActiveColor(), passive = node->PassiveColor();
        dc.SelectBrush(TLogBrush::Solid(Green));
        for (int i = 0; i < 8; ++i) {
            // The top byte of the colour holds eight switches, with bit 31 at the left and bit 24
            // at the right. A set bit draws its handle in the upper half of the strip, a clear one
            // in the lower half. MouseDown counts the bits in the same order.
            const bool on = (active >> (31 - i)) & 1;
            dc.Rectangle(6 + 10 * i, on ? 67 : 77, 14 + 10 * i, on ? 73 : 83);
        }
        dc.SelectBrush(TLogBrush::Solid(Red));
        for (int i = 0; i < 8; ++i) {
            const bool on = (passive >> (31 - i)) & 1;
            dc.Rectangle(6 + 10 * i, on ? 92 : 102, 14 + 10 * i, on ? 98 : 108);
        }
        // The switch byte is masked off, since only the low 24 bits are the colour.
        dc.SelectBrush(TLogBrush::Solid(active & 0xFFFFFF));
        dc.Rectangle(90, 65, 130, 85);
        dc.SelectBrush(TLogBrush::Solid(passive & 0xFFFFFF));
        dc.Rectangle(90, 90, 130, 110);
        Use(dc, 3, Red, Red);
        Arrow(dc, 50, 40);
    } else if (flags & cnColorsObject) {
        Use(dc, 1, Black, Grey);
        dc.RoundRect(33, 53, 97, 117, 10, 10);
        const TMapCommBinding& bound = node->BoundObject();
        // Either index at -1 means no binding, and the text is shown. A binding whose object is
        // not found leaves the frame empty.
        if (bound.Layer == -1 || bound.Object == -1) {
            dc.SetTextColor(Black);
            int y = 60;
            for (const char* line : {"Нет", "связи c", "картой"}) {
                const AnsiString text = R(line);
                const TSize extent = dc.GetTextExtentPoint(text);
                dc.TextOut(65 - extent.cx / 2, y, text);
                y += extent.cy;
            }
        } else if (const TMapObject* object = node->MapObject()) {
            DrawThumbnail(dc, *object);
        }
        Use(dc, 3, Green, Green);
        Arrow(dc, 40, 50);
    } else {
        Use(dc, 3, Grey, Grey);
        Line(dc, 60, 45, 70, 55);
        Line(dc, 70, 45, 60, 55);
    }

    // The node between its two stubs; the brush of the mode stays.
    dc.SelectPen(TLogPen::Solid(3, Blue));
    // The fill therefore tells the mode: red for a source, green with cnColorsObject, grey for
    // neither.
    dc.Ellipse(50, 10, 80, 40);
    Line(dc, 50, 25, 40, 25);
    Line(dc, 80, 25, 90, 25);
    // A bar along the line shows that the node conducts, a bar across it that it does not.
    if (flags & cnConducts)
        Line(dc, 55, 25, 75, 25);
    else
        Line(dc, 65, 15, 65, 35);
    const TMapComm* comm = node->get_Comm();
    const int index = comm ? comm->IndexOfNode(node) : -1;
    // Only a node between the first and last of its communication gets the extra branch on the
    // left; an index of -1 is excluded as well.
    if (comm && index > 0 && index < comm->NodesCount() - 1) {
        Line(dc, 30, 10, 40, 25);
        dc.LineTo(30, 40);
    }
    const bool linked = node->LinksCount() > 0;
    Use(dc, 2, Blue, linked ? Green : Red);
    dc.Ellipse(90, 20, 100, 30);

    if (linked) DrawLinkPanel(dc, dc.Height());
}

// --- clicks ---

void TNodeEdit::ChooseColor(bool active)
{
    TMapCommNode* node = FNode.get();
    // A reference into the node, so the assignment at the end changes the model directly.
    uint32_t& colour = active ? node->ActiveColor() : node->PassiveColor();
    TColor chosen = colour & 0xFFFFFF;
    // Set before the dialog opens, because the dialog takes the activation and FormDeactivate
    // would otherwise close the window under it. The scope object clears the flag on every way
    // out, a cancel included.
    FInOwnDialog = true;
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FInOwnDialog};
    if (!ChooserService().ChooseColor(chosen)) return;
    // The mask byte stays.
    colour = (colour & 0xFF000000) | (ColorToRGB(chosen) & 0xFFFFFF);
}

// The first link whose communication lies under the click gets the menu; a click that hits none
// does nothing.
void TNodeEdit::PopupConditions(int x, int y, int clientHeight)
{
    TMapCommNode* node = FNode.get();
    const TMapCommLevels* levels = node->get_Levels();
    if (!levels) return;
    // The same mapping as the painting uses, so the hit test agrees with what the panel shows.
    const TPoint p = PanelMapPoint(x, y, clientHeight);
    for (int i = 0; i < node->LinksCount(); ++i) {
        const TMapCommLink link = *node->GetLink(i);
        const TMapComm* comm = levels->CommAt(link.Level, link.Comm);
        if (!comm || !comm->HitTest(p.X, p.Y)) continue;
        // ConditionClick reads this index to find the link the menu was opened for.
        FConditionMenu->Tag = i;
        // A condition outside 0 to 2 must not index the three items; the menu then opens with
        // nothing checked.
        if (link.Condition >= 0 && link.Condition < 3) {
            FConditionItems[link.Condition]->SetChecked(true);
        } else {
            for (TMenuItem* item : FConditionItems) item->SetChecked(false);
        }
        const TPoint screen = FForm->ClientToScreen(TPoint(x, y));
        FConditionMenu->Popup(screen.X, screen.Y);
        return;
    }
}

void TNodeEdit::MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    TMapCommNode* node = FNode.get();
    if (!node) return;
    // A reference, so a mode changed by one test below is already seen by the tests after it.
    uint32_t& flags = node->Flags();
    const int clientHeight = FForm->ClientHeight();
    if (Inside(X, 50, 80) && Inside(Y, 10, 40)) flags ^= cnConducts;
    if (Inside(X, 60, 70) && Inside(Y, 40, 55)) {
        // Each click on the arrow moves one step round: no mode, source, cnColorsObject, no mode
        // again. The two flags are kept from being set together.
        if (flags & cnSource)
            flags = (flags & ~cnSource) | cnColorsObject;
        else if (flags & cnColorsObject)
            flags &= ~(cnSource | cnColorsObject);
        else
            flags = (flags | cnSource) & ~cnColorsObject;
    }
    if ((flags & cnColorsObject) && Inside(X, 35, 95) && Inside(Y, 53, 113)) {
        // An unbound node looks for its map object; a bound one goes back to the default binding.
        if (node->BoundObject().Layer == -1)
            node->FindMapObject();
        else
            node->BoundObject() = TMapCommBinding{};
    }
    if ((flags & cnSource) && Inside(X, 90, 130) && Inside(Y, 65, 85)) ChooseColor(true);
    if ((flags & cnSource) && Inside(X, 90, 130) && Inside(Y, 90, 110)) ChooseColor(false);
    if ((flags & cnSource) && Inside(X, 5, 85) && Inside(Y, 65, 85))
        node->ActiveColor() ^= 0x80000000u >> ((X - 5) / 10);
    else if ((flags & cnSource) && Inside(X, 5, 85) && Inside(Y, 90, 110))
        node->PassiveColor() ^= 0x80000000u >> ((X - 5) / 10);
    if (Inside(X, 140, 300) && Inside(Y, 25, clientHeight - 10)) PopupConditions(X, Y, clientHeight);
    FForm->Repaint();
}

void TNodeEdit::ConditionClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    // The link is looked up again by index, so no pointer to it has to last from the popup to the
    // click.
    TMapCommLink* link = FNode ? FNode->GetLink(FConditionMenu->Tag) : nullptr;
    if (item && link) link->Condition = item->Tag;
}

void TNodeEdit::BlockedClick(TObject*)
{
    if (!FNode) return;
    uint32_t& flags = FNode->Flags();
    // The bit is set from the box's state, not toggled, so a repeated call changes nothing.
    flags = FBlockedBox->Checked() ? (flags | cnBlocked) : (flags & ~cnBlocked);
    FForm->Repaint();
}

void TNodeEdit::FormDeactivate(TObject*)
{
    // Its own colour dialog, or the window hiding itself, is no reason to close.
    if (FInOwnDialog || !FForm->Visible()) return;
    FForm->Close();
    // The click handlers change the node without calling BuildModel, so the model is rebuilt once,
    // here, when editing ends.
    if (FNode)
        if (TMapCommLevels* levels = FNode->get_Levels()) levels->BuildModel();
}
