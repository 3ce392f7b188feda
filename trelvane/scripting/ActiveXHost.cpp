/*
 * Hosts controls chosen by class ID and supplies one of its own, a web-page view paired with an
 * automation object. RegisterScriptingOleClasses puts the factory for that pair in the class
 * table. A TZQAX takes its class from PendingClassID while it is being constructed, so the ID has
 * to be written before the container is made.
 */
#include "trelvane/scripting/ActiveXHost.h"

#include <span>

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>

#include "platform/vcl/core/QtText.h"
#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/core/VariantRoutines.h"

const GUID CLSID_VelmoraWebView = {0x6B3E9A51, 0x2C47, 0x4D8E, {0x9F, 0x10, 0x5A, 0x7C, 0x3E, 0x21, 0xB4, 0xD6}};

namespace {

// A page view that shows what it is given and fetches nothing: no images, no style
// sheets, no links followed.
class TWebPageView : public QTextBrowser {
public:
    TWebPageView()
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setReadOnly(true);
    }
    // Qt asks here for the images and style sheets a page names; an invalid QVariant means there
    // is no data.
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

// The view's automation face: HTML (get and put) and Text (get). It outlives the view
// safely: once the view is gone it answers empty texts.
class TWebPageAutomation : public TDispatchObject {
public:
    explicit TWebPageAutomation(TWebPageView* view) : FView(view) {}

protected:
    std::span<const TDispMember> Members() const override
    {
        static const TDispMember members[] = {{"HTML", dkGetPut, 0}, {"Text", dkGet, 0}};
        return members;
    }
    void UnknownMemberResult(VARIANT* result) override { VariantClearValue(result); }
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override
    {
        if (form == ifPut) {
            AnsiString html;
            if (!args.Text(0, html)) return args.TypeMismatch();
            if (FView) FView->setHtml(AnsiToQString(html));
            if (result) VariantClearValue(result);
            return S_OK;
        }
        if (!result) return S_OK;
        // toHtml returns markup that Qt generates from its document, so it can differ from the
        // HTML last put.
        QString text = !FView ? QString() : index == 0 ? FView->toHtml() : FView->toPlainText();
        VariantSetText(result, QStringToAnsi(text));
        return S_OK;
    }

private:
    // QPointer turns null when the view is destroyed, and the null tests in InvokeMember rely on
    // that.
    QPointer<TWebPageView> FView;
};

} // namespace

GUID& PendingClassID()
{
    static GUID pending{};
    return pending;
}

TZQAX::TZQAX(TComponent* owner) : TOleControl(owner)
{
    SetAlign(alClient);
    // A virtual call during TOleControl's own constructor would not reach the InitControlData
    // override; from this body on it is in force.
    CreateControl();
}

void TZQAX::InitControlData()
{
    ControlData.ClassID = PendingClassID();
    ControlData.EventIID = IID_NULL;
    ControlData.EventCount = 0;
    ControlData.Flags = 0;
}

void RegisterScriptingOleClasses()
{
    static bool done = false;
    if (done) return;
    done = true;
    RegisterOleClass({CLSID_VelmoraWebView, ProgID_VelmoraWebView, [] {
                          auto* view = new TWebPageView;
                          return TOleObject{view, new TWebPageAutomation(view)};
                      }});
}
