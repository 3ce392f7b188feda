// The automation members of one communication.
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/params/Params.h"

namespace {

// The order must match Table below entry for entry, because InvokeMember compares its index with
// these values: mInsertNode is 12, and Table[12] is InsertNode. A new member goes into the same
// place in both.
enum {
    mColor,
    mFillMarkIndex,
    mMarkIndex,
    mNode,
    mNodesCount,
    mParams,
    mState,
    mHSize,
    mVSize,
    mWidth,
    mAddNode,
    mDeleteNode,
    mInsertNode,
    mSetStatus,
    mTextID,
};

const TDispMember Table[] = {
    {"Color", dkGetPut, 0},      {"FillMarkIndex", dkGetPut, 0},
    {"MarkIndex", dkGetPut, 0},  {"Node", dkGet, 1},
    {"NodesCount", dkGet, 0},    {"Params", dkGet, 0},
    {"State", dkGet, 0},         {"HSize", dkGet, 0},
    {"VSize", dkGet, 0},         {"Width", dkGetPut, 0},
    {"AddNode", dkMethod, 2},    {"DeleteNode", dkMethod, 1},
    {"InsertNode", dkMethod, 3}, {"SetStatus", dkMethod, 1},
    {"TextID", dkGet, 0},
};

} // namespace

std::span<const TDispMember> TMapComm::Members() const { return Table; }

HRESULT TMapComm::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case mColor:
        // Automation passes the colour as a signed 32-bit number, so one with the top bit set
        // arrives negative; the cast restores the same bits (-1 becomes 0xFFFFFFFF). Color is
        // assigned directly, while the other three writable members go through their setters.
        return IntProperty(
            form, args, result, [&] { return Color; }, [&](int32_t v) { Color = static_cast<uint32_t>(v); });
    case mFillMarkIndex:
        return IntProperty(
            form, args, result, [&] { return FFillMarkIndex; }, [&](int32_t v) { set_FillMarkIndex(v); });
    case mMarkIndex:
        return IntProperty(
            form, args, result, [&] { return FMarkIndex; }, [&](int32_t v) { set_MarkIndex(v); });
    case mWidth:
        return IntProperty(
            form, args, result, [&] { return FWidth; }, [&](int32_t v) { set_Width(v); });
    case mNodesCount: VariantSetInt(result, NodesCount()); return S_OK;
    case mParams: VariantSetObject(result, FValues); return S_OK;
    case mState: VariantSetObject(result, FStatus); return S_OK;
    case mHSize: VariantSetInt(result, FHSize); return S_OK;
    case mVSize: VariantSetInt(result, FVSize); return S_OK;
    case mTextID: VariantSetText(result, TextID()); return S_OK;
    }
    // From here on the members take integers only. All are converted before anything is called, so
    // a bad second argument of AddNode leaves the communication untouched. Three slots serve
    // InsertNode, the longest list; unused ones stay 0.
    int32_t a[3] = {0, 0, 0};
    for (UINT i = 0; i < args.Count(); ++i)
        if (!args.Int(i, a[i])) return args.TypeMismatch();
    switch (index) {
    // Node answers an object and returns here, ahead of the clearing below that the methods share.
    case mNode: VariantSetObject(result, Node(a[0])); return S_OK;
    case mAddNode: AddNode(a[0], a[1]); break;
    case mDeleteNode: DeleteNode(a[0]); break;
    case mInsertNode:
        InsertNode(a[0], a[1], a[2]); // nothing outside 0..NodesCount
        break;
    case mSetStatus: SetStatus(a[0]); break;
    }
    // The methods have no return value, so the caller's result is emptied.
    VariantClearValue(result);
    return S_OK;
}
