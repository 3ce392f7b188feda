// The automation members of one communication node.
#include "trelvane/model/core/MapStructure.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/objects/MapObject.h"

namespace {

// The order must match the rows of Table, as InvokeMember switches on these values; a new member
// goes at the same place in both.
enum { mActiveColor, mLinksCount, mMapObject, mPassiveColor, mX, mY, mGetLink };

const TDispMember Table[] = {
    {"ActiveColor", dkGetPut, 0},  {"LinksCount", dkGet, 0}, {"MapObject", dkGet, 0},
    {"PassiveColor", dkGetPut, 0}, {"X", dkGet, 0},          {"Y", dkGet, 0},
    {"GetLink", dkMethod, 3},
};

} // namespace

std::span<const TDispMember> TMapCommNode::Members() const { return Table; }

// Answers script access to the node. Simple values are read straight from the node, while the
// colours go through IntProperty, which handles both reading and writing.
HRESULT TMapCommNode::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case mActiveColor:
        // Scripts pass a signed integer, and the cast keeps all 32 bits: -16776961 is stored as
        // 0xFF0000FF, mask byte included. Setting a colour does not recolour the bound object.
        return IntProperty(
            form, args, result, [&] { return ActiveColor(); },
            [&](int32_t v) { ActiveColor() = static_cast<uint32_t>(v); });
    case mPassiveColor:
        return IntProperty(
            form, args, result, [&] { return PassiveColor(); },
            [&](int32_t v) { PassiveColor() = static_cast<uint32_t>(v); });
    case mLinksCount: VariantSetInt(result, LinksCount()); return S_OK;
    case mMapObject: VariantSetObject(result, MapObject()); return S_OK;
    case mX: VariantSetInt(result, FX); return S_OK;
    case mY: VariantSetInt(result, FY); return S_OK;
    case mGetLink: {
        int32_t i;
        if (!args.Int(0, i)) return args.TypeMismatch();
        // The target communication among the levels of the node's page.
        const TMapCommLink* link = GetLink(i);
        TMapComm* target = link && FLevels ? FLevels->CommAt(link->Level, link->Comm) : nullptr;
        // A link that leads nowhere is not an error: the result and the second argument are
        // cleared, the third becomes -1 and the call succeeds.
        if (!target) {
            VariantClearValue(result);
            VariantClearValue(args.Arg(1));
            VariantSetInt(args.Arg(2), -1);
            return S_OK;
        }
        // Taken before any output is written, so nothing below depends on the link pointer, which
        // lasts only until the links change.
        const int32_t node = link->Node;
        VariantSetObject(args.Arg(1), target);
        VariantSetInt(args.Arg(2), node);
        // The same pair is also returned as a record, built only when the caller takes a result.
        if (result) {
            TMapStructure* record = NewRecord({"CommObject", "NodeIndex"});
            VariantSetObject(record->GetMember(0), target);
            VariantSetInt(record->GetMember(1), node);
            VariantSetDispatch(result, record);
        }
        return S_OK;
    }
    }
    return S_OK;
}
