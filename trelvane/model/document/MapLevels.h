#pragma once
// The layers of one page as scripts see them: a list made anew for each read of the
// page's Map member. It keeps its page alive (a counted reference) and has no state
// of its own: every member acts on the page's layers at the moment of the call.
#include "trelvane/model/core/DispatchFrame.h"

class TMapPage;

class TMapLevels : public TDispatchObject {
public:
    explicit TMapLevels(TMapPage* page);
    TMapPage* Page() const { return FPage; }

protected:
    ~TMapLevels() override;
    // Automation: Count, Layer, Add, Delete, Insert.
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    TMapPage* FPage;
};
