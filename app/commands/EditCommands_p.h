#pragma once
// What the editing and clipboard commands share: the current page, layer and level,
// and the undo block of a page.
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapHistory.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObjects.h"

namespace editing {

inline TMapPage* CurrentPage(TMapDocument* document)
{
    if (!document || document->Pages()->get_Count() == 0) return nullptr;
    return document->Pages()->Current();
}

inline TMapComms* LevelOf(TMapPage* page, int index)
{
    return page && page->Communications() ? page->Communications()->Layer(index) : nullptr;
}

// One block of the page's undo history around a change.
class TUndoBlock {
public:
    explicit TUndoBlock(TMapPage* page) : FHistory(page ? page->History() : nullptr)
    {
        if (FHistory) FHistory->BeginBlock();
    }
    ~TUndoBlock()
    {
        if (FHistory) FHistory->EndBlock();
    }
    TUndoBlock(const TUndoBlock&) = delete;
    TUndoBlock& operator=(const TUndoBlock&) = delete;

private:
    TMapHistory* FHistory;
};

// Deletes every selected communication of the level (scanning from 0, not advancing
// after a deletion).
inline void DeleteSelectedComms(TMapComms* level)
{
    if (!level) return;
    for (int i = 0; i < level->get_Count();)
        if (level->CommObject(i)->Selected)
            level->Delete(i);
        else
            ++i;
}

// Deletes the selection of the current level, or of the current layer when no level is
// current, as one undo block.
inline void DeleteSelection(TMapPage* page, int level)
{
    TUndoBlock block(page);
    if (level != -1)
        DeleteSelectedComms(LevelOf(page, level));
    else if (TMapObjects* layer = page->CurrentLayer())
        layer->DeleteSelected();
}

} // namespace editing
