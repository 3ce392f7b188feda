#pragma once
// A list of single-byte texts with the run-time library's rules: a bad index raises
// EListError, IndexOf ignores case, Text joins the lines with CR LF.
#include <cstdint>
#include <vector>

#include "platform/rtl/AnsiString.h"

class TStringList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const AnsiString& Get(int index) const;
    void Put(int index, const AnsiString& s);
    AnsiString operator[](int index) const { return Get(index); }
    int Add(const AnsiString& s);
    void Insert(int index, const AnsiString& s);
    void Delete(int index);
    void Exchange(int a, int b);
    void Clear() { FItems.clear(); }
    // Position of the first text equal to s ignoring case, or -1.
    int IndexOf(const AnsiString& s) const;

    // Lines joined with CR LF, each line ended; setting splits at CR, LF or CR LF.
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    // Lines joined with commas; texts with blanks, commas or quotes are quoted.
    AnsiString CommaText() const;

    // name=value lines.
    AnsiString Names(int index) const;
    AnsiString Values(const AnsiString& name) const;

    bool operator==(const TStringList& o) const { return FItems == o.FItems; }

private:
    void Check(int index) const;
    std::vector<AnsiString> FItems;
};
