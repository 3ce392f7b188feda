// The automation interface on outside input: a host's sequence of calls on a seeded
// document. Each step picks an object from the host's handle table, a member by name
// (or a raw DISPID), call flags and typed arguments, or releases a handle; objects the
// calls answer join the table. Whatever the host sends, no call may crash, leak or
// leave an object freed under another. The host keeps its own rules: it owns what it
// puts into an argument and what comes back, as an automation host does.
//
// Input: steps, each an op byte and its fields (a missing byte reads as 0):
//   'C' handle, name (length byte, bytes), flags, mode, count, arguments
//   'D' handle, DISPID (signed byte), flags, mode, count, arguments
//   'R' handle        release it
//   'Q' handle, which QueryInterface for IDispatch, IUnknown or another interface
//   'S'               the next load message releases the newest handle
// mode: bit 0 a result place, bit 1 an argument-error place, bit 2 a null rgvarg.
// Argument: a type letter and its value: e empty, n null, s I2, i I4, f R4, d R8,
//   t text (length byte, bytes; 255 null, 254 the seeded map's path, 253 a folder),
//   b BOOL, o DISPATCH (handle, 255 null), u UNKNOWN (handle), r BYREF I4, a ARRAY I4,
//   x another type (type word, 8 value bytes; texts and objects excluded).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/ole/OleTypes.h"
#include "platform/rtl/AnsiString.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

class TInput {
public:
    TInput(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    bool End() const { return FPos >= FSize; }
    uint8_t U8() { return FPos < FSize ? FData[FPos++] : 0; }
    void Bytes(void* out, size_t n)
    {
        auto* p = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < n; ++i) p[i] = U8();
    }
    std::string Text()
    {
        size_t n = U8();
        std::string s;
        for (size_t i = 0; i < n && !End(); ++i) s.push_back(char(U8()));
        return s;
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

// A small map with every kind of item: two pages, layers with objects of the four
// kinds and a caption, icons in both libraries, two levels of linked communications.
TMapDocument* SeedDocument()
{
    auto* doc = new TMapDocument;
    TMapMark* mark = doc->CommMarks()->get_Items(doc->CommMarks()->Add());
    mark->AddFigure(2, 0, 0, 10, 10, 0, 0, 0, 0, 0, 255, 1);
    TMapObject* icon = doc->MapMarks()->get_MapObject(doc->MapMarks()->Add(okRaster));
    icon->SetMaskSize(8, 8);
    TMapObject* complex = doc->MapMarks()->get_MapObject(doc->MapMarks()->Add(okComplexIcon));
    complex->get_PictList()->get_Items(complex->get_PictList()->Add())->AddFigure(1, 0, 0, 5, 5, 0, 0, 0, 0, 0, -1, 1);
    for (int p = 0; p < 2; ++p) {
        TMapPage* page = doc->Pages()->Page(doc->Pages()->Add(637103200, 100));
        TMapObjects* layer = page->Layer(page->AddLayer());
        page->AddLayer();
        for (int32_t kind = 0; kind < 4; ++kind) layer->Add(kind);
        TMapObject* line = layer->get_MapObject(1);
        line->AddTop(0, 0);
        line->AddTop(100, 0);
        line->AddTop(100, 50);
        line->get_Params()->SetValueText(ObjectCaptionParamId, "Road");
        layer->get_MapObject(2)->set_MarkIndex(0);
        TMapCommLevels* levels = page->Communications();
        for (int l = 0; l < 2; ++l) {
            TMapComms* level = levels->Layer(levels->Add());
            TMapComm* comm = level->CommObject(level->Add());
            comm->AddNode(0, 0);
            comm->AddNode(100, 0);
            comm->Node(0)->Flags() |= cnSource;
            comm->AddState();
            level->CommObject(level->Add())->set_MarkIndex(0);
        }
        levels->BuildModel();
    }
    return doc;
}

// The seeded map saved once into a folder of our own, removed at the end.
struct TSeedFile {
    std::filesystem::path Folder;
    std::string Path;
    TSeedFile()
    {
        Folder = std::filesystem::temp_directory_path() / ("velmora-automation-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
        Path = (Folder / "seed.ovm").string();
        TMapDocument* doc = SeedDocument();
        doc->SaveToFile(Path);
        doc->Release();
    }
    ~TSeedFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
};

const TSeedFile& Seed()
{
    static TSeedFile seed;
    return seed;
}

struct THost {
    std::vector<IDispatch*> Handles; // one reference each
    bool ReleaseInSink = false;

    ~THost()
    {
        while (!Handles.empty()) Drop(Handles.size() - 1);
    }
    IDispatch* At(uint8_t k) const { return Handles.empty() ? nullptr : Handles[k % Handles.size()]; }
    void Drop(size_t k)
    {
        IDispatch* d = Handles[k];
        Handles.erase(Handles.begin() + long(k));
        d->Release();
    }
    void Keep(IDispatch* d)
    {
        if (Handles.size() < 64)
            Handles.push_back(d);
        else
            d->Release();
    }
};

THost* CurrentHost = nullptr;

// VELMORA_FUZZ_TRACE=1 prints every call, for reading what a seed does.
bool Trace()
{
    static const bool on = std::getenv("VELMORA_FUZZ_TRACE") != nullptr;
    return on;
}

BSTR NewBstr(const std::string& utf8)
{
    std::u16string w = AnsiToWide(Utf8ToAnsi(utf8));
    return SysAllocStringLen(w.data(), UINT(w.size()));
}

// The arguments of one call, owned by the host.
struct TArgs {
    std::vector<VARIANT> Slots;
    std::vector<BSTR> Texts;
    int32_t ByRef[16] = {};

    void Read(TInput& in, THost& host, size_t count)
    {
        Slots.assign(count, VARIANT{});
        // Script order in, rgvarg reversed: the first read is the script's first.
        for (size_t k = 0; k < count; ++k) {
            VARIANT& v = Slots[count - 1 - k];
            const uint8_t type = in.U8();
            switch (type) {
            case 'n': v.vt = VT_NULL; break;
            case 's':
                v.vt = VT_I2;
                in.Bytes(&v.iVal, 2);
                break;
            case 'i':
                v.vt = VT_I4;
                in.Bytes(&v.lVal, 4);
                break;
            case 'f':
                v.vt = VT_R4;
                in.Bytes(&v.fltVal, 4);
                break;
            case 'd':
                v.vt = VT_R8;
                in.Bytes(&v.dblVal, 8);
                break;
            case 'b':
                v.vt = VT_BOOL;
                in.Bytes(&v.boolVal, 2);
                break;
            case 't': {
                v.vt = VT_BSTR;
                uint8_t n = in.U8();
                std::string s;
                if (n == 255) {
                    v.bstrVal = nullptr;
                    break;
                }
                if (n == 254)
                    s = Seed().Path;
                else if (n == 253)
                    s = Seed().Folder.string();
                else
                    for (uint8_t i = 0; i < n && !in.End(); ++i) s.push_back(char(in.U8()));
                v.bstrVal = NewBstr(s);
                Texts.push_back(v.bstrVal);
                break;
            }
            case 'o':
            case 'u': {
                uint8_t h = in.U8();
                IDispatch* d = h == 255 ? nullptr : host.At(h);
                if (d) d->AddRef();
                v.vt = type == 'u' ? VT_UNKNOWN : VT_DISPATCH;
                v.pdispVal = d;
                break;
            }
            case 'r':
                v.vt = 0x4000 | VT_I4;
                v.llVal = int64_t(reinterpret_cast<intptr_t>(&ByRef[k % 16]));
                break;
            case 'a':
                v.vt = 0x2000 | VT_I4;
                v.llVal = 0;
                break;
            case 'x': {
                in.Bytes(&v.vt, 2);
                in.Bytes(&v.llVal, 8);
                VARTYPE base = v.vt & 0x0FFF;
                if (base == VT_BSTR || base == VT_DISPATCH || base == VT_UNKNOWN || base == VT_VARIANT) v.vt = VT_EMPTY;
                break;
            }
            default: v.vt = VT_EMPTY; break;
            }
        }
    }

    // Gives back what the call left in the slots: references, and texts that are not ours.
    void Free()
    {
        for (VARIANT& v : Slots) {
            if ((v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && v.punkVal) v.punkVal->Release();
            if (v.vt == VT_BSTR && v.bstrVal) {
                bool ours = false;
                for (BSTR t : Texts) ours = ours || t == v.bstrVal;
                if (!ours) SysFreeString(v.bstrVal);
            }
        }
        for (BSTR t : Texts) SysFreeString(t);
        Texts.clear();
        Slots.clear();
    }
};

void TakeResult(THost& host, VARIANT& r)
{
    if (r.vt == VT_DISPATCH && r.pdispVal)
        host.Keep(r.pdispVal);
    else if (r.vt == VT_UNKNOWN && r.punkVal)
        r.punkVal->Release();
    else if (r.vt == VT_BSTR && r.bstrVal)
        SysFreeString(r.bstrVal);
}

void Call(TInput& in, THost& host, bool byName)
{
    IDispatch* d = host.At(in.U8());
    DISPID id = DISPID_UNKNOWN;
    std::string name;
    if (byName)
        name = in.Text();
    else
        id = static_cast<int8_t>(in.U8());
    WORD flags = in.U8();
    uint8_t mode = in.U8();
    TArgs args;
    args.Read(in, host, in.U8() % 14);
    if (d) {
        if (byName) {
            BSTR n = NewBstr(name);
            LPOLESTR names[2] = {n, n};
            DISPID ids[2] = {0, 0};
            if (d->GetIDsOfNames(IID_NULL, names, 2, 0, ids) != S_OK) std::abort();
            if (ids[1] != 0) std::abort(); // only the first DISPID is written
            id = ids[0];
            SysFreeString(n);
        }
        DISPPARAMS p{(mode & 4) ? nullptr : args.Slots.data(), nullptr, UINT(args.Slots.size()), 0};
        VARIANT result{};
        result.vt = VT_EMPTY;
        UINT argErr = 0xFFFF;
        HRESULT hr = d->Invoke(id, IID_NULL, 0, flags, &p, (mode & 1) ? &result : nullptr, nullptr,
                               (mode & 2) ? &argErr : nullptr);
        if (hr != S_OK && hr != DISP_E_BADPARAMCOUNT && hr != DISP_E_TYPEMISMATCH && hr != DISP_E_EXCEPTION)
            std::abort();
        if ((hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_TYPEMISMATCH) && (mode & 2) && argErr != p.cArgs) std::abort();
        if (Trace())
            std::fprintf(stderr, "%s %d flags %u args %zu: %08X result vt %u value %lld\n", name.c_str(), int(id),
                         unsigned(flags), args.Slots.size(), unsigned(hr), unsigned(result.vt),
                         static_cast<long long>(result.vt == VT_I4 ? result.lVal : 0));
        if (mode & 1) TakeResult(host, result);
    }
    args.Free();
}

void Query(TInput& in, THost& host)
{
    IDispatch* d = host.At(in.U8());
    uint8_t which = in.U8() % 3;
    if (!d) return;
    IID other = IID_IDispatch;
    other.Data1 ^= 0x5A5A;
    void* p = reinterpret_cast<void*>(1);
    HRESULT hr = d->QueryInterface(which == 0 ? IID_IDispatch : which == 1 ? IID_IUnknown : other, &p);
    if (which == 2) {
        if (hr != E_NOINTERFACE || p) std::abort();
        return;
    }
    if (hr != S_OK || p != static_cast<void*>(d)) std::abort();
    host.Keep(static_cast<IDispatch*>(p));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool once = [] {
        Seed();
        // A host may release its objects from inside the load message box.
        SetModelMessageSink([](const AnsiString&) {
            if (CurrentHost && CurrentHost->ReleaseInSink && !CurrentHost->Handles.empty()) {
                CurrentHost->ReleaseInSink = false;
                CurrentHost->Drop(CurrentHost->Handles.size() - 1);
            }
        });
        return true;
    }();
    (void)once;
    THost host;
    CurrentHost = &host;
    host.Handles.push_back(SeedDocument());
    TInput in(data, size);
    for (int step = 0; step < 400 && !in.End(); ++step) {
        switch (in.U8()) {
        case 'C': Call(in, host, true); break;
        case 'D': Call(in, host, false); break;
        case 'R': {
            uint8_t k = in.U8();
            if (!host.Handles.empty()) host.Drop(k % host.Handles.size());
            break;
        }
        case 'Q': Query(in, host); break;
        case 'S': host.ReleaseInSink = true; break;
        default: break;
        }
    }
    CurrentHost = nullptr;
    return 0;
}
