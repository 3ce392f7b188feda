// A window to look at by eye (not run by ctest): the settings dialog on its "Google" tab.
#include "app/dialogs/Setting.h"
#include "app/settings/Settings.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/dialogs/DialogServices.h"

namespace {

// Opens the settings dialog on a record filled with sample values, going through a modal service
// that turns to one tab before the loop starts. The record and the service are locals that must
// last until Execute returns.
class TLookModal : public TModalService {
public:
    TModalResult RunModal(TForm& form) override
    {
        // The unchecked cast holds because the settings dialog is the form this program runs.
        auto& f = static_cast<TSetting&>(form);
        f.PageControl1->SetActivePage(f.TabGoogle);
        return form.ExecModalLoop();
    }
};

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TLookModal modal;
    SetModalService(&modal);
    TSettingData data{};
    SetSettingText(data.CachePath, "/home/user/.cache/Velmora/GoogleCashe");
    SetSettingText(data.ProxyHost, "proxy.example.org");
    SetSettingText(data.ProxyUserName, "ivanov");
    SetSettingText(data.ProxyPass, "secret");
    data.ProxyPortNumber = 3128;
    data.DownloadTiles = 1;
    data.LonFactor = 1.0f;
    data.LatFactor = 0.9985f;
    TSetting* form = nullptr;
    app.CreateForm(form);
    form->Execute(&data, nullptr);
    SetModalService(nullptr);
    return 0;
}
