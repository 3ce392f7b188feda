// The automation members of one owner's parameter values.
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/params/Params.h"

namespace {

enum { mCount, mID, mName, mValue };

const TDispMember Table[] = {
    {"Count", dkGet, 0},
    {"ID", dkMethod, 1},
    {"Name", dkMethod, 1},
    {"Value", dkGetPut, 1},
};

} // namespace

std::span<const TDispMember> TObjectParam::Members() const { return Table; }

HRESULT TObjectParam::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case mCount: VariantSetInt(result, get_Count()); return S_OK;
    case mID:
    case mName: {
        int32_t n;
        if (!args.Int(0, n)) return args.TypeMismatch();
        if (!result) return S_OK;
        // ID raises the list's index error for a position outside the values.
        if (index == mID)
            VariantSetInt(result, ID(n));
        else
            VariantSetText(result, Name(n));
        return S_OK;
    }
    case mValue: {
        // The key: a text is a parameter name, anything that converts an ID.
        AnsiString name;
        int32_t id = 0;
        const bool byName = args.Text(0, name);
        if (!byName && !args.Int(0, id)) return args.TypeMismatch();
        if (form == ifGet) {
            VariantSetText(result, byName ? ValueTextByName(name) : ValueText(id));
            return S_OK;
        }
        // A text that does not fit the parameter's type raises the conversion error
        // and keeps the value.
        const AnsiString text = VariantToText(*args.Value());
        if (byName)
            SetValueTextByName(name, text);
        else
            SetValueText(id, text);
        VariantClearValue(result);
        return S_OK;
    }
    }
    return S_OK;
}
