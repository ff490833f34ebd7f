/*
 * Lets the user switch cost and income columns on or off and rename them. The dialog works on its
 * own copy of the column list: FillList turns each entry into a table row, and OnConfirm writes
 * the tick and the display name of each row back to the entry with the same index. The caller
 * reads costColumns after the dialog is accepted.
 */
#include "finance/DialogOtherCostRecvColumn.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The values are table column indexes, so they must stay in step with the header labels and the
// column count of 4 in the constructor.
enum Column
{
    Used,
    Name,
    ShownName,
    Category,
};

} // namespace

CDialogOtherCostRecvColumn::CDialogOtherCostRecvColumn(std::vector<ColumnFieldInfo> columns, QWidget* parent)
    : QDialog(parent), costColumns(std::move(columns))
{
    setWindowTitle(QStringLiteral("其他成本与收入"));
    table = new QTableWidget(0, 4, this);
    table->setHorizontalHeaderLabels({QStringLiteral("启用"), QStringLiteral("列名称"),
                                      QStringLiteral("显示名称(可自行更改)"), QStringLiteral("类别")});
    table->setColumnWidth(Used, 100);
    table->setColumnWidth(Name, 100);
    table->setColumnWidth(ShownName, 200);
    table->setColumnWidth(Category, 100);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogOtherCostRecvColumn::OnConfirm);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table);
    layout->addLayout(buttons);
    // Possible here because the initialiser list has already moved the columns into costColumns.
    FillList();
    resize(560, 420);
}

void CDialogOtherCostRecvColumn::FillList()
{
    table->setRowCount(static_cast<int>(costColumns.size()));
    int row = 0;
    for (const ColumnFieldInfo& c : costColumns) {
        auto* used = new QTableWidgetItem;
        // Without the editable flag the cell can be ticked but not typed in.
        used->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        used->setCheckState(c.isshow ? Qt::Checked : Qt::Unchecked);
        table->setItem(row, Used, used);
        // Falls back to the database name when the entry has no original column name.
        auto* name = new QTableWidgetItem(c.origcolumnname.isEmpty() ? c.dbname : c.origcolumnname);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, Name, name);
        // Keeps the default item flags, which include editing, so this is the one column the user
        // can type in.
        table->setItem(row, ShownName, new QTableWidgetItem(c.caption));
        // An entry with a category shows it as it is. Otherwise the database name decides: one
        // containing "selfcost" counts as cost, any other as income. The derived word is for
        // display and is not written back to the entry.
        const QString kind = c.category.isEmpty()
                                 ? (c.dbname.contains(QLatin1String("selfcost")) ? QStringLiteral("成本")
                                                                                 : QStringLiteral("收入"))
                                 : c.category;
        auto* category = new QTableWidgetItem(kind);
        category->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, Category, category);
        ++row;
    }
}

void CDialogOtherCostRecvColumn::OnConfirm()
{
    // Rows are the entries in their order.
    for (int row = 0; row < table->rowCount() && row < static_cast<int>(costColumns.size()); ++row) {
        // Matching by index relies on the rows keeping the order FillList gave them. Sorting is
        // off by default in a QTableWidget; turning it on would assign flags and names to the
        // wrong entries.
        ColumnFieldInfo& c = costColumns[static_cast<size_t>(row)];
        c.isshow = table->item(row, Used)->checkState() == Qt::Checked ? 1 : 0;
        // Taken as typed, so a cleared cell gives an empty caption.
        c.caption = table->item(row, ShownName)->text();
    }
    accept();
}
