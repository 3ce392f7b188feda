// The pieces of the component layer that the designer controls stand on: names as
// identifiers, custom alignment, the string grid's counts, radio buttons, pictures.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/controls/GraphicControls.h"
#include "platform/vcl/controls/RadioButton.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/controls/StringGrid.h"
#include "platform/vcl/core/Forms.h"

// Sets up small groups of controls in code, with no form shown, then checks the state they settle
// in, the errors they throw and the pixels they paint. Each test builds its own objects, so none
// depends on another having run. Where a form is used it is declared before the components it
// owns, so C++ destroys it last.
TEST(DesignerBases, NamesAreIdentifiersFreeAmongTheOwners)
{
    TForm form(nullptr);
    TComponent a(&form), b(&form);
    struct Case {
        const char* name;
        bool ok;
    };
    for (Case c : {Case{"Edit1", true}, Case{"_x9", true}, Case{"", true}, Case{"1st", false}, Case{"a b", false},
                   Case{"\xC8\xEC\xFF", false}, Case{"a-b", false}}) {
        if (c.ok) {
            EXPECT_NO_THROW(a.SetName(c.name)) << c.name;
            EXPECT_EQ(a.Name(), c.name);
        } else {
            // Sets a known name first, so the check after the throw shows that a refused name
            // leaves the old one in place.
            a.SetName("Before");
            EXPECT_THROW(a.SetName(c.name), EComponentError) << c.name;
            EXPECT_EQ(a.Name(), "Before");
        }
    }
    a.SetName("Taken");
    // Both components belong to the same form, and names that differ only in case count as equal.
    EXPECT_THROW(b.SetName("taken"), EComponentError);
    b.Tag = reinterpret_cast<intptr_t>(&a);
    EXPECT_EQ(reinterpret_cast<TComponent*>(b.Tag), &a);
}

TEST(DesignerBases, CustomAlignedControlsStayWhereTheyAre)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    TPanel panel(&form);
    panel.SetParent(&form);
    panel.SetBounds(10, 20, 30, 40);
    panel.SetAlign(alCustom);
    form.Realign();
    EXPECT_EQ(panel.BoundsRect(), TRect(10, 20, 40, 60));
}

TEST(DesignerBases, StringGridCountsAndCells)
{
    TStringGrid grid(nullptr);
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.FixedRows(), 1);
    // A count of 0 is raised to 1, and the fixed column is given up because it would leave no
    // ordinary one.
    grid.SetColCount(0);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.FixedCols(), 0);
    EXPECT_THROW(grid.SetFixedCols(1), EInvalidGridOperation);
    EXPECT_THROW(grid.SetColCount(TStringGrid::MaxSide + 1), EInvalidGridOperation);
    EXPECT_THROW(grid.SetRowCount(300000), EInvalidGridOperation);
    EXPECT_EQ(grid.RowCount(), 5);
    grid.SetColCount(3);
    // Columns are 64 wide and rows 24 high, plus a 1 pixel line: left 1*65, top 2*25, right 65+64,
    // bottom 50+24.
    EXPECT_EQ(grid.CellRect(1, 2), TRect(65, 50, 129, 74));

    // Every visible cell goes to OnDrawCell once, fixed ones marked.
    grid.SetBounds(0, 0, 200, 130);
    int drawn = 0, fixed = 0;
    grid.OnDrawCell = [&](TObject*, int, int, TRect, TStringGridDrawState s) {
        ++drawn;
        fixed += (s & gsFixed) ? 1 : 0;
        grid.Canvas().FillRect(TRect(0, 0, 1, 1), TLogBrush::Solid(0x0000FF));
    };
    QImage image = grid.PaintImage();
    // All 3 columns and 5 rows fit: 3*65 is 195 of 200, and 5*25 is 125 of 130.
    EXPECT_EQ(drawn, 15);
    EXPECT_EQ(fixed, 3); // the first row: no fixed column is left after a count of 0
    // The brush colour keeps red in its low byte, while QImage keeps it above green and blue, so
    // 0x0000FF reads back as 0xFFFF0000.
    EXPECT_EQ(image.pixel(0, 0), 0xFFFF0000u);
}

TEST(DesignerBases, RadioButtonsExcludeEachOtherByParent)
{
    TForm form(nullptr);
    TGroupBox box(&form);
    box.SetParent(&form);
    TRadioButton a(&form), b(&form), outside(&form);
    a.SetParent(&box);
    b.SetParent(&box);
    // All three buttons have the same owner; only the parent differs, so checking a or b leaves
    // this one alone.
    outside.SetParent(&form);
    outside.SetChecked(true);
    a.SetChecked(true);
    b.SetChecked(true);
    EXPECT_FALSE(a.Checked());
    EXPECT_TRUE(b.Checked());
    EXPECT_TRUE(outside.Checked());
}

TEST(DesignerBases, ImageSizesItselfAndLetsTheKeyColourThrough)
{
    TImage image(nullptr);
    image.Picture().SetSize(8, 6);
    image.Picture().Canvas().SetPixel(0, 5, 0x0000FF); // the key colour: bottom left
    image.Picture().Canvas().SetPixel(3, 3, 0x0000FF);
    image.SetAutoSize(true);
    EXPECT_EQ(image.Width(), 8);
    EXPECT_EQ(image.Height(), 6);
    image.Picture().SetSize(12, 10);
    image.PictureChanged();
    EXPECT_EQ(image.Width(), 12);
    // The picture is now 10 high, so its bottom left pixel has moved from row 5 to row 9.
    image.Picture().Canvas().SetPixel(0, 9, 0x0000FF);

    image.Transparent = true;
    QWidget* w = image.Widget();
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 0));
    w->setPalette(pal);
    QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(3, 3), 0xFF00FF00u); // the key colour shows the background
    EXPECT_EQ(shown.pixel(1, 1), 0xFFFFFFFFu);
}
