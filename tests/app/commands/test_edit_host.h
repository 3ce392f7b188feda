#pragma once
// A main window for the editing and clipboard commands: a map of one page with two
// layers and one level, colour panels, the dialog library's forms answered from a
// queue, colour answers, and the offscreen platform's clipboard.
#include <deque>
#include <string>
#include <vector>

#include "app/commands/EditHost.h"
#include "app/tools/ToolButtons.h"
#include "platform/vcl/controls/StdControls.h"
#include "tests/app/commands/test_file_commands_host.h"
#include "trelvane/model/core/ModelOptions.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/icons/MapMark.h"
#include "trelvane/model/icons/MapMarks.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapCommNode.h"
#include "trelvane/model/network/MapCommStatus.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/params/Params.h"

// A document of one page (radius, discreteness 100) with two layers, layer 0 current,
// and one level.
inline TMapDocument* MakeMap()
{
    ModelOptions().Undo = true; // as the editor runs
    auto* doc = new TMapDocument;
    TMapPage* page = doc->Pages()->Page(doc->Pages()->Add(6371032, 100));
    page->AddLayer();
    page->AddLayer();
    page->CurrentLayerIndex = 0;
    page->Communications()->Add();
    page->Communications()->SetCurrentLevelIndex(0);
    return doc;
}

class TFakeEditHost : public IEditHost {
public:
    explicit TFakeEditHost(TMapDocument* doc = MakeMap()) : Doc(doc)
    {
        Buttons_.TBColor = &ColourPanel;
        Buttons_.TBColorT = &CaptionPanel;
    }
    ~TFakeEditHost()
    {
        if (Doc) Doc->Release();
    }
    TFakeEditHost(const TFakeEditHost&) = delete;
    TFakeEditHost& operator=(const TFakeEditHost&) = delete;

    TMapPage* Page() const { return Doc->Pages()->Current(); }
    TMapObjects* Layer(int i = 0) const { return Page()->Layer(i); }
    TMapComms* Level() const { return Page()->Communications()->Layer(0); }

    TMapDocument* Doc;
    int CommLevel = -1;
    bool CommTools = false;
    int Constructions = 0, Repaints = 0;
    // Called when the constructions are ended (before anything is deleted).
    std::function<void()> OnEndConstructions;
    std::deque<uint32_t> Colours; // colour dialog answers; none left cancels
    std::vector<uint32_t> ColourPresets;
    AnsiString Owner, Hint;
    std::vector<AnsiString> Messages;
    TFakeDialogs Daza;
    TPanel ColourPanel{nullptr}, CaptionPanel{nullptr};

    TMapDocument* Document() override { return Doc; }
    int GetCurrentCommLevel() override { return CommLevel; }
    bool CommToolsShown() override { return CommTools; }
    TToolButtons& Buttons() override { return Buttons_; }
    void EndConstructions() override
    {
        ++Constructions;
        if (OnEndConstructions) OnEndConstructions();
    }
    TDazaZazuzev& Dialogs() override { return Daza; }
    bool ChooseColor(uint32_t& colour) override
    {
        ColourPresets.push_back(colour);
        if (Colours.empty()) return false;
        colour = Colours.front();
        Colours.pop_front();
        return true;
    }
    TClipboard& Clipboard() override { return ::Clipboard(); }
    TClipboardFormat ClipboardFormat() override { return RegisterClipboardFormat("MapObjectFormat"); }
    AnsiString& OwnerName() override { return Owner; }
    void SetAssignOwnerHint(const AnsiString& hint) override { Hint = hint; }
    void ShowReaderMessage(const AnsiString& text) override { Messages.push_back(text); }
    void Repaint() override { ++Repaints; }

private:
    TToolButtons Buttons_;
};
