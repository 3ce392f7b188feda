#pragma once
// The plain controls: labels, one-line edits, combo boxes and panels.
#include "platform/rtl/StringList.h"
#include "platform/vcl/core/Controls.h"

class QComboBox;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    void SetCaption(const AnsiString& caption) override;
    // An auto-sized label takes the size of its text.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    void SetAlignment(TAlignment alignment);
    bool Transparent = true;

private:
    void FitText();
    bool FAutoSize = true;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);
    AnsiString Text() const;
    // Fires OnChange, as typing does.
    void SetText(const AnsiString& text);
    void SetReadOnly(bool readOnly);
    void SetMaxLength(int length);
    // Shows every character as this one (0: the text itself).
    void SetPasswordChar(char c);
    TNotifyEvent OnChange;

protected:
    bool NativeMouse() const override { return true; }
};

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox;

// The items of a combo box, kept in the box itself.
class TComboBoxItems {
public:
    explicit TComboBoxItems(TComboBox& box) : FBox(box) {}
    int Count() const;
    // Raises EListError for an index outside 0..count-1.
    AnsiString Strings(int index) const;
    int Add(const AnsiString& s);
    void Insert(int index, const AnsiString& s);
    void Delete(int index);
    void Clear();
    int IndexOf(const AnsiString& s) const;
    void Assign(const TStringList& list);

private:
    QComboBox* Box() const;
    TComboBox& FBox;
};

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner);

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle style);
    TComboBoxItems& Items() { return FItems; }
    const TComboBoxItems& Items() const { return FItems; }
    // Setting the index or the text fires nothing, as on the platform.
    int ItemIndex() const;
    void SetItemIndex(int index);
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    void SetDropDownCount(int count);

    // The user typed in the box.
    TNotifyEvent OnChange;
    // The user chose an item from the list (OnChange when OnSelect is not set).
    TNotifyEvent OnSelect;

    // What a choice from the list does: OnClick, then OnSelect (or OnChange).
    void Select();

protected:
    bool NativeMouse() const override { return true; }

private:
    friend class TComboBoxItems;
    TComboBoxStyle FStyle = csDropDown;
    TComboBoxItems FItems{*this};
};

// A text of several lines (no word wrap: a long line scrolls).
class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* owner);
    int LineCount() const;
    // Line i, empty outside 0..count-1.
    AnsiString Line(int index) const;
    AnsiString Text() const;
    // Lines are separated by line feeds (a carriage return before one is dropped).
    void SetText(const AnsiString& text);
    void Clear() { SetText(AnsiString()); }
    void SetWordWrap(bool wrap);
    void SetReadOnly(bool readOnly);
    TNotifyEvent OnChange;

protected:
    bool NativeMouse() const override { return true; }
};

// A box with a check mark; OnClick fires when the user flips it, not when the
// program sets it.
class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* owner);
    void SetCaption(const AnsiString& caption) override;
    bool Checked() const;
    void SetChecked(bool checked);
    // What a click of the user does: flips the mark, then OnClick.
    void Toggle();

protected:
    bool NativeMouse() const override { return true; }
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);
    void SetCaption(const AnsiString& caption) override;
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut bevel);

protected:
    void Paint() override;

private:
    TBevelCut FBevelOuter = bvRaised;
};
