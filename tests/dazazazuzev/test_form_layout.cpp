// What the user sees of the library's windows: every form the program describes, shown in
// the dialog font and in the font of a desktop with larger text, has each text whole and
// no two controls on top of each other; the boxes take the desktop's colours through the
// one colour rule.
#include <string>
#include <vector>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <gtest/gtest.h>

#include "platform/dazazazuzev/DialogUnits.h"
#include "platform/dazazazuzev/MessageBox.h"
#include "platform/dazazazuzev/ParamForm.h"
#include "platform/vcl/core/SystemColors.h"
#include "tests/dazazazuzev/ProgramForms.h"

namespace {

std::string Name(const QWidget* w)
{
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    return std::string(w->metaObject()->className()) + " \"" + text.toStdString() + "\"";
}

// The width a control needs to show its text or its values whole.
int NeededWidth(const QWidget* w)
{
    QFontMetrics m(w->font());
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (!l->pixmap().isNull()) return 0;
        // A wrapped text needs its longest word on one line.
        if (l->wordWrap()) {
            int widest = 0;
            for (const QString& word : l->text().split(QLatin1Char(' ')))
                widest = std::max(widest, m.horizontalAdvance(word));
            return widest;
        }
        return m.horizontalAdvance(l->text());
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) return w->sizeHint().width();
    if (auto* b = qobject_cast<const QPushButton*>(w)) return m.horizontalAdvance(b->text()) + 4;
    if (qobject_cast<const QAbstractSpinBox*>(w)) return w->minimumSizeHint().width();
    if (auto* c = qobject_cast<const QComboBox*>(w)) {
        int widest = 0;
        for (int i = 0; i < c->count(); ++i) widest = std::max(widest, m.horizontalAdvance(c->itemText(i)));
        return widest;
    }
    return 0;
}

// Every control of one parent (the form or a group box): inside it, its text whole, apart
// from its siblings, below the group box's caption; then the group boxes' own controls.
void ExpectLaidOut(const QWidget* parent, const std::string& where)
{
    QList<QWidget*> controls = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    int captionBottom = 0;
    if (auto* g = qobject_cast<const QGroupBox*>(parent)) {
        QStyleOptionGroupBox option;
        option.initFrom(g);
        option.text = g->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        option.rect = g->rect();
        if (!g->title().isEmpty())
            captionBottom =
                g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g).bottom();
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QWidget* c = controls[i];
        QRect r = c->geometry();
        std::string at = where + ": " + Name(c);
        EXPECT_TRUE(parent->rect().contains(r)) << at << " leaves its parent";
        EXPECT_LE(NeededWidth(c), r.width()) << at << " is cut";
        auto* wrapped = qobject_cast<const QLabel*>(c);
        int needHeight =
            wrapped && wrapped->wordWrap() ? wrapped->heightForWidth(r.width()) : QFontMetrics(c->font()).height();
        EXPECT_GE(r.height(), needHeight) << at << " is lower than its text";
        EXPECT_GT(r.top(), captionBottom) << at << " lies on the group box caption";
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(r.intersects(controls[j]->geometry())) << at << " overlaps " << Name(controls[j]);
        if (qobject_cast<const QGroupBox*>(c)) ExpectLaidOut(c, where);
    }
}

// The dialog font for the toolkit's default desktop font, and for a desktop asking for
// text a third larger.
std::vector<std::pair<std::string, QFont>> Fonts()
{
    QFont desktop(QStringLiteral("Sans Serif"));
    desktop.setPointSizeF(9);
    QFont large = desktop;
    large.setPointSizeF(12);
    return {{"dialog font", DialogFontFor(desktop)}, {"larger desktop font", DialogFontFor(large)}};
}

TEST(FormLayout, TheDialogFontIsTheMetricCompatibleSansAtEightPoints)
{
    QFont font = Fonts()[0].second;
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
        << "fonts-liberation2 is installed with the editor";
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    EXPECT_NEAR(font.pointSizeF(), 8.25, 0.01);
    // Its dialog units are close to the design's: the forms keep their proportions.
    TDialogUnits u = DialogUnitsOf(font);
    EXPECT_NEAR(u.X, 1.0, 0.1);
    EXPECT_NEAR(u.Y, 1.0, 0.1);
    TDialogUnits large = DialogUnitsOf(Fonts()[1].second);
    EXPECT_GT(large.X, u.X * 1.2);
    EXPECT_GT(large.Y, u.Y * 1.2);
}

TEST(FormLayout, EveryProgramFormShowsItsTextsWholeAndApart)
{
    for (const auto& [fontName, font] : Fonts()) {
        TDialogUnits u = DialogUnitsOf(font);
        for (const TProgramForm& f : ProgramForms()) {
            std::string where = std::string(f.Name) + " in the " + fontName;
            TDialogDescription d;
            ASSERT_TRUE(ParseDialogDescription(f.Description, d, nullptr)) << where;
            std::vector<unsigned char> block(size_t(std::max(f.BlockSize, 8)), 0);
            if (f.BlockSize == kAboutBlockSize) {
                block[0] = 100; // the about box's picture, 100 x 200
                block[4] = 200;
            }
            TParamForm form(f.Title, d, block.data(), f.Width, f.Height, font);
            EXPECT_EQ(form.Dialog().width(), u.Width(0, f.Width)) << where;
            EXPECT_EQ(form.Dialog().height(), u.Height(0, f.Height)) << where;
            ExpectLaidOut(&form.Dialog(), where);
        }
    }
}

TEST(FormLayout, MessageBoxesShowTheirTextWholeInTheDesktopColours)
{
    TMessageBoxArgs warning;
    warning.Caption = "Velmora";
    warning.Text = Utf8ToAnsi("Невозможно построить карту с заданной дискретностью и радиусом поверхности. "
                              "Нужно увеличить дискретность.");
    warning.Button1 = "Ok'";
    warning.Button2 = "Cancel";
    warning.Style = "ICONWARNING";
    warning.TextColor = 0x000000FF;
    warning.FonColor = 0x8000000F; // as the main window passes the button face
    TMessageBoxArgs question = warning;
    question.Text = Utf8ToAnsi("Удалить слой?");
    question.Button1 = Utf8ToAnsi("Да");
    question.Button2 = Utf8ToAnsi("Нет");
    question.Style = "ICONQUESTION";
    question.FonColor = 0xFF00000F; // the library's own default, the same colour
    for (const auto& [fontName, font] : Fonts())
        for (const TMessageBoxArgs& args : {warning, question}) {
            std::string where = AnsiToUtf8(args.Style) + " box in the " + fontName;
            TDorvMessageBox box(args, false, AnsiString(), font);
            QDialog& d = box.Dialog();
            // Laid out as it is shown, at its own size.
            d.ensurePolished();
            d.resize(d.sizeHint());
            d.layout()->setGeometry(d.rect());
            ExpectLaidOut(&d, where);
            EXPECT_EQ(d.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button)) << where;
            auto labels = d.findChildren<QLabel*>();
            ASSERT_FALSE(labels.empty());
            EXPECT_EQ(labels.back()->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << where;
        }
}

TEST(SystemColors, TheOneRuleForColourValues)
{
    QPalette p = QApplication::palette();
    const QColor fallback(1, 2, 3);
    struct TCase {
        uint32_t Value;
        QColor Expected;
    };
    const TCase cases[] = {
        {0x000000FF, QColor(255, 0, 0)}, // plain RGB, red in the low byte
        {0x00FF8000, QColor(0, 128, 255)},
        {0x02123456, QColor(0x56, 0x34, 0x12)},  // the high byte of a plain value is not a colour
        {0x8000000F, p.color(QPalette::Button)}, // the button face, with bit 31
        {0xFF00000F, p.color(QPalette::Button)}, // and as the component library writes it
        {0x80000005, p.color(QPalette::Base)},   // window
        {0x80000008, p.color(QPalette::Text)},   // window text
        {0x80000004, p.color(QPalette::Window)}, // menu
        {0x8000000D, p.color(QPalette::Highlight)},
        {0x8000000E, p.color(QPalette::HighlightedText)},
        {0x80000010, p.color(QPalette::Dark)},                     // button shadow
        {0x80000011, p.color(QPalette::Disabled, QPalette::Text)}, // grey text
        {0x80000012, p.color(QPalette::ButtonText)},
        {0x80000014, p.color(QPalette::Light)},
        {0x80000018, p.color(QPalette::ToolTipBase)},
        {0x80000019, fallback}, // a number the platform leaves unused
        {0x80000063, fallback}, // beyond the platform's last system colour
        {0x8000010F, fallback}, // not button face under a stray bit
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SystemColorToQColor(c.Value, p, fallback), c.Expected) << std::hex << c.Value;
}

} // namespace
