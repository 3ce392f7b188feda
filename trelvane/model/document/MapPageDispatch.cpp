// The automation members of one page.
#include "trelvane/model/core/MapStructure.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/document/MapLevels.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/params/Params.h"

namespace {

// The order must match Table, since InvokeMember takes the index as a place there; a new member
// goes into both at the same position.
enum {
    mBGColor,
    mCommunications,
    mDiscret,
    mMap,
    mParams,
    mRadius,
    mScale,
    mGetSize,
    mGetViewCoord,
    mSetViewCoord,
    mGeoToLinearCoord,
    mLinearToGeoCoord,
    mGetXCoord,
    mGetYCoord,
    mGetLatitude,
    mGetLongitude,
};

// The number counts the arguments with their out slots: the 4 of GetSize are all out slots, while
// GeoToLinearCoord and LinearToGeoCoord take 2 values in and give 2 out.
const TDispMember Table[] = {
    {"BGColor", dkGetPut, 0},
    {"Communications", dkGet, 0},
    {"Discret", dkGet, 0},
    {"Map", dkGet, 0},
    {"Params", dkGet, 0},
    {"Radius", dkGet, 0},
    {"Scale", dkGetPut, 0},
    {"GetSize", dkMethod, 4},
    {"GetViewCoord", dkMethod, 2},
    {"SetViewCoord", dkMethod, 2},
    {"GeoToLinearCoord", dkMethod, 4},
    {"LinearToGeoCoord", dkMethod, 4},
    {"GetXCoord", dkMethod, 2},
    {"GetYCoord", dkMethod, 2},
    {"GetLatitude", dkMethod, 2},
    {"GetLongitude", dkMethod, 2},
};

// Integer results into the out slots from slot first on, and a record of them.
void SetInts(TInvokeArgs& args, UINT first, VARIANT* result, std::initializer_list<const char*> names,
             std::initializer_list<int32_t> values)
{
    // With first = 2 and two values, slots 2 and 3 are filled. This happens even without a result
    // place, so a script can use either way of getting the numbers.
    UINT k = first;
    for (int32_t v : values) VariantSetInt(args.Arg(k++), v);
    if (!result) return;
    // Names and values pair up by position, so both lists need the same length and order.
    TMapStructure* record = NewRecord(names);
    int m = 0;
    for (int32_t v : values) VariantSetInt(record->GetMember(m++), v);
    VariantSetDispatch(result, record);
}

} // namespace

std::span<const TDispMember> TMapPage::Members() const { return Table; }

HRESULT TMapPage::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case mBGColor:
        return IntProperty(
            form, args, result, [&] { return get_BGColor(); },
            [&](int32_t v) { set_BGColor(static_cast<uint32_t>(v)); });
    // Writing goes through set_Scale, so the view size follows the new zoom and a zero resets it
    // to 100.
    case mScale:
        return IntProperty(
            form, args, result, [&] { return FScale; }, [&](int32_t v) { set_Scale(v); });
    case mCommunications: VariantSetObject(result, FCommunications); return S_OK;
    case mDiscret: VariantSetInt(result, Discret); return S_OK;
    case mRadius: VariantSetInt(result, Radius); return S_OK;
    case mParams: VariantSetObject(result, FPageValues); return S_OK;
    // Without a result place no list is made, since nobody would be there to release it.
    case mMap:
        // A new list each time; the caller owns its only reference.
        if (result) VariantSetDispatch(result, new TMapLevels(this));
        return S_OK;
    case mGetSize: {
        int32_t l, t, w, h;
        GetSize(l, t, w, h);
        SetInts(args, 0, result, {"X", "Y", "Width", "Height"}, {l, t, w, h});
        return S_OK;
    }
    case mGetViewCoord: SetInts(args, 0, result, {"XCoord", "YCoord"}, {ViewX, ViewY}); return S_OK;
    case mSetViewCoord: {
        int32_t x, y;
        // Both arguments are converted before the view changes, so a bad second one leaves the
        // origin as it was.
        if (!args.Int(0, x) || !args.Int(1, y)) return args.TypeMismatch();
        SetViewCoord(x, y);
        VariantClearValue(result);
        return S_OK;
    }
    case mGeoToLinearCoord:
    case mGetXCoord:
    case mGetYCoord: {
        // The two readers of one coordinate do nothing at all without a result place.
        if (index != mGeoToLinearCoord && !result) return S_OK;
        float lat, lon;
        // Latitude comes before longitude among the arguments, although the coordinates they lead
        // to are given back as x, then y.
        if (!args.Float(0, lat) || !args.Float(1, lon)) return args.TypeMismatch();
        int32_t x = 0, y = 0;
        GeoToLinearCoord(x, y, lat, lon);
        if (index == mGetXCoord)
            VariantSetInt(result, x);
        else if (index == mGetYCoord)
            VariantSetInt(result, y);
        else
            SetInts(args, 2, result, {"X", "Y"}, {x, y});
        return S_OK;
    }
    case mLinearToGeoCoord:
    case mGetLatitude:
    case mGetLongitude: {
        // As with the x and y readers, this return comes before the conversion: without a result
        // place even arguments of the wrong type give S_OK.
        if (index != mLinearToGeoCoord && !result) return S_OK;
        int32_t x, y;
        // GetLatitude needs x as well as y, because all three members share one conversion and one
        // argument check.
        if (!args.Int(0, x) || !args.Int(1, y)) return args.TypeMismatch();
        float lat = 0, lon = 0;
        LinearToGeoCoord(x, y, lat, lon, 1.0f, 1.0f);
        if (index == mGetLatitude) {
            VariantSetDouble(result, lat);
        } else if (index == mGetLongitude) {
            VariantSetDouble(result, lon);
        } else {
            // Slots 0 and 1 held the point, so the angles go to 2 and 3. SetInts cannot serve
            // here, as it writes integers and would lose the fraction; the record is therefore
            // built by hand.
            VariantSetDouble(args.Arg(2), lat);
            VariantSetDouble(args.Arg(3), lon);
            if (result) {
                TMapStructure* record = NewRecord({"Lat", "Lon"});
                VariantSetDouble(record->GetMember(0), lat);
                VariantSetDouble(record->GetMember(1), lon);
                VariantSetDispatch(result, record);
            }
        }
        return S_OK;
    }
    }
    // An index that matches no case ends here with S_OK and leaves the result untouched.
    return S_OK;
}
