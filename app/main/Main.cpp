// The editor's entry: the application object, the main window, the message loop.
#include <QApplication>

#include "app/dialogs/CommEdit.h"
#include "app/dialogs/CommList.h"
#include "app/dialogs/MapPrint.h"
#include "app/dialogs/MarkEdit.h"
#include "app/dialogs/MarksList.h"
#include "app/dialogs/Setting.h"
#include "app/main/MainWindow.h"
#include "app/main/ToolPictures.h"
#include "platform/vcl/core/Application.h"
#include "trelvane/scripting/MapScriptData.h"

int WinMain(int argc, char** argv)
{
    // Every document carries the real script data container, before the first exists.
    InstallMapScriptData();
    TApplication app(argc, argv);
    // The program speaks Russian, Qt's own dialogs included; its boxes carry its name.
    app.Title = "Velmora";
    app.LoadQtTranslations("ru");
    QApplication::setWindowIcon(ToolPicture("compass"));
    try {
        app.Initialize();
        // The first argument is a map to open; an empty one opens none.
        TMap::SetCommandLineMap(argc > 1 && argv[1] ? argv[1] : "");
        app.CreateForm(Map);
        // The dialog forms, each once, after the main window.
        app.CreateForm(Setting);
        app.CreateForm(MapPrint);
        MapPrint->Dialogs = Map->Dialogs;
        app.CreateForm(MarkEdit);
        app.CreateForm(MarksList);
        app.CreateForm(CommEdit);
        app.CreateForm(CommList);
        app.Run();
    } catch (const Exception& e) {
        app.ShowException(e);
    } catch (...) {
        app.ShowException(Exception(""));
    }
    return 0;
}

int main(int argc, char** argv) { return WinMain(argc, argv); }
