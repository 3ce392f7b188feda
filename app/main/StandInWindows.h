#pragma once
// The windows of the mouse tools that are not built yet, each standing in as a
// window that shows nothing or is cancelled at once. They record what they were
// asked, and a test may set what they answer.
#include <vector>

#include "app/tools/EditingWindows.h"

class TStandInWindows final : public IMarksList, public ICommEdit, public ICommList, public IMarkEdit {
public:
    // --- vector icon list: cancelled ---
    struct TMarksCall {
        TMapMarks* List;
        int Start;
        bool CallbacksConnected;
    };
    int Execute(TMapMarks* list, int start) override
    {
        MarksCalls.push_back({list, start, MarksCallbacks});
        return MarksAnswer;
    }
    void SetCallbacksConnected(bool connected) override { MarksCallbacks = connected; }
    std::vector<TMarksCall> MarksCalls;
    int MarksAnswer = -1;
    bool MarksCallbacks = true;

    // --- communication state editor: cancelled ---
    bool Execute(TMapComm* comm, TMapMarks*, IMarksList&) override
    {
        StateEditorCalls.push_back(comm);
        return false;
    }
    std::vector<TMapComm*> StateEditorCalls;

    // --- communication template picker: cancelled ---
    TMapComm* Execute(int, int, int& level) override
    {
        ++PickerCalls;
        level = PickerLevel;
        return PickerAnswer;
    }
    int PickerCalls = 0;
    TMapComm* PickerAnswer = nullptr;
    int PickerLevel = -1;

    // --- raster icon collection editor: the chosen icon while it names one, else
    // the first icon of the collection, else none ---
    int Execute(TMapDocument* document, int chosenIcon) override;
    int MarkEditCalls = 0;
};
