#pragma once
// The thirteen controls a form description can make: thin subclasses of the plain
// controls, each with its property table (also reached through Tag) and a design flag.
// The label draws corner handles and the ActiveX host a placeholder in design mode;
// the grid draws its cells from its cell matrix.
#include <memory>

#include "platform/vcl/controls/Buttons.h"
#include "platform/vcl/controls/GraphicControls.h"
#include "platform/vcl/controls/ListBox.h"
#include "platform/vcl/controls/RadioButton.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/controls/StringGrid.h"
#include "trelvane/scripting/DesignLib.h"

class TGridCells;
class TZQAX;

template <class Base> class TDesignerControl : public Base {
public:
    TDesignerControl(TComponent* owner, const char* className)
        : Base(owner), FDesignLib(std::make_unique<TDorvDesignLib>(this, className))
    {}
    TDorvDesignLib* DesignLib() const { return FDesignLib.get(); }
    bool DesignMode() const { return FDesign; }
    virtual void SetDesignMode(bool design)
    {
        FDesign = design;
        this->Invalidate();
    }

protected:
    std::unique_ptr<TDorvDesignLib> FDesignLib;
    bool FDesign = false;
};

class TZQLabel : public TDesignerControl<TLabel> {
public:
    explicit TZQLabel(TComponent* owner);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool wrap);

protected:
    void Paint() override;

private:
    bool FWordWrap = false;
};

class TZQButton : public TDesignerControl<TBitBtn> {
public:
    explicit TZQButton(TComponent* owner) : TDesignerControl(owner, "TZQButton") {}
};

class TZQComboBox : public TDesignerControl<TComboBox> {
public:
    explicit TZQComboBox(TComponent* owner) : TDesignerControl(owner, "TZQComboBox") {}
};

class TZQGroupBox : public TDesignerControl<TGroupBox> {
public:
    explicit TZQGroupBox(TComponent* owner) : TDesignerControl(owner, "TZQGroupBox") {}
};

class TZQCheckBox : public TDesignerControl<TCheckBox> {
public:
    explicit TZQCheckBox(TComponent* owner) : TDesignerControl(owner, "TZQCheckBox") {}
};

class TZQRadioButton : public TDesignerControl<TRadioButton> {
public:
    explicit TZQRadioButton(TComponent* owner) : TDesignerControl(owner, "TZQRadioButton") {}
};

class TZQEdit : public TDesignerControl<TEdit> {
public:
    explicit TZQEdit(TComponent* owner) : TDesignerControl(owner, "TZQEdit") {}
    // 0 for none; any other character hides the typed text.
    char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char c);

private:
    char FPasswordChar = 0;
};

class TZQMemo : public TDesignerControl<TMemo> {
public:
    explicit TZQMemo(TComponent* owner) : TDesignerControl(owner, "TZQMemo") {}
};

class TZQListBox : public TDesignerControl<TListBox> {
public:
    explicit TZQListBox(TComponent* owner) : TDesignerControl(owner, "TZQListBox") {}
};

class TZQSpeedButton : public TDesignerControl<TSpeedButton> {
public:
    explicit TZQSpeedButton(TComponent* owner) : TDesignerControl(owner, "TZQSpeedButton") {}
};

class TZQImage : public TDesignerControl<TImage> {
public:
    explicit TZQImage(TComponent* owner) : TDesignerControl(owner, "TZQImage") {}
};

class TZQGrid : public TDesignerControl<TStringGrid> {
public:
    explicit TZQGrid(TComponent* owner);
    ~TZQGrid() override;
    // The cell matrix; the grid holds one reference.
    TGridCells* Cells() const { return FCells; }
    // Changes a count of grid and matrix together (the property table's way).
    void ResizeColumns(int count);
    void ResizeRows(int count);
    void DrawCell(TObject* sender, int col, int row, TRect rect, TStringGridDrawState state);

private:
    TGridCells* FCells;
};

class TZQActiveX : public TDesignerControl<TPanel> {
public:
    explicit TZQActiveX(TComponent* owner);
    // Braced GUID text. The class must be in the table of hosted controls: a text that
    // is not a GUID or a class outside the table raises and changes nothing. Every call
    // replaces the hosted control by a new one.
    void SetGUID(const AnsiString& text);
    AnsiString GetGUID() const;
    // The hosted control's automation object (a reference for the caller), or VT_EMPTY.
    VARIANT GetInterface() const;
    void SetDesignMode(bool design) override;
    const AnsiString& ProgID() const { return FProgID; }
    TZQAX* Host() const { return FHost; }

protected:
    void Paint() override;

private:
    GUID FGUID{};
    AnsiString FProgID;
    TZQAX* FHost = nullptr;
};
