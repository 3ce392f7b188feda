#pragma once
// A main window that is not shown, holding a map of one page with one layer at zoom
// 100 (a map unit per pixel) and no view window, so every hit test walks the whole
// layer. The presses, moves and releases go through the window's own handlers.
#include <memory>
#include <string>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/main/MainWindow.h"
#include "app/main/StandInWindows.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "trelvane/editors/MapLayersEdit.h"
#include "trelvane/editors/NodeEdit.h"
#include "trelvane/model/document/MapDocument.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/document/MapPages.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"

class MouseTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folder = std::make_unique<QTemporaryDir>();
        TMap::SetProgramFolder(Folder->path().toStdString());
        TMap::SetCommandLineMap("");
        Window = new TMap(nullptr);
        Window->AfterConstruction();
        Doc = new TMapDocument;
        Page = Doc->Pages()->Page(Doc->Pages()->AddPage());
        Doc->Pages()->set_CurrentPage(0);
        Layer = Page->Layer(Page->AddLayer());
        Page->CurrentLayerIndex = 0;
        Window->Document = Doc;
    }
    void TearDown() override
    {
        delete Window;
        TMap::SetProgramFolder("");
    }

    static TShiftState Shift(uint8_t bits = 0) { return TShiftState(bits); }
    void Press(int x, int y, TMouseButton b = mbLeft, uint8_t shift = 0)
    {
        Window->FormMouseDown(Window, b, Shift(shift | (b == mbLeft ? ssLeft : b == mbRight ? ssRight : 0)), x, y);
    }
    void Move(int x, int y, uint8_t shift = 0) { Window->FormMouseMove(Window, Shift(shift), x, y); }
    void Release(int x, int y, TMouseButton b = mbLeft, uint8_t shift = 0)
    {
        Window->FormMouseUp(Window, b, Shift(shift), x, y);
    }
    // Press, drag in steps of one pixel, release.
    void Drag(int x1, int y1, int x2, int y2, uint8_t shift = 0, TMouseButton b = mbLeft)
    {
        Move(x1, y1);
        Press(x1, y1, b, shift);
        const uint8_t held = shift | (b == mbLeft ? ssLeft : ssRight);
        int x = x1, y = y1;
        while (x != x2 || y != y2) {
            x += x < x2 ? 1 : x > x2 ? -1 : 0;
            y += y < y2 ? 1 : y > y2 ? -1 : 0;
            Move(x, y, held);
        }
        Release(x2, y2, b, shift);
    }
    // Levels tab of the layers window with a current level on the page, the
    // communication tools shown.
    TMapComms* CommMode()
    {
        TMapCommLevels* levels = Page->Communications();
        int at = levels->Add();
        levels->SetCurrentLevelIndex(at);
        Window->LayersEdit->PageControl()->SetActivePageIndex(1);
        Window->CommTools->Show();
        Window->MapTools->Hide();
        return levels->Layer(at);
    }
    TMapObject* AddLine(std::initializer_list<TMapPoint> tops, uint8_t width = 0)
    {
        TMapObject* o = Layer->get_MapObject(Layer->Add(okLine));
        for (const TMapPoint& p : tops) o->AddTop(p.X, p.Y);
        o->LineWidth() = width;
        return o;
    }

    std::unique_ptr<QTemporaryDir> Folder;
    TScriptedDialogs Dialogs;
    TMap* Window = nullptr;
    TMapDocument* Doc = nullptr;
    TMapPage* Page = nullptr;
    TMapObjects* Layer = nullptr;
};
