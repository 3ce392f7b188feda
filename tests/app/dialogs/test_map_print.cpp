// The print dialog on a small page: jobs on a recording printer in sheet order, sheets
// switched off in the preview, the preview's picture, and a page printed into a PDF
// file and rasterised again.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/dialogs/MapPrint.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/vcl/dialogs/Printers.h"
#include "platform/vcl/dialogs/ScriptedDialogs.h"
#include "tests/model/document/test_page_paint_support.h"

namespace {

// Two printers of different sizes and the PDF entry; every document is kept as its
// pages' pictures.
class TRecordingPrinter : public TPrinter {
public:
    TPrintDevice Devices[3];
    std::vector<std::vector<QImage>> Jobs;
    int Setups = 0;

    TRecordingPrinter()
    {
        for (TPrintDevice& d : Devices) d = TPrintDevice{60, 40, 100, 70, 15, 15};
        Devices[1].HorzRes = 80;
        SetPrinter(this);
    }
    ~TRecordingPrinter() override { SetPrinter(nullptr); }

    std::vector<AnsiString> Printers() override { return {"One", "Two", PdfPrinterName()}; }
    void SetPrinterIndex(int index) override
    {
        if (index >= 0 && index < 3) FPrinterIndex = index;
    }
    bool PrintsToFile() const override { return FPrinterIndex == 2; }
    int GetDeviceCaps(int index) override
    {
        const TPrintDevice& d = Devices[FPrinterIndex];
        switch (index) {
        case HORZRES: return d.HorzRes;
        case VERTRES: return d.VertRes;
        case HORZSIZE: return d.HorzSize;
        case VERTSIZE: return d.VertSize;
        case LOGPIXELSX: return d.LogPixelsX;
        case LOGPIXELSY: return d.LogPixelsY;
        default: return 0;
        }
    }
    bool BeginDoc() override
    {
        Jobs.emplace_back();
        FPrinting = true;
        return NewPage();
    }
    bool NewPage() override
    {
        FCanvas.reset();
        Jobs.back().emplace_back(Devices[FPrinterIndex].HorzRes, Devices[FPrinterIndex].VertRes, QImage::Format_RGB32);
        Jobs.back().back().fill(Qt::black);
        FCanvas = std::make_unique<TDeviceContext>(Jobs.back().back());
        return true;
    }
    TDeviceContext* Canvas() override { return FCanvas.get(); }
    bool EndDoc() override
    {
        FCanvas.reset();
        FPrinting = false;
        return true;
    }
    bool Setup() override { return ++Setups > 0; }

private:
    std::unique_ptr<TDeviceContext> FCanvas;
};

// A page with one box in the middle of each sheet part of a 3 x 2 layout of a 300 x 100
// rectangle on 60 x 40 sheets (f 0.6: parts of 100 x 66), coloured by its sheet.
uint32_t SheetColor(int c, int r) { return RGB(uint8_t(40 + 60 * c), uint8_t(200 - 100 * r), 90); }

struct TPrintFixture {
    TScriptedDialogs Dialogs;
    TPaintPage Map;
    TMapPrint* Form = new TMapPrint(nullptr);
    ~TPrintFixture() { delete Form; }

    void SheetBoxes()
    {
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                Map.Box(0, 40 + 100 * c, 23 + 66 * r, 60 + 100 * c, 43 + 66 * r, SheetColor(c, r));
    }
    // Runs the dialog with the user's steps.
    void Run(std::function<void(TMapPrint&)> steps, int32_t w = 300, int32_t h = 100)
    {
        Dialogs.ModalAnswers.push_back([this, steps](TForm&) {
            steps(*Form);
            return Form->ModalResult();
        });
        Form->Execute(Map.Page, 0, 0, w, h);
    }
    // What the user's click on a choice does.
    static void Choose(TRadioButton* b)
    {
        b->SetChecked(true);
        b->Click();
    }
    static void Manual(TMapPrint& f, const char* cols, const char* rows)
    {
        Choose(f.RadioButton1);
        f.PHS->SetText(cols);
        f.PVS->SetText(rows);
    }
    // Presses the preview over the middle of sheet (c, r).
    static void Toggle(TMapPrint& f, int c, int r)
    {
        f.PreviewImage(400, 300);
        const TRect cell = PreviewCell(f.Grid(), f.Layout(), c, r);
        f.FormMouseDown(f.Preview, mbLeft, TShiftState(), (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    }
};

TEST(MapPrint, ManualSheetsPrintOneJobEachRowByRowSkippingTheOnesSwitchedOff)
{
    TRecordingPrinter printer;
    TPrintFixture p;
    p.SheetBoxes();
    p.Run([](TMapPrint& f) {
        EXPECT_EQ(f.Memo1->Line(0), Utf8ToAnsi("Разрешение: 15x15 dpi"));
        EXPECT_EQ(f.Memo1->Line(1), Utf8ToAnsi("Страница: 60x40"));
        EXPECT_EQ(f.Memo1->Line(2), Utf8ToAnsi("Карта: 300x100"));
        TPrintFixture::Manual(f, "3", "2");
        EXPECT_TRUE(f.PHS->Enabled());
        EXPECT_FALSE(f.PCS->Enabled());
        EXPECT_FLOAT_EQ(f.Layout().F, 0.6f);
        TPrintFixture::Toggle(f, 1, 0);
        f.BitBtn1Click(f.BitBtn1);
    });
    EXPECT_EQ(p.Form->ModalResult(), mrOk);
    const int order[][2] = {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    ASSERT_EQ(printer.Jobs.size(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(printer.Jobs[i].size(), 1u);
        // The box of the sheet sits in the middle of the job's page.
        EXPECT_EQ(At(printer.Jobs[i][0], 30, 20), SheetColor(order[i][0], order[i][1]));
    }
    EXPECT_TRUE(p.Form->Selection().empty()); // freed after the run
}

TEST(MapPrint, ALayoutOrAnotherPrinterSelectsEverySheetAgain)
{
    TRecordingPrinter printer;
    TPrintFixture p;
    p.SheetBoxes();
    p.Run([](TMapPrint& f) {
        TPrintFixture::Manual(f, "3", "2");
        TPrintFixture::Toggle(f, 0, 0);
        TPrintFixture::Toggle(f, 2, 1);
        EXPECT_EQ(f.Selection(), (std::vector<uint8_t>{0, 1, 1, 1, 1, 0}));
        TPrintFixture::Toggle(f, 2, 1); // back on
        EXPECT_EQ(f.Selection()[5], 1);
        f.PrintersBox->SetItemIndex(1);
        f.PrintersBoxChange(f.PrintersBox);
        EXPECT_EQ(f.Selection(), std::vector<uint8_t>(6, 1));
        EXPECT_EQ(f.Memo1->Line(1), Utf8ToAnsi("Страница: 80x40"));

        // A count being typed leaves the layout; a grid too large to hold is refused
        // and the previous one stays.
        f.PHS->SetText("");
        EXPECT_EQ(f.Layout().H, 3);
        f.PHS->SetText("65536");
        f.PVS->SetText("65536");
        EXPECT_EQ(f.Layout().H, 3);
        EXPECT_EQ(f.Layout().V, 2);
        EXPECT_EQ(f.Selection().size(), 6u);

        // The scale layout: 300 units of 1 m at 1:1000 are 30 cm on 10 cm sheets.
        TPrintFixture::Choose(f.RadioButton2);
        EXPECT_FALSE(f.PHS->Enabled());
        EXPECT_TRUE(f.PCS->Enabled());
        EXPECT_EQ(f.Layout().H, 3);
        EXPECT_EQ(f.Layout().V, 2); // 10 cm over 7 cm sheets
        f.PCS->SetText("");         // nothing until a number is there
        EXPECT_EQ(f.Layout().H, 3);
        f.PCS->SetText("100");
        EXPECT_EQ(f.Layout().H, 30);

        TPrintFixture::Choose(f.RadioButton3); // automatic: 300 x 100 on 80 x 40
        EXPECT_EQ(f.Layout().H, 4);
        EXPECT_EQ(f.Layout().V, 3);
        EXPECT_FALSE(f.PHS->Enabled());
        f.BitBtn3Click(f.BitBtn3);
        f.BitBtn2Click(f.BitBtn2);
    });
    EXPECT_EQ(printer.Setups, 1);
    EXPECT_TRUE(printer.Jobs.empty());
    EXPECT_EQ(p.Form->ModalResult(), mrCancel);
}

TEST(MapPrint, PreviewShowsTheGridTheMapAndTheCrossedSheets)
{
    TRecordingPrinter printer;
    TPrintFixture p;
    p.Map.Box(0, 0, 0, 120, 80, RGB(0, 0, 255)); // the whole 2 x 2 grid of 60 x 40 sheets
    p.Run(
        [](TMapPrint& f) {
            TPrintFixture::Manual(f, "2", "2");
            TPrintFixture::Toggle(f, 1, 1);
            const QImage image = f.PreviewImage(400, 300);
            const TPreviewGrid g = f.Grid();
            EXPECT_EQ(g.Width, 400);
            EXPECT_EQ(g.Top, 17);
            EXPECT_EQ(At(image, 200, 5), RGB(0, 0, 0));             // outside the grid
            EXPECT_EQ(At(image, 100, 100), RGB(0, 0, 255));         // the map
            EXPECT_EQ(At(image, 200, 100), RGB(0, 0, 0));           // the column line
            EXPECT_EQ(At(image, 100, g.Top + 133), RGB(0, 0, 0));   // the row line
            EXPECT_EQ(At(image, 300, g.Top + 200), RGB(255, 0, 0)); // the cross's middle
            EXPECT_EQ(At(image, 100, g.Top + 200), RGB(0, 0, 255)); // a selected sheet
            // Switched back on: the map again, drawn from the kept picture.
            TPrintFixture::Toggle(f, 1, 1);
            EXPECT_EQ(At(f.PreviewImage(400, 300), 300, g.Top + 200), RGB(0, 0, 255));
        },
        120, 80);
}

TEST(MapPrint, WithoutAPageOrAnExtentTheDialogDoesNotOpen)
{
    TRecordingPrinter printer;
    TPrintFixture p;
    p.Form->Execute(nullptr, 0, 0, 0, 0);
    p.Form->Execute(p.Map.Page, 0, 0, 0, 0); // an empty page has no extent
    EXPECT_TRUE(p.Dialogs.ModalForms.empty());
}

// The page's pixels in one PDF page rasterised at dpi.
std::vector<QImage> Rasterise(const std::string& pdf, const std::string& prefix, int dpi)
{
    const std::string command =
        "pdftoppm -r " + std::to_string(dpi) + " -png '" + pdf + "' '" + prefix + "' 2>/dev/null";
    std::vector<QImage> pages;
    if (std::system(command.c_str()) != 0) return pages;
    for (int i = 1; i <= 9; ++i) {
        QImage page(QString::fromStdString(prefix + "-" + std::to_string(i) + ".png"));
        if (page.isNull()) break;
        pages.push_back(page.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// Rows (or columns) of a line of pixels that are dark.
std::vector<int> DarkAlong(const QImage& image, int fixed, bool column)
{
    std::vector<int> dark;
    const int n = column ? image.height() : image.width();
    for (int i = 0; i < n; ++i) {
        const QRgb c = column ? image.pixel(fixed, i) : image.pixel(i, fixed);
        if (qRed(c) < 128 && qBlue(c) > 128) dark.push_back(i);
    }
    return dark;
}

TEST(MapPrint, APolygonPrintedToPdfMeetsAcrossTheSheets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TQtPrinter pdfPrinter;
    pdfPrinter.PdfResolution = 20;
    SetPrinter(&pdfPrinter);
    TPrintFixture p;
    // A slanted quadrangle over the middle of the 2 x 2 grid.
    TMapObject* o = p.Map.Box(0, 0, 0, 1, 1, RGB(0, 0, 255));
    const std::pair<int32_t, int32_t> tops[] = {{200, 300}, {900, 500}, {700, 1200}, {300, 900}};
    for (int i = 0; i < 4; ++i) o->SetTopCoord(i, tops[i].first, tops[i].second);
    o->UpdateExtent();
    const std::string target = dir.filePath("sheets").toStdString();
    p.Dialogs.FileAnswers.push_back(dir.filePath("missing/x.pdf").toStdString()); // cannot be written
    p.Dialogs.FileAnswers.push_back(std::nullopt);                                // cancelled
    p.Dialogs.FileAnswers.push_back(target);
    TPrintDevice device;
    p.Run(
        [&](TMapPrint& f) {
            f.PrintersBox->SetItemIndex(f.PrintersBox->Items().Count() - 1);
            f.PrintersBoxChange(f.PrintersBox);
            device = f.Device();
            TPrintFixture::Manual(f, "2", "2");
            TPrintFixture::Toggle(f, 1, 1);
            f.BitBtn1Click(f.BitBtn1);
            ASSERT_EQ(p.Dialogs.Boxes.size(), 1u);
            EXPECT_EQ(p.Dialogs.Boxes[0].Text, Utf8ToAnsi("Ошибка записи файла!"));
            EXPECT_EQ(f.ModalResult(), mrNone); // the dialog stays
            f.BitBtn1Click(f.BitBtn1);
            EXPECT_EQ(f.ModalResult(), mrNone);
            EXPECT_FALSE(std::filesystem::exists(target + ".pdf"));
            f.BitBtn1Click(f.BitBtn1);
        },
        1000, 1400);
    SetPrinter(nullptr);
    EXPECT_EQ(device.LogPixelsX, 20);
    ASSERT_EQ(p.Form->ModalResult(), mrOk);
    ASSERT_TRUE(std::filesystem::exists(target + ".pdf")); // ".pdf" added
    EXPECT_EQ(p.Dialogs.FileRequests.back().Filter, "PDF (*.pdf)|*.pdf");

    const std::vector<QImage> pages = Rasterise(target + ".pdf", dir.filePath("page").toStdString(), 20);
    ASSERT_EQ(pages.size(), 3u); // sheets (0,0), (1,0), (0,1)
    for (const QImage& page : pages) {
        EXPECT_NEAR(page.width(), device.HorzRes, 1);
        EXPECT_NEAR(page.height(), device.VertRes, 1);
    }
    // Where the polygon leaves one sheet it enters the next.
    auto near = [](const std::vector<int>& a, const std::vector<int>& b) {
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(b.empty());
        EXPECT_NEAR(a.front(), b.front(), 2);
        EXPECT_NEAR(a.back(), b.back(), 2);
    };
    near(DarkAlong(pages[0], pages[0].width() - 1, true), DarkAlong(pages[1], 0, true));
    near(DarkAlong(pages[0], pages[0].height() - 1, false), DarkAlong(pages[2], 0, false));
}

} // namespace
