// List boxes with owner-drawn items of their own heights, chosen by the mouse and the
// keys; memos and check boxes; forms that paint through a drawing context.
#include <QKeyEvent>

#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/controls/ListBox.h"
#include "platform/vcl/controls/StdControls.h"
#include "platform/vcl/core/Forms.h"
#include "tests/vcl/VclTestHelpers.h"

namespace {

class ListBoxes : public testing::Test {
protected:
    void SetUp() override
    {
        form.SetBounds(0, 0, 200, 200);
        list = new TListBox(&form);
        list->SetParent(&form);
        list->SetBounds(0, 0, 200, 100);
        for (const char* s : {"a", "b", "c", "d"}) list->Items().Add(s);
        list->SetStyle(lbOwnerDrawVariable);
        // Items of 10, 20, 30, 40 pixels.
        list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 * (index + 1); };
        list->OnDrawItem = [this](TWinControl* c, int index, const TRect& r, TOwnerDrawState state) {
            EXPECT_EQ(c, list);
            Drawn.push_back({index, r, state});
            TDeviceContext* dc = list->Canvas();
            ASSERT_NE(dc, nullptr);
            dc->FillRect(r, dc->GetBrush()); // the brush of a normal or a chosen item
        };
        list->OnClick = [this](TObject*) { Clicks.push_back(list->ItemIndex()); };
        list->OnDblClick = [this](TObject*) { ++DoubleClicks; };
        form.Show();
        list->Show();
    }
    struct TDrawn {
        int Index;
        TRect Rect;
        TOwnerDrawState State;
    };
    TForm form{nullptr};
    TListBox* list = nullptr;
    std::vector<TDrawn> Drawn;
    std::vector<int> Clicks;
    int DoubleClicks = 0;
};

TEST_F(ListBoxes, ItemsAreMeasuredAndDrawnWithTheirState)
{
    list->SetItemIndex(1);
    QImage image(200, 100, QImage::Format_RGB32);
    list->PaintTo(image);
    ASSERT_EQ(Drawn.size(), 4u); // 10 + 20 + 30 reach 60, the fourth starts inside
    EXPECT_EQ(Drawn[1].Rect, TRect(0, 10, 200, 30));
    EXPECT_EQ(Drawn[3].Rect, TRect(0, 60, 200, 100));
    EXPECT_EQ(Drawn[1].State, odSelected);
    EXPECT_EQ(Drawn[0].State, 0);
    EXPECT_NE(image.pixel(5, 15), image.pixel(5, 5)); // the chosen item's colour
    EXPECT_EQ(list->Canvas(), nullptr);
    EXPECT_EQ(list->ItemAtPos(5, 35), 2);
    EXPECT_EQ(list->ItemAtPos(5, 99), 3);
    EXPECT_EQ(list->ItemAtPos(5, 100), -1);
    // Chosen while small, the list scrolls to the item; grown, it shows all from the top.
    list->SetBounds(0, 0, 200, 35);
    list->SetItemIndex(2); // 30 pixels high: alone at the top
    EXPECT_EQ(list->TopIndex(), 2);
    list->SetBounds(0, 0, 200, 150);
    QApplication::processEvents();
    EXPECT_EQ(list->TopIndex(), 0);
    list->SetItemIndex(9);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_TRUE(Clicks.empty()); // choosing in code fires nothing
}

TEST_F(ListBoxes, TheMouseAndTheKeysChooseAndClick)
{
    QWidget* w = list->EventWidget();
    ClickAt(w, QPoint(5, 35));
    EXPECT_EQ(Clicks, std::vector<int>{2});
    ClickAt(w, QPoint(5, 99)); // below the last item's top: the last item
    SendMouse(w, QEvent::MouseButtonDblClick, QPoint(5, 99), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(DoubleClicks, 1);
    EXPECT_EQ(list->ItemIndex(), 3);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(Clicks.back(), 2);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(w, &home);
    EXPECT_EQ(Clicks.back(), 0);
    PressRelease(w, QPoint(5, 35), QPoint(5, 35), Qt::RightButton); // the right button chooses nothing
    EXPECT_EQ(list->ItemIndex(), 0);
    list->Items().Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_THROW(list->Items().Strings(0), EListError);
}

TEST(StdControls, MemoLinesAndCheckBoxClicks)
{
    TForm form(nullptr);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    EXPECT_EQ(memo->LineCount(), 0);
    memo->SetText("one\r\n\ntwo");
    EXPECT_EQ(memo->LineCount(), 3);
    EXPECT_EQ(memo->Line(0), "one");
    EXPECT_EQ(memo->Line(1), "");
    EXPECT_EQ(memo->Line(2), "two");
    EXPECT_EQ(memo->Line(3), "");
    memo->Clear();
    EXPECT_EQ(memo->LineCount(), 0);

    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    box->SetChecked(true); // in code: no click
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 0);
    box->Toggle(); // the user: flipped, then the click
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 1);
}

TEST(Forms, PaintGoesThroughACanvasOverTheClientArea)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 60, 40);
    form.SetColor(0x00FF00);
    TDeviceContext* seen = nullptr;
    form.OnPaint = [&](TObject*) {
        seen = form.Canvas();
        seen->FillRect(TRect(10, 10, 20, 20), TLogBrush::Solid(0x0000FF));
    };
    QImage image(60, 40, QImage::Format_RGB32);
    form.PaintTo(image);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(form.Canvas(), nullptr);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 255, 0));   // the form's colour first
    EXPECT_EQ(image.pixelColor(15, 15), QColor(255, 0, 0)); // then what the handler drew
    form.Show();
    seen = nullptr;
    QImage shot = form.EventWidget()->grab().toImage();
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(255, 0, 0));
}

} // namespace
