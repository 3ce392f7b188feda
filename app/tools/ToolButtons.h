#pragma once
// The fixed tool buttons, colour panels and drag-mode items that the mouse handlers
// read: a tool is the down state of its button. The main window carries these fields.
class TSpeedButton;
class TPanel;
class TMenuItem;

struct TToolButtons {
    // The map tools panel.
    TSpeedButton* TBSelect = nullptr;
    TSpeedButton* TBFill = nullptr;
    TSpeedButton* TBPen = nullptr;
    TSpeedButton* TBFillEx = nullptr;
    TSpeedButton* TBLine = nullptr;
    TSpeedButton* TBLineOrto = nullptr;
    TSpeedButton* TBLineOrto1 = nullptr;
    TSpeedButton* TBRect1 = nullptr;
    TSpeedButton* TBRect = nullptr;
    TSpeedButton* TBRect2 = nullptr;
    TSpeedButton* TBDiv = nullptr;
    TSpeedButton* TBScan = nullptr;
    TSpeedButton* TBAttract = nullptr;
    TSpeedButton* TBAutoText = nullptr;
    TSpeedButton* TBColorM = nullptr;
    TPanel* TBColor = nullptr;  // "Цвет объекта": its colour
    TPanel* TBColorT = nullptr; // "Цвет подписи": its font colour
    // The add-object tool bar.
    TSpeedButton* NoAddObject = nullptr;
    TSpeedButton* AddRastrObject = nullptr;
    TSpeedButton* AddRastrObject1 = nullptr;
    TSpeedButton* AddMark1 = nullptr;
    TSpeedButton* AddMark = nullptr;
    // The communication tools page.
    TSpeedButton* TBCommSelect = nullptr;
    TSpeedButton* TBCommLine = nullptr;
    TSpeedButton* TBCommObj = nullptr;
    TSpeedButton* TBCommObj1 = nullptr;
    TSpeedButton* TBLinkNode = nullptr;
    TSpeedButton* TBAlignNode = nullptr;
    TSpeedButton* TBAddColl = nullptr;
    TSpeedButton* TBClone = nullptr;
    // Drag modes.
    TSpeedButton* SpeedButton12 = nullptr; // "Перемещение фона"
    TSpeedButton* SpeedButton7 = nullptr;  // "Перемещение карты"
    TSpeedButton* SpeedButton13 = nullptr; // "Перемещение надписи"
    TMenuItem* N9 = nullptr;               // "Перемещать фон"
    TMenuItem* N10 = nullptr;              // "Перемещать карту"
    TMenuItem* N22 = nullptr;              // "Перемещать надписи"
};
