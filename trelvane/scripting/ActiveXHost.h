#pragma once
// The container a TZQActiveX hosts its control in. It takes its class from the
// process-wide pending class ID, which TZQActiveX::SetGUID writes just before it makes
// the container; the class comes from the table of hosted controls only.
#include "platform/vcl/controls/OleControl.h"

// Written and read within one SetGUID on the GUI thread; carries nothing between calls.
GUID& PendingClassID();

class TZQAX : public TOleControl {
public:
    // Fills its parent; raises EOleSysError when the pending class is not in the table.
    explicit TZQAX(TComponent* owner);

protected:
    void InitControlData() override;
};

// The hosted controls of our own: the web-page view (all resource loading off), under
// a class ID and ProgID of ours. Registered once; tests add their own beside it.
extern const GUID CLSID_VelmoraWebView;
constexpr const char* ProgID_VelmoraWebView = "Velmora.WebView";
void RegisterScriptingOleClasses();
