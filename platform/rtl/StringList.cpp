/*
 * Keeps an ordered vector of single-byte texts and converts it to and from line text, to comma
 * text and to name=value lookups. Indexes are tested before the vector is touched, so a bad one
 * raises and changes nothing.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Exceptions.h"

void TStringList::Check(int index) const
{
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

const AnsiString& TStringList::Get(int index) const
{
    Check(index);
    return FItems[static_cast<size_t>(index)];
}

void TStringList::Put(int index, const AnsiString& s)
{
    Check(index);
    FItems[static_cast<size_t>(index)] = s;
}

int TStringList::Add(const AnsiString& s)
{
    FItems.push_back(s);
    return Count() - 1;
}

void TStringList::Insert(int index, const AnsiString& s)
{
    // Unlike in Check, an index equal to Count is allowed and appends.
    if (index < 0 || index > Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    FItems.insert(FItems.begin() + index, s);
}

void TStringList::Delete(int index)
{
    Check(index);
    FItems.erase(FItems.begin() + index);
}

void TStringList::Exchange(int a, int b)
{
    Check(a);
    Check(b);
    std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
}

int TStringList::IndexOf(const AnsiString& s) const
{
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(FItems[static_cast<size_t>(i)], s)) return i;
    return -1;
}

AnsiString TStringList::Text() const
{
    AnsiString out;
    for (const auto& s : FItems) {
        out += s;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(const AnsiString& text)
{
    FItems.clear();
    size_t i = 0, n = text.size();
    while (i < n) {
        size_t j = i;
        while (j < n && text[j] != '\r' && text[j] != '\n') ++j;
        FItems.push_back(text.substr(i, j - i));
        // CR followed by LF counts as one break, so "a\n\nb" gives three items, the middle one
        // empty. A break at the very end adds no empty item, which lets the output of Text read
        // back as the same lines.
        if (j < n && text[j] == '\r') ++j;
        if (j < n && text[j] == '\n') ++j;
        i = j;
    }
}

AnsiString TStringList::CommaText() const
{
    AnsiString out;
    for (size_t k = 0; k < FItems.size(); ++k) {
        const AnsiString& s = FItems[k];
        if (k) out += ',';
        // An empty item among others is written as a pair of quotes; a lone empty item gives an
        // empty result.
        bool quote = s.empty() && FItems.size() > 1;
        // Unsigned, so that bytes above 127 do not turn negative and pass for blanks.
        for (unsigned char c : s)
            if (c <= ' ' || c == ',' || c == '"') quote = true;
        if (!quote) {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s) {
            // An inner quote is doubled: a"b becomes "a""b".
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

AnsiString TStringList::Names(int index) const
{
    const AnsiString& s = Get(index);
    auto p = s.find('=');
    // The first '=' splits, so "a=b=c" has the name a; a line without one has an empty name.
    return p == AnsiString::npos ? AnsiString() : s.substr(0, p);
}

AnsiString TStringList::Values(const AnsiString& name) const
{
    for (const auto& s : FItems) {
        auto p = s.find('=');
        // The first matching line wins, and lines without '=' are passed over.
        if (p != AnsiString::npos && AnsiSameText(s.substr(0, p), name)) return s.substr(p + 1);
    }
    return AnsiString();
}
