/*
 * Turns a dialog description and a block of raw bytes into a modal Qt form and carries the edited
 * values back. RunParamDialog parses the description, checks it against the block, constructs the
 * form, lets the user or the test script end it, and stores only on result 1. While building, each
 * value control is recorded with its block offset and each button with its code; looking up,
 * setting, pressing and storing later work from these two lists alone. Block reads and writes
 * carry no bounds check of their own, so CheckDialogBlock has to pass before a form is
 * constructed.
 */
#include "platform/dazazazuzev/ParamForm.h"

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QString>

#include "platform/dazazazuzev/DialogUnits.h"
#include "platform/dazazazuzev/TestAnswers.h"
#include "platform/vcl/core/SystemColors.h"

namespace {

// Sizes of a control whose width the description leaves at 0.
constexpr int kDefaultEditWidth = 121;
constexpr int kDefaultComboWidth = 145;

// Copies the bytes because an offset need not be aligned for an int32_t. The offset is taken as
// valid; the caller must have checked the block.
int32_t ReadI32(const unsigned char* block, int32_t offset)
{
    int32_t v = 0;
    std::memcpy(&v, block + offset, 4);
    return v;
}

void WriteI32(unsigned char* block, int32_t offset, int32_t v) { std::memcpy(block + offset, &v, 4); }

AnsiString ReadTextField(const unsigned char* block, int32_t offset)
{
    const char* p = reinterpret_cast<const char*>(block + offset);
    // A field without its terminator is read to its end, never past it.
    return AnsiString(p, strnlen(p, kDialogTextFieldSize - 1));
}

// Clears the whole field first, so a shorter text leaves no tail of the previous one and the last
// byte stays zero. A text longer than kDialogTextFieldSize - 1 bytes is cut there.
void WriteTextField(unsigned char* block, int32_t offset, const AnsiString& s)
{
    size_t n = std::min<size_t>(s.size(), kDialogTextFieldSize - 1);
    std::memset(block + offset, 0, kDialogTextFieldSize);
    std::memcpy(block + offset, s.data(), n);
}

// Rows of the descriptions lie 20 design pixels apart: an input control whose height is
// left at 0 takes its own height, but never more than a row; a label takes its text's.
constexpr int kRowPitch = 20;

// Everything that is not a QLabel counts, so push buttons, check boxes and radio buttons are held
// to the row height too.
bool IsInput(const QWidget* w) { return !qobject_cast<const QLabel*>(w); }

// Position and size in dialog units; a width of 0 takes the default width when there is
// one, otherwise the control's own (a label fitted to its text).
void Place(QWidget* w, const TDialogItem& item, const TDialogUnits& u, int defaultWidth = 0)
{
    // The hint depends on the text and font already set, so a control must be filled before it is
    // placed.
    QSize hint = w->sizeHint();
    int width = item.Width > 0 ? u.Width(item.X, item.Width)
                               : (defaultWidth > 0 ? u.Width(item.X, defaultWidth) : hint.width());
    // If a row comes to 25 screen pixels, an edit that hints 30 becomes 25 high and one that hints
    // 22 keeps 22, while a label that hints 30 keeps its 30.
    int height = item.Height > 0 ? u.Height(item.Y, item.Height)
                 : IsInput(w)    ? std::min(hint.height(), u.Height(item.Y, kRowPitch))
                                 : hint.height();
    w->setGeometry(u.Left(item.X), u.Top(item.Y), width, height);
}

QLabel* MakeLabel(const TDialogItem& item, QWidget* parent, const TDialogUnits& u)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // inserted names must not turn into markup
    label->setText(AnsiToQString(item.Text));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, SystemColorToQColor(item.Color, pal, pal.color(QPalette::WindowText)));
    label->setPalette(pal);
    // Only LabelEx looks at the font fields; a plain Label keeps the font it inherits from the
    // form.
    if (item.Keyword == TDialogKeyword::LabelEx) {
        QFont font = label->font();
        if (!item.FontName.empty()) font.setFamily(AnsiToQString(item.FontName));
        // The size is scaled by the vertical unit so that it grows with the rest of the layout. A
        // size of 0 or less, or above 200, keeps the inherited one.
        if (item.FontSize > 0 && item.FontSize <= 200) font.setPointSizeF(item.FontSize * u.Y);
        font.setBold(AnsiSameText(item.FontStyle, "BOLD"));
        label->setFont(font);
    }
    return label;
}

// The picture lies in the block at the item's offset: width and height as two int32_t, then one
// 4-byte colour for each pixel, row by row from the top. A 2 x 3 picture thus takes 8 + 24 = 32
// bytes. The pixels are copied into the label here, so later changes of the block do not show, and
// nothing is recorded for Store.
QLabel* MakeImage(const TDialogItem& item, const unsigned char* block, QWidget* parent, const TDialogUnits& u)
{
    auto* label = new QLabel(parent);
    int32_t w = ReadI32(block, item.Offset);
    int32_t h = ReadI32(block, item.Offset + 4);
    // Without a size in the description the picture's own size is used as design pixels and scaled
    // like any other. A negative stored size counts as 0, and the label then stays without a
    // pixmap.
    int showW = u.Width(item.X, item.Width > 0 ? item.Width : std::max(w, 0));
    int showH = u.Height(item.Y, item.Height > 0 ? item.Height : std::max(h, 0));
    if (w > 0 && h > 0) {
        QImage image(w, h, QImage::Format_RGB32);
        const QPalette& pal = label->palette();
        const unsigned char* p = block + item.Offset + 8;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, p += 4) {
                uint32_t c = 0;
                std::memcpy(&c, p, 4);
                image.setPixelColor(x, y, SystemColorToQColor(c, pal, Qt::black));
            }
        if (showW > 0 && showH > 0)
            label->setPixmap(
                QPixmap::fromImage(image.scaled(showW, showH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    label->setGeometry(u.Left(item.X), u.Top(item.Y), showW, showH);
    return label;
}

// A group box drawn as the platform draws it: the caption on the frame's top line, half a
// line down, so the rows that a description puts just below the caption lie inside the
// frame (the toolkit's own style puts the frame below a caption row).
class TFrameBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFontMetrics m(font());
        int line = m.height() / 2;
        p.setPen(palette().color(QPalette::Mid));
        // drawRect covers one pixel more than the given width and height, hence the - 1. With a
        // text height of 16 and a box 100 high, line is 8 and the frame runs from row 8 to row 99.
        p.drawRect(QRect(0, line, width() - 1, height() - line - 1));
        if (title().isEmpty()) return;
        int textWidth = m.horizontalAdvance(title());
        QRect caption(6, 0, textWidth + 4, m.height());
        // Wipes the piece of the frame line behind the caption; it has to come after the frame and
        // before the text. The 4 extra pixels leave a gap of 2 on either side of the centred
        // title.
        p.fillRect(caption, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(caption, Qt::AlignCenter, title());
    }
};

} // namespace

QString AnsiToQString(const AnsiString& s) { return QString::fromStdU16String(AnsiToWide(s)); }

AnsiString QStringToAnsi(const QString& s) { return WideToAnsi(s.toStdU16String()); }

TParamForm::TParamForm(const AnsiString& title, const TDialogDescription& d, const unsigned char* block, int32_t width,
                       int32_t height)
    : TParamForm(title, d, block, width, height, DialogFont())
{}

TParamForm::TParamForm(const AnsiString& title, const TDialogDescription& d, const unsigned char* block, int32_t width,
                       int32_t height, const QFont& font)
    : Form(std::make_unique<QDialog>(QApplication::activeWindow()))
{
    Form->setWindowTitle(AnsiToQString(title));
    // The font goes in before Build because child widgets inherit it and their size hints follow
    // from it; Units must also be set by then, as every position is computed through it.
    Form->setFont(font);
    Units = DialogUnitsOf(font);
    // The limits apply to the scaled size in screen pixels: a width that comes out as 12 becomes
    // 50, one of 5000 becomes 4000.
    Form->setFixedSize(std::clamp(Units.Width(0, width), 50, 4000), std::clamp(Units.Height(0, height), 30, 4000));
    Build(d.Items, Form.get(), block);
}

// Defined here because the header only forward-declares QDialog, and unique_ptr needs the full
// type to delete it. The dialog deletes its child widgets, so the pointers in Bound and Buttons
// own nothing.
TParamForm::~TParamForm() = default;

// Creates the controls in description order and calls itself for a group box with the box as
// parent. Qt places a child relative to its parent, so the coordinates of grouped items count from
// the box's corner.
void TParamForm::Build(const std::vector<TDialogItem>& items, QWidget* parent, const unsigned char* block)
{
    for (const auto& item : items) {
        switch (item.Keyword) {
        case TDialogKeyword::OkButton:
        case TDialogKeyword::CancelButton: {
            auto* b = new QPushButton(AnsiToQString(item.Text), parent);
            // Push buttons in a QDialog are auto-default on their own, which would let Enter press
            // a focused Cancel. Turning that off leaves Enter to the OK button.
            b->setAutoDefault(false);
            if (item.Keyword == TDialogKeyword::OkButton) b->setDefault(true);
            Place(b, item, Units);
            // Copied out of the item because the click comes after Build has returned, and the
            // handler must not depend on the description still existing.
            int32_t code = item.Code;
            QObject::connect(b, &QPushButton::clicked, Form.get(), [this, code] { Form->done(code); });
            Buttons.push_back({code, b});
            break;
        }
        case TDialogKeyword::Label:
        case TDialogKeyword::LabelEx: Place(MakeLabel(item, parent, Units), item, Units); break;
        case TDialogKeyword::Edit: {
            auto* e = new QLineEdit(parent);
            // Leaves one place for the terminating zero that WriteTextField keeps.
            e->setMaxLength(kDialogTextFieldSize - 1);
            e->setText(AnsiToQString(ReadTextField(block, item.Offset)));
            e->setCursorPosition(0);
            Place(e, item, Units, kDefaultEditWidth);
            Bound.push_back({item.Keyword, item.Offset, e});
            break;
        }
        case TDialogKeyword::NumBox: {
            auto* s = new QSpinBox(parent);
            // The range must be set before the value: a new QSpinBox runs from 0 to 99 and would
            // cut a preset of 500 to 99. A preset outside Minimum and Maximum is shown, and stored
            // on OK, as the nearest limit.
            s->setRange(item.Minimum, item.Maximum);
            s->setValue(ReadI32(block, item.Offset));
            Place(s, item, Units, kDefaultEditWidth);
            Bound.push_back({item.Keyword, item.Offset, s});
            break;
        }
        case TDialogKeyword::ComboBox: {
            auto* c = new QComboBox(parent);
            for (const auto& entry : item.Items) c->addItem(AnsiToQString(entry));
            int32_t index = ReadI32(block, item.Offset);
            // Adding entries to an empty combo box selects the first one, so an index outside the
            // list has to be cleared with -1; otherwise Store would write 0 over it.
            c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
            Place(c, item, Units, kDefaultComboWidth);
            Bound.push_back({item.Keyword, item.Offset, c});
            break;
        }
        case TDialogKeyword::CheckBox: {
            auto* c = new QCheckBox(AnsiToQString(item.Text), parent);
            c->setChecked(ReadI32(block, item.Offset) != 0);
            Place(c, item, Units);
            Bound.push_back({item.Keyword, item.Offset, c});
            break;
        }
        case TDialogKeyword::RadioButton: {
            // Radio buttons with the same parent (the form or one group box) exclude each other.
            auto* r = new QRadioButton(AnsiToQString(item.Text), parent);
            // When several buttons of one parent are preset, the last one built stays checked,
            // since checking it unchecks the others.
            r->setChecked(ReadI32(block, item.Offset) != 0);
            Place(r, item, Units);
            Bound.push_back({item.Keyword, item.Offset, r});
            break;
        }
        case TDialogKeyword::GroupBox: {
            auto* g = new TFrameBox(AnsiToQString(item.Text), parent);
            g->setGeometry(Units.Left(item.X), Units.Top(item.Y), Units.Width(item.X, item.Width),
                           Units.Height(item.Y, item.Height));
            Build(item.Children, g, block);
            break;
        }
        case TDialogKeyword::Image: MakeImage(item, block, parent, Units); break;
        }
    }
}

QWidget* TParamForm::Control(int32_t offset) const
{
    for (const auto& b : Bound)
        if (b.Offset == offset) return b.Widget;
    return nullptr;
}

int32_t TParamForm::Exec() { return Form->exec(); }

int32_t TParamForm::Result() const { return Form->result(); }

// Writes just the fields recorded in Bound and leaves the other bytes of the block alone. The
// block must have the layout the form was built from. Each radio button has its own field, so a
// group stores one 1 and 0 for the rest.
void TParamForm::Store(unsigned char* block) const
{
    for (const auto& b : Bound) {
        switch (b.Keyword) {
        case TDialogKeyword::Edit:
            WriteTextField(block, b.Offset, QStringToAnsi(static_cast<QLineEdit*>(b.Widget)->text()));
            break;
        case TDialogKeyword::NumBox: WriteI32(block, b.Offset, static_cast<QSpinBox*>(b.Widget)->value()); break;
        case TDialogKeyword::ComboBox: {
            // Nothing chosen (an empty list, or a preset outside it) leaves the field as it was.
            int index = static_cast<QComboBox*>(b.Widget)->currentIndex();
            if (index >= 0) WriteI32(block, b.Offset, index);
            break;
        }
        case TDialogKeyword::CheckBox:
        case TDialogKeyword::RadioButton:
            WriteI32(block, b.Offset, static_cast<QAbstractButton*>(b.Widget)->isChecked() ? 1 : 0);
            break;
        default: break;
        }
    }
}

// An edit takes any text; the other controls need a whole number, so "12a" is refused. Combo
// indexes outside the list are refused as well, while a NumBox limits the number to its range by
// itself. On failure the control keeps its value.
bool TParamForm::SetValue(int32_t offset, const AnsiString& value, AnsiString* error)
{
    auto fail = [&](const char* why) {
        if (error) *error = "set " + std::to_string(offset) + ": " + why;
        return false;
    };
    auto it = std::find_if(Bound.begin(), Bound.end(), [&](const TBound& b) { return b.Offset == offset; });
    if (it == Bound.end()) return fail("no control at this offset");
    if (it->Keyword == TDialogKeyword::Edit) {
        static_cast<QLineEdit*>(it->Widget)->setText(AnsiToQString(value));
        return true;
    }
    bool ok = false;
    int v = AnsiToQString(value).toInt(&ok);
    if (!ok) return fail("not a number");
    switch (it->Keyword) {
    case TDialogKeyword::NumBox: static_cast<QSpinBox*>(it->Widget)->setValue(v); break;
    case TDialogKeyword::ComboBox: {
        auto* c = static_cast<QComboBox*>(it->Widget);
        if (v < 0 || v >= c->count()) return fail("no such item");
        c->setCurrentIndex(v);
        break;
    }
    // Only check boxes and radio buttons are left here, because Build records no other keywords in
    // Bound; a new bound control type needs its own case before this cast.
    default: static_cast<QAbstractButton*>(it->Widget)->setChecked(v != 0); break;
    }
    return true;
}

bool TParamForm::Press(int32_t code)
{
    for (const auto& b : Buttons)
        if (b.Code == code) {
            // The click runs the same handler as a user's click and sets the dialog's result, even
            // though the form was never shown.
            b.Button->click();
            return true;
        }
    return false;
}

void TParamForm::Close() { Form->reject(); }

// A failed value is logged and the remaining ones are still applied. The form ends in every case:
// "press 7" on a form with buttons 1 and 2 logs an error and closes it with result 0.
void TParamForm::Apply(const TDialogAnswer& answer, TDialogTestMode& log)
{
    for (const auto& set : answer.Sets) {
        AnsiString error;
        if (!SetValue(set.Offset, set.Value, &error)) log.Log("error|" + error);
    }
    if (answer.Press && !Press(answer.Code)) {
        log.Log("error|no button " + std::to_string(answer.Code));
        Close();
    } else if (!answer.Press) {
        Close();
    }
}

int32_t RunParamDialog(const char* title, const char* description, void* block, int64_t blockSize, int32_t width,
                       int32_t height, TDialogTestMode* test)
{
    AnsiString caption = title ? title : "";
    // Reports the reason to the test log or, outside test mode, as a Qt warning, and supplies the
    // -1 that the caller returns.
    auto refuse = [&](const AnsiString& why) {
        if (test)
            test->Log("refused|" + LogField(caption) + "|" + LogField(why));
        else
            qWarning("dazazazuzev: form \"%s\" refused: %s", AnsiToUtf8(caption).c_str(), AnsiToUtf8(why).c_str());
        return -1;
    };
    if (!description) return refuse("no description");
    TDialogDescription d;
    TDialogError perr;
    if (!ParseDialogDescription(description, d, &perr))
        return refuse("position " + std::to_string(perr.Position) + ": " + perr.Message);
    AnsiString berr;
    if (!CheckDialogBlock(d, block, blockSize, &berr)) return refuse(berr);
    // A plain QCoreApplication is not enough: Qt aborts the program when a widget is created
    // without a QApplication, so this test stands before the form.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return refuse("no application to show windows");

    auto* bytes = static_cast<unsigned char*>(block);
    TParamForm form(caption, d, bytes, width, height);
    int32_t result = 0;
    // In test mode exec is not called, so no event loop runs and nothing can wait for input. A
    // script that has run out closes the form with result 0.
    if (test) {
        TDialogAnswer answer;
        if (test->Next(answer))
            form.Apply(answer, *test);
        else
            form.Close();
        result = form.Result();
        test->Log("form|" + LogField(caption) + "|" + std::to_string(width) + "x" + std::to_string(height) + "|" +
                  std::to_string(result));
    } else {
        result = form.Exec();
    }
    // Any other code, say a button with code 3, is returned but drops the edits. The block may be
    // null when the description binds nothing.
    if (result == 1 && bytes) form.Store(bytes);
    return result;
}
