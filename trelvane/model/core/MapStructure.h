#pragma once
// A scriptable record of named VARIANT members: what a member returns when it has
// several results (the two coordinates of a vertex, for example).
#include <initializer_list>
#include <vector>

#include "platform/rtl/StringList.h"
#include "trelvane/model/core/DispatchFrame.h"

class TMapStructure : public TDispatchObject {
public:
    TMapStructure() = default;

    // The new member's number, or -1 when the name is there already (ignoring case).
    int AddMember(const AnsiString& name);
    // Member i's value, null outside 0..count-1.
    VARIANT* GetMember(int i);
    int MemberCount() const { return FNames.Count(); }

protected:
    ~TMapStructure() override;
    DISPID LookupName(const AnsiString& name) const override;
    HRESULT DoInvoke(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                     UINT* puArgErr) override;

private:
    TStringList FNames;
    std::vector<VARIANT*> FValues;
};

// The result of a member with several values: a new record whose members, named in
// order, the caller fills; VariantSetDispatch hands its creation reference over.
TMapStructure* NewRecord(std::initializer_list<const char*> names);
