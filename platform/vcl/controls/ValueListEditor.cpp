#include "platform/vcl/controls/ValueListEditor.h"

#include <string>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

#include "platform/vcl/core/ControlWidget.h"
#include "platform/vcl/core/QtText.h"

namespace {

bool IsEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// A text with a button at its right end that runs the row's ellipsis command.
class TEllipsisEditor : public QWidget {
public:
    explicit TEllipsisEditor(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        Edit = new QLineEdit(this);
        Edit->setFrame(false);
        Button = new QToolButton(this);
        Button->setText(QStringLiteral("..."));
        Button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(Edit, 1);
        layout->addWidget(Button);
        setFocusProxy(Edit);
        setAutoFillBackground(true);
    }
    QLineEdit* Edit;
    QToolButton* Button;
};

} // namespace

// The table: Enter and typed characters reach the control's key handler.
class TValueListTable : public TControlWidget<QTableWidget> {
public:
    explicit TValueListTable(TValueListEditor* control) : TControlWidget<QTableWidget>(control), FOwner(control) {}

    QPointer<QWidget> OpenEditor;
    // Hands the open editor's text to its cell.
    void CommitOpen()
    {
        if (OpenEditor) commitData(OpenEditor.data());
    }
    void RefreshOpen(int row)
    {
        if (OpenEditor && currentRow() == row - 1) itemDelegate()->setEditorData(OpenEditor.data(), currentIndex());
    }
    void Detach() { FOwner = nullptr; }

    // Rows scroll into view; the keys stay in sight, as the platform's grid keeps them.
    void scrollTo(const QModelIndex& index, ScrollHint hint) override
    {
        QTableWidget::scrollTo(index.isValid() ? model()->index(index.row(), 0) : index, hint);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (FOwner && IsEnter(e)) {
            SafeCall(FOwner, [&] { FOwner->KeyPress('\r'); });
            e->accept();
            return;
        }
        if (FOwner && !e->text().isEmpty() && e->text()[0].isPrint()) {
            AnsiString ch = QStringToAnsi(e->text().left(1));
            SafeCall(FOwner, [&] { FOwner->KeyPress(ch.empty() ? '\0' : ch[0]); });
        }
        QTableWidget::keyPressEvent(e);
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        // The value column is the one a row is edited in.
        if (current.isValid() && current.column() == 0) {
            setCurrentIndex(model()->index(current.row(), 1));
            return;
        }
        QTableWidget::currentChanged(current, previous);
    }

private:
    TValueListEditor* FOwner;
};

// Makes the editor of a row by its edit style and keeps the control's data in step.
class TValueListDelegate : public QStyledItemDelegate {
public:
    TValueListDelegate(TValueListEditor* control, TValueListTable* table)
        : QStyledItemDelegate(table), FControl(control), FTable(table)
    {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        int row = index.row() + 1;
        if (index.column() != 1 || row >= FControl->RowCount()) return nullptr;
        const TItemProp& props = FControl->ItemProps(row);
        QWidget* editor = nullptr;
        if (props.EditStyle == esPickList) {
            auto* box = new QComboBox(parent);
            box->setEditable(!props.ReadOnly);
            box->setInsertPolicy(QComboBox::NoInsert);
            for (int i = 0; i < props.PickList.Count(); ++i) box->addItem(AnsiToQString(props.PickList[i]));
            TValueListEditor* control = FControl;
            QObject::connect(box, &QComboBox::activated, box,
                             [control, row](int i) { SafeCall(control, [&] { control->PickItem(row, i); }); });
            editor = box;
        } else if (props.EditStyle == esEllipsis) {
            auto* e = new TEllipsisEditor(parent);
            TValueListEditor* control = FControl;
            QObject::connect(e->Button, &QToolButton::clicked, e,
                             [control] { SafeCall(control, [&] { control->EditButtonClick(); }); });
            e->Edit->installEventFilter(const_cast<TValueListDelegate*>(this));
            editor = e;
        } else {
            auto* e = new QLineEdit(parent);
            e->setFrame(false);
            editor = e;
        }
        FTable->OpenEditor = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        int row = index.row() + 1;
        if (row >= FControl->RowCount()) return;
        QString text = AnsiToQString(FControl->Cells(1, row));
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            int picked = FControl->PickIndex(row);
            QSignalBlocker block(box);
            if (picked >= 0) box->setCurrentIndex(picked);
            if (box->isEditable())
                box->setEditText(text);
            else if (picked < 0)
                box->setCurrentIndex(-1);
        } else if (auto* e = dynamic_cast<TEllipsisEditor*>(editor)) {
            e->Edit->setText(text);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        int row = index.row() + 1;
        if (row >= FControl->RowCount()) return;
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            if (box->isEditable())
                FControl->EditorText(row, QStringToAnsi(box->currentText()), -2);
            else if (box->currentIndex() >= 0)
                FControl->EditorText(row, QStringToAnsi(box->currentText()), box->currentIndex());
        } else if (auto* e = dynamic_cast<TEllipsisEditor*>(editor)) {
            FControl->EditorText(row, QStringToAnsi(e->Edit->text()), -2);
        } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            FControl->EditorText(row, QStringToAnsi(line->text()), -2);
        }
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
            // The typed text is applied by the handler, and the editor stays open.
            SafeCall(FControl, [&] { FControl->KeyPress('\r'); });
            return true;
        }
        if (event->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(object) &&
            dynamic_cast<TEllipsisEditor*>(object->parent()))
            return false; // the inner text of a button editor: its box still has the row
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TValueListEditor* FControl;
    TValueListTable* FTable;
};

TValueListEditor::TValueListEditor(TComponent* owner) : TWinControl(owner)
{
    FWidth = 306;
    FHeight = 300;
    auto* table = new TValueListTable(this);
    table->setColumnCount(2);
    table->setRowCount(0);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                           QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    table->setItemDelegate(new TValueListDelegate(this, table));
    table->verticalHeader()->setDefaultSectionSize(18);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    SetWidget(table);
    SetTitleCaptions("Key", "Value");
    SetDefaultColWidth(150);
}

TValueListEditor::~TValueListEditor()
{
    if (auto* t = static_cast<TValueListTable*>(Table())) t->Detach();
}

QTableWidget* TValueListEditor::Table() const { return static_cast<QTableWidget*>(Widget()); }

void TValueListEditor::SetTitleCaptions(const AnsiString& key, const AnsiString& value)
{
    FTitles[0] = key;
    FTitles[1] = value;
    if (QTableWidget* t = Table()) t->setHorizontalHeaderLabels({AnsiToQString(key), AnsiToQString(value)});
}

AnsiString TValueListEditor::TitleCaption(int column) const
{
    return column == 0 || column == 1 ? FTitles[column] : "";
}

void TValueListEditor::SetDefaultColWidth(int width)
{
    FDefaultColWidth = width;
    if (QTableWidget* t = Table()) t->setColumnWidth(0, width);
}

void TValueListEditor::CheckRow(int row) const
{
    if (row < 1 || row >= RowCount()) throw EListError("Grid index out of range (" + std::to_string(row) + ")");
}

void TValueListEditor::Clear()
{
    QTableWidget* t = Table();
    ++FSyncing;
    if (t) t->setRowCount(0);
    FRows.clear();
    --FSyncing;
}

int TValueListEditor::InsertRow(const AnsiString& key, const AnsiString& value)
{
    FRows.push_back({key, value, {}, -1});
    int row = RowCount() - 1;
    if (QTableWidget* t = Table()) {
        ++FSyncing;
        t->setRowCount(row);
        auto* k = new QTableWidgetItem(AnsiToQString(key));
        k->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        t->setItem(row - 1, 0, k);
        t->setItem(row - 1, 1, new QTableWidgetItem(AnsiToQString(value)));
        --FSyncing;
        if (row == 1) t->setCurrentCell(0, 1); // a table with rows always has one selected
    }
    return row;
}

AnsiString TValueListEditor::Keys(int row) const
{
    if (row == 0) return FTitles[0];
    CheckRow(row);
    return FRows[size_t(row - 1)].Key;
}

AnsiString TValueListEditor::Cells(int column, int row) const
{
    if (column != 0 && column != 1) throw EListError("Grid index out of range (" + std::to_string(column) + ")");
    if (row == 0) return FTitles[column];
    CheckRow(row);
    const TRowData& r = FRows[size_t(row - 1)];
    return column == 0 ? r.Key : r.Value;
}

void TValueListEditor::SetCells(int column, int row, const AnsiString& text)
{
    if (column != 0 && column != 1) throw EListError("Grid index out of range (" + std::to_string(column) + ")");
    if (row == 0) {
        SetTitleCaptions(column == 0 ? text : FTitles[0], column == 1 ? text : FTitles[1]);
        return;
    }
    CheckRow(row);
    TRowData& r = FRows[size_t(row - 1)];
    if (column == 0) {
        r.Key = text;
    } else {
        r.Value = text;
        r.Picked = -1;
    }
    SyncRow(row);
}

void TValueListEditor::SyncRow(int row)
{
    QTableWidget* t = Table();
    if (!t) return;
    const TRowData& r = FRows[size_t(row - 1)];
    ++FSyncing;
    if (QTableWidgetItem* k = t->item(row - 1, 0)) k->setText(AnsiToQString(r.Key));
    if (QTableWidgetItem* v = t->item(row - 1, 1)) v->setText(AnsiToQString(r.Value));
    static_cast<TValueListTable*>(t)->RefreshOpen(row);
    --FSyncing;
}

AnsiString TValueListEditor::Values(const AnsiString& key) const
{
    int row = FindRow(key);
    return row ? FRows[size_t(row - 1)].Value : AnsiString();
}

int TValueListEditor::FindRow(const AnsiString& key) const
{
    for (size_t i = 0; i < FRows.size(); ++i)
        if (AnsiSameText(FRows[i].Key, key)) return static_cast<int>(i) + 1;
    return 0;
}

TItemProp& TValueListEditor::ItemProps(int row)
{
    CheckRow(row);
    return FRows[size_t(row - 1)].Props;
}

const TItemProp& TValueListEditor::ItemProps(int row) const
{
    CheckRow(row);
    return FRows[size_t(row - 1)].Props;
}

void TValueListEditor::UpdateItemProps(int row)
{
    CheckRow(row);
    QTableWidget* t = Table();
    if (t && t->currentRow() == row - 1) {
        // The open editor was made for the old style.
        t->setCurrentCell(-1, -1);
        t->setCurrentCell(row - 1, 1);
    }
}

int TValueListEditor::PickIndex(int row) const
{
    CheckRow(row);
    const TRowData& r = FRows[size_t(row - 1)];
    const TStringList& list = r.Props.PickList;
    if (r.Picked >= 0 && r.Picked < list.Count() && list[r.Picked] == r.Value) return r.Picked;
    return list.IndexOf(r.Value);
}

void TValueListEditor::PickItem(int row, int index)
{
    CheckRow(row);
    TRowData& r = FRows[size_t(row - 1)];
    if (index < 0 || index >= r.Props.PickList.Count()) return;
    r.Value = r.Props.PickList[index];
    r.Picked = index;
    SyncRow(row);
}

void TValueListEditor::EditorText(int row, const AnsiString& text, int picked)
{
    if (FSyncing || row < 1 || row >= RowCount()) return;
    TRowData& r = FRows[size_t(row - 1)];
    if (picked >= 0) {
        r.Picked = picked;
    } else if (r.Value != text) {
        r.Picked = -1; // typed over the choice
    }
    r.Value = text;
    if (QTableWidget* t = Table()) {
        ++FSyncing;
        if (QTableWidgetItem* v = t->item(row - 1, 1)) v->setText(AnsiToQString(text));
        --FSyncing;
    }
}

int TValueListEditor::Row() const
{
    if (FRows.empty()) return 0;
    QTableWidget* t = Table();
    int r = t ? t->currentRow() : 0;
    return r < 0 ? 1 : r + 1;
}

void TValueListEditor::SetRow(int row)
{
    CheckRow(row);
    if (QTableWidget* t = Table()) t->setCurrentCell(row - 1, 1);
}

void TValueListEditor::CommitEditor()
{
    if (auto* t = static_cast<TValueListTable*>(Table())) t->CommitOpen();
}

void TValueListEditor::KeyPress(char key)
{
    if (key == '\r') CommitEditor();
    char k = key;
    if (OnKeyPress) OnKeyPress(this, k);
}

void TValueListEditor::EditButtonClick()
{
    CommitEditor();
    if (OnEditButtonClick) OnEditButtonClick(this);
}
