#pragma once
// The property table of one designer control: the names of the properties the control
// exposes (eight common ones, those of its kind, then "onClick") and the engine that
// reads and writes them by name as VARIANTs. A property's position is its DISPID for
// the control's script face. The control's Tag points here.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ole/OleTypes.h"
#include "platform/rtl/AnsiString.h"

class TControl;
class TDeviceContext;

// The program's own VARIANT marks: a pointer to a component object, and an alignment.
constexpr VARTYPE varVclObject = 24;
constexpr VARTYPE varAlignValue = 36;

// "None" ... "Custom", the alignments 0..6.
std::span<const char* const> DesignAlignNames();
// TZQLabel ... TZQImage: the position is the control type 0..12.
std::span<const char* const> DesignClassNames();

// The integer rule of property texts: leading blanks, a sign, decimal digits up to the
// first other character; no digits give 0; values past 32 bits saturate.
int32_t DesignTextToInt(std::string_view text);
// The boolean rule: false exactly for "false".
inline bool DesignTextToBool(std::string_view text) { return text != "false"; }

class TDorvDesignLib : public IDispatch {
public:
    // Sets the control's Tag to the table; className names the control's type.
    TDorvDesignLib(TControl* control, const AnsiString& className);
    virtual ~TDorvDesignLib() = default;
    TDorvDesignLib(const TDorvDesignLib&) = delete;
    TDorvDesignLib& operator=(const TDorvDesignLib&) = delete;

    TControl* Control() const { return FControl; }
    int IndexOf(const AnsiString& name) const;
    int TypeIndex(const AnsiString& className) const;
    AnsiString PropName(int index) const;
    int PropCount() const { return static_cast<int>(FNames.size()); }
    int CommonCount() const { return FCommonCount; }
    int TypeCount() const { return FTypeCount; }
    int ControlType() const { return FType; }

    // The value; VT_EMPTY for a name the table does not hold. Texts belong to the
    // caller (VariantFreeOwned).
    VARIANT GetProperty(const AnsiString& name) const;
    // Unknown names and the object properties are ignored; the platform's setters keep
    // their own errors (an invalid or taken Name, a fixed count not below the count).
    void SetProperty(const AnsiString& name, const VARIANT& value);
    // Four 2 x 2 squares at the corners, black pen, the canvas's brush.
    void PaintDesignHandles(TDeviceContext& canvas) const;
    const AnsiString& HandlerName() const { return FHandlerName; }

    // The slots of an automation object that is never handed out: they answer nothing.
    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }
    HRESULT GetTypeInfoCount(UINT*) override { return S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return S_OK; }
    HRESULT GetIDsOfNames(const IID& riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID, const IID&, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return S_OK; }

private:
    VARIANT GetTypeProperty(int k) const;
    void SetTypeProperty(int k, const VARIANT& value);

    TControl* FControl;
    std::vector<AnsiString> FNames;
    std::vector<AnsiString> FClassNames;
    int FCommonCount = 8;
    int FTypeCount = 8;
    int FType = -1;
    AnsiString FHandlerName;
};
