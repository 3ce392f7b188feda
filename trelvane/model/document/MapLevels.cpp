/*
 * Gives scripts a page's layer list by passing each member on to the page. The constructor takes a
 * reference to the page and the destructor gives it back, so the page outlasts the list.
 */
#include "trelvane/model/document/MapLevels.h"

#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {

// The order must match Table, as InvokeMember switches on the place of a member there.
enum { mCount, mLayer, mAdd, mDelete, mInsert };

const TDispMember Table[] = {
    {"Count", dkGet, 0}, {"Layer", dkGet, 1}, {"Add", dkMethod, 0}, {"Delete", dkMethod, 1}, {"Insert", dkMethod, 1},
};

} // namespace

TMapLevels::TMapLevels(TMapPage* page) : FPage(page) { FPage->AddRef(); }

TMapLevels::~TMapLevels() { FPage->Release(); }

std::span<const TDispMember> TMapLevels::Members() const { return Table; }

HRESULT TMapLevels::InvokeMember(int index, TInvokeForm, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case mCount: VariantSetInt(result, FPage->LayerCount()); return S_OK;
    case mAdd:
        VariantSetInt(result, FPage->AddLayer()); // the current layer stays
        return S_OK;
    }
    // Layer, Delete and Insert share one integer argument, so it is converted here once, before
    // the page is touched.
    int32_t i;
    if (!args.Int(0, i)) return args.TypeMismatch();
    switch (index) {
    case mLayer: VariantSetObject(result, FPage->Layer(i)); return S_OK;
    case mDelete: FPage->DeleteLayer(i); break;
    case mInsert:
        FPage->InsertLayer(i); // the list's index error outside 0..count, before anything moves
        break;
    }
    VariantClearValue(result);
    return S_OK;
}
