#include "inventory/DialogInstorageFill.h"

#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "inventory/StockBillEditor.h"
#include "lists/ListTexts.h"
#include "lists/ListViewCtrl.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct FillColumn
{
    QString caption;
    int selfIndex; // -1: a fixed field
};

std::vector<FillColumn> FillColumns()
{
    std::vector<FillColumn> columns = {{QStringLiteral("产品名称"), -1},
                                       {QStringLiteral("产品编号"), -1},
                                       {QStringLiteral("规格"), -1},
                                       {QStringLiteral("型号"), -1},
                                       {QStringLiteral("入库数目"), -1}};
    for (const ColumnFieldInfo& c : LoadProductColumns())
        if (c.dbname.startsWith(QLatin1String("selfdef"), Qt::CaseInsensitive) && c.isshow != 0)
            columns.push_back({c.caption, c.dbname.mid(7).toInt()});
    return columns;
}

} // namespace

CDialogInstorageFill::CDialogInstorageFill(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("录入信息"));
    list = new CListViewCtrl(this);
    statusLabel = new QLabel(this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(remove, &QPushButton::clicked, this, &CDialogInstorageFill::OnDelete);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(statusLabel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(remove);
    buttons->addWidget(cancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(list, 1);
    outer->addLayout(buttons);
    resize(760, 420);
}

void CDialogInstorageFill::OnInitDialog()
{
    const std::vector<FillColumn> columns = FillColumns();
    for (size_t c = 0; c < columns.size(); ++c)
        list->InsertColumn(static_cast<int>(c), columns[c].caption, Qt::AlignLeft, 100);
    LoadSerialInputs();
    FillList();
}

void CDialogInstorageFill::LoadSerialInputs()
{
    rows.clear();
    if (!g_currentUser.loggedIn)
        return;
    if (!g_localDb.ExecQuery(
            QStringLiteral("select * from serialinput where productid = ? and instoragebillid = ?"),
            {productId, billId})) {
        ShowMessage(QStringLiteral("查询数据库serialinput失败"));
        return;
    }
    for (; !g_localDb.IsEof(); g_localDb.NextRow()) {
        InStorageInfo r;
        g_localDb.GetIntField(QStringLiteral("serialinputid"), &r.instorageid);
        g_localDb.GetIntField(QStringLiteral("productid"), &r.productid);
        g_localDb.GetStringField(QStringLiteral("productname"), &r.productname);
        g_localDb.GetStringField(QStringLiteral("productno"), &r.productno);
        g_localDb.GetStringField(QStringLiteral("specs"), &r.specs);
        g_localDb.GetStringField(QStringLiteral("producttype"), &r.producttype);
        g_localDb.GetFloatField(QStringLiteral("innum"), &r.innum);
        for (int i = 0; i < 12; ++i)
            g_localDb.GetStringField(QStringLiteral("inproductselfdef%1").arg(i), StockLineSelfField(r, i));
        rows.push_back(r);
    }
}

void CDialogInstorageFill::FillList()
{
    const std::vector<FillColumn> columns = FillColumns();
    list->DeleteAllItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        InStorageInfo& r = rows[i];
        const int row = list->InsertItem(static_cast<int>(i), r.productname);
        list->SetItemText(row, 1, r.productno);
        list->SetItemText(row, 2, r.specs);
        list->SetItemText(row, 3, r.producttype);
        list->SetItemText(row, 4, QString::number(r.innum));
        for (size_t c = 5; c < columns.size(); ++c)
            if (const QString* value = StockLineSelfField(r, columns[c].selfIndex))
                list->SetItemText(row, static_cast<int>(c), *value);
    }
    statusLabel->setText(StatusText());
}

QString CDialogInstorageFill::StatusText() const
{
    const int entered = static_cast<int>(rows.size());
    return QStringLiteral("应该录入: %1, 已经录入: %2, 还应录入: %3")
        .arg(expectedCount)
        .arg(entered)
        .arg(expectedCount - entered);
}

void CDialogInstorageFill::OnDelete()
{
    const int row = list->GetFocusedRow();
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (!g_localDb.Execute(QStringLiteral("delete from serialinput where serialinputid = ?"),
                           {rows[static_cast<size_t>(row)].instorageid}))
        return;
    rows.erase(rows.begin() + row);
    FillList();
}
