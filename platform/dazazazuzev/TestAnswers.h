#pragma once
// The library's test mode: boxes and forms are answered from a script set in advance and
// logged, and no window is ever shown, so no test waits on one.
//
// Script: one command a line.
//   set <offset> <value>   the control bound to the offset takes the value as if typed:
//                          EDIT the text (the rest of the line, blanks kept), NUMBOX the
//                          number (limited to its range), COMBOBOX the index, CHECKBOX and
//                          RADIOBUTTON 0 or 1; an input box's text is "set 0 <text>".
//   press <code>           clicks the button with this result code (a box: 1 or 2) and
//                          ends the answer of one box or form.
//   close                  closes the window without a button (result 0); ends an answer.
// Empty lines are skipped.
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/rtl/AnsiString.h"

struct TDialogAnswer {
    struct TSet {
        int32_t Offset = 0;
        AnsiString Value;
    };
    std::vector<TSet> Sets;
    bool Press = false; // false: closed without a button
    int32_t Code = 0;
};

class TDialogTestMode {
public:
    // Replaces the answers and clears the log; false (and no answers) on a malformed line.
    bool SetScript(std::string_view script, AnsiString* error);
    // The next answer; false when none is left (the window is then closed without a button).
    bool Next(TDialogAnswer& out);
    void Log(const AnsiString& line);
    const AnsiString& LogText() const { return LogLines; }

private:
    std::deque<TDialogAnswer> Answers;
    AnsiString LogLines;
};

// A text as it goes into one log line (line breaks shown as \r and \n).
AnsiString LogField(std::string_view s);
