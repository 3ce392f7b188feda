// The editing and clipboard controls of the main window: the buttons and menu items
// are made here, and each handler hands on to its command.
#include <QMenu>

#include "app/commands/ClipboardCommands.h"
#include "app/commands/EditCommands.h"
#include "app/commands/EditHost.h"
#include "app/main/MainWindow.h"
#include "app/tools/ToolButtonCommands.h"
#include "platform/vcl/dialogs/Clipboard.h"
#include "platform/vcl/dialogs/DialogServices.h"

namespace {

// Connects the editing and clipboard commands to the main window. BuildEditControls points the
// buttons and menu items at TMap handlers, and each of those wraps EditHost() in a short-lived
// TEditCommands or TClipboardCommands object and calls its method. The host is one TMapEditHost,
// made on first use and shared by both kinds of command; it holds just a reference to the window,
// so it must not outlive it. The tool bars, both palettes and the edit and service menus have to
// exist before the controls are built.
AnsiString R(const char* utf8) { return Utf8ToAnsi(utf8); }

} // namespace

// The window as the editing and clipboard commands see it.
class TMapEditHost final : public IEditHost {
public:
    explicit TMapEditHost(TMap& map) : FMap(map) {}
    // Read from the window on every call, so the host follows a document that is replaced and may
    // return null.
    TMapDocument* Document() override { return FMap.Document; }
    int GetCurrentCommLevel() override { return FMap.GetCurrentCommLevel(); }
    bool CommToolsShown() override { return FMap.CommTools && FMap.CommTools->Visible(); }
    TToolButtons& Buttons() override { return FMap; }
    // Runs the window's own select handlers, communications first and then map objects, as if both
    // buttons had been clicked. They work through FMouseHost, so the mouse tools must exist by
    // then.
    void EndConstructions() override
    {
        FMap.TBCommSelectClick(&FMap);
        FMap.TBSelectClick(&FMap);
    }
    TDazaZazuzev& Dialogs() override { return *FMap.Dialogs; }
    bool ChooseColor(uint32_t& colour) override
    {
        // The chooser works on a copy, so a cancelled choice leaves the caller's colour as it was.
        TColor c = colour;
        if (!ChooserService().ChooseColor(c)) return false;
        colour = c;
        return true;
    }
    // The leading :: picks the free function; without it the name would find this method, which
    // would then call itself without end.
    TClipboard& Clipboard() override { return ::Clipboard(); }
    TClipboardFormat ClipboardFormat() override { return FMap.ClipboardFormatId; }
    // Handed out by reference, so a command that assigns to it changes the window's own field.
    AnsiString& OwnerName() override { return FMap.OwnerName; }
    void SetAssignOwnerHint(const AnsiString& hint) override
    {
        // The button does not exist until BuildEditControls has run; before that the hint is
        // dropped.
        if (FMap.SpeedButton21) FMap.SpeedButton21->SetHint(hint);
    }
    void ShowReaderMessage(const AnsiString& text) override { ShowMessage(text); }
    void Repaint() override { FMap.FormPaint(&FMap); }

private:
    TMap& FMap;
};

// Makes the host at the first command and returns the same one until DestroyEditHost.
IEditHost& TMap::EditHost()
{
    if (!FEditHost) FEditHost = new TMapEditHost(*this);
    return *FEditHost;
}

// Clearing the pointer makes a second call harmless and lets a later EditHost() build a new host
// instead of returning a deleted one.
void TMap::DestroyEditHost()
{
    delete FEditHost;
    FEditHost = nullptr;
}

// Called at the end of BuildToolButtons, because it wires the colour panels made there and inserts
// its edit items ahead of the ones already added.
void TMap::BuildEditControls()
{
    auto click = [this](TSpeedButton* b, void (TMap::*handler)(TObject*)) { b->OnClick = Method(this, handler); };
    auto button = [this](TToolBar* bar, const char* name, const char* hint) {
        TSpeedButton* b = AddToolButton(bar, hint);
        b->SetName(name);
        return b;
    };
    CutButton = button(ToolBar4, "CutButton", "Вырезать");
    CopyButton = button(ToolBar4, "CopyButton", "Копировать");
    PasteButton = button(ToolBar4, "PasteButton", "Вставить");
    click(CutButton, &TMap::N35Click);
    click(CopyButton, &TMap::N32Click);
    click(PasteButton, &TMap::N33Click);
    TBClear = button(ToolBar7, "TBClear", "Удалить объект");
    TBUp = button(ToolBar7, "TBUp", "Переместить на передний план");
    TBDown = button(ToolBar7, "TBDown", "Переместить на задний план");
    TBUpLevel = button(ToolBar7, "TBUpLevel", "Переместить на слой выше");
    TBDownLevel = button(ToolBar7, "TBDownLevel", "Переместить на слой ниже");
    click(TBClear, &TMap::TBClearClick);
    click(TBUp, &TMap::TBUpClick);
    click(TBDown, &TMap::TBDownClick);
    click(TBUpLevel, &TMap::TBUpLevelClick);
    // Both level buttons share one handler, which tells them apart by the component name. Renaming
    // either button therefore changes what the command receives.
    click(TBDownLevel, &TMap::TBUpLevelClick);
    SpeedButton20 = button(ToolBar8, "SpeedButton20", "Выбор текущего владельца");
    SpeedButton21 = button(ToolBar8, "SpeedButton21", "Назначит объекту владельца:");
    click(SpeedButton20, &TMap::SpeedButton20Click);
    click(SpeedButton21, &TMap::SpeedButton21Click);
    // The delete command also sits, hidden, on both tool palettes.
    TBClearMap = AddGroupButton(MapTools->Pages(0), "TBClearMap", "Удалить объект", 0, false, 1, 7);
    // Group 0 leaves the button out of any radio group. Column 0, row 4 puts its corner at 2, 102,
    // one row below the last visible row of communication tools.
    TBClearComm = AddGroupButton(CommTools->Pages(0), "TBClearComm", "Удалить объект", 0, false, 0, 4);
    for (TSpeedButton* b : {TBClearMap, TBClearComm}) {
        click(b, &TMap::TBClearClick);
        b->Hide();
    }
    // These are panels made in BuildToolButtons, not speed buttons, so the click helper above does
    // not fit them.
    if (TBColor) TBColor->OnClick = Method(this, &TMap::TBColorClick);
    if (TBColorT) TBColorT->OnClick = Method(this, &TMap::TBColorTClick);

    // Makes one menu item. A negative index appends it, any other index inserts it at that place,
    // and a null handler leaves OnClick unset, as for separators and submenu parents.
    auto item = [this](TMenuItem* parent, int index, const char* caption, void (TMap::*handler)(TObject*)) {
        auto* i = new TMenuItem(this);
        i->SetCaption(R(caption));
        if (handler) i->OnClick = Method(this, handler);
        if (index < 0)
            parent->Add(i);
        else
            parent->Insert(index, i);
        return i;
    };
    // Indexes 0 to 4 put copy, cut, paste, select all and a separator at the top, pushing down the
    // drag items that BuildToolButtons appended earlier. Each index counts on the inserts before
    // it, so they must stay in this order.
    N32 = item(EditMenu, 0, "Копировать", &TMap::N32Click);
    N32->SetShortCut(ShortCut('C', TShiftState(ssCtrl)));
    N35 = item(EditMenu, 1, "Вырезать", &TMap::N35Click);
    N35->SetShortCut(ShortCut('X', TShiftState(ssCtrl)));
    N33 = item(EditMenu, 2, "Вставить", &TMap::N33Click);
    N33->SetShortCut(ShortCut('V', TShiftState(ssCtrl)));
    N34 = item(EditMenu, 3, "Выделить все", &TMap::N34Click);
    // A caption of a single dash makes a separator line in a VCL menu.
    item(EditMenu, 4, "-", nullptr);
    N32->SetName("N32");
    N35->SetName("N35");
    N33->SetName("N33");
    // Has no handler of its own; it only opens the submenu holding the two naming commands below.
    TMenuItem* names = item(ServiceMenu, -1, "Формирование свойств объектов", nullptr);
    N56 = item(names, -1, "Имена из подписей (Только пустые)", &TMap::N56Click);
    N59 = item(names, -1, "Имена из подписей (Все)", &TMap::N59Click);
    ScaleItem = item(ServiceMenu, -1, "Масштаб", &TMap::N14Click);
    N43 = item(ServiceMenu, -1, "Перемещение", &TMap::N43Click);
    N49 = item(ServiceMenu, -1, "Установить начало координат", &TMap::N49Click);
}

void TMap::TBClearClick(TObject*) { TEditCommands(EditHost()).TBClearClick(); }
void TMap::TBColorClick(TObject*) { TEditCommands(EditHost()).TBColorClick(); }
void TMap::TBColorTClick(TObject*) { TEditCommands(EditHost()).TBColorTClick(); }
void TMap::TBUpClick(TObject*) { TEditCommands(EditHost()).TBUpClick(); }
void TMap::TBDownClick(TObject*) { TEditCommands(EditHost()).TBDownClick(); }
void TMap::TBUpLevelClick(TObject* Sender)
{
    // A sender that is null or not a component gives an empty name, so the command still runs but
    // is told of no button.
    auto* b = dynamic_cast<TComponent*>(Sender);
    TEditCommands(EditHost()).TBUpLevelClick(b ? b->Name() : AnsiString());
}
void TMap::N56Click(TObject*) { TEditCommands(EditHost()).N56Click(); }
void TMap::N59Click(TObject*) { TEditCommands(EditHost()).N59Click(); }
void TMap::SpeedButton20Click(TObject*) { TEditCommands(EditHost()).SpeedButton20Click(); }
void TMap::SpeedButton21Click(TObject*) { TEditCommands(EditHost()).SpeedButton21Click(); }
void TMap::N14Click(TObject*) { TEditCommands(EditHost()).N14Click(); }
void TMap::N43Click(TObject*) { TEditCommands(EditHost()).N43Click(); }
void TMap::N49Click(TObject*) { TEditCommands(EditHost()).N49Click(); }
void TMap::N32Click(TObject*) { TClipboardCommands(EditHost()).N32Click(); }
void TMap::N35Click(TObject*) { TClipboardCommands(EditHost()).N35Click(); }
void TMap::N33Click(TObject*) { TClipboardCommands(EditHost()).N33Click(); }
void TMap::N34Click(TObject*) { TClipboardCommands(EditHost()).N34Click(); }
void TMap::MainMenu1Change(TObject*)
{
    // Asks again whenever the menu reports a change, so the paste item follows what can be pasted
    // at that moment. The test covers a change reported before the item is built.
    if (N33) N33->SetEnabled(TClipboardCommands(EditHost()).PasteOffered());
}
