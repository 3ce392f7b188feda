// The editing windows of the main window: the layers and levels window, the node
// window and the find window, the commands that open them, and what the main window
// does when they report back.
#include "app/libraries/DazaEditorDialogs.h"
#include "app/main/MainWindow.h"
#include "trelvane/editors/MapFind.h"
#include "trelvane/editors/MapLayersEdit.h"
#include "trelvane/editors/NodeEdit.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"

namespace {

TMapPage* CurrentPageOf(TMapDocument* document)
{
    return document && document->Pages()->get_CurrentPage() >= 0 ? document->Pages()->Current() : nullptr;
}

} // namespace

void TMap::CreateEditingWindows()
{
    LayersEdit = new TMapLayersEdit(nullptr, FEditorDialogs);
    LayersEdit->SetPosition(Left() + 70, Top() + Height() - 330);
    LayersEdit->OnMapVisibleChange = Method(this, &TMap::LayersVisibleChange);
    LayersEdit->OnCommsVisibleChange = Method(this, &TMap::FormPaint);
    LayersEdit->OnEditChange = Method(this, &TMap::LevelMenuClick);
    NodeEdit = new TNodeEdit(nullptr);
    FindWindow = new TMapFind(nullptr);
    FindWindow->OnFocus = Method(this, &TMap::OnFindFocused);
}

void TMap::N38Click(TObject*)
{
    if (LayersEdit) LayersEdit->set_Visible(!LayersEdit->get_Visible());
}

void TMap::N52Click(TObject*)
{
    if (!FindWindow) return;
    if (FindWindow->get_Visible())
        FindWindow->SetPage(CurrentPageOf(Document));
    else
        FindWindow->Show(CurrentPageOf(Document), -1, -1);
}

void TMap::OnFindFocused(TObject*, int32_t X, int32_t Y)
{
    TMapPage* page = CurrentPageOf(Document);
    if (!page || !MapView) return;
    const int64_t zoom = page->get_Scale() > 0 ? page->get_Scale() : 100;
    // In 64 bits, each division truncating toward zero; the page brings the origin
    // into its band.
    const int64_t x = int64_t(X) - int64_t(MapView->Width() / 2) * 100 / zoom;
    const int64_t y = int64_t(Y) - int64_t(MapView->Height() / 2) * 100 / zoom;
    page->SetViewCoord(Clamp32(x), Clamp32(y));
    ShowViewCoordinates();
    FormPaint(this);
}
