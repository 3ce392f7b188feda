#pragma once
// The script face of one designed control: its property table's names are its members
// (DISPID = position, names ignoring case). It knows when its window went: every call
// then answers DISP_E_EXCEPTION and touches nothing.
#include <memory>

#include "trelvane/model/core/DispatchFrame.h"

class TDorvDesignLib;

class TFormObject : public TDispatchObject {
public:
    TFormObject(TDorvDesignLib* table, std::shared_ptr<bool> alive);

protected:
    ~TFormObject() override = default;
    DISPID DispIdBase() const override { return 0; }
    DISPID LookupName(const AnsiString& name) const override;
    HRESULT DoInvoke(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                     UINT* puArgErr) override;

private:
    TDorvDesignLib* FTable;
    std::shared_ptr<bool> FAlive;
};
