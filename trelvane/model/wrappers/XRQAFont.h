#pragma once
// The script's view of a control's font. The font belongs to the control and must
// outlive the wrapper.
#include "platform/gdi/Font.h"
#include "trelvane/model/core/DispatchFrame.h"

class TXRQAFont : public TDispatchObject {
public:
    explicit TXRQAFont(TFont* font) : FFont(font) {}
    TFont* Font() const { return FFont; }

protected:
    ~TXRQAFont() override = default;
    std::span<const TDispMember> Members() const override;
    DISPID DispIdBase() const override { return 0; }
    // A result VARIANT selects the reading form, its absence the writing form.
    HRESULT DoInvoke(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                     UINT* puArgErr) override;

private:
    TFont* FFont;
};
