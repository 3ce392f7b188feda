// The automation members of one vector icon.
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/params/Params.h"

namespace {

enum { mFigures, mFiguresCount, mParams, mAddFigure, mDeleteFigure };

const TDispMember Table[] = {
    {"Figures", dkGet, 1},       {"FiguresCount", dkGet, 0},    {"Params", dkGet, 0},
    {"AddFigure", dkMethod, 12}, {"DeleteFigure", dkMethod, 1},
};

} // namespace

std::span<const TDispMember> TMapMark::Members() const { return Table; }

HRESULT TMapMark::InvokeMember(int index, TInvokeForm, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case mFigures:
        // No figure object is part of the interface: a null object, whatever the index.
        if (result) VariantSetDispatch(result, nullptr);
        return S_OK;
    case mFiguresCount: VariantSetInt(result, get_FiguresCount()); return S_OK;
    case mParams: VariantSetObject(result, FValues); return S_OK;
    case mAddFigure: {
        int32_t v[12];
        for (UINT i = 0; i < 12; ++i)
            if (!args.Int(i, v[i])) {
                // An argument that does not convert adds nothing and answers -1.
                VariantSetInt(result, -1);
                return S_OK;
            }
        VariantSetInt(result, AddFigure(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]));
        return S_OK;
    }
    case mDeleteFigure: {
        int32_t i;
        if (!args.Int(0, i)) return args.TypeMismatch();
        DeleteFigure(i);
        VariantClearValue(result);
        return S_OK;
    }
    }
    return S_OK;
}
