// The communication icon callbacks and commands of the main window, each forwarding
// to its command function.
#include "app/commands/IconCommands.h"
#include "app/dialogs/CommList.h"
#include "app/dialogs/MarksList.h"
#include "app/main/MainWindow.h"
#include "trelvane/model/document/MapDocument.h"

// Passes the communication icon callbacks to their command functions and hands out the two list
// windows. Each window getter prefers the global window and otherwise makes one of its own on
// first use, kept in a member for later calls.
TMarksList& TMap::MarksListWindow()
{
    if (::MarksList) return *::MarksList;
    if (!FOwnMarksList) FOwnMarksList = new TMarksList(nullptr);
    return *FOwnMarksList;
}

TCommList& TMap::CommListWindow()
{
    if (::CommList) return *::CommList;
    if (!FOwnCommList) FOwnCommList = new TCommList(nullptr);
    return *FOwnCommList;
}

void TMap::CommMarksShifted(TMapMarks*, int Index, bool& Allow)
{
    ::CommMarksShifted(Document, Index);
    // Set after the command has run, so a shift is never refused; only the delete callback lets
    // its command decide.
    Allow = true;
}

void TMap::CanDeleteCommMark(TMapMarks*, int Index, bool& Allow) { Allow = ::CanDeleteCommMark(Host(), Index); }

void TMap::CommMarksSwapped(TMapMarks*, int A, int B, bool& Allow)
{
    ::CommMarksSwapped(Document, A, B);
    Allow = true;
}

void TMap::N46Click(TObject*) { ObjectFromIconsCommand(Host()); }
// Shares its command with N24Click below; the flag alone tells the two apart.
void TMap::N47Click(TObject*) { SaveObjectIconsCommand(Host(), false); }
void TMap::N24Click(TObject*) { SaveObjectIconsCommand(Host(), true); }

void TMap::N51Click(TObject*)
{
    if (Document) MarksListWindow().Execute(Document->CommMarks(), 0);
}
