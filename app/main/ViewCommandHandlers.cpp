// The main window's view, print and page-property commands, each forwarding to its
// command function.
#include "app/commands/NewPageForm.h"
#include "app/commands/TileCommands.h"
#include "app/commands/ViewCommands.h"
#include "app/dialogs/MapPrint.h"
#include "app/dialogs/Setting.h"
#include "app/libraries/GoogleLink.h"
#include "app/main/MainWindow.h"
#include "app/settings/Settings.h"
#include "platform/vcl/dialogs/DialogServices.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"

// The window as the view commands see it.
class TMapViewHost final : public IMapViewHost {
public:
    // Keeps only a reference to the window, so the host must not outlive it.
    explicit TMapViewHost(TMap& map) : FMap(map) {}
    TMapPage* CurrentPage() override
    {
        // A negative page index means that no page is chosen. Callers get null for that as well as
        // for a missing document.
        if (!FMap.Document || FMap.Document->Pages()->get_CurrentPage() < 0) return nullptr;
        return FMap.Document->Pages()->Current();
    }
    void Repaint() override { FMap.FormPaint(&FMap); }
    // Handed out by reference, so a command that assigns to it changes the window's own flag.
    bool& BackgroundPending() override { return FMap.BackgroundPending; }
    void SetBackgroundItemChecked(bool checked) override { FMap.BackgroundItem->SetChecked(checked); }
    void SetViewCursor(TCursor cursor) override
    {
        if (FMap.MapView) FMap.MapView->SetCursor(cursor);
    }
    bool ChoosePicture(std::string& fileName) override
    {
        // A cancelled dialog leaves the caller's fileName as it was; it is written only after a
        // choice.
        if (!FMap.OpenPictureDialog1->Execute()) return false;
        fileName = FMap.OpenPictureDialog1->FileName;
        return true;
    }
    void MoveMapMode() override { FMap.N10Click(FMap.N10); }
    // The leading :: is needed: a plain ShowMessage would find this method first and call itself
    // without end.
    void ShowMessage(const AnsiString& text) override { ::ShowMessage(text); }
    void EndTileBackground() override
    {
        FMap.Google1->SetChecked(false);
        DisconnectTileCache(*FMap.GoogleLink);
    }

private:
    TMap& FMap;
};

IMapViewHost& TMap::ViewHost()
{
    // Made at the first call and kept, so all commands share one host. The window owns it through
    // a raw pointer until DestroyViewHost.
    if (!FViewHost) FViewHost = new TMapViewHost(*this);
    return *FViewHost;
}

void TMap::DestroyViewHost()
{
    delete FViewHost;
    // Null makes a second call harmless and lets a later ViewHost() build a new host instead of
    // using the deleted one.
    FViewHost = nullptr;
}

void TMap::N12Click(TObject*) { LoadBackgroundCommand(ViewHost()); }
void TMap::N13Click(TObject*) { BackgroundCommand(ViewHost(), BackgroundItem->Checked()); }
void TMap::N15Click(TObject*) { GridCommand(ViewHost(), GridItem->Checked()); }
void TMap::SpeedButton15Click(TObject* Sender)
{
    // The mark is turned over first because N15Click takes the new state from it: an unchecked
    // item becomes checked, and GridCommand then gets true. In the other order the command would
    // get the old state.
    GridItem->SetChecked(!GridItem->Checked());
    N15Click(Sender);
}
void TMap::N36Click(TObject*) { CompassCommand(ViewHost(), N36->Checked()); }
void TMap::SpeedButton8Click(TObject* Sender)
{
    N36->SetChecked(!N36->Checked());
    N36Click(Sender);
}
void TMap::N42Click(TObject*) { ContrastBordersCommand(ViewHost(), N42->Checked()); }
void TMap::N28Click(TObject*)
{
    // Without the dialog nothing is changed, so the pages and the repaint are skipped too.
    if (!Setting) return;
    Setting->Execute(&SettingData, Document);
    // The label kind is one setting for the whole program, so it goes to every page and not just
    // the one in view. The repaint follows the loop so that it sees the new values, and it also
    // runs with no document open.
    if (Document)
        for (int i = 0; i < Document->Pages()->get_Count(); ++i)
            ApplyGridCoords(*Document->Pages()->Page(i), SettingData.GridCoords);
    FormPaint(this);
}
void TMap::N29Click(TObject*)
{
    if (MapPrint) MapPrint->Execute(ViewHost().CurrentPage(), 0, 0, 0, 0);
}
void TMap::N53Click(TObject*) { PagePropertiesCommand(ViewHost()); }
