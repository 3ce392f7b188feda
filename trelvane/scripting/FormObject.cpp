#include "trelvane/scripting/FormObject.h"

#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/scripting/DesignLib.h"
#include "trelvane/scripting/GridCells.h"

TFormObject::TFormObject(TDorvDesignLib* table, std::shared_ptr<bool> alive) : FTable(table), FAlive(std::move(alive))
{}

DISPID TFormObject::LookupName(const AnsiString& name) const
{
    if (!FAlive || !*FAlive) return -1;
    return FTable->IndexOf(name);
}

HRESULT TFormObject::DoInvoke(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                              UINT* puArgErr)
{
    if (!FAlive || !*FAlive) return DISP_E_EXCEPTION;
    TInvokeArgs args(pDispParams, puArgErr);
    bool inside = dispIdMember >= 0 && dispIdMember < FTable->PropCount();
    AnsiString name = inside ? FTable->PropName(dispIdMember) : AnsiString();
    // A put with its value writes, whether or not a result place was given; a call
    // without arguments never writes.
    bool write = args.Count() > 0 && (!pVarResult || (wFlags & DISPATCH_PROPERTYPUT));
    if (write) {
        if (inside) FTable->SetProperty(name, *args.Arg(0));
        return S_OK;
    }
    if (!pVarResult || !inside) return S_OK;
    VARIANT v = FTable->GetProperty(name);
    if (v.vt == varVclObject) {
        // The grid's cells are their own automation object; the other object values
        // have no script face here.
        if (name == "Cells") {
            auto* cells = reinterpret_cast<TGridCells*>(static_cast<intptr_t>(v.llVal));
            cells->AddRef();
            VariantSetDispatch(pVarResult, cells);
        } else {
            VariantClearValue(pVarResult);
        }
        return S_OK;
    }
    if (v.vt == varAlignValue) {
        // Scripts read the alignment as a plain integer.
        int32_t align = v.lVal;
        VariantSetInt(pVarResult, align);
        return S_OK;
    }
    VariantClearValue(pVarResult);
    *pVarResult = v;
    return S_OK;
}
