#pragma once
// The script's view of a control's lines. The list belongs to the control and must
// outlive the wrapper.
#include "platform/rtl/StringList.h"
#include "trelvane/model/core/DispatchFrame.h"

class TXRQAStrings : public TDispatchObject {
public:
    explicit TXRQAStrings(TStringList* strings) : FStrings(strings) {}
    TStringList* Strings() const { return FStrings; }

protected:
    ~TXRQAStrings() override = default;
    std::span<const TDispMember> Members() const override;
    DISPID DispIdBase() const override { return 0; }
    // A result VARIANT selects the reading form, its absence the writing form.
    HRESULT DoInvoke(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                     UINT* puArgErr) override;

private:
    TStringList* FStrings;
};
