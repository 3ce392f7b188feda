/*
 * Answers which raster icon to use, the chosen index, 0 or -1, and counts the call even without a
 * document.
 */
#include "app/main/StandInWindows.h"

#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/objects/MapObjects.h"

int TStandInWindows::Execute(TMapDocument* document, int chosenIcon)
{
    ++MarkEditCalls;
    TMapObjects* marks = document ? document->MapMarks() : nullptr;
    if (!marks) return -1;
    if (marks->get_MapObject(chosenIcon)) return chosenIcon;
    return marks->get_Count() > 0 ? 0 : -1;
}
