/*
 * Serves script calls on a designed control as reads and writes of its property table. A member
 * name is looked up as a table position, which becomes the DISPID, and the invoke turns that
 * position back into the property's name. Plain values travel as variants, while a font, a list or
 * a picture is answered with a face object whose callbacks load from and store to the live
 * control. The object and these faces share one alive flag and test it before they use their table
 * or control pointers, because those pointers keep nothing in existence.
 */
#include "trelvane/scripting/FormObject.h"

#include <functional>

#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/wrappers/XRQABitmap.h"
#include "trelvane/model/wrappers/XRQAFont.h"
#include "trelvane/model/wrappers/XRQAStrings.h"
#include "trelvane/scripting/DesignLib.h"
#include "trelvane/scripting/DesignerControls.h"
#include "trelvane/scripting/GridCells.h"

namespace {

// The font, lines and picture faces of a designed control work on a copy that is taken
// from the control before each call and given back after it; once the control's window
// went they answer DISP_E_EXCEPTION and touch nothing.
template <class Wrapper, class Value> class TGuardedFace : public Wrapper {
public:
    using TLoad = std::function<void(Value&)>;
    // FValue is a member, so it is constructed after the base: Wrapper's constructor may take its
    // address but must not read through it.
    TGuardedFace(std::shared_ptr<bool> alive, TLoad load, TLoad store)
        : Wrapper(&FValue), FAlive(std::move(alive)), FLoad(std::move(load)), FStore(std::move(store))
    {}

protected:
    HRESULT DoInvoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr) override
    {
        if (!FAlive || !*FAlive) return DISP_E_EXCEPTION;
        FLoad(FValue);
        HRESULT hr = Wrapper::DoInvoke(id, flags, params, result, argErr);
        // The flag is tested again in case the window went during the call. The store follows
        // reads and failed calls too, not only successful puts.
        if (FAlive && *FAlive) FStore(FValue);
        return hr;
    }

private:
    Value FValue;
    std::shared_ptr<bool> FAlive;
    TLoad FLoad, FStore;
};

template <class Items> void LoadItems(const Items& items, TStringList& list)
{
    list.Clear();
    for (int i = 0; i < items.Count(); ++i) list.Add(items.Strings(i));
}

template <class Items> void StoreItems(Items& items, const TStringList& list)
{
    items.Clear();
    for (int i = 0; i < list.Count(); ++i) items.Add(list.Get(i));
}

// Answers null for a control that has no list, and the caller then clears its result. The
// callbacks hold the bare control pointer, which is valid only while the alive flag is true.
IDispatch* LinesFace(TControl* c, const std::shared_ptr<bool>& alive)
{
    using TFace = TGuardedFace<TXRQAStrings, TStringList>;
    if (auto* box = dynamic_cast<TZQComboBox*>(c))
        return new TFace(
            alive, [box](TStringList& l) { LoadItems(box->Items(), l); },
            [box](TStringList& l) { StoreItems(box->Items(), l); });
    if (auto* list = dynamic_cast<TZQListBox*>(c))
        return new TFace(
            alive, [list](TStringList& l) { LoadItems(list->Items(), l); },
            [list](TStringList& l) { StoreItems(list->Items(), l); });
    if (auto* memo = dynamic_cast<TZQMemo*>(c))
        return new TFace(
            alive,
            [memo](TStringList& l) {
                l.Clear();
                for (int i = 0; i < memo->LineCount(); ++i) l.Add(memo->Line(i));
            },
            [memo](TStringList& l) {
                AnsiString text;
                // The break goes between lines, not after the last: "a" and "b" give "a\nb", and
                // an empty list gives an empty text.
                for (int i = 0; i < l.Count(); ++i) text += (i ? "\n" : "") + l.Get(i);
                memo->SetText(text);
            });
    return nullptr;
}

IDispatch* ObjectFace(TControl* c, const AnsiString& name, const std::shared_ptr<bool>& alive)
{
    if (name == "Font")
        return new TGuardedFace<TXRQAFont, TFont>(
            alive, [c](TFont& f) { f = c->Font(); }, [c](TFont& f) { c->SetFont(f); });
    if (name == "Items") return LinesFace(c, alive);
    // Only Font and Items are told apart by name; for the remaining object properties the
    // control's class picks the picture to use.
    if (auto* b = dynamic_cast<TZQSpeedButton*>(c))
        return new TGuardedFace<TXRQABitmap, TBitmap>(
            alive, [b](TBitmap& bm) { bm.Assign(b->Glyph()); }, [b](TBitmap& bm) { b->SetGlyph(bm.Image()); });
    if (auto* im = dynamic_cast<TZQImage*>(c))
        return new TGuardedFace<TXRQABitmap, TBitmap>(
            alive, [im](TBitmap& bm) { bm.Assign(im->Picture().Image()); },
            [im](TBitmap& bm) { im->Picture().Assign(bm.Image()); });
    return nullptr;
}

} // namespace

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
    // The DISPID is a number the caller supplies, so it is checked before PropName sees it.
    // Outside the table a put is ignored and a read leaves the result as it was, both with S_OK.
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
        // The grid's cells are their own automation object; the font, lines and
        // pictures get faces that know when the control goes.
        if (name == "Cells") {
            auto* cells = reinterpret_cast<TGridCells*>(static_cast<intptr_t>(v.llVal));
            // VariantSetDispatch adds no reference of its own, so the caller needs one here;
            // otherwise the script's release would use up the reference the grid relies on. Cells
            // need no alive flag because they do not point back to the grid.
            cells->AddRef();
            VariantSetDispatch(pVarResult, cells);
        } else if (IDispatch* face = ObjectFace(FTable->Control(), name, FAlive)) {
            VariantSetDispatch(pVarResult, face); // its creation reference goes to the caller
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
    // The struct copy below hands whatever text v owns to the caller, so v must not be freed here.
    // ParseParameters, which keeps its value to itself, does free it.
    VariantClearValue(pVarResult);
    *pVarResult = v;
    return S_OK;
}
