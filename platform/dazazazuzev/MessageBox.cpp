/*
 * Builds a message box, with or without an input line, and runs it either for the user or for a
 * test script. Both public functions go through RunBox, which creates a TDorvMessageBox, gets a
 * result code from Exec or from Apply, and reads the input back only when the code is 1. Without a
 * window the script works on the same widgets: Apply fills the input and clicks a real button, so
 * the result comes from the same click handler.
 */
#include "platform/dazazazuzev/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/dazazazuzev/DazaEntries.h"
#include "platform/dazazazuzev/DialogUnits.h"
#include "platform/dazazazuzev/ParamForm.h"
#include "platform/dazazazuzev/TestAnswers.h"
#include "platform/vcl/core/SystemColors.h"

namespace {

// The comparison ignores case. For an unknown or empty style the result is false and icon is left
// unset, so it must not be read then.
bool StyleIcon(const AnsiString& style, QStyle::StandardPixmap& icon)
{
    if (AnsiSameText(style, "ICONWARNING"))
        icon = QStyle::SP_MessageBoxWarning;
    else if (AnsiSameText(style, "ICONQUESTION"))
        icon = QStyle::SP_MessageBoxQuestion;
    else if (AnsiSameText(style, "ICONDANGER") || AnsiSameText(style, "ICONERROR"))
        icon = QStyle::SP_MessageBoxCritical;
    else if (AnsiSameText(style, "ICONINFORMATION"))
        icon = QStyle::SP_MessageBoxInformation;
    else
        return false;
    return true;
}

AnsiString Hex8(uint32_t v)
{
    // Eight digits and the terminator; 255 is written as "000000FF".
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

AnsiString LogArgs(const char* kind, const TMessageBoxArgs& a)
{
    return AnsiString(kind) + "|" + LogField(a.Caption) + "|" + LogField(a.Text) + "|" + LogField(a.Button1) + "|" +
           LogField(a.Button2) + "|" + Hex8(a.TextColor) + "|" + Hex8(a.FonColor) + "|" + LogField(a.Style);
}

} // namespace

TDorvMessageBox::TDorvMessageBox(const TMessageBoxArgs& args, bool withInput, const AnsiString& inputText)
    : TDorvMessageBox(args, withInput, inputText, DialogFont())
{}

TDorvMessageBox::TDorvMessageBox(const TMessageBoxArgs& args, bool withInput, const AnsiString& inputText,
                                 const QFont& font)
    : Box(std::make_unique<QDialog>(QApplication::activeWindow()))
{
    Box->setFont(font);
    Box->setWindowTitle(AnsiToQString(args.Caption));
    QPalette pal = Box->palette();
    pal.setColor(QPalette::Window, SystemColorToQColor(args.FonColor, pal, pal.color(QPalette::Window)));
    Box->setPalette(pal);
    Box->setAutoFillBackground(true);

    auto* column = new QVBoxLayout(Box.get());
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    QStyle::StandardPixmap icon;
    if (StyleIcon(args.Style, icon)) {
        auto* iconLabel = new QLabel(Box.get());
        int side = Box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, Box.get());
        iconLabel->setPixmap(Box->style()->standardIcon(icon, nullptr, Box.get()).pixmap(side, side));
        iconLabel->setAlignment(Qt::AlignTop);
        row->addWidget(iconLabel);
    }
    auto* text = new QLabel(Box.get());
    // Without this the label would guess the format, and a text with tags in it could be shown as
    // rich text.
    text->setTextFormat(Qt::PlainText);
    QString body = AnsiToQString(args.Text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text->setText(body);
    // A long text wraps at about sixty characters rather than stretching the box.
    QFontMetrics metrics(font);
    // With an average width of 6 pixels the limit is 360. The whole body is measured, not its
    // longest line, so several short lines together can also pass it.
    int lineWidth = metrics.averageCharWidth() * 60;
    if (metrics.horizontalAdvance(body) > lineWidth) {
        text->setWordWrap(true);
        text->setMinimumWidth(lineWidth);
    }
    QPalette tp = text->palette();
    tp.setColor(QPalette::WindowText, SystemColorToQColor(args.TextColor, tp, tp.color(QPalette::WindowText)));
    text->setPalette(tp);
    row->addWidget(text, 1);
    if (withInput) {
        Input = new QLineEdit(Box.get());
        // Leaves one byte of the caller's buffer for the terminating zero.
        Input->setMaxLength(kDazaInputBufferSize - 1);
        Input->setText(AnsiToQString(inputText));
        column->addWidget(Input);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const AnsiString* captions[2] = {&args.Button1, &args.Button2};
    for (int i = 0; i < 2; ++i) {
        Buttons[i] = new QPushButton(AnsiToQString(*captions[i]), Box.get());
        // Captured by value, so each button keeps its own code, 1 or 2. QDialog uses 0 for a
        // rejected dialog, which is why closing the box never looks like a button.
        int code = i + 1;
        QObject::connect(Buttons[i], &QPushButton::clicked, Box.get(), [this, code] { Box->done(code); });
        buttons->addWidget(Buttons[i]);
    }
    Buttons[0]->setDefault(true);
    // Press relies on this: a hidden second button cannot be pressed by a script either.
    if (args.Button2.empty()) Buttons[1]->hide();
    buttons->addStretch(1);
    column->addLayout(buttons);
}

TDorvMessageBox::~TDorvMessageBox() = default;

int32_t TDorvMessageBox::Exec() { return Box->exec(); }

int32_t TDorvMessageBox::Result() const { return Box->result(); }

AnsiString TDorvMessageBox::InputText() const { return Input ? QStringToAnsi(Input->text()) : AnsiString(); }

bool TDorvMessageBox::Press(int32_t code)
{
    // The test is isHidden, not isVisible, because a box run by a script is never shown and none
    // of its buttons would count as visible.
    if (code < 1 || code > 2 || Buttons[code - 1]->isHidden()) return false;
    Buttons[code - 1]->click();
    return true;
}

void TDorvMessageBox::Apply(const TDialogAnswer& answer, TDialogTestMode& log)
{
    // Values go in before the press, as the press fixes the result. The input line answers to
    // offset 0; a set that finds no input is logged and the rest of the answer still runs.
    for (const auto& set : answer.Sets) {
        if (Input && set.Offset == 0)
            Input->setText(AnsiToQString(set.Value));
        else
            log.Log("error|set " + std::to_string(set.Offset) + ": no input here");
    }
    if (answer.Press && !Press(answer.Code)) {
        // A script that names a missing button leaves an error in the log and ends like a closed
        // box, with 0.
        log.Log("error|no button " + std::to_string(answer.Code));
        Box->reject();
    } else if (!answer.Press) {
        Box->reject();
    }
}

namespace {

int32_t RunBox(const TMessageBoxArgs& args, bool withInput, AnsiString& value, TDialogTestMode* test)
{
    // Widgets need a QApplication and creating one without it ends the process, so this comes
    // before the box is built. A plain QCoreApplication is not enough, hence the cast.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (test) test->Log("refused|" + LogField(args.Caption) + "|no application to show windows");
        return -1;
    }
    TDorvMessageBox box(args, withInput, value);
    int32_t result = 0;
    if (test) {
        TDialogAnswer answer;
        if (test->Next(answer))
            box.Apply(answer, *test);
        else
            box.Dialog().reject();
        result = box.Result();
    } else {
        result = box.Exec();
    }
    // On any other result value keeps the preset text, and the log line below then shows that
    // preset.
    if (withInput && result == 1) value = box.InputText();
    if (test) {
        AnsiString line = LogArgs(withInput ? "input" : "box", args);
        if (withInput) line += "|" + LogField(value);
        test->Log(line + "|" + std::to_string(result));
    }
    return result;
}

} // namespace

int32_t RunMessageBox(const TMessageBoxArgs& args, TDialogTestMode* test)
{
    AnsiString none;
    return RunBox(args, false, none, test);
}

int32_t RunInputBox(const TMessageBoxArgs& args, char* buffer, TDialogTestMode* test)
{
    AnsiString value;
    // At most 255 bytes are read, so a buffer without a terminator is not overrun.
    if (buffer) value.assign(buffer, strnlen(buffer, kDazaInputBufferSize - 1));
    // A null buffer gives a plain box without an input line, which the test log also records as
    // "box".
    int32_t result = RunBox(args, buffer != nullptr, value, test);
    // Unless the first button was pressed, the caller's buffer stays exactly as it was.
    if (buffer && result == 1) {
        size_t n = std::min<size_t>(value.size(), kDazaInputBufferSize - 1);
        std::memcpy(buffer, value.data(), n);
        buffer[n] = '\0';
    }
    return result;
}
