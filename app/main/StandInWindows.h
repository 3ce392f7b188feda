#pragma once
// The windows of the mouse tools that are not built yet, each standing in as a
// window that shows nothing or is cancelled at once. They record what they were
// asked, and a test may set what they answer.
#include <vector>

#include "app/tools/EditingWindows.h"

class TStandInWindows final : public ICommEdit, public IMarkEdit {
public:
    // --- communication state editor: cancelled ---
    bool Execute(TMapComm* comm, TMapMarks*, IMarksList&) override
    {
        StateEditorCalls.push_back(comm);
        return false;
    }
    std::vector<TMapComm*> StateEditorCalls;

    // --- raster icon collection editor: the chosen icon while it names one, else
    // the first icon of the collection, else none ---
    int Execute(TMapDocument* document, int chosenIcon) override;
    int MarkEditCalls = 0;
};
