/*
 * Puts labels, edits, combo boxes, memos, check boxes and panels on Qt widgets. Text, items and
 * check state are read back from the widget, with text converted between AnsiString and QString on
 * the way, so without a widget they read as empty and most writes do nothing. Connections made to
 * the widgets turn Qt signals into OnChange, Select or Click through SafeCall. Constructors set
 * the widget before they call a setter that works on it.
 */
#include "platform/vcl/controls/StdControls.h"

#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>

#include "platform/vcl/core/ControlWidget.h"
#include "platform/vcl/core/QtText.h"

namespace {

void CheckIndex(int index, int count)
{
    if (index < 0 || index >= count) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

// --- TLabel ---

TLabel::TLabel(TComponent* owner) : TControl(owner)
{
    FWidth = 0;
    FHeight = 13;
    auto* w = new TControlWidget<QLabel>(this);
    w->setTextFormat(Qt::PlainText);
    SetWidget(w);
}

void TLabel::SetCaption(const AnsiString& caption)
{
    TControl::SetCaption(caption);
    if (auto* w = static_cast<QLabel*>(Widget())) w->setText(AnsiToQString(caption));
    // The new text has to be in the widget first: FitText measures it.
    FitText();
}

void TLabel::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    FitText();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    auto* w = static_cast<QLabel*>(Widget());
    if (!w) return;
    Qt::Alignment h = alignment == taCenter         ? Qt::AlignHCenter
                      : alignment == taRightJustify ? Qt::AlignRight
                                                    : Qt::AlignLeft;
    w->setAlignment(h | Qt::AlignTop);
}

// Takes the size Qt asks for and leaves the top left where it is; with automatic sizing off, or no
// widget, the bounds stay.
void TLabel::FitText()
{
    auto* w = static_cast<QLabel*>(Widget());
    if (!FAutoSize || !w) return;
    QSize hint = w->sizeHint();
    SetBounds(FLeft, FTop, hint.width(), hint.height());
}

// --- TEdit ---

TEdit::TEdit(TComponent* owner) : TWinControl(owner)
{
    FWidth = 121;
    FHeight = 21;
    auto* w = new TControlWidget<QLineEdit>(this);
    // textChanged comes for the user's typing and for SetText alike, so both fire OnChange when
    // the text differs.
    QObject::connect(w, &QLineEdit::textChanged, w, [this](const QString&) {
        SafeCall(this, [this] {
            if (OnChange) OnChange(this);
        });
    });
    SetWidget(w);
}

AnsiString TEdit::Text() const
{
    auto* w = static_cast<QLineEdit*>(Widget());
    return w ? QStringToAnsi(w->text()) : AnsiString();
}

void TEdit::SetText(const AnsiString& text)
{
    if (auto* w = static_cast<QLineEdit*>(Widget())) w->setText(AnsiToQString(text));
}

void TEdit::SetReadOnly(bool readOnly)
{
    if (auto* w = static_cast<QLineEdit*>(Widget())) w->setReadOnly(readOnly);
}

void TEdit::SetMaxLength(int length)
{
    // Zero or less means no limit of the program's own: 32767 is Qt's default length.
    if (auto* w = static_cast<QLineEdit*>(Widget())) w->setMaxLength(length > 0 ? length : 32767);
}

void TEdit::SetPasswordChar(char c)
{
    auto* w = static_cast<QLineEdit*>(Widget());
    if (!w) return;
    // Which character is given does not matter: a nonzero one masks the text with Qt's own sign, 0
    // shows it.
    w->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

// --- TComboBox ---

QComboBox* TComboBoxItems::Box() const { return static_cast<QComboBox*>(FBox.Widget()); }

int TComboBoxItems::Count() const
{
    QComboBox* b = Box();
    return b ? b->count() : 0;
}

AnsiString TComboBoxItems::Strings(int index) const
{
    // Without a widget Count is 0 and the check raises, so Box() is not null on the next line.
    CheckIndex(index, Count());
    return QStringToAnsi(Box()->itemText(index));
}

// Answers the new item's position, or -1 when there is no widget to hold it.
int TComboBoxItems::Add(const AnsiString& s)
{
    Insert(Count(), s);
    return Count() - 1;
}

void TComboBoxItems::Insert(int index, const AnsiString& s)
{
    if (index < 0 || index > Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    QComboBox* b = Box();
    if (!b) return;
    // Qt makes the first item put in an empty box current, which would replace the typed text, so
    // the text is read before the insert.
    QString text = b->currentText();
    b->insertItem(index, AnsiToQString(s));
    // A new item does not choose itself.
    if (FBox.FStyle == csDropDown && b->currentText() != text) b->setEditText(text);
}

void TComboBoxItems::Delete(int index)
{
    CheckIndex(index, Count());
    Box()->removeItem(index);
}

void TComboBoxItems::Clear()
{
    QComboBox* b = Box();
    if (!b) return;
    QString text = b->currentText();
    b->clear();
    // Qt clears the edit field along with the list; what the user typed is put back.
    if (FBox.FStyle == csDropDown) b->setEditText(text);
}

int TComboBoxItems::IndexOf(const AnsiString& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(Strings(i), s)) return i;
    return -1;
}

void TComboBoxItems::Assign(const TStringList& list)
{
    Clear();
    for (int i = 0; i < list.Count(); ++i) Add(list.Get(i));
}

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner)
{
    FWidth = 145;
    FHeight = 21;
    auto* w = new TControlWidget<QComboBox>(this);
    w->setEditable(true);
    // Enter in the edit field does not add its text to the list.
    w->setInsertPolicy(QComboBox::NoInsert);
    w->setCurrentIndex(-1);
    // activated comes only from the user's choice, so SetItemIndex does not run Select.
    QObject::connect(w, &QComboBox::activated, w, [this](int) { SafeCall(this, [this] { Select(); }); });
    SetWidget(w);
    SetStyle(csDropDown);
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    FStyle = style;
    auto* w = static_cast<QComboBox*>(Widget());
    if (!w) return;
    w->setEditable(style == csDropDown);
    if (QLineEdit* e = w->lineEdit()) {
        // textEdited comes from typing alone, unlike the textChanged that TEdit uses, so SetText
        // fires no OnChange here.
        QObject::connect(e, &QLineEdit::textEdited, e, [this](const QString&) {
            SafeCall(this, [this] {
                if (OnChange) OnChange(this);
            });
        });
    }
}

int TComboBox::ItemIndex() const
{
    auto* w = static_cast<QComboBox*>(Widget());
    return w ? w->currentIndex() : -1;
}

void TComboBox::SetItemIndex(int index)
{
    auto* w = static_cast<QComboBox*>(Widget());
    if (!w) return;
    if (index < -1 || index >= w->count()) index = -1;
    w->setCurrentIndex(index);
    // Choosing none also empties the edit field: with 3 items, an index of 3 becomes -1 and the
    // text is cleared.
    if (index < 0 && FStyle == csDropDown) w->setEditText(QString());
}

AnsiString TComboBox::Text() const
{
    auto* w = static_cast<QComboBox*>(Widget());
    return w ? QStringToAnsi(w->currentText()) : AnsiString();
}

void TComboBox::SetText(const AnsiString& text)
{
    auto* w = static_cast<QComboBox*>(Widget());
    if (!w) return;
    QString t = AnsiToQString(text);
    if (FStyle == csDropDown) {
        w->setEditText(t);
    } else {
        // A box that cannot be edited shows only its items: the match ignores case, and a text not
        // found gives -1, which chooses none.
        w->setCurrentIndex(w->findText(t, Qt::MatchFixedString));
    }
}

void TComboBox::SetDropDownCount(int count)
{
    if (auto* w = static_cast<QComboBox*>(Widget())) w->setMaxVisibleItems(std::max(1, count));
}

// Runs Click first, then one handler at most: OnChange is called only if OnSelect is not set.
void TComboBox::Select()
{
    Click();
    if (OnSelect)
        OnSelect(this);
    else if (OnChange)
        OnChange(this);
}

// --- TMemo ---

TMemo::TMemo(TComponent* owner) : TWinControl(owner)
{
    FWidth = 185;
    FHeight = 89;
    auto* w = new TControlWidget<QPlainTextEdit>(this);
    QObject::connect(w, &QPlainTextEdit::textChanged, w, [this] {
        SafeCall(this, [this] {
            if (OnChange) OnChange(this);
        });
    });
    SetWidget(w);
}

int TMemo::LineCount() const
{
    auto* w = static_cast<QPlainTextEdit*>(Widget());
    // An empty document still has one block, which would count as a line; two lines with one break
    // between them give 2.
    if (!w || w->document()->isEmpty()) return 0;
    return w->document()->blockCount();
}

// Counts paragraphs, not wrapped rows, and unlike the combo box's items answers an index outside
// the list with an empty string.
AnsiString TMemo::Line(int index) const
{
    auto* w = static_cast<QPlainTextEdit*>(Widget());
    if (!w || index < 0 || index >= LineCount()) return AnsiString();
    return QStringToAnsi(w->document()->findBlockByNumber(index).text());
}

AnsiString TMemo::Text() const
{
    auto* w = static_cast<QPlainTextEdit*>(Widget());
    return w ? QStringToAnsi(w->toPlainText()) : AnsiString();
}

void TMemo::SetText(const AnsiString& text)
{
    auto* w = static_cast<QPlainTextEdit*>(Widget());
    if (!w) return;
    QString t = AnsiToQString(text);
    // A CR LF pair becomes a single LF, so Text gives the lines back with LF only.
    t.remove(QLatin1Char('\r'));
    w->setPlainText(t);
}

void TMemo::SetWordWrap(bool wrap)
{
    if (auto* w = static_cast<QPlainTextEdit*>(Widget()))
        w->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// --- TCheckBox ---

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner)
{
    FWidth = 97;
    FHeight = 17;
    auto* w = new TControlWidget<QCheckBox>(this);
    QObject::connect(w, &QCheckBox::clicked, w, [this](bool) { SafeCall(this, [this] { Click(); }); });
    SetWidget(w);
}

void TCheckBox::SetCaption(const AnsiString& caption)
{
    TControl::SetCaption(caption);
    if (auto* w = static_cast<QCheckBox*>(Widget())) w->setText(AnsiToQString(caption));
}

bool TCheckBox::Checked() const
{
    auto* w = static_cast<QCheckBox*>(Widget());
    return w && w->isChecked();
}

void TCheckBox::SetChecked(bool checked)
{
    auto* w = static_cast<QCheckBox*>(Widget());
    if (!w) return;
    // Signals are held back until the method ends, so a change made in code runs no handler.
    const QSignalBlocker quiet(w);
    w->setChecked(checked);
}

// Goes the way of a user's click, so Click runs, unlike with SetChecked; a disabled widget does
// not change.
void TCheckBox::Toggle()
{
    auto* w = static_cast<QCheckBox*>(Widget());
    if (w) w->click(); // flips, then fires clicked
}

void TMemo::SetReadOnly(bool readOnly)
{
    if (auto* w = static_cast<QPlainTextEdit*>(Widget())) w->setReadOnly(readOnly);
}

// --- TPanel ---

TPanel::TPanel(TComponent* owner) : TWinControl(owner)
{
    FWidth = 185;
    FHeight = 41;
    auto* w = new TControlWidget<QFrame>(this);
    SetWidget(w);
    SetBevelOuter(bvRaised);
}

void TPanel::SetCaption(const AnsiString& caption)
{
    TControl::SetCaption(caption);
    // The frame holds no text of its own; Paint draws the caption, so a new one needs a repaint.
    Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    FBevelOuter = bevel;
    auto* w = static_cast<QFrame*>(Widget());
    if (!w) return;
    switch (bevel) {
    case bvNone: w->setFrameStyle(QFrame::NoFrame); break;
    case bvLowered: w->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case bvRaised: w->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    }
    w->setLineWidth(1);
}

void TPanel::Paint()
{
    QWidget* w = Widget();
    if (!w || FCaption.empty()) return;
    QPainter p(w);
    p.drawText(w->rect(), Qt::AlignCenter, AnsiToQString(FCaption));
}
