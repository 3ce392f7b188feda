#pragma once
// A two-column table of keys and value texts under a title row, as the property
// windows use it: row 0 is the title, data row r (from 1) the r-th key. A row may
// carry an edit style (plain text, a text with an ellipsis button, or a pick list)
// and a pick-only flag. The value cell of the selected row is always open for
// editing; Enter first commits what was typed, then reaches the key handler, so the
// handler reads the cells as the user sees them.
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/vcl/core/Controls.h"

class QTableWidget;
class TValueListTable;

enum TEditStyle { esSimple, esEllipsis, esPickList };

using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

struct TItemProp {
    TEditStyle EditStyle = esSimple;
    TStringList PickList;
    // Only items of the pick list can be chosen; nothing can be typed.
    bool ReadOnly = false;
};

class TValueListEditor : public TWinControl {
public:
    explicit TValueListEditor(TComponent* owner);
    ~TValueListEditor() override;

    void SetTitleCaptions(const AnsiString& key, const AnsiString& value);
    AnsiString TitleCaption(int column) const;
    void SetDefaultColWidth(int width);
    int DefaultColWidth() const { return FDefaultColWidth; }

    // Data rows and the title row together, as the platform counts them.
    int RowCount() const { return static_cast<int>(FRows.size()) + 1; }
    // Removes every data row.
    void Clear();
    // Appends a data row and answers its number (from 1).
    int InsertRow(const AnsiString& key, const AnsiString& value);
    // Row 0 answers the titles; a row outside 0..RowCount-1 raises EListError.
    AnsiString Keys(int row) const;
    AnsiString Cells(int column, int row) const;
    // Setting a cell fires nothing. A pick-list cell takes the position of the first
    // item equal to the text, ignoring case (-1 when none).
    void SetCells(int column, int row, const AnsiString& text);
    // The value of the first row with this key (ignoring case), empty when none.
    AnsiString Values(const AnsiString& key) const;
    // The first data row with this key (ignoring case), 0 when none.
    int FindRow(const AnsiString& key) const;

    // Properties of data row r; a row outside 1..RowCount-1 raises EListError.
    TItemProp& ItemProps(int row);
    const TItemProp& ItemProps(int row) const;
    // Applies a changed edit style or pick list to an open editor.
    void UpdateItemProps(int row);
    // The pick-list position that the value of row r stands for: the item the user
    // chose (so of two equal names the chosen one), else the first match of the text
    // ignoring case, -1.
    int PickIndex(int row) const;
    // What choosing item i of the row's pick list does.
    void PickItem(int row, int index);

    // The selected data row (from 1), 0 when there are none.
    int Row() const;
    void SetRow(int row);

    // The open cell editor hands its text to the cell.
    void CommitEditor();

    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEditButtonClick;

    // What the platform does for a typed character: the open editor commits first
    // (for Enter), then the key handler runs.
    void KeyPress(char key);
    // The ellipsis button of the selected row.
    void EditButtonClick();

protected:
    bool NativeMouse() const override { return true; }

private:
    friend class TValueListTable;
    friend class TValueListDelegate;
    struct TRowData {
        AnsiString Key;
        AnsiString Value;
        TItemProp Props;
        int Picked = -1; // the item chosen from the pick list, -1 for typed text
    };
    void CheckRow(int row) const;
    void SyncRow(int row);
    void OpenEditor();
    // The value text the open editor holds changed: typed text forgets the pick.
    void EditorText(int row, const AnsiString& text, int picked);
    QTableWidget* Table() const;

    std::vector<TRowData> FRows;
    AnsiString FTitles[2];
    int FDefaultColWidth = 64;
    int FSyncing = 0;
};
