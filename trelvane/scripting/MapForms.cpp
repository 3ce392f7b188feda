/*
 * Keeps a map's run-time forms as reference-counted automation objects, stores them as nested
 * chunks, and turns clicks and links into OnEvent calls. A script call arrives as a member number
 * that InvokeMember switches on; TMapForm::DoInvoke first picks out the two methods with an
 * optional argument. The list holds one reference to a form and copies its own OnEvent and
 * OwnerWindow into it when appending, so both must be set before forms are added or loaded. Each
 * LoadFromStream reads the fields in the order its SaveToStream writes them.
 */
#include "trelvane/scripting/MapForms.h"

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/core/Controls.h"
#include "platform/vcl/core/Screen.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/scripting/DesignLib.h"
#include "trelvane/scripting/FormObject.h"
#include "trelvane/scripting/FormParser.h"
#include "trelvane/scripting/MapFunctions.h"
#include "trelvane/scripting/ScriptChunks.h"

namespace {

// A row's position is the member number that InvokeMember switches on, so moving or inserting a
// row means renumbering the case labels and the two constants below.
const TDispMember FormMembers[] = {
    {"Caption", dkGetPut, 0}, {"Code", dkGetPut, 0},        {"Name", dkGet, 0},    {"Objects", dkGet, 1},
    {"Type", dkGet, 0},       {"Visible", dkGetPut, 0},     {"Hide", dkMethod, 0}, {"SetBounds", dkMethod, 4},
    {"Show", dkMethod, 1},    {"ShowContext", dkMethod, 0},
};

// Count and Add answer whatever the call's flags.
const TDispMember FormsMembers[] = {
    {"Count", dkGet | dkMethod, 0},
    {"Add", dkGet | dkMethod, 2},
    {"Delete", dkMethod, 1},
    {"Form", dkGet, 1},
};

constexpr int FormShow = 8;
constexpr int FormShowContext = 9;

} // namespace

TMapForm::TMapForm(const AnsiString& name, uint32_t type) : Name(name), Type(type) {}

// The marker is 11 characters long: "about:blankSave" reports the handler "Save" with no sender
// and answers true, while the bare marker answers false and reports nothing.
bool TMapForm::BeforeNavigate(const AnsiString& url)
{
    static const AnsiString blank = "about:blank";
    if (url == blank) return false;
    // Only a link that begins with the marker names a handler; one that merely contains
    // it would report a cut of some other address.
    if (OnEvent && url.size() >= blank.size() && url.compare(0, blank.size(), blank) == 0)
        OnEvent(nullptr, Name, url.substr(blank.size()));
    return true;
}

AnsiString TMapForm::ParseForm(TWinControl* window, bool design)
{
    // The handler holds a reference so a form the host lets go during a click stays.
    return ParseFormText(Code, window, design, [this](TObject* sender) {
        // The callback may drop the last outside reference, so this one is given back on both the
        // normal and the throwing path. After Release the form may be gone; nothing behind it may
        // touch a member.
        AddRef();
        try {
            ControlClick(sender);
        } catch (...) {
            Release();
            throw;
        }
        Release();
    });
}

// The control's Tag carries a pointer to its property table as an integer, with zero for a control
// that has none. A click without a table, an onClick entry or a handler name ends here silently.
void TMapForm::ControlClick(TObject* sender)
{
    auto* control = dynamic_cast<TComponent*>(sender);
    if (!OnEvent || !control || !control->Tag) return;
    auto* table = reinterpret_cast<TDorvDesignLib*>(control->Tag);
    if (table->IndexOf("onClick") < 0) return;
    VARIANT v = table->GetProperty("onClick");
    // The text is taken out before the variant is freed, so the handler name does not depend on
    // the variant's storage.
    AnsiString handler = VariantToText(v);
    VariantFreeOwned(&v);
    if (!handler.empty()) OnEvent(sender, Name, handler);
}

int64_t TMapForm::SaveToStream(TStream& stream, int64_t start) const
{
    try {
        TScriptChunkWriter w(stream, start, FormChunkTagV2);
        stream.WriteU32(Type);
        // Signed bounds travel as their 32-bit pattern: a Left of -1 is written as 0xFFFFFFFF and
        // the cast in LoadFromStream makes it -1 again.
        stream.WriteU32(static_cast<uint32_t>(Left));
        stream.WriteU32(static_cast<uint32_t>(Top));
        stream.WriteU32(static_cast<uint32_t>(Width));
        stream.WriteU32(static_cast<uint32_t>(Height));
        WriteChunkText(stream, Name);
        WriteChunkText(stream, Caption);
        // The scramble works in place, so it runs on a copy and the form's own Code stays
        // readable.
        AnsiString code = Code;
        TMapFunction::Scramble(code.data(), static_cast<int64_t>(code.size()), true);
        WriteChunkText(stream, code);
        return w.Finish();
    } catch (...) {
        return 0;
    }
}

int64_t TMapForm::LoadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    // Declared outside the try block because the seek at the end needs it after a failed read too.
    TScriptChunk c;
    try {
        c = ReadScriptChunkHead(stream, start, limit);
        if (c.Valid && (c.Tag == FormChunkTagV1 || c.Tag == FormChunkTagV2)) {
            // The fields are read into locals first. If a read throws half way, the form keeps its
            // old values instead of a mixture.
            uint32_t type = ReadChunkU32(stream, c);
            auto left = static_cast<int32_t>(ReadChunkU32(stream, c));
            auto top = static_cast<int32_t>(ReadChunkU32(stream, c));
            auto width = static_cast<int32_t>(ReadChunkU32(stream, c));
            auto height = static_cast<int32_t>(ReadChunkU32(stream, c));
            AnsiString name = ReadChunkText(stream, c);
            AnsiString caption = ReadChunkText(stream, c);
            AnsiString code = ReadChunkText(stream, c);
            // The older tag holds the code as plain text; unscrambling that would garble it.
            if (c.Tag == FormChunkTagV2) TMapFunction::Scramble(code.data(), static_cast<int64_t>(code.size()), false);
            Type = type;
            Left = left;
            Top = top;
            Width = width;
            Height = height;
            Name = std::move(name);
            Caption = std::move(caption);
            Code = std::move(code);
        }
    } catch (...) {}
    // The answer is where the chunk ends, and the list's reader uses it as the start of the next
    // form.
    return SeekScriptChunkEnd(stream, c);
}

std::span<const TDispMember> TMapForm::Members() const { return FormMembers; }

void TMapForm::UnknownMemberResult(VARIANT* result) { VariantClearValue(result); }

HRESULT TMapForm::DoInvoke(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                           UINT* puArgErr)
{
    // Show takes (mode) or (mode, recreate), ShowContext () or (recreate).
    TInvokeArgs args(pDispParams, puArgErr);
    // The subtraction is done in 64 bits so that an extreme dispatch number cannot overflow it.
    int index = static_cast<int>(int64_t(dispIdMember) - DispIdBase());
    // These two skip the base class because the member table has room for a single argument count.
    // The flag is tested as a bit, so a call that combines it with a property get is taken here as
    // well.
    if ((index == FormShow || index == FormShowContext) && (wFlags & DISPATCH_METHOD)) {
        UINT least = index == FormShow ? 1 : 0;
        if (args.Count() != least && args.Count() != least + 1) return args.BadParamCount();
        return InvokeMember(index, ifMethod, args, pVarResult);
    }
    return TDispatchObject::DoInvoke(dispIdMember, wFlags, pDispParams, pVarResult, puArgErr);
}

// A null result means the caller wants no answer; the action is still carried out.
HRESULT TMapForm::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case 0:
    case 1: {
        if (form == ifPut) {
            AnsiString text;
            // The new value is the last argument. The count is tested first because with no
            // arguments Count() - 1 is not a usable index.
            if (!args.Count() || !args.Text(args.Count() - 1, text)) return DISP_E_TYPEMISMATCH;
            if (index == 0)
                set_Caption(text);
            else
                SetCode(text);
        }
        // A put also comes through here and answers the value just stored.
        if (result) VariantSetText(result, index == 0 ? Caption : Code);
        return S_OK;
    }
    case 2:
        if (result) VariantSetText(result, Name);
        return S_OK;
    case 3: {
        int32_t i = 0;
        AnsiString name;
        TComponent* found = nullptr;
        // A position is tried before a name, so an argument that converts to an integer is not
        // looked up as a name.
        if (args.Int(0, i))
            found = GetObjectByIndex(i);
        else if (args.Text(0, name))
            found = GetObjectByName(name);
        else
            return args.TypeMismatch();
        auto* control = dynamic_cast<TControl*>(found);
        // The lookup comes before this test because it can build the window of a described form,
        // even when no answer is wanted.
        if (!result) return S_OK;
        if (control && control->Tag) {
            // The script object gets the shared life flag along with the raw table pointer, so it
            // can tell when the window behind that pointer has gone.
            auto* object = new TFormObject(reinterpret_cast<TDorvDesignLib*>(control->Tag), FLife);
            VariantSetDispatch(result, object); // the creation reference goes to the caller
        } else {
            VariantClearValue(result);
        }
        return S_OK;
    }
    case 4:
        if (result) VariantSetInt(result, static_cast<int32_t>(Type));
        return S_OK;
    case 5:
        if (form == ifPut) {
            VARIANT* v = args.Value();
            // No conversion takes place: a number such as 1 is refused, and just a real Boolean is
            // accepted.
            if (!v || v->vt != VT_BOOL) return DISP_E_TYPEMISMATCH;
            set_Visible(v->boolVal != 0);
        }
        // The state is read back after a put, so the answer is the form's actual visibility and
        // not the value asked for.
        if (result) VariantSetBool(result, get_Visible() ? 1 : 0);
        return S_OK;
    case 7: {
        // The four numbers are left, top, width and height. They are converted before SetBounds
        // runs, so a bad one leaves the form unmoved.
        int32_t b[4] = {};
        for (UINT i = 0; i < 4; ++i)
            if (!args.Int(i, b[i])) return args.TypeMismatch();
        SetBounds(b[0], b[1], b[2], b[3]);
        if (result) VariantClearValue(result);
        return S_OK;
    }
    case FormShow: {
        int32_t mode = 0;
        uint8_t recreate = 1;
        // The count is checked before the second argument is read; without that argument the
        // window is recreated.
        if (!args.Int(0, mode) || (args.Count() > 1 && !args.Byte(1, recreate))) return args.TypeMismatch();
        // The call holds a reference: a host may let the form go during a modal show.
        Show(mode, recreate != 0);
        if (result) VariantClearValue(result);
        return S_OK;
    }
    case FormShowContext: {
        uint8_t recreate = 1;
        if (args.Count() > 0 && !args.Byte(0, recreate)) return args.TypeMismatch();
        Show(5, recreate != 0);
        if (result) VariantClearValue(result);
        return S_OK;
    }
    default: // Hide
        Hide();
        if (result) VariantClearValue(result);
        return S_OK;
    }
}

TMapForms::~TMapForms() { Clear(); }

// Makes no check of the name, which is what lets the reader restore duplicates; Add makes the
// check first. The creation reference becomes the list's own, and later changes to the list's
// OnEvent or OwnerWindow do not reach this form.
TMapForm* TMapForms::Append(const AnsiString& name, uint32_t type)
{
    auto* form = new TMapForm(name, type);
    form->OwnerWindow = OwnerWindow;
    form->OnEvent = OnEvent;
    FForms.push_back(form);
    return form;
}

int TMapForms::Add(const AnsiString& name, uint32_t type)
{
    if (IndexOf(name) >= 0) return -1;
    Append(name, type);
    return Count() - 1;
}

// The pointer leaves the vector before Release, so the list does not hold a form that may already
// be destroyed. A form referenced elsewhere lives on outside the list.
void TMapForms::Delete(int i)
{
    if (i < 0 || i >= Count()) return;
    TMapForm* form = FForms[size_t(i)];
    FForms.erase(FForms.begin() + i);
    form->Release();
}

// The pointer is borrowed: a caller that keeps it past a Delete needs its own reference. Null for
// -1 is what lets FindByName pass on a failed search.
TMapForm* TMapForms::Get(int i) const { return i >= 0 && i < Count() ? FForms[size_t(i)] : nullptr; }

int TMapForms::IndexOf(const AnsiString& name) const
{
    // A loaded list can hold the same name twice; the first one wins.
    for (size_t i = 0; i < FForms.size(); ++i)
        if (FForms[i]->Name == name) return static_cast<int>(i);
    return -1;
}

void TMapForms::Clear()
{
    while (!FForms.empty()) Delete(0);
}

int64_t TMapForms::SaveToStream(TStream& stream, int64_t start) const
{
    try {
        TScriptChunkWriter w(stream, start, FormListChunkTag);
        stream.WriteU32(static_cast<uint32_t>(FForms.size()));
        for (const TMapForm* form : FForms) w.Child([&](int64_t at) { return form->SaveToStream(stream, at); });
        return w.Finish();
    } catch (...) {
        return 0;
    }
}

int64_t TMapForms::LoadFromStream(TStream& stream, int64_t start, int64_t limit)
{
    TScriptChunk c;
    try {
        // Emptied before the head is read, so a chunk with another tag leaves an empty list, not
        // the old one.
        Clear();
        c = ReadScriptChunkHead(stream, start, limit);
        if (c.Valid && c.Tag == FormListChunkTag) {
            uint32_t count = ReadChunkU32(stream, c);
            int64_t pos = stream.Position();
            // The stored count is not enough to go on: a form is started only where 8 bytes
            // remain. With a limit of 100 the last one may start at 92.
            for (uint32_t i = 0; i < count && pos <= c.Limit - 8; ++i)
                pos = Append(AnsiString(), 0)->LoadFromStream(stream, pos, c.Limit);
        }
    } catch (...) {}
    return SeekScriptChunkEnd(stream, c);
}

std::span<const TDispMember> TMapForms::Members() const { return FormsMembers; }

void TMapForms::UnknownMemberResult(VARIANT* result) { VariantClearValue(result); }

HRESULT TMapForms::InvokeMember(int index, TInvokeForm, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case 0:
        if (result) VariantSetInt(result, Count());
        return S_OK;
    case 1: {
        AnsiString name;
        int32_t type = 0;
        // Both arguments are converted before Add, so a bad type adds nothing. A duplicate name is
        // no error to the script; it gets -1.
        if (!args.Int(1, type) || !args.Text(0, name)) return args.TypeMismatch();
        int at = Add(name, static_cast<uint32_t>(type));
        if (result) VariantSetInt(result, at);
        return S_OK;
    }
    case 2: {
        int32_t i = 0;
        if (!args.Int(0, i)) return args.TypeMismatch();
        Delete(i);
        if (result) VariantClearValue(result);
        return S_OK;
    }
    default: {
        int32_t i = 0;
        AnsiString name;
        TMapForm* form = nullptr;
        if (args.Int(0, i))
            form = Get(i);
        else if (args.Text(0, name))
            form = FindByName(name);
        else
            return args.TypeMismatch();
        if (result) VariantSetObject(result, form);
        return S_OK;
    }
    }
}
