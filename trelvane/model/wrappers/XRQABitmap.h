#pragma once
// The script's view of a bitmap: a control's picture, or the picture value of a
// parameter. Besides IDispatch it answers IXRQAClassInfo, by which the system tells a
// bitmap wrapper among arbitrary objects.
#include <string>

#include "platform/gdi/Bitmap.h"
#include "trelvane/model/core/DispatchFrame.h"

class TXRQABitmap;

// Not derived from IUnknown: it is reached only through QueryInterface on the
// wrapper, which adds no reference for it.
class IXRQAClassInfo {
public:
    virtual AnsiString GetClassName() = 0;
    virtual TXRQABitmap* GetSelf() = 0;

protected:
    ~IXRQAClassInfo() = default;
};

// {5D67D5F6-A7E6-4F4F-9C37-4C4358E567EA}
extern const IID IID_IXRQAClassInfo;

// Optional JPEG reader and writer a host may install; none is installed here.
using TXRQAJpegRoutine = void (*)(TStream& stream, TBitmap& bitmap);
extern TXRQAJpegRoutine XRQAJpegReader;
extern TXRQAJpegRoutine XRQAJpegWriter;

class TXRQABitmap : public TDispatchObject, public IXRQAClassInfo {
public:
    // With a null bitmap the wrapper makes an empty one and frees it itself; a bitmap
    // handed in is borrowed and left alone.
    explicit TXRQABitmap(TBitmap* bitmap);

    TBitmap* Bitmap() const { return FBitmap; }
    bool Borrowed() const { return FBorrowed != 0; }

    HRESULT QueryInterface(const IID& riid, void** ppv) override;
    AnsiString GetClassName() override { return "TXRQABitmap"; }
    TXRQABitmap* GetSelf() override { return this; }

    // The wrapper behind an object, or null: asks for IXRQAClassInfo and checks the
    // class name. No reference is added.
    static TXRQABitmap* FromDispatch(IDispatch* object);

    // Load and save by the file name's extension, compared case-sensitively: ".bmp",
    // ".png", ".jpg"/".jpeg" through the installed routines; others do nothing.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

protected:
    ~TXRQABitmap() override;
    std::span<const TDispMember> Members() const override;
    DISPID DispIdBase() const override { return 0; }
    HRESULT DoInvoke(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                     UINT* puArgErr) override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    TBitmap* FBitmap;
    uint8_t FBorrowed;
};
