// A window to look at by eye (not run by ctest): the thirteen designer controls (the
// ActiveX host in design mode), a main menu and a tool bar built from script menus,
// and an open script popup menu.
#include <QTimer>

#include "platform/vcl/core/Application.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/menus/Menus.h"
#include "tests/model/document/AutomationHost.h"
#include "trelvane/scripting/ActiveXHost.h"
#include "trelvane/scripting/DesignerControls.h"
#include "trelvane/scripting/GridCells.h"
#include "trelvane/scripting/MapMenus.h"

namespace {

// The form passed to the constructor is the owner, while SetParent separately makes the control
// appear inside it. Callers that give no caption leave the design table untouched. The returned
// pointer is borrowed for further setup and needs no delete.
template <class T> T* Place(TForm* form, int x, int y, int w, int h, const char* caption = nullptr)
{
    auto* c = new T(form);
    c->SetParent(form);
    c->SetBounds(x, y, w, h);
    if (caption) c->DesignLib()->SetProperty("Caption", TVar(caption).V);
    return c;
}

// Builds a 16 by 16 picture as 256 values, with a two-pixel white frame around a 12 by 12 square.
// Inside the square, diagonals where x + y divides by 5 become black: (2, 3) gives 0, (2, 2) gives
// the colour. The pattern is the same with x and y swapped, so the index order does not affect the
// picture.
std::vector<uint32_t> Icon(uint32_t colour)
{
    std::vector<uint32_t> c(256, 0xFFFFFF);
    for (int x = 2; x < 14; ++x)
        for (int y = 2; y < 14; ++y) c[size_t(x * 16 + y)] = (x + y) % 5 ? colour : 0;
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TForm* form = nullptr;
    app.CreateForm(form);
    form->SetCaption(Utf8ToAnsi("Скриптовые меню и элементы"));
    form->SetBounds(20, 20, 980, 560);

    // Declared after app, so the menus are released before the application object goes.
    TOwned<TMapMenus> menus(new TMapMenus);
    Call(menus.get(), "Add", "Main");
    TOwned<IDispatch> m = GetObj(menus.get(), "Menu", "Main");
    Call(m.get(), "Insert", 0, "file", "&Файл", "", "FileMenu");
    Call(m.get(), "Insert", 1, "tools", "&&Инструменты", "", "Tools");
    Call(m.get(), "Insert", 2, "help", "&Справка", "", "Help");
    TOwned<IDispatch> file = GetObj(m.get(), "Items", 0);
    Call(file.get(), "Insert", 0, "open", "&Открыть", "", "DoOpen");
    // A caption of "-" is the menu convention for a separator line, so this entry has no handler
    // name.
    Call(file.get(), "Insert", 1, "sep", "-", "", "");
    Call(file.get(), "Insert", 2, "quit", "&Выход", "", "DoQuit");
    TOwned<IDispatch> tools = GetObj(m.get(), "Items", 1);
    Call(tools.get(), "Insert", 0, "measure", "Измерить", "", "Measure");
    Call(tools.get(), "Insert", 1, "trace", "Трассировка", "", "Trace");
    // The first Get(0) is the menu "Main" and the next one picks an entry in it. A third, as in
    // the last of these four lines, reaches the submenu, here the "open" item of the file entry.
    menus->Get(0)->Get(0)->SetIconColors(Icon(0x00A000));
    menus->Get(0)->Get(1)->SetIconColors(Icon(0xC00000));
    menus->Get(0)->Get(2)->SetIconColors(Icon(0x0000C0));
    menus->Get(0)->Get(0)->Get(0)->SetIconColors(Icon(0x00C0C0));
    // Clicks are accepted and do nothing, because the window is there just to be looked at.
    menus->OnClick = [](TObject*) {};

    auto* main = new TMainMenu(form);
    form->SetMenu(main);
    auto* popup = new TPopupMenu(form);
    auto* bar = new TPanel(form);
    bar->SetParent(form);
    bar->SetBounds(0, 0, 980, 26);
    bar->SetAlign(alTop);
    // The calls below pass the name of the script menu but no target. The three targets therefore
    // have to be in place before SetMainMenu, SetPopUpMenu and SetToolBar run.
    menus->MainMenu = main;
    menus->PopupMenu = popup;
    menus->ToolBarHost = bar;
    Call(menus.get(), "SetMainMenu", "Main");
    Call(menus.get(), "SetPopUpMenu", "Main");
    Call(menus.get(), "SetToolBar", "Main", -1);

    Place<TZQLabel>(form, 10, 40, 150, 20, "TZQLabel: надпись");
    Place<TZQButton>(form, 10, 70, 150, 28, "TZQButton");
    auto* combo = Place<TZQComboBox>(form, 10, 110, 150, 24);
    combo->Items().Add(Utf8ToAnsi("Первый"));
    // Index 0 needs an item to point at, so the entry is added first.
    combo->DesignLib()->SetProperty("ItemIndex", TVar(0).V);
    // The check box and radio button below are siblings of the group box, not its children. Their
    // positions are in form coordinates: (190, 65) falls inside the box, which spans 180 to 380
    // across and 40 to 140 down.
    Place<TZQGroupBox>(form, 180, 40, 200, 100, "TZQGroupBox");
    auto* check = Place<TZQCheckBox>(form, 190, 65, 170, 20, "TZQCheckBox");
    check->DesignLib()->SetProperty("Checked", TVar("true").V);
    Place<TZQRadioButton>(form, 190, 95, 170, 20, "TZQRadioButton");
    auto* edit = Place<TZQEdit>(form, 10, 150, 150, 24);
    edit->DesignLib()->SetProperty("Text", TVar("TZQEdit").V);
    auto* memo = Place<TZQMemo>(form, 10, 185, 150, 70);
    memo->SetText("TZQMemo\nline 2");
    auto* list = Place<TZQListBox>(form, 180, 150, 200, 105);
    for (const char* s : {"TZQListBox", "two", "three"}) list->Items().Add(s);
    list->DesignLib()->SetProperty("ItemIndex", TVar(1).V);
    auto* speed = Place<TZQSpeedButton>(form, 400, 40, 28, 28);
    speed->DesignLib()->SetProperty("Flat", TVar("true").V);
    speed->SetGlyph(menus->Get(0)->Get(0)->Icon()->Image());
    auto* image = Place<TZQImage>(form, 440, 40, 48, 48);
    image->Picture().Assign(menus->Get(0)->Get(1)->Icon()->Image());
    image->DesignLib()->SetProperty("Stretch", TVar("true").V);
    // Place is not used here because this control has the form as its parent once constructed, as
    // EachHasItsTableInTag checks in test_designer_controls.cpp.
    auto* ax = new TZQActiveX(form);
    ax->SetBounds(400, 100, 200, 80);
    ax->SetGUID(GuidToString(CLSID_VelmoraWebView));
    ax->SetDesignMode(true);
    auto* grid = Place<TZQGrid>(form, 10, 270, 330, 130);
    grid->Cells()->GetCell(1, 1)->Text = "TZQGrid";
    // Cell colours keep red in the low byte, so 0x80FFFF is full red and green with half blue, a
    // light yellow.
    grid->Cells()->GetCell(2, 2)->FonColor = 0x80FFFF;
    grid->Cells()->GetCell(3, 3)->FontStyle = 1;
    grid->Cells()->GetCell(3, 3)->Text = "Bold";

    // The popup opens from a one-shot timer so that the event loop is already running and the
    // window is up. Capturing by reference is sound because main stays inside app.Run() while the
    // timer is pending.
    QTimer::singleShot(700, [&] { Call(menus.get(), "PopUp", 700, 300); });
    app.Run();
    return 0;
}
