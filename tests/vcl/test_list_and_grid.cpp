// The value list editor (rows under the title row, pick lists that remember the item
// chosen, Enter that commits the open editor first) and the draw grid.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/controls/DrawGrid.h"
#include "platform/vcl/controls/ValueListEditor.h"
#include "platform/vcl/core/Forms.h"
#include "platform/vcl/core/QtText.h"

namespace {

struct TListFixture {
    TForm Form{nullptr};
    TValueListEditor* List = new TValueListEditor(&Form);
    std::vector<AnsiString> Seen; // the first value cell as each key press found it
    TListFixture()
    {
        List->SetParent(&Form);
        List->SetAlign(alClient);
        List->OnKeyPress = [this](TObject*, char& key) {
            if (key == '\r') Seen.push_back(List->Cells(1, 1));
        };
        Form.Show();
    }
    QWidget* OpenEditor() const
    {
        auto* table = static_cast<QTableWidget*>(List->Widget());
        return table->indexWidget(table->currentIndex());
    }
};

TEST(ValueListEditor, RowsKeysAndCellsUnderTheTitleRow)
{
    TListFixture f;
    f.List->SetTitleCaptions("Key", "Value");
    EXPECT_EQ(f.List->RowCount(), 1);
    EXPECT_EQ(f.List->Row(), 0);
    EXPECT_EQ(f.List->InsertRow("a", "1"), 1);
    EXPECT_EQ(f.List->InsertRow("B", "2"), 2);
    EXPECT_EQ(f.List->RowCount(), 3);
    EXPECT_EQ(f.List->Keys(0), "Key");
    EXPECT_EQ(f.List->Cells(1, 0), "Value");
    EXPECT_EQ(f.List->Values("b"), "2");
    EXPECT_EQ(f.List->FindRow("c"), 0);
    EXPECT_EQ(f.List->Row(), 1);
    EXPECT_THROW(f.List->Cells(1, 3), EListError);
    // A narrow window keeps the keys in sight while the values are edited.
    f.Form.SetBounds(0, 0, 160, 200);
    f.List->SetRow(2);
    EXPECT_EQ(static_cast<QTableWidget*>(f.List->Widget())->horizontalScrollBar()->value(), 0);
    EXPECT_THROW(f.List->ItemProps(0), EListError);
    f.List->Clear();
    EXPECT_EQ(f.List->RowCount(), 1);
}

TEST(ValueListEditor, APickListRemembersTheItemChosenOfTwoEqualOnes)
{
    TListFixture f;
    int row = f.List->InsertRow("Icon", "");
    TItemProp& props = f.List->ItemProps(row);
    props.EditStyle = esPickList;
    for (const char* s : {"Well", "Pump", "Pump"}) props.PickList.Add(s);
    f.List->UpdateItemProps(row);
    EXPECT_EQ(f.List->PickIndex(row), -1);
    f.List->PickItem(row, 2);
    EXPECT_EQ(f.List->Cells(1, row), "Pump");
    EXPECT_EQ(f.List->PickIndex(row), 2);
    f.List->SetCells(1, row, "pump"); // typed: the first match ignoring case
    EXPECT_EQ(f.List->PickIndex(row), 1);

    // The combo box of the open editor chooses the same way.
    auto* box = qobject_cast<QComboBox*>(f.OpenEditor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 3);
    box->setCurrentIndex(2);
    emit box->activated(2);
    EXPECT_EQ(f.List->PickIndex(row), 2);
}

TEST(ValueListEditor, EnterInTheOpenEditorAppliesWhatWasTyped)
{
    TListFixture f;
    f.List->InsertRow("Size", "16");
    auto* edit = qobject_cast<QLineEdit*>(f.OpenEditor());
    ASSERT_NE(edit, nullptr);
    edit->setText("24");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(edit, &enter);
    EXPECT_EQ(f.Seen, std::vector<AnsiString>{"24"});
    EXPECT_EQ(f.List->Cells(1, 1), "24");
    // The editor stays open and shows what the program writes.
    f.List->SetCells(1, 1, "3");
    EXPECT_EQ(edit->text(), "3");
}

TEST(ValueListEditor, TheEllipsisButtonCommitsAndReports)
{
    TListFixture f;
    int row = f.List->InsertRow("Tint", "0");
    f.List->ItemProps(row).EditStyle = esEllipsis;
    f.List->UpdateItemProps(row);
    int clicks = 0;
    f.List->OnEditButtonClick = [&](TObject*) {
        ++clicks;
        EXPECT_EQ(f.List->Cells(1, 1), "255");
    };
    QWidget* editor = f.OpenEditor();
    ASSERT_NE(editor, nullptr);
    editor->findChild<QLineEdit*>()->setText("255");
    editor->findChild<QToolButton*>()->click();
    EXPECT_EQ(clicks, 1);
}

TEST(DrawGrid, CellsAreExactAndScrollByRows)
{
    TForm form(nullptr);
    auto* grid = new TDrawGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 280, 157);
    grid->SetDefaultColWidth(50);
    grid->SetDefaultRowHeight(50);
    grid->SetColCount(5);
    grid->SetRowCount(5);
    form.Show();
    EXPECT_EQ(grid->CellRect(1, 1), TRect(51, 51, 101, 101));
    int col = -1, row = -1;
    EXPECT_TRUE(grid->MouseToCell(60, 110, col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(grid->MouseToCell(50, 10, col, row)); // the grid line
    EXPECT_FALSE(grid->MouseToCell(5 * 51 + 2, 10, col, row));
    grid->SetTopRow(9);
    EXPECT_EQ(grid->TopRow(), 5 - grid->VisibleRowCount());
    grid->SetTopRow(1);
    EXPECT_EQ(grid->CellRect(0, 1), TRect(0, 0, 50, 50));

    std::vector<std::pair<int, int>> drawn, selected;
    grid->OnDrawCell = [&](TObject*, int c, int r, TRect rect, TGridDrawState) {
        drawn.push_back({c, r});
        grid->Canvas().FillRect(rect, TLogBrush::Solid(0x0000FF));
    };
    grid->OnSelectCell = [&](TObject*, int c, int r, bool& can) {
        selected.push_back({c, r});
        can = false;
    };
    QImage image = grid->PaintImage();
    EXPECT_EQ(drawn.front(), (std::pair{0, 1}));
    EXPECT_EQ(drawn.size(), size_t(5 * 4)); // rows 1 to 4, the last one in part
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(255, 0, 0));
    EXPECT_THROW(grid->Canvas(), Exception);
    grid->ClickCell(3, 2);
    EXPECT_EQ(selected, (std::vector<std::pair<int, int>>{{3, 2}}));
    EXPECT_EQ(grid->Col(), 0); // refused

    // A right press makes the cell pointed at current without asking (so a popup
    // command acts on it); a cell set by code asks nothing either.
    grid->SetTopRow(0);
    auto press = [&](Qt::MouseButton button, QPoint at) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), grid->EventWidget()->mapToGlobal(QPointF(at)), button,
                      button, Qt::NoModifier);
        QApplication::sendEvent(grid->EventWidget(), &e);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(at), grid->EventWidget()->mapToGlobal(QPointF(at)), button,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->EventWidget(), &r);
    };
    press(Qt::RightButton, QPoint(160, 60));
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(selected.size(), 1u);
    grid->SetCurrentCell(4, 4);
    EXPECT_EQ(grid->Col(), 4);
    grid->SetCurrentCell(9, 0); // outside: kept
    EXPECT_EQ(grid->Col(), 4);
    press(Qt::LeftButton, QPoint(10, 10));
    EXPECT_EQ(selected.size(), 2u); // a left press is a click
}

} // namespace
