// The automation members of the page list.
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/document/MapPages.h"

namespace {

enum { mCount, mCurrentPage, mPage, mAdd, mDelete };

const TDispMember Table[] = {
    {"Count", dkGet, 0},  {"CurrentPage", dkGetPut, 0}, {"Page", dkGet, 1},
    {"Add", dkMethod, 2}, {"Delete", dkMethod, 1},
};

} // namespace

std::span<const TDispMember> TMapPages::Members() const { return Table; }

HRESULT TMapPages::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case mCount: VariantSetInt(result, get_Count()); return S_OK;
    case mCurrentPage:
        return IntProperty(
            form, args, result, [&] { return FCurrent; }, [&](int32_t v) { set_CurrentPage(v); });
    case mPage: {
        int32_t i;
        if (!args.Int(0, i)) return args.TypeMismatch();
        VariantSetObject(result, Page(i));
        return S_OK;
    }
    case mAdd: {
        int32_t radius, discret;
        if (!args.Int(0, radius) || !args.Int(1, discret)) return args.TypeMismatch();
        // Every page has a positive radius and discreteness (the map reader refuses
        // a page without); such a page is not added.
        VariantSetInt(result, radius > 0 && discret > 0 ? Add(radius, discret) : -1);
        return S_OK;
    }
    case mDelete: {
        int32_t i;
        if (!args.Int(0, i)) return args.TypeMismatch();
        Delete(i);
        VariantClearValue(result);
        return S_OK;
    }
    }
    return S_OK;
}
