#pragma once
// A parameter form built from a dialog description and bound to the caller's block: the
// controls show the preset fields, and Store writes the edited values back.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dazazazuzev/DialogDescription.h"
#include "platform/dazazazuzev/DialogUnits.h"
#include "platform/rtl/AnsiString.h"

class QDialog;
class QWidget;
class QAbstractButton;
class TDialogTestMode;
struct TDialogAnswer;

class TParamForm {
public:
    // The block gives the presets and the pictures; it must hold every field the
    // description binds (CheckDialogBlock), and may be null when nothing is bound. The form
    // shows in the dialog font (DialogFont) or the given one and is laid out in that font's
    // dialog units.
    TParamForm(const AnsiString& title, const TDialogDescription& d, const unsigned char* block, int32_t width,
               int32_t height);
    TParamForm(const AnsiString& title, const TDialogDescription& d, const unsigned char* block, int32_t width,
               int32_t height, const QFont& font);
    ~TParamForm();
    TParamForm(const TParamForm&) = delete;
    TParamForm& operator=(const TParamForm&) = delete;

    QDialog& Dialog() { return *Form; }
    // The first control bound to the offset, or null.
    QWidget* Control(int32_t offset) const;
    // Modal; the code of the button that closed the form, 0 when closed without one.
    int32_t Exec();
    int32_t Result() const;
    void Store(unsigned char* block) const;

    // Test answers: a value entered as the user would, a button clicked.
    bool SetValue(int32_t offset, const AnsiString& value, AnsiString* error);
    bool Press(int32_t code);
    void Close();
    void Apply(const TDialogAnswer& answer, TDialogTestMode& log);

private:
    struct TBound {
        TDialogKeyword Keyword;
        int32_t Offset;
        QWidget* Widget;
    };
    struct TButton {
        int32_t Code;
        QAbstractButton* Button;
    };
    std::unique_ptr<QDialog> Form;
    TDialogUnits Units;
    std::vector<TBound> Bound;
    std::vector<TButton> Buttons;

    void Build(const std::vector<TDialogItem>& items, QWidget* parent, const unsigned char* block);
};

// The whole call of the library's parameter form: read the description, refuse it when it
// is damaged or reaches outside the block (blockSize < 0: size unknown), show it (or answer
// it from the test mode when that is given) and on result 1 store the values. -1 when
// refused or when no application object can show windows; the block is then untouched.
int32_t RunParamDialog(const char* title, const char* description, void* block, int64_t blockSize, int32_t width,
                       int32_t height, TDialogTestMode* test);

// Text conversions at the Qt boundary.
class QString;
QString AnsiToQString(const AnsiString& s);
AnsiString QStringToAnsi(const QString& s);
