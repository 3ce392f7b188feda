// Stands in for the editor behind the editor command in a test: starts the main window
// headless with the command line as the editor does, then tells what it opened and from
// which folder, and ends without waiting for a user.
#include <cstdio>

#include <QDir>

#include "app/main/MainWindow.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPages.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TScriptedDialogs dialogs; // a map that does not open shows its message here
    TMap::SetCommandLineMap(argc > 1 && argv[1] ? argv[1] : "");
    app.CreateForm(Map);
    std::printf("folder=%s\n", QDir::currentPath().toStdString().c_str());
    std::printf("caption=%s\n", AnsiToUtf8(Map->Caption()).c_str());
    std::printf("pages=%d\n", Map->Document ? Map->Document->Pages()->get_Count() : -1);
    for (const auto& box : dialogs.Boxes) std::printf("box=%s\n", AnsiToUtf8(box.Text).c_str());
    return 0;
}
