/*
 * Shows a warning in the dialog library's box and, when that answers -1, in the plain message box
 * instead.
 */
#include "app/commands/EditorHost.h"

#include "app/libraries/DazaZazuzev.h"
#include "platform/vcl/dialogs/DialogServices.h"

void WarnUser(IMapEditorHost& host, const AnsiString& text)
{
    if (host.Dialogs().MsgBox("Velmora", text, "ICONWARNING") == -1)
        MessageBoxService().MessageBox(text, "Velmora", MB_OK | MB_ICONWARNING);
}
