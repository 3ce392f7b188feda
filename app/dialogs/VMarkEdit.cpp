/*
 * Edits one TMapMark in place through a 150 by 150 drawing area. Mouse handlers turn area pixels
 * into icon coordinates with X / Zoom - OffsetX (likewise for Y), change the icon or its selected
 * figure, and call Redraw, after which DrawAreaPaint draws everything anew. Zoom, the offsets,
 * DragState and the pending point carry the state from one mouse event to the next. Execute
 * supplies the icon; until then Mark is null, and the handlers check for that.
 */
#include "app/dialogs/VMarkEdit.h"

#include <cstdlib>

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/NumberText.h"
#include "trelvane/model/icons/MapMark.h"

namespace {

// Used both as the area's own colour and as the bitmap background, so the two match when the area
// is repainted.
constexpr COLORREF AreaColor = 0x7F7F7F;

// The shape tools' pictures, drawn here: one figure each.
QIcon ShapePicture(int kind)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    switch (kind) {
    case mfLine: p.drawLine(2, 13, 13, 2); break;
    case mfRectangle: p.drawRect(2, 4, 11, 8); break;
    case mfEllipse: p.drawEllipse(2, 4, 11, 8); break;
    case mfQuadrangle: p.drawPolygon(QPolygon({QPoint(3, 3), QPoint(13, 5), QPoint(12, 13), QPoint(2, 11)})); break;
    case mfTriangle: p.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 13), QPoint(2, 13)})); break;
    // Qt measures angles in sixteenths of a degree, counter-clockwise from three o'clock, so 0 and
    // 180 * 16 give the upper half of the circle.
    case mfArc: p.drawArc(2, 3, 12, 12, 0, 180 * 16); break;
    default: // the selection arrow
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon(
            {QPoint(4, 2), QPoint(4, 13), QPoint(7, 10), QPoint(10, 14), QPoint(11, 13), QPoint(8, 9), QPoint(12, 9)}));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

TVMarkEdit::TVMarkEdit(TComponent* owner) : TForm(owner)
{
    SetCaption(Utf8ToAnsi("Редактор значка"));
    SetBorderStyle(bsSingle);
    Position = poScreenCenter;
    SetClientWidth(219);
    SetClientHeight(217);
    // The font the controls were placed for.
    TFont font;
    font.SetName("MS Sans Serif");
    font.SetSize(8);
    SetFont(font);
    SpeedButton5 = AddButton(7, 2, "Уменьшить масштаб отображения", 0);
    SpeedButton5->SetPicture(QIcon::fromTheme(QStringLiteral("zoom-out")));
    SpeedButton5->OnClick = Method(this, &TVMarkEdit::SpeedButton5Click);
    SpeedButton6 = AddButton(31, 2, "Увеличить масштаб отображения", 0);
    SpeedButton6->SetPicture(QIcon::fromTheme(QStringLiteral("zoom-in")));
    SpeedButton6->OnClick = Method(this, &TVMarkEdit::SpeedButton6Click);
    Bevel1 = new TBevel(this);
    Bevel1->SetParent(this);
    Bevel1->SetBounds(7, 34, 156, 156);
    // The seven tools share group 1, so pressing one releases the others. DrawAreaMouseDown relies
    // on this when it looks for the tool that is down.
    TBSelect = AddButton(167, 0, "Выбор и перемещение точек", 1);
    TBLine = AddButton(191, 0, "Прямая линия", 1);
    TBRect = AddButton(167, 24, "Прямоугольник", 1);
    TBRect1 = AddButton(191, 24, "Четырехугольник", 1);
    TBEllipse = AddButton(167, 48, "Эллипс", 1);
    TBArc = AddButton(191, 48, "Дуга", 1);
    TBTriangle = AddButton(167, 72, "Треугольник", 1);
    // The kind only picks the picture. All tools share ToolClick, and the figure to add is later
    // found from the buttons' Down state.
    const std::pair<TSpeedButton*, int> tools[] = {
        {TBSelect, mfNone},     {TBLine, mfLine}, {TBRect, mfRectangle},   {TBRect1, mfQuadrangle},
        {TBEllipse, mfEllipse}, {TBArc, mfArc},   {TBTriangle, mfTriangle}};
    for (auto [button, kind] : tools) {
        button->SetPicture(ShapePicture(kind));
        button->OnClick = Method(this, &TVMarkEdit::ToolClick);
    }
    TBSelect->SetDown(true);
    TBClear = AddButton(167, 109, "Удалить фигуру", 0);
    TBClear->SetPicture(QIcon::fromTheme(QStringLiteral("edit-delete")));
    TBClear->OnClick = Method(this, &TVMarkEdit::TBClearClick);
    SpeedButton1 = AddButton(191, 109, "Очистить значек", 0);
    SpeedButton1->SetPicture(QIcon::fromTheme(QStringLiteral("edit-clear")));
    WidthEdit = new TCSpinEdit(this);
    WidthEdit->SetParent(this);
    WidthEdit->SetBounds(168, 135, 45, 22);
    WidthEdit->SetMinValue(1);
    WidthEdit->SetMaxValue(10);
    WidthEdit->SetValue(1);
    WidthEdit->SetHint(Utf8ToAnsi("Толщина границы"));
    WidthEdit->SetShowHint(true);
    // Attached after the starting value is set, so building the form does not run the handler.
    WidthEdit->OnChange = Method(this, &TVMarkEdit::WidthEditChange);
    Color1 = new TPanel(this);
    Color1->SetParent(this);
    Color1->SetBounds(167, 160, 24, 24);
    Color1->SetHint(Utf8ToAnsi("Цвет контура"));
    Color1->SetShowHint(true);
    Color1->OnClick = Method(this, &TVMarkEdit::ColorClick);
    Color2 = new TPanel(this);
    Color2->SetParent(this);
    Color2->SetBounds(191, 160, 24, 24);
    Color2->SetHint(Utf8ToAnsi("Цвет заливки"));
    Color2->SetShowHint(true);
    Color2->OnClick = Method(this, &TVMarkEdit::ColorClick);
    SetPanelColor(Color1, 0x000000);
    // This is white as a real colour, not the -1 that means none; the panel looks the same for
    // both.
    SetPanelColor(Color2, 0xFFFFFF);
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(alBottom);
    StatusBar1->AddPanel()->SetWidth(150);
    StatusBar1->AddPanel()->SetWidth(50);
    ColorDialog1 = new TColorDialog(this);
    OnCreate = Method(this, &TVMarkEdit::FormCreate);
    // Run directly so that DrawArea exists when the constructor returns. The OnCreate event may
    // call it again, which the null test in FormCreate allows for.
    FormCreate(this);
}

TSpeedButton* TVMarkEdit::AddButton(int left, int top, const char* hintUtf8, int group)
{
    auto* b = new TSpeedButton(this);
    b->SetParent(this);
    b->SetBounds(left, top, 24, 24);
    b->SetFlat(true);
    b->SetHint(Utf8ToAnsi(hintUtf8));
    b->SetShowHint(true);
    // Group 0 stands for an ordinary push button that does not stay down.
    if (group) b->SetGroupIndex(group);
    return b;
}

void TVMarkEdit::FormCreate(TObject*)
{
    if (!DrawArea) {
        DrawArea = new TForm(this);
        DrawArea->SetBorderStyle(bsNone);
        DrawArea->SetParent(this);
        // Sits 3 pixels inside Bevel1 on each side: 7 + 3 = 10, 34 + 3 = 37 and 156 - 6 = 150.
        // Move or resize the two together.
        DrawArea->SetBounds(10, 37, 150, 150);
        DrawArea->SetColor(AreaColor);
        DrawArea->OnPaint = Method(this, &TVMarkEdit::DrawAreaPaint);
        DrawArea->OnMouseDown = Method(this, &TVMarkEdit::DrawAreaMouseDown);
        DrawArea->OnMouseMove = Method(this, &TVMarkEdit::DrawAreaMouseMove);
        DrawArea->OnMouseUp = Method(this, &TVMarkEdit::DrawAreaMouseUp);
        DrawArea->SetVisible(true);
    }
    Zoom = 1;
    DragState = 0;
}

TModalResult TVMarkEdit::Execute(TMapMark* mark)
{
    Mark = mark;
    Redraw();
    TModalResult result = ShowModal();
    // The selection is kept in the icon, not in the form, so without this it would outlast the
    // dialog.
    if (Mark) Mark->SetSelectedFigure(-1);
    return result;
}

int32_t TVMarkEdit::PanelColor(const TPanel* panel) { return static_cast<int32_t>(panel->Tag); }

void TVMarkEdit::SetPanelColor(TPanel* panel, int32_t color)
{
    // Tag keeps the exact value for PanelColor. The visible colour cannot serve for that, because
    // -1 and 0xFFFFFF both appear white.
    panel->Tag = color;
    panel->SetColor(color == -1 ? TColor(0xFFFFFF) : TColor(color & 0xFFFFFF));
}

void TVMarkEdit::Redraw()
{
    if (DrawArea) DrawArea->Invalidate();
}

QImage TVMarkEdit::DrawAreaImage()
{
    QImage image(150, 150, QImage::Format_RGB32);
    DrawArea->PaintTo(image);
    return image;
}

void TVMarkEdit::DrawAreaPaint(TObject*)
{
    TDeviceContext* canvas = DrawArea->Canvas();
    if (!canvas) return;
    int w = DrawArea->ClientWidth(), h = DrawArea->ClientHeight();
    // The picture is composed off screen and copied in one step, so the cleared background does
    // not flicker. Flush comes before the copy so that finished drawing is what gets copied.
    TDeviceContext bitmap(w, h);
    bitmap.FillRect(TRect(0, 0, w, h), TLogBrush::Solid(AreaColor));
    // The scale is a percentage, so Zoom 2 is passed as 200. The offsets are in icon units, as in
    // the mouse handlers.
    if (Mark) Mark->Paint(bitmap, OffsetX, OffsetY, static_cast<float>(Zoom * 100));
    bitmap.Flush();
    canvas->BitBlt(0, 0, w, h, bitmap, 0, 0, SRCCOPY);
}

void TVMarkEdit::ZoomChanged()
{
    SetCaption(Utf8ToAnsi("Редактор значка (") + IntToStr(Zoom * 100) + "%)");
    Redraw();
}

void TVMarkEdit::SpeedButton5Click(TObject*)
{
    // Zoom stays between 1 and 4, shown as 100% to 400%. The lower limit also matters because the
    // mouse handlers divide by Zoom.
    if (Zoom > 1) --Zoom;
    ZoomChanged();
}

void TVMarkEdit::SpeedButton6Click(TObject*)
{
    if (Zoom < 4) ++Zoom;
    ZoomChanged();
}

void TVMarkEdit::DrawAreaMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y)
{
    if (!Mark) return;
    // With Zoom 2 and OffsetX -10, a press at pixel 60 gives 60 / 2 + 10 = 40 in the icon.
    int x = X / Zoom - OffsetX, y = Y / Zoom - OffsetY;
    // With nothing selected, the figure under the pointer is taken first, so a single press can
    // both select it and grab one of its points.
    if (Mark->SelectedFigure() < 0) Mark->SetSelectedFigure(Mark->FigureAt(x, y));
    int selected = Mark->SelectedFigure();
    const TMapMarkFigure* f = Mark->Figure(selected);
    if (f && Mark->HandleAt(x, y) == selected) {
        const int32_t px[4] = {f->X1, f->X2, f->X3, f->X4}, py[4] = {f->Y1, f->Y2, f->Y3, f->Y4};
        // A point is grabbed when the press is at most 2 units away on both axes. For a third
        // point at (50, 40), a press at (52, 39) gives DragState 3, while (53, 40) misses it. If
        // points coincide, the lowest number wins. The 64-bit subtraction avoids overflow.
        DragState = -1;
        for (int k = 0; k < 4; ++k) {
            if (std::abs(int64_t(x) - px[k]) < 3 && std::abs(int64_t(y) - py[k]) < 3) {
                DragState = k + 1;
                break;
            }
        }
    } else {
        DragState = 0;
        Mark->SetSelectedFigure(Mark->FigureAt(x, y));
    }
    // The panels and the width field take over the selected figure's values, which a figure drawn
    // next will then use as well.
    if (const TMapMarkFigure* s = Mark->Figure(Mark->SelectedFigure())) {
        SetPanelColor(Color1, s->PenColor);
        SetPanelColor(Color2, s->BrushColor);
        FLoading = true;
        WidthEdit->SetValue(s->PenWidth);
        FLoading = false;
    }
    // Drawing takes two left presses: the first stores a point, the second adds the figure spanned
    // by both.
    if (Button == mbLeft && !TBSelect->Down()) {
        if (PendingX == -1) {
            PendingX = x;
            PendingY = y;
        } else {
            // For presses at (10, 20) and (50, 60), the quadrangle gets the corners (10, 20), (50,
            // 20), (50, 60), (10, 60). A triangle has its top at the first press and mirrors the
            // second: (30, 10) and (50, 40) give the third corner (10, 40).
            int32_t x0 = PendingX, y0 = PendingY;
            int32_t pen = PanelColor(Color1), brush = PanelColor(Color2), width = WidthEdit->Value();
            if (TBLine->Down())
                Mark->AddFigure(mfLine, x0, y0, x, y, 0, 0, 0, 0, pen, brush, width);
            else if (TBRect->Down())
                Mark->AddFigure(mfRectangle, x0, y0, x, y, 0, 0, 0, 0, pen, brush, width);
            else if (TBEllipse->Down())
                Mark->AddFigure(mfEllipse, x0, y0, x, y, 0, 0, 0, 0, pen, brush, width);
            else if (TBRect1->Down())
                Mark->AddFigure(mfQuadrangle, x0, y0, x, y0, x, y, x0, y, pen, brush, width);
            else if (TBTriangle->Down())
                Mark->AddFigure(mfTriangle, x0, y0, x, y, 2 * x0 - x, y, 0, 0, pen, brush, width);
            else if (TBArc->Down()) {
                // Presses at (10, 10) and (50, 30) give (30, 20), which serves as both the third
                // and the fourth point, so a new arc starts with the two together.
                int32_t cx = x0 + std::abs(x - x0) / 2, cy = y0 + std::abs(y - y0) / 2;
                Mark->AddFigure(mfArc, x0, y0, x, y, cx, cy, cx, cy, pen, brush, width);
            }
            // Each tool choice yields one figure. The pending point is cleared here as well, so
            // that the next drawing begins with a first press.
            TBSelect->SetDown(true);
            PendingX = -1;
            PendingY = -1;
        }
    }
    // Kept in area pixels, not icon units, because panning measures its steps from them.
    LastX = X;
    LastY = Y;
    Redraw();
}

void TVMarkEdit::DrawAreaMouseMove(TObject*, TShiftState Shift, int X, int Y)
{
    if (Shift.Contains(ssRight)) {
        // At Zoom 4 a move of 3 pixels gives a step of 0. LastX is then left alone, so slow
        // movement adds up until the fourth pixel shifts the view by 1.
        int dx = (X - LastX) / Zoom, dy = (Y - LastY) / Zoom;
        // The offsets never rise above 0, so the icon's origin cannot be pulled inside the area:
        // -5 with a step of 8 ends at 0.
        OffsetX = std::min(OffsetX + dx, 0);
        OffsetY = std::min(OffsetY + dy, 0);
        if (dx != 0) LastX = X;
        if (dy != 0) LastY = Y;
        Redraw();
        return;
    }
    int x = X / Zoom - OffsetX, y = Y / Zoom - OffsetY;
    if (Mark && Shift.Contains(ssLeft) && DragState > 0) {
        if (TMapMarkFigure* f = Mark->Figure(Mark->SelectedFigure())) {
            // Pointers into the figure let DragState 1 to 4 choose the coordinates to overwrite,
            // in the same point order that DrawAreaMouseDown used.
            int32_t* px[4] = {&f->X1, &f->X2, &f->X3, &f->X4};
            int32_t* py[4] = {&f->Y1, &f->Y2, &f->Y3, &f->Y4};
            *px[DragState - 1] = x;
            *py[DragState - 1] = y;
            Redraw();
        }
    }
    StatusBar1->Panels(0)->SetText(AnsiString("   X= ") + IntToStr(x) + "   Y= " + IntToStr(y));
}

void TVMarkEdit::DrawAreaMouseUp(TObject*, TMouseButton, TShiftState, int, int) { DragState = 0; }

void TVMarkEdit::ToolClick(TObject*)
{
    // Choosing a tool drops a half-finished figure; otherwise the old first point would be joined
    // to the new tool's first press.
    PendingX = -1;
    PendingY = -1;
}

void TVMarkEdit::TBClearClick(TObject*)
{
    if (Mark && Mark->SelectedFigure() >= 0) Mark->DeleteFigure(Mark->SelectedFigure());
    Redraw();
}

void TVMarkEdit::ColorClick(TObject* Sender)
{
    auto* panel = Sender == Color2 ? Color2 : Color1;
    int32_t current = PanelColor(panel);
    ColorDialog1->Color = current == -1 ? TColor(0xFFFFFF) : TColor(current);
    if (!ColorDialog1->Execute()) return;
    int32_t chosen = static_cast<int32_t>(ColorToRGB(ColorDialog1->Color) & 0xFFFFFF);
    SetPanelColor(panel, chosen == 0xFFFFFF ? -1 : chosen);
    if (Mark) {
        if (TMapMarkFigure* f = Mark->Figure(Mark->SelectedFigure())) {
            f->PenColor = PanelColor(Color1);
            f->BrushColor = PanelColor(Color2);
        }
    }
    Redraw();
}

void TVMarkEdit::WidthEditChange(TObject*)
{
    // An emptied field goes back to 1, so the width read below always comes from a filled field.
    if (WidthEdit->Text().empty()) WidthEdit->SetText("1");
    if (FLoading) return; // a figure's own width shown, not changed
    if (Mark) {
        // With no figure selected, the value simply waits in the field until DrawAreaMouseDown
        // uses it for the next figure.
        if (TMapMarkFigure* f = Mark->Figure(Mark->SelectedFigure())) f->PenWidth = WidthEdit->Value();
    }
    Redraw();
}
