/*
 * Parses a script of dialog answers into a queue and collects the log of what the dialogs did with
 * them. Each box or form takes one answer from the front through Next, so the script must follow
 * the order in which the dialogs open. Setting a new script drops both the old answers and the old
 * log.
 */
#include "platform/dazazazuzev/TestAnswers.h"

#include <charconv>

namespace {

// The whole text must be a decimal number in range: "12x", " 12", "+12" and an empty text all
// fail.
bool ReadInt(std::string_view s, int32_t& out)
{
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

} // namespace

bool TDialogTestMode::SetScript(std::string_view script, AnsiString* error)
{
    Answers.clear();
    LogLines.clear();
    // Collected apart from Answers and moved over only at the end, so an error in any line leaves
    // no answers at all.
    std::deque<TDialogAnswer> answers;
    TDialogAnswer current;
    bool open = false;
    int lineNo = 0;
    while (!script.empty()) {
        size_t nl = script.find('\n');
        std::string_view line = script.substr(0, nl);
        script = nl == std::string_view::npos ? std::string_view() : script.substr(nl + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        auto bad = [&] {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + AnsiString(line);
            return false;
        };
        if (line.starts_with("set ")) {
            std::string_view rest = line.substr(4);
            size_t sp = rest.find(' ');
            TDialogAnswer::TSet set;
            if (!ReadInt(rest.substr(0, sp), set.Offset)) return bad();
            // Only the first blank separates: "set 4  ab" gives the value " ab", and "set 4" gives
            // an empty one.
            if (sp != std::string_view::npos) set.Value.assign(rest.substr(sp + 1));
            current.Sets.push_back(std::move(set));
            open = true;
        } else if (line.starts_with("press ")) {
            if (!ReadInt(line.substr(6), current.Code)) return bad();
            current.Press = true;
            answers.push_back(std::move(current));
            // A moved-from answer has no dependable content, so the next one starts from a fresh
            // object.
            current = TDialogAnswer();
            open = false;
        } else if (line == "close") {
            current.Press = false;
            answers.push_back(std::move(current));
            current = TDialogAnswer();
            open = false;
        } else {
            return bad();
        }
    }
    if (open) {
        if (error) *error = "the last answer has no press or close";
        return false;
    }
    Answers = std::move(answers);
    return true;
}

bool TDialogTestMode::Next(TDialogAnswer& out)
{
    if (Answers.empty()) return false;
    out = std::move(Answers.front());
    Answers.pop_front();
    return true;
}

void TDialogTestMode::Log(const AnsiString& line)
{
    LogLines += line;
    LogLines += '\n';
}

AnsiString LogField(std::string_view s)
{
    AnsiString out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}
