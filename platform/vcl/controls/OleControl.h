#pragma once
// Hosted controls by class ID, without COM: a class is made only by the factories in
// the program's own table (each with the ProgID that stands for the registry's entry);
// a class ID outside the table raises "class not registered", and nothing is loaded.
#include <functional>

#include "platform/ole/OleTypes.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/core/Controls.h"

constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);

class EOleSysError : public Exception {
public:
    EOleSysError(const std::string& message, HRESULT code) : Exception(message), ErrorCode(code) {}
    HRESULT ErrorCode;
};

// What a factory makes: the control's widget (the host takes it over) and its
// automation object, with one reference for the host.
struct TOleObject {
    QWidget* Widget = nullptr;
    IDispatch* Dispatch = nullptr;
};

struct TOleClass {
    GUID ClassID{};
    AnsiString ProgID;
    std::function<TOleObject()> Create;
};

// Adds a class to the table (replacing one of the same ID), or takes it out.
void RegisterOleClass(const TOleClass& entry);
void UnregisterOleClass(const GUID& classID);
// Null for a class outside the table.
const TOleClass* FindOleClass(const GUID& classID);
// The ProgID the table holds for a class; empty when there is none.
AnsiString ProgIDFromCLSID(const GUID& classID);

// Braced 8-4-4-4-12 hexadecimal text only; anything else raises EOleSysError
// (CO_E_CLASSSTRING).
GUID StringToGUID(const AnsiString& text);
AnsiString GUIDToString(const GUID& guid);

struct TControlData {
    GUID ClassID{};
    GUID EventIID{};
    int EventCount = 0;
    uint32_t Flags = 0;
};

class TOleControl : public TWinControl {
public:
    explicit TOleControl(TComponent* owner);
    ~TOleControl() override;

    // Asks InitControlData for the class, then makes the control from the table; a class
    // outside it raises EOleSysError (REGDB_E_CLASSNOTREG). A subclass calls it once its
    // own construction is done.
    void CreateControl();
    // The hosted control's automation object, or null.
    IDispatch* OleObject() const { return FDispatch; }
    QWidget* HostedWidget() const { return FHosted; }

protected:
    virtual void InitControlData() = 0;
    TControlData ControlData;

private:
    QWidget* FHosted = nullptr;
    IDispatch* FDispatch = nullptr;
};
