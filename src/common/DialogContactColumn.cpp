/*
 * Lets the user add, rename and delete the contract columns beyond the built-in ones.
 * contractColumns works as a set of slots: a shown slot is a column in use, a hidden one is free
 * for the next addition. The list widget holds only the shown captions, so a selected row is
 * traced back to its slot by caption, ignoring case. Edits go into contractColumns at once, and
 * Cancel only changes the dialog's result; deleted columns are also collected in removedColumns.
 */
#include "common/DialogContactColumn.h"

#include "common/DialogColumnNameModify.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

CDialogContactColumn::CDialogContactColumn(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("合同列操作"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入列名："), this), 0, 0);
    nameEdit = new QLineEdit(this);
    layout->addWidget(nameEdit, 0, 1);
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    add->setDefault(true);
    layout->addWidget(add, 0, 2);
    columnList = new QListWidget(this);
    layout->addWidget(columnList, 1, 0, 4, 2);
    auto* modify = new QPushButton(QStringLiteral("修改"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    int row = 1;
    // The four buttons fill grid rows 1 to 4 beside the list, which spans the same rows. Turning
    // autoDefault off leaves Enter to the add button.
    for (QPushButton* b : {modify, remove, ok, cancel}) {
        b->setAutoDefault(false);
        layout->addWidget(b, row++, 2);
    }
    connect(add, &QPushButton::clicked, this, &CDialogContactColumn::OnAdd);
    connect(modify, &QPushButton::clicked, this, &CDialogContactColumn::OnModify);
    connect(remove, &QPushButton::clicked, this, &CDialogContactColumn::OnDelete);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDialogContactColumn::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogContactColumn::OnInitDialog()
{
    m_initialised = true;
    // Built afresh to tell built-in captions from user ones and to count them for the limit in
    // OnAdd; the list itself is filled from contractColumns.
    baseColumns = BuildContractColumns();
    FillList();
}

void CDialogContactColumn::FillList()
{
    columnList->clear();
    // Hidden slots are skipped, so a list row is not an index into contractColumns.
    for (const ContractColumnInfo& c : contractColumns)
        if (c.isshow)
            columnList->addItem(c.listctrlcolumnname);
}

bool CDialogContactColumn::IsBaseColumn(const QString& caption) const
{
    for (const ContractColumnInfo& c : baseColumns)
        if (c.listctrlcolumnname.compare(caption, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Returns a pointer into contractColumns, valid only while the vector is not resized; the methods
// here change slots in place. Hidden slots never match.
ContractColumnInfo* CDialogContactColumn::FindColumn(const QString& caption)
{
    for (ContractColumnInfo& c : contractColumns)
        if (c.isshow && c.listctrlcolumnname.compare(caption, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void CDialogContactColumn::OnAdd()
{
    // The trimmed text goes back into the edit field, so the user sees exactly what is being
    // checked.
    newName = TrimmedName(nameEdit->text());
    nameEdit->setText(newName);
    if (newName.isEmpty()) {
        ShowMessage(QStringLiteral("列名字不能为空"));
        return;
    }
    // The first hidden slot takes the new column; no slot is ever appended here.
    ContractColumnInfo* spare = nullptr;
    for (ContractColumnInfo& c : contractColumns) {
        if (!c.isshow) {
            spare = &c;
            break;
        }
    }
    // Both conditions refuse: the list has reached the built-in count plus maxUserColumns, or no
    // slot is free. With 10 built-in columns and a maximum of 7, the 17th entry is the last
    // accepted.
    if (columnList->count() >= static_cast<int>(baseColumns.size()) + maxUserColumns || !spare) {
        ShowMessage(QStringLiteral("最多只能添加7个自定义列"));
        return;
    }
    const QString refusal = CheckColumnCaption(newName, columnList, QStringLiteral("列名字不能为空"));
    if (!refusal.isEmpty()) {
        ShowMessage(refusal);
        return;
    }
    columnList->addItem(newName);
    // The slot and the list entry must carry the same caption, because later lookups go from the
    // entry's text to the slot.
    spare->isshow = 1;
    spare->listctrlcolumnname = newName;
    ShowMessage(QStringLiteral("列添加成功"));
    nameEdit->clear();
    newName.clear();
}

void CDialogContactColumn::OnModify()
{
    QListWidgetItem* selected = columnList->currentItem();
    if (!selected) {
        ShowMessage(QStringLiteral("请选择要修改的列"));
        return;
    }
    const QString caption = selected->text();
    // Built-in columns are recognised by caption alone, so this test comes before the rename
    // dialog opens.
    if (IsBaseColumn(caption)) {
        ShowMessage(QStringLiteral("基本列不能修改"));
        return;
    }
    // Looked up under the old caption, before the dialog can change it; without a matching slot,
    // neither the list nor the record is altered.
    ContractColumnInfo* column = FindColumn(caption);
    CDialogColumnNameModify dlg(columnList, this);
    dlg.name = caption;
    dlg.OnInitDialog();
    if (ExecModal(&dlg) != IDOK || !column)
        return;
    // List entry and slot are renamed together, or FindColumn would no longer find the column.
    selected->setText(dlg.name);
    column->listctrlcolumnname = dlg.name;
}

void CDialogContactColumn::OnDelete()
{
    QListWidgetItem* selected = columnList->currentItem();
    if (!selected) {
        ShowMessage(QStringLiteral("请选择要删除的列"));
        return;
    }
    const QString caption = selected->text();
    if (IsBaseColumn(caption)) {
        ShowMessage(QStringLiteral("基本列不能删除"));
        return;
    }
    ContractColumnInfo* column = FindColumn(caption);
    if (!column)
        return;
    if (ShowMessage(QStringLiteral("你确实要删除此列吗？删除此列后该列的所有内容都会被删除！\n"
                                   "单击“是”删除，单击“否取消删除”"),
                    MB_YESNO | MB_ICONWARNING, QStringLiteral("警告")) != IDYES)
        return;
    // Copied before the slot is cleared, so the removed entry keeps its caption and its other
    // fields.
    removedColumns.push_back(*column);
    // The slot stays in the vector as a free one that OnAdd can reuse, which is why the list is
    // refilled from the shown slots.
    column->isshow = 0;
    column->listctrlcolumnname.clear();
    FillList();
}
