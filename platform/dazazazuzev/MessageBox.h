#pragma once
// The library's message box: caption, text, an icon chosen by the style word, two buttons
// (codes 1 and 2; an empty second caption hides the second), the caller's text and
// background colours; as an input box it also holds a one-line text.
#include <cstdint>
#include <memory>

#include "platform/rtl/AnsiString.h"

class QDialog;
class QFont;
class QLineEdit;
class QPushButton;
class TDialogTestMode;
struct TDialogAnswer;

struct TMessageBoxArgs {
    AnsiString Caption, Text, Button1, Button2, Style;
    uint32_t TextColor = 0;
    uint32_t FonColor = 0xFF00000F;
};

class TDorvMessageBox {
public:
    // withInput: an input box preset with inputText. Shown in the dialog font (DialogFont)
    // or the given one.
    TDorvMessageBox(const TMessageBoxArgs& args, bool withInput, const AnsiString& inputText);
    TDorvMessageBox(const TMessageBoxArgs& args, bool withInput, const AnsiString& inputText, const QFont& font);
    ~TDorvMessageBox();
    TDorvMessageBox(const TDorvMessageBox&) = delete;
    TDorvMessageBox& operator=(const TDorvMessageBox&) = delete;

    QDialog& Dialog() { return *Box; }
    int32_t Exec(); // 1, 2, or 0 when closed without a button
    int32_t Result() const;
    AnsiString InputText() const;
    bool Press(int32_t code);
    void Apply(const TDialogAnswer& answer, TDialogTestMode& log);

private:
    std::unique_ptr<QDialog> Box;
    QPushButton* Buttons[2] = {nullptr, nullptr};
    QLineEdit* Input = nullptr;
};

// The whole call of the entry: show (or answer from the test mode), return the code.
// -1 when no application object can show windows.
int32_t RunMessageBox(const TMessageBoxArgs& args, TDialogTestMode* test);
// As RunMessageBox; buffer holds kDazaInputBufferSize bytes, the preset text in and, on
// result 1, the edited text out.
int32_t RunInputBox(const TMessageBoxArgs& args, char* buffer, TDialogTestMode* test);
