// A window to look at by eye (not run by ctest): the print dialog on a small map laid
// out by hand over 2 x 2 sheets with one switched off, printing to "Файл PDF" into the
// file named by the first argument.
#include <string>

#include "app/dialogs/MapPrint.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/vcl/core/Application.h"
#include "platform/vcl/dialogs/Printers.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "tests/model/document/test_page_paint_support.h"

namespace {

// Shows the dialog for real after setting it up as the user would.
class TLookModal : public TModalService {
public:
    TModalResult RunModal(TForm& form) override
    {
        auto& f = static_cast<TMapPrint&>(form);
        f.PrintersBox->SetItemIndex(f.PrintersBox->Items().Count() - 1);
        f.PrintersBoxChange(f.PrintersBox);
        f.RadioButton1->SetChecked(true);
        f.RadioButton1->Click();
        f.PHS->SetText("2");
        f.PVS->SetText("2");
        f.PreviewImage();
        const TRect cell = PreviewCell(f.Grid(), f.Layout(), 1, 1);
        f.FormMouseDown(f.Preview, mbLeft, TShiftState(), (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        return form.ExecModalLoop();
    }
};

} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TScriptedDialogs answers;
    answers.FileAnswers.push_back(argc > 1 ? argv[1] : "/tmp/look_print");
    TLookModal modal;
    SetModalService(&modal);
    TPaintPage map;
    map.Box(0, 0, 0, 1000, 1400, RGB(230, 240, 255));
    TMapObject* o = map.Box(0, 0, 0, 1, 1, RGB(0, 0, 255));
    const std::pair<int32_t, int32_t> tops[] = {{200, 300}, {900, 500}, {700, 1200}, {300, 900}};
    for (int i = 0; i < 4; ++i) o->SetTopCoord(i, tops[i].first, tops[i].second);
    o->UpdateExtent();
    map.Box(1, 450, 650, 550, 750, RGB(255, 160, 0));
    map.Line(0, {{0, 0}, {1000, 1400}}, RGB(0, 128, 0), 3);
    TQtPrinter printer;
    printer.PdfResolution = 50;
    SetPrinter(&printer);
    auto* form = new TMapPrint(nullptr);
    form->Execute(map.Page, 0, 0, 1000, 1400);
    delete form;
    SetPrinter(nullptr);
    SetModalService(nullptr);
    return 0;
}
