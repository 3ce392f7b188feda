// The automation members of the document.
#include <QString>

#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

namespace {

enum { mCommMarks, mMapMarks, mPages, mParams, mOpen };

const TDispMember Table[] = {
    {"CommMarks", dkGet, 0}, {"MapMarks", dkGet, 0}, {"Pages", dkGet, 0}, {"Params", dkGet, 0}, {"Open", dkMethod, 1},
};

} // namespace

std::span<const TDispMember> TMapDocument::Members() const { return Table; }

void TMapDocument::UnknownMemberResult(VARIANT* result) { VariantClearValue(result); }

HRESULT TMapDocument::InvokeMember(int index, TInvokeForm, TInvokeArgs& args, VARIANT* result)
{
    switch (index) {
    case mCommMarks: VariantSetObject(result, FCommMarks); return S_OK;
    case mMapMarks: VariantSetObject(result, FMapMarks); return S_OK;
    case mPages: VariantSetObject(result, FPages); return S_OK;
    case mParams: VariantSetObject(result, FValues); return S_OK;
    case mOpen: {
        // Anything but a text makes Open do nothing, without an error.
        if (!args.IsText(0)) return S_OK;
        // The path as the host gave it: wide text to the file system's UTF-8, so that
        // names outside the ANSI code page still open.
        BSTR name = args.Arg(0)->bstrVal;
        const std::string path =
            name ? QString::fromUtf16(name, static_cast<qsizetype>(SysStringLen(name))).toStdString() : std::string();
        VariantSetInt(result, Open(path));
        return S_OK;
    }
    }
    return S_OK;
}
