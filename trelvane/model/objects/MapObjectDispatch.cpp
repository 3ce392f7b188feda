// The automation members of one map object.
#include "trelvane/model/core/MapStructure.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/params/Params.h"

namespace {

// The values are positions in Table, and InvokeMember switches on them, so both lists must keep
// the same order. A member added to one has to go in at the same place in the other.
enum {
    mColor,
    mColorA,
    mCaptionX,
    mCaptionY,
    mCaptionColor,
    mCaptionSize,
    mLineWidth,
    mMarkIndex,
    mParams,
    mPictList,
    mPictIndex,
    mTopsCount,
    mType,
    mX,
    mY,
    mWidth,
    mHeight,
    mAddTop,
    mInsertTop,
    mGetTopCoord,
    mMove,
    mSetTopCoord,
    mConstSize,
};

// The number is the count of arguments a method takes. InvokeMember gathers them in an array of
// three, so a method with more needs that array enlarged.
const TDispMember Table[] = {
    {"Color", dkGetPut, 0},
    {"ColorA", dkGetPut, 0},
    {"CaptionX", dkGetPut, 0},
    {"CaptionY", dkGetPut, 0},
    {"CaptionColor", dkGetPut, 0},
    {"CaptionSize", dkGetPut, 0},
    {"LineWidth", dkGetPut, 0},
    {"MarkIndex", dkGetPut, 0},
    {"Params", dkGet, 0},
    {"PictList", dkGet, 0},
    {"PictIndex", dkGet, 0},
    {"TopsCount", dkGet, 0},
    {"Type", dkGet, 0},
    {"X", dkGet, 0},
    {"Y", dkGet, 0},
    {"Width", dkGet, 0},
    {"Height", dkGet, 0},
    {"AddTop", dkMethod, 2},
    {"InsertTop", dkMethod, 3},
    {"GetTopCoord", dkMethod, 3},
    {"Move", dkMethod, 2},
    {"SetTopCoord", dkMethod, 3},
    {"ConstSize", dkGetPut, 0},
};

} // namespace

std::span<const TDispMember> TMapObject::Members() const { return Table; }

// Properties are answered and returned from the first switch; the methods fall through to the
// argument conversion and the second switch.
HRESULT TMapObject::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    auto readOnly = [&](int32_t v) {
        VariantSetInt(result, v);
        return S_OK;
    };
    switch (index) {
    case mColor:
        // Colours travel as signed integers with the same bits: 0xFF000000 reads as -16777216.
        // Writing goes through set_Color so that the picture and the size follow, while ColorA has
        // nothing derived from it and is assigned directly.
        return IntProperty(
            form, args, result, [&] { return get_Color(); }, [&](int32_t v) { set_Color(static_cast<uint32_t>(v)); });
    case mColorA:
        return IntProperty(
            form, args, result, [&] { return ColorA; }, [&](int32_t v) { ColorA = static_cast<uint32_t>(v); });
    case mCaptionX:
        return IntProperty(
            form, args, result, [&] { return CaptionX; }, [&](int32_t v) { CaptionX = v; });
    case mCaptionY:
        return IntProperty(
            form, args, result, [&] { return CaptionY; }, [&](int32_t v) { CaptionY = v; });
    case mCaptionColor:
        return IntProperty(
            form, args, result, [&] { return get_CaptionColor(); },
            [&](int32_t v) { set_CaptionColor(static_cast<uint32_t>(v)); });
    case mCaptionSize:
        return IntProperty(
            form, args, result, [&] { return CaptionSize; }, [&](int32_t v) { CaptionSize = v; });
    case mLineWidth:
        return IntProperty(
            form, args, result, [&] { return FLineWidth; },
            [&](int32_t v) { FLineWidth = static_cast<uint8_t>(v & 0xFF); });
    case mMarkIndex:
        // Goes through the setter, not the field, so that an icon takes the entry's size and is
        // refiled in the grid.
        return IntProperty(
            form, args, result, [&] { return FMarkIndex; }, [&](int32_t v) { set_MarkIndex(v); });
    case mParams: VariantSetObject(result, FParams); return S_OK;
    case mPictList: VariantSetObject(result, FPictList); return S_OK;
    case mPictIndex: return readOnly(FPictIndex);
    case mTopsCount: return readOnly(get_TopsCount());
    case mType: return readOnly(FType);
    case mX: return readOnly(FX);
    case mY: return readOnly(FY);
    case mWidth: return readOnly(FWidth);
    case mHeight: return readOnly(FHeight);
    case mConstSize:
        return FlagProperty(
            form, args, result, [&] { return ConstSize; }, [&](uint8_t v) { ConstSize = v; });
    }
    // The methods take integers only.
    int32_t a[3] = {0, 0, 0};
    const UINT n = args.Count();
    // Arguments 1 and 2 of GetTopCoord receive the coordinates, so only its index is converted.
    // The loop ends before any method runs, so a mismatch leaves the object unchanged.
    for (UINT i = 0; i < n; ++i)
        if ((index != mGetTopCoord || i == 0) && !args.Int(i, a[i])) return args.TypeMismatch();
    switch (index) {
    // The script gets the index of the new top, or -1 when the object is not a line.
    case mAddTop: VariantSetInt(result, AddTop(a[0], a[1])); return S_OK;
    case mInsertTop: InsertTop(a[0], a[1], a[2]); break;
    case mGetTopCoord: {
        // A missing top (or another kind) gives 0 and 0.
        int32_t x = 0, y = 0;
        // The return value can be ignored, because a failed call leaves x and y at the 0 they
        // start with.
        GetTopCoord(a[0], x, y);
        VariantSetInt(args.Arg(1), x);
        VariantSetInt(args.Arg(2), y);
        // The same coordinates also go out as a record with members X and Y, made only when the
        // caller takes a result.
        if (result) {
            TMapStructure* record = NewRecord({"X", "Y"});
            VariantSetInt(record->GetMember(0), x);
            VariantSetInt(record->GetMember(1), y);
            VariantSetDispatch(result, record);
        }
        return S_OK;
    }
    case mMove: Move(a[0], a[1]); break;
    case mSetTopCoord: SetTopCoord(a[0], a[1], a[2]); break;
    }
    // Reached by InsertTop, Move and SetTopCoord, which give the caller no value; the index that
    // InsertTop answers is dropped.
    VariantClearValue(result);
    return S_OK;
}
