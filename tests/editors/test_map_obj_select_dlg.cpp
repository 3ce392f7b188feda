// The template picker: rows by item count, the fit of a thumbnail, choosing,
// cancelling on a press elsewhere, and the hint.
#include <gtest/gtest.h>

#include "platform/vcl/core/Forms.h"
#include "tests/editors/EditorsTestSupport.h"
#include "tests/vcl/VclTestHelpers.h"
#include "trelvane/editors/MapObjSelectDlg.h"

namespace {

// Records the ItemIndex the picker holds at the moment OnSelect fires, so the length of Chosen
// also tells how many times it fired.
struct TPickerFixture : TMapFixture {
    TMapObjSelectDlg Picker{nullptr};
    std::vector<int> Chosen;
    TPickerFixture()
    {
        Picker.OnSelect = [this](TObject* sender) {
            EXPECT_EQ(sender, nullptr);
            Chosen.push_back(Picker.ItemIndex);
        };
    }
    void Fill(int count)
    {
        while (Layer->get_Count() < count) {
            TMapObject* o = Add(okRaster);
            // Add has already raised the count, hence the minus one: the item at position k is
            // called "item k", which lets the hint tests read a position from a name.
            o->get_Params()->SetValueText(ObjectNameParamId, "item " + std::to_string(Layer->get_Count() - 1));
        }
    }
};

TEST(MapObjSelectDlg, RowsFollowTheNumberOfItems)
{
    // Up to 15 items keep the three rows of five. Above that the figures follow count / 5 + 1: 16
    // gives 4, and 20 gives 5, the last row being empty.
    for (auto [count, rows] : {std::pair{7, 3}, {15, 3}, {16, 4}, {20, 5}}) {
        TPickerFixture f;
        f.Fill(count);
        f.Picker.ShowObjects(f.Layer, 100, 120);
        EXPECT_EQ(f.Picker.Grid()->RowCount(), rows) << count;
        EXPECT_EQ(f.Picker.Grid()->ColCount(), 5);
        EXPECT_TRUE(f.Picker.Form()->Visible());
        EXPECT_EQ(f.Picker.Form()->Left(), 100);
        EXPECT_EQ(f.Picker.Form()->Top(), 120);
    }
    TPickerFixture f;
    // Without a layer the picker still opens, with its smallest grid.
    f.Picker.ShowObjects(nullptr, 0, 0);
    EXPECT_EQ(f.Picker.Grid()->RowCount(), 3);
}

TEST(MapObjSelectDlg, ThumbnailsFitTheInnerBox)
{
    using F = TMapObjSelectDlg;
    // The inner box is 50 - 4 = 46 wide and the shape takes 10 + 2 = 12, so it is centred at (46 -
    // 12) / 2 = 17. A small shape is not enlarged, and the map corner moves back by the same 17,
    // from 300 to 283.
    F::TCellFit small = F::FitCell(50, 50, 300, 400, 10, 10);
    EXPECT_EQ(small.DrawnWidth, 12);
    EXPECT_EQ(small.Ox, 17);
    EXPECT_EQ(small.Oy, 17);
    EXPECT_FLOAT_EQ(small.Zoom, 100);
    EXPECT_EQ(small.X0, 283);
    EXPECT_EQ(small.Y0, 383);
    // 200 + 2 is too wide, so the zoom is 46 / 202, about 22.8 percent. The height of 52 shrinks
    // to about 11, which leaves 17 above it.
    F::TCellFit wide = F::FitCell(50, 50, 0, 0, 200, 50);
    EXPECT_EQ(wide.DrawnWidth, 46);
    EXPECT_EQ(wide.Ox, 0);
    EXPECT_EQ(wide.Oy, 17);
    EXPECT_FLOAT_EQ(wide.Zoom, 46.0f / 202.0f * 100.0f);
    F::TCellFit tall = F::FitCell(50, 50, 0, 0, 50, 200);
    EXPECT_EQ(tall.DrawnWidth, 11);
    EXPECT_EQ(tall.Ox, 17);
    EXPECT_EQ(tall.Oy, 0);

    // A 10 x 10 shape lands at 17, 17 inside the cell's 2-pixel margin.
    TPickerFixture f;
    TMapObject* o = f.Add(okRaster);
    o->SetPos(300, 400);
    ASSERT_FALSE(o->SetMaskSize(10, 10));
    o->MaskRectangle(0, 0, 9, 9);
    o->FloodFill(5, 5);
    o->set_Color(0x0000FF);
    f.Picker.ShowObjects(f.Layer, 0, 0);
    QImage image = f.Picker.Grid()->PaintImage();
    ASSERT_FALSE(image.isNull());
    // The shape starts at 2 + 17 = 19, so pixel 24 is inside it and 18 is still background. The
    // item's colour has red in its low byte, unlike the QColor beside it.
    EXPECT_EQ(QColor(image.pixel(24, 24)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(18, 18)), QColor(0x9F, 0x9F, 0x9F));
    EXPECT_EQ(QColor(image.pixel(50 + 25, 25)), QColor(0x9F, 0x9F, 0x9F)); // an empty cell
}

TEST(MapObjSelectDlg, AClickChoosesAnyCellAndAPressElsewhereCancels)
{
    TPickerFixture f;
    f.Fill(7);
    f.Picker.ShowObjects(f.Layer, 0, 0);
    ClickAt(f.Picker.Grid()->EventWidget(), QPoint(2 * 50 + 10, 50 + 10)); // row 1, column 2: empty
    // Row 1, column 2 is 1 * 5 + 2 = 7, one past the last of the seven items. The picker reports
    // it all the same, so a handler of OnSelect has to check the index against the count.
    EXPECT_EQ(f.Chosen, std::vector<int>{7});
    EXPECT_FALSE(f.Picker.Form()->Visible());

    TForm other(nullptr);
    other.Show();
    f.Picker.ShowObjects(f.Layer, 0, 0);
    EXPECT_EQ(TForm::ActiveForm(), f.Picker.Form());
    ClickAt(other.EventWidget(), QPoint(5, 5));
    // A cancelled picker is left with -1, and OnSelect does not fire: Chosen keeps its one entry.
    EXPECT_EQ(f.Picker.ItemIndex, -1);
    EXPECT_FALSE(f.Picker.Form()->Visible());
    EXPECT_EQ(f.Chosen.size(), 1u);
}

TEST(MapObjSelectDlg, TheHintNamesTheItemUnderTheMouseInTheScrolledGrid)
{
    TPickerFixture f;
    f.Fill(20);
    f.Picker.ShowObjects(f.Layer, 0, 0);
    f.Picker.Grid()->SetTopRow(1);
    ASSERT_EQ(f.Picker.Grid()->TopRow(), 1);
    // x = 60 is column 1 and y = 10 the first visible row, which is row 1 after scrolling: 1 * 5 +
    // 1 = 6.
    f.Picker.GridMouseMove(nullptr, TShiftState(), 60, 10);
    EXPECT_EQ(f.Picker.Grid()->Hint(), "item 6");
    f.Picker.GridMouseMove(nullptr, TShiftState(), 10, 170); // row 3 + 1: position 20, no item
    EXPECT_EQ(f.Picker.Grid()->Hint(), "");
    // The hint and the click name the same cell right up to its edge.
    int col = -1, row = -1;
    // (249, 49) is the last pixel of column 4 in the first visible row, so the position is 1 * 5 +
    // 4 = 9.
    ASSERT_TRUE(f.Picker.Grid()->MouseToCell(249, 49, col, row));
    EXPECT_EQ(row * 5 + col, 9);
    f.Picker.GridMouseMove(nullptr, TShiftState(), 249, 49);
    EXPECT_EQ(f.Picker.Grid()->Hint(), "item 9");
    EXPECT_TRUE(f.Picker.Grid()->ShowHint());
}

} // namespace
