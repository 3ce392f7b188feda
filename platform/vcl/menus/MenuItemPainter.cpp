/*
 * Draws menu rows in place of Qt's style, which still gets whatever these overrides pass on. For
 * each row the style makes an image of the row's size, finds the menu item behind the option and
 * lets the item's own handler draw; without a handler it builds a look from the option and gives
 * it to DrawMenuItem. The finished image then goes to Qt's painter at the row's corner. Measuring
 * makes the same choice between the item's handler and a default.
 */
#include "platform/vcl/menus/MenuItemPainter.h"

#include <QApplication>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/core/QtText.h"
#include "platform/vcl/menus/Menus.h"

// The character after an ampersand is kept whatever it is, so a doubled one leaves one: "&Open"
// gives "Open" and "A && B" gives "A & B". An ampersand at the very end is dropped.
AnsiString StripAccelerators(const AnsiString& caption)
{
    AnsiString out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size()) out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    return out;
}

// Works in layers, later ones covering earlier: background, text, left band, picture or separator
// line, check mark. The 20-pixel band therefore covers part of the selection box too, and text
// starts at 28 to stay clear of it.
void DrawMenuItem(TDeviceContext& dc, const TRect& r, const TMenuItemLook& item)
{
    try {
        AnsiString text = StripAccelerators(item.Caption);
        bool separator = text == "-";
        if (item.Selected) {
            // Colours here are COLORREF values with blue in the high byte: 0xFF7070 is a light
            // blue fill, 0xFF0000 a pure blue border. The old pen and brush go back so that later
            // steps do not inherit these.
            TLogPen oldPen = dc.SelectPen(TLogPen::Solid(1, 0xFF0000));
            TLogBrush oldBrush = dc.SelectBrush(TLogBrush::Solid(0xFF7070));
            dc.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
            dc.SelectPen(oldPen);
            dc.SelectBrush(oldBrush);
        } else {
            dc.FillRect(r, TLogBrush::Solid(0xFFFFFF));
        }
        COLORREF textColor = item.Enabled ? 0x000000 : 0x9F9F9F;
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(textColor);
        if (!separator) {
            unsigned oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
            dc.TextOut(r.Left + 28, r.Top, text);
            if (!item.ShortCut.empty()) {
                dc.SetTextAlign(TA_RIGHT | TA_TOP);
                dc.TextOut(r.Right - 5, r.Top, item.ShortCut);
            }
            dc.SetTextAlign(oldAlign);
        }
        dc.FillRect(TRect(r.Left, r.Top, r.Left + 20, r.Bottom), TLogBrush::Solid(0xFFE0E0));
        if (!separator) {
            if (!item.Bitmap.isNull())
                dc.StretchBlt(r.Left, r.Top, item.Bitmap.width(), item.Bitmap.height(), item.Bitmap, 0, 0,
                              item.Bitmap.width(), item.Bitmap.height(), SRCCOPY);
        } else {
            dc.FillRect(TRect(r.Left + 28, r.Top + 1, r.Right - 5, r.Top + 2), TLogBrush::Solid(0x000000));
        }
        if (item.Checked) {
            TLogPen oldPen = dc.SelectPen(TLogPen::Solid(2, 0x000000));
            if (item.Radio) {
                TLogBrush oldBrush = dc.SelectBrush(TLogBrush::Solid(0x000000));
                dc.Ellipse(r.Left + 3, r.Top + 3, r.Left + 12, r.Top + 12);
                dc.SelectBrush(oldBrush);
            } else {
                dc.MoveTo(r.Left + 4, r.Top + 7);
                dc.LineTo(r.Left + 6, r.Top + 13);
                dc.LineTo(r.Left + 10, r.Top + 2);
            }
            dc.SelectPen(oldPen);
        }
    } catch (...) {
        // A menu that cannot be drawn must not take the program down.
    }
}

namespace {

// The item an option stands for: the action under its rectangle, or (while the menu
// measures, before there are rectangles) the action of the same text.
TMenuItem* ItemOf(const QStyleOption* option, const QWidget* widget)
{
    auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu) return nullptr;
    if (QAction* action = option->rect.isValid() ? menu->actionAt(option->rect.center()) : nullptr)
        return TMenuItem::FromAction(action);
    auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!mi || mi->menuItemType == QStyleOptionMenuItem::Separator) return nullptr;
    // The option's text carries the shortcut after a tab, so "Open\tCtrl+O" is looked up as
    // "Open". When several actions share a text, the first one answers.
    QString text = mi->text.section(QLatin1Char('\t'), 0, 0);
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->text() == text) return TMenuItem::FromAction(action);
    return nullptr;
}

// The canvas carries the menu's font, as the platform hands it to the painter.
void SelectWidgetFont(TDeviceContext& dc, const QWidget* widget)
{
    QFont font = widget ? widget->font() : QApplication::font();
    TLogFont lf;
    lf.FaceName = QStringToAnsi(font.family());
    // A negative height asks for character height rather than cell height. Qt reports -1 pixels
    // for a font set in points, which is then converted at 96 dpi: 9 points give 9 * 96 / 72 = 12,
    // so -12.
    lf.Height = -(font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 96 / 72));
    lf.Weight = font.bold() ? FW_BOLD : FW_NORMAL;
    lf.Italic = font.italic();
    dc.SelectFont(lf);
}

class TOwnerDrawMenuStyle : public QProxyStyle {
    // An entry of a menu bar whose item has its own bar drawing; false for the others.
    static bool DrawBarItem(const QStyleOption* option, QPainter* painter, const QWidget* widget)
    {
        auto* bar = qobject_cast<const QMenuBar*>(widget);
        if (!bar) return false;
        TMenuItem* item = TMenuItem::FromAction(bar->actionAt(option->rect.center()));
        if (!item || !item->OnAdvancedDrawItem) return false;
        QImage image(option->rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        TMenuDrawState state = 0;
        if (option->state & (State_Selected | State_Sunken)) state |= mdsSelected;
        if (option->state & State_MouseOver) state |= mdsHotLight;
        if (!(option->state & State_Enabled)) state |= mdsDisabled;
        {
            TDeviceContext dc(image);
            SelectWidgetFont(dc, widget);
            // Whatever the handler drew before throwing is still shown, and the exception does not
            // travel on into Qt's painting code.
            try {
                item->OnAdvancedDrawItem(item, dc, TRect(0, 0, image.width(), image.height()), state);
            } catch (...) {}
            dc.Flush();
        }
        painter->drawImage(option->rect.topLeft(), image);
        return true;
    }

public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && mi && !option->rect.isEmpty() && DrawBarItem(option, painter, widget)) return;
        if (element != CE_MenuItem || !mi || option->rect.isEmpty()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QImage image(option->rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        TRect r(0, 0, image.width(), image.height());
        // A disabled row under the cursor counts as not selected, for the handler as well.
        bool selected = (option->state & State_Selected) && (option->state & State_Enabled);
        TMenuItem* item = ItemOf(option, widget);
        {
            TDeviceContext dc(image);
            SelectWidgetFont(dc, widget);
            if (item && item->OnDrawItem) {
                try {
                    item->OnDrawItem(item, dc, r, selected);
                } catch (...) {}
            } else {
                TMenuItemLook look;
                QString text = mi->text;
                // Splits "Open\tCtrl+O" into the caption "Open" and the shortcut "Ctrl+O". Without
                // a tab the index is -1, the whole text is the caption and the shortcut stays
                // empty.
                int tab = text.indexOf(QLatin1Char('\t'));
                look.Caption = mi->menuItemType == QStyleOptionMenuItem::Separator
                                   ? AnsiString("-")
                                   : QStringToAnsi(tab >= 0 ? text.left(tab) : text);
                if (tab >= 0) look.ShortCut = QStringToAnsi(text.mid(tab + 1));
                look.Selected = selected;
                look.Enabled = (option->state & State_Enabled) != 0;
                look.Checked = item ? item->Checked() : mi->checked;
                look.Radio = item && item->RadioItem();
                if (!mi->icon.isNull() && look.Caption != "-") {
                    // The picture over the left band, as the platform's item bitmap.
                    int side = std::min(16, image.height());
                    // At most 16 pixels a side, so a row 12 high gets a 12 by 12 picture.
                    look.Bitmap = QImage(side, side, QImage::Format_RGB32);
                    // The band's colour again, written red first where DrawMenuItem has 0xFFE0E0.
                    // The image has no alpha channel, so transparent parts of the icon show this
                    // fill.
                    look.Bitmap.fill(QColor(0xE0, 0xE0, 0xFF));
                    QPainter p(&look.Bitmap);
                    p.drawPixmap(0, 0, mi->icon.pixmap(side, side, look.Enabled ? QIcon::Normal : QIcon::Disabled));
                }
                DrawMenuItem(dc, r, look);
            }
            dc.Flush();
        }
        painter->drawImage(option->rect.topLeft(), image);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuItem) {
            int w = s.width(), h = s.height();
            // Both ways start from the base style's size; without a handler just the width is
            // adjusted and the height stays.
            if (TMenuItem* item = ItemOf(option, widget); item && item->OnMeasureItem)
                item->OnMeasureItem(item, w, h);
            else
                w = MeasureMenuItemWidth(w);
            s = QSize(w, h);
        }
        return s;
    }
};

} // namespace

QStyle* OwnerDrawMenuStyle()
{
    // QPointer turns null when the application deletes the style, so a later application gets a
    // new one instead of a dangling pointer. With no application the answer is null.
    static QPointer<QStyle> style;
    if (!style && qApp) {
        style = new TOwnerDrawMenuStyle;
        style->setParent(qApp); // goes with the application
    }
    return style.data();
}
