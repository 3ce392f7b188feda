/*
 * Lets a script read, draw on, load and save a bitmap through IDispatch. A member's place in the
 * table below is the index InvokeMember switches on, and DoInvoke stands in front to answer the
 * cases that must not get that far. Drawing goes to the canvas of the one bitmap held, either
 * borrowed from the caller or owned by the wrapper. C++ code that holds only an IDispatch gets
 * back to the wrapper through FromDispatch, which relies on the extra interface QueryInterface
 * answers.
 */
#include "trelvane/model/wrappers/XRQABitmap.h"

#include <QString>

#include "platform/rtl/SafeFileWriter.h"
#include "trelvane/model/core/VariantRoutines.h"

const IID IID_IXRQAClassInfo = {0x5D67D5F6, 0xA7E6, 0x4F4F, {0x9C, 0x37, 0x4C, 0x43, 0x58, 0xE5, 0x67, 0xEA}};

TXRQAJpegRoutine XRQAJpegReader = nullptr;
TXRQAJpegRoutine XRQAJpegWriter = nullptr;

namespace {

// Each value is the position of its entry in BitmapMembers, so a member has to be added or moved
// in both lists together. DoInvoke also compares bmLoadFromBlob with a raw dispatch id, which
// holds because DispIdBase returns 0.
enum : int {
    bmWidth,
    bmHeight,
    bmPixel,
    bmBrushColor,
    bmBrushStyle,
    bmPenColor,
    bmPenStyle,
    bmLine,
    bmRectangle,
    bmEllipse,
    bmLoadFromFile,
    bmSaveToFile,
    bmLoadFromBlob,
};

constexpr TDispMember BitmapMembers[] = {
    {"Width", dkGetPut, 0},        {"Height", dkGetPut, 0},       {"Pixel", dkGetPut, 2},
    {"BrushColor", dkGetPut, 0},   {"BrushStyle", dkGetPut, 0},   {"PenColor", dkGetPut, 0},
    {"PenStyle", dkGetPut, 0},     {"Line", dkMethod, 4},         {"Rectangle", dkMethod, 4},
    {"Ellipse", dkMethod, 4},      {"LoadFromFile", dkMethod, 1}, {"SaveToFile", dkMethod, 1},
    {"LoadFromBlob", dkMethod, 0},
};

// In the order of the styles.
constexpr const char* BrushStyleNames[] = {"Solid",     "Clear",     "Horizontal", "Vertical",
                                           "FDiagonal", "BDiagonal", "Cross",      "DiagCross"};
// StyleIndex results are cast straight to the style type, so the position is the value: "Clear" is
// 5 here but 1 among the brush names.
constexpr const char* PenStyleNames[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear", "InsideFrame"};

// The array bound N is taken from the table passed in, so a style past its end gives an empty text
// instead of a read out of range.
template <size_t N> AnsiString StyleName(const char* const (&names)[N], int style)
{
    return style >= 0 && size_t(style) < N ? names[style] : "";
}

// Gives -1 for a name not in the table, which the callers take as "leave the style alone".
template <size_t N> int StyleIndex(const char* const (&names)[N], const AnsiString& name)
{
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

// The extension is the text from the last "." of the name without its folder.
std::string Extension(const std::string& fileName)
{
    size_t slash = fileName.find_last_of("/\\");
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = fileName.rfind('.');
    // A dot inside a folder name does not count: for "a.b/pic" the dot is at 1 and the name starts
    // at 4, so the result is empty. Otherwise the dot is part of the result, as in ".png".
    if (dot == std::string::npos || dot < start) return std::string();
    return fileName.substr(dot);
}

// A file name from the script, as a path of the host.
bool FileNameArg(TInvokeArgs& args, std::string& out)
{
    VARIANT* v = args.Arg(0);
    // Only a real string is accepted, with no conversion from other types; the caller turns false
    // into a type mismatch.
    if (!v || v->vt != VT_BSTR) return false;
    const OLECHAR* s = v->bstrVal;
    // A null BSTR stands for an empty string in COM, so it gives an empty name rather than a
    // failure.
    out = s ? QString::fromUtf16(s, SysStringLen(v->bstrVal)).toStdString() : std::string();
    return true;
}

} // namespace

// Ownership is settled here once, from the argument and not from FBitmap, which is never null
// afterwards. The owner of a borrowed bitmap must keep it alive as long as the wrapper is used.
TXRQABitmap::TXRQABitmap(TBitmap* bitmap) : FBitmap(bitmap), FBorrowed(bitmap ? 1 : 0)
{
    if (!FBitmap) FBitmap = new TBitmap();
}

TXRQABitmap::~TXRQABitmap()
{
    if (!FBorrowed) delete FBitmap;
}

HRESULT TXRQABitmap::QueryInterface(const IID& riid, void** ppv)
{
    // The cast matters: the class has two bases, so the IXRQAClassInfo part has its own address,
    // and FromDispatch casts the void pointer back to exactly that type.
    if (ppv && riid == IID_IXRQAClassInfo) {
        // Valid while the caller holds the wrapper through another reference.
        *ppv = static_cast<IXRQAClassInfo*>(this);
        return S_OK;
    }
    return TDispatchObject::QueryInterface(riid, ppv);
}

TXRQABitmap* TXRQABitmap::FromDispatch(IDispatch* object)
{
    if (!object) return nullptr;
    void* p = nullptr;
    // No Release follows on success, because this interface was handed out without adding a
    // reference; the result is good only while the caller keeps its own reference to the object.
    if (object->QueryInterface(IID_IXRQAClassInfo, &p) != S_OK || !p) return nullptr;
    auto* info = static_cast<IXRQAClassInfo*>(p);
    if (info->GetClassName() != "TXRQABitmap") return nullptr;
    return info->GetSelf();
}

void TXRQABitmap::LoadFromFile(const std::string& fileName)
{
    if (!FBitmap) return;
    std::string ext = Extension(fileName);
    if (ext == ".bmp") {
        FBitmap->LoadFromFile(fileName);
    } else if (ext == ".png") {
        FBitmap->LoadFromPngFile(fileName);
    } else if (ext == ".jpg" || ext == ".jpeg") {
        // Without a reader the file is not even opened and the bitmap keeps its picture.
        if (XRQAJpegReader) {
            TFileStream stream(fileName, fmOpenRead);
            XRQAJpegReader(stream, *FBitmap);
        }
    }
}

void TXRQABitmap::SaveToFile(const std::string& fileName)
{
    if (!FBitmap) return;
    std::string ext = Extension(fileName);
    if (ext == ".bmp") {
        FBitmap->SaveToFile(fileName);
    } else if (ext == ".png") {
        FBitmap->SaveToPngFile(fileName);
    } else if (ext == ".jpg" || ext == ".jpeg") {
        if (XRQAJpegWriter) {
            // Through the safe writer, as every save: a failed one leaves the old file.
            TSafeFileWriter file(fileName);
            XRQAJpegWriter(file.Stream(), *FBitmap);
            // Reached only when the writer has returned normally; an exception from it skips the
            // commit.
            file.Commit();
        }
    }
}

std::span<const TDispMember> TXRQABitmap::Members() const { return BitmapMembers; }

HRESULT TXRQABitmap::DoInvoke(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                              UINT* puArgErr)
{
    // InvokeMember uses FBitmap without a check of its own, so the test belongs before the
    // dispatch.
    if (!FBitmap) return S_OK;
    // LoadFromBlob has no effect in any form and answers like an unknown member.
    if (dispIdMember == bmLoadFromBlob) {
        if (pVarResult) UnknownMemberResult(pVarResult);
        return S_OK;
    }
    return TDispatchObject::DoInvoke(dispIdMember, wFlags, pDispParams, pVarResult, puArgErr);
}

// A put also fills the result, with the state after the write, so a script sees what was really
// stored. Bad arguments are treated differently by member: sizes and colors ignore them, while
// pixels, styles, shapes and files report a type mismatch.
HRESULT TXRQABitmap::InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result)
{
    TCanvas& canvas = FBitmap->Canvas();
    int32_t n = 0;
    AnsiString text;
    switch (index) {
    case bmWidth:
    case bmHeight: {
        // A size that does not convert, or that no bitmap may take, is ignored.
        if (form == ifPut && args.Int(0, n)) {
            // The other dimension is kept: putting Width 200 on a 100 by 50 bitmap asks for 200 by
            // 50.
            int w = index == bmWidth ? n : FBitmap->Width();
            int h = index == bmHeight ? n : FBitmap->Height();
            if (TBitmap::ValidSize(w, h)) FBitmap->SetSize(w, h);
        }
        VariantSetInt(result, index == bmWidth ? FBitmap->Width() : FBitmap->Height());
        return S_OK;
    }
    case bmPixel: {
        int32_t x, y, color = 0;
        if (!args.Int(0, x) || !args.Int(1, y)) return args.TypeMismatch();
        if (form == ifPut) {
            // The new color comes third, after the two coordinates that a get takes as well.
            if (!args.Int(2, color)) return args.TypeMismatch();
            canvas.SetPixel(x, y, static_cast<TColor>(color));
        }
        VariantSetInt(result, static_cast<int32_t>(canvas.Pixel(x, y)));
        return S_OK;
    }
    case bmBrushColor:
    case bmPenColor: {
        // Bound by reference, so the write and the read back below work on the same field, brush
        // or pen.
        TColor& c = index == bmBrushColor ? canvas.Brush.Color : canvas.Pen.Color;
        if (form == ifPut && args.Int(0, n)) c = static_cast<TColor>(n);
        VariantSetInt(result, static_cast<int32_t>(c));
        return S_OK;
    }
    case bmBrushStyle: {
        if (form == ifGet) {
            VariantSetText(result, StyleName(BrushStyleNames, canvas.Brush.Style));
            return S_OK;
        }
        // Every form other than a get is handled as a write. An unknown name is no error: the
        // style stays and the result is an empty text.
        if (!args.Text(0, text)) return args.TypeMismatch();
        int s = StyleIndex(BrushStyleNames, text);
        if (s >= 0) canvas.Brush.Style = static_cast<TBrushStyle>(s);
        VariantSetText(result, s >= 0 ? text : AnsiString());
        return S_OK;
    }
    case bmPenStyle: {
        if (form == ifGet) {
            VariantSetText(result, StyleName(PenStyleNames, canvas.Pen.Style));
            return S_OK;
        }
        if (!args.Text(0, text)) return args.TypeMismatch();
        int s = StyleIndex(PenStyleNames, text);
        if (s >= 0) canvas.Pen.Style = static_cast<TPenStyle>(s);
        VariantSetText(result, s >= 0 ? text : AnsiString());
        return S_OK;
    }
    case bmLine:
    case bmRectangle:
    case bmEllipse: {
        int32_t c[4];
        // All four numbers are converted before anything is drawn, so a bad one leaves the picture
        // untouched.
        for (UINT i = 0; i < 4; ++i)
            if (!args.Int(i, c[i])) return args.TypeMismatch();
        if (index == bmLine) {
            canvas.MoveTo(c[0], c[1]);
            canvas.LineTo(c[2], c[3]);
        } else if (index == bmRectangle) {
            canvas.Rectangle(c[0], c[1], c[2], c[3]);
        } else {
            canvas.Ellipse(c[0], c[1], c[2], c[3]);
        }
        VariantClearValue(result);
        return S_OK;
    }
    case bmLoadFromFile:
    case bmSaveToFile: {
        std::string fileName;
        if (!FileNameArg(args, fileName)) return args.TypeMismatch();
        if (index == bmLoadFromFile)
            LoadFromFile(fileName);
        else
            SaveToFile(fileName);
        VariantClearValue(result);
        return S_OK;
    }
    default: UnknownMemberResult(result); return S_OK;
    }
}
