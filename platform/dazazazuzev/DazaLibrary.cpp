// The entries of the dialog library. Each call stands alone: the program loads the library
// for one call and frees it afterwards, so nothing here outlives a call except the test mode,
// which a test keeps alive by holding the library loaded.
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include <QSettings>
#include <QString>

#include "platform/dazazazuzev/DazaEntries.h"
#include "platform/dazazazuzev/MessageBox.h"
#include "platform/dazazazuzev/ParamForm.h"
#include "platform/dazazazuzev/TestAnswers.h"

// Turns the C arguments of the box and setting entries into AnsiString values and passes the work
// on to the box and form runners. One shared object behind TestState decides how a call runs.
// While it exists, boxes and forms get its test mode and settings live in its map; otherwise the
// runners get null and settings go to the user's INI file. _DazaTestAnswers creates and drops that
// object.
#define DAZA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct TTestState {
    TDialogTestMode Mode;
    // The setting store of the test mode, so tests never touch the user's settings.
    std::map<std::pair<AnsiString, AnsiString>, AnsiString> Settings;
};

// Returns the holder itself by reference, so that _DazaTestAnswers can fill or reset it in place.
// An empty holder means the test mode is off.
std::unique_ptr<TTestState>& TestState()
{
    static std::unique_ptr<TTestState> state;
    return state;
}

TDialogTestMode* TestMode() { return TestState() ? &TestState()->Mode : nullptr; }

// A null argument becomes an empty text, because a string must not be built from a null pointer.
AnsiString Text(const char* s) { return s ? AnsiString(s) : AnsiString(); }

TMessageBoxArgs BoxArgs(const char* caption, const char* text, const char* button1, const char* button2,
                        uint32_t textColor, uint32_t fonColor, const char* style)
{
    TMessageBoxArgs a;
    a.Caption = Text(caption);
    a.Text = Text(text);
    a.Button1 = Text(button1);
    a.Button2 = Text(button2);
    a.TextColor = textColor;
    a.FonColor = fonColor;
    a.Style = Text(style);
    return a;
}

// Cuts the text to size - 1 bytes and terminates it: with size 4, "abcdef" arrives as "abc". The
// size must be at least 1, or size - 1 would no longer limit the copy.
void CopyOut(const AnsiString& s, char* buffer, int size)
{
    size_t n = std::min<size_t>(s.size(), size_t(size - 1));
    std::memcpy(buffer, s.data(), n);
    buffer[n] = '\0';
}

QSettings UserSettings()
{
    // QSettings can be neither copied nor moved, so the object has to be created in the return
    // statement itself.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                     QStringLiteral("dazazazuzev"));
}

QString SettingKey(const char* section, const char* name)
{
    // The slash makes the section a group of the INI file: "Main" and "Width" give the key
    // "Main/Width".
    return AnsiToQString(Text(section)) + QLatin1Char('/') + AnsiToQString(Text(name));
}

} // namespace

DAZA_EXPORT int32_t _DorvDlgBox1(const char* caption, const char* text, const char* button1, const char* button2,
                                 uint32_t textColor, uint32_t fonColor, const char* style)
{
    return RunMessageBox(BoxArgs(caption, text, button1, button2, textColor, fonColor, style), TestMode());
}

DAZA_EXPORT int32_t _ParamDialog(const char* title, const char* description, void* block, int32_t width, int32_t height)
{
    return RunParamDialog(title, description, block, -1, width, height, TestMode());
}

DAZA_EXPORT int32_t _ParamDialogEx(const char* title, const char* description, void* block, int32_t blockSize,
                                   int32_t width, int32_t height)
{
    // A negative size would read as "unknown" further down; here it is simply wrong.
    if (blockSize < 0) blockSize = 0;
    return RunParamDialog(title, description, block, blockSize, width, height, TestMode());
}

DAZA_EXPORT int32_t _DorvDlgInBox1(const char* caption, const char* text, const char* button1, const char* button2,
                                   uint32_t textColor, uint32_t fonColor, const char* style, char* buffer)
{
    return RunInputBox(BoxArgs(caption, text, button1, button2, textColor, fonColor, style), buffer, TestMode());
}

DAZA_EXPORT void _dorvdialogsdllinfo(char* buffer)
{
    if (buffer) CopyOut("dazazazuzev 1.0, dialog library of Velmora", buffer, kDazaInfoBufferSize);
}

DAZA_EXPORT void _SetSettingParamValue(const char* section, const char* name, const char* value)
{
    if (auto& t = TestState()) {
        t->Settings[{Text(section), Text(name)}] = Text(value);
        return;
    }
    // The QSettings object is a temporary, so it is destroyed at the end of this statement, before
    // the entry returns and the library can be freed.
    UserSettings().setValue(SettingKey(section, name), AnsiToQString(Text(value)));
}

DAZA_EXPORT void _GetSettingParamValue(const char* section, const char* name, char* buffer)
{
    if (!buffer) return;
    // Stays empty for a setting that was not stored, so the caller still gets a terminated text.
    AnsiString value;
    if (auto& t = TestState()) {
        auto it = t->Settings.find({Text(section), Text(name)});
        if (it != t->Settings.end()) value = it->second;
    } else {
        value = QStringToAnsi(UserSettings().value(SettingKey(section, name)).toString());
    }
    CopyOut(value, buffer, kDazaSettingBufferSize);
}

DAZA_EXPORT int32_t _DazaTestAnswers(const char* script)
{
    auto& t = TestState();
    if (!script) {
        t.reset();
        return 0;
    }
    // A later script reuses the existing state, so settings stored under an earlier script remain.
    if (!t) t = std::make_unique<TTestState>();
    AnsiString error;
    if (t->Mode.SetScript(script, &error)) return 0;
    t->Mode.Log("error|answers: " + LogField(error));
    return -1;
}

DAZA_EXPORT int32_t _DazaTestLog(char* buffer, int32_t size)
{
    const auto& t = TestState();
    AnsiString log = t ? t->Mode.LogText() : AnsiString();
    // A null buffer or a size of 0 only asks for the length; a buffer of that length plus 1 then
    // takes the whole log.
    if (buffer && size > 0) CopyOut(log, buffer, size);
    return static_cast<int32_t>(log.size());
}
