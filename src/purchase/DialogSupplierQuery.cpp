/*
 * Searches the suppliers the user may see and hands one of them back to the caller. Each query
 * reads the visible suppliers afresh into `suppliers`, narrows that vector by the chosen field and
 * text, and rebuilds the list from it, so list row r is filled from suppliers[r]. OnOK depends on
 * this match when it copies the selected row to `chosenSupplier`. In select mode a double click
 * selects its row and then takes the same path through OnOK.
 */
#include "purchase/DialogSupplierQuery.h"

#include "common/listpage/ListRights.h"
#include "data/CurrentUser.h"
#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "platform/Dialogs.h"
#include "purchase/SupplierStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These sixteen captions and the texts of ChooserTexts are matched by position alone, so a column
// added, removed or moved here needs the same change there.
QStringList ChooserCaptions()
{
    return {QStringLiteral("供应商名称"),   QStringLiteral("联系人"),       QStringLiteral("联系电话"),
            QStringLiteral("地址"),         QStringLiteral("供应产品信息"), QStringLiteral("法定代表"),
            QStringLiteral("电话"),         QStringLiteral("传真"),         QStringLiteral("成立时间"),
            QStringLiteral("纳税登记编号"), QStringLiteral("工商注册号"),   QStringLiteral("银行账户"),
            QStringLiteral("开户行"),       QStringLiteral("领用人"),       QStringLiteral("添加人"),
            QStringLiteral("备注")};
}

QStringList ChooserTexts(const SupplierInfo& s)
{
    return {s.suppliercomp,  s.contactorname, s.contactorphone, s.addr,   s.supplyproduct, s.legagent,
            s.legagentphone, s.fax,           s.establishtime,  s.taxno,  s.regno,         s.bankacc,
            s.bankname,      s.ownpersion,    s.addpersion,     s.summary};
}

} // namespace

CDialogSupplierQuery::CDialogSupplierQuery(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("供应商查询"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    fieldCombo = new QComboBox(this);
    // The index of the chosen entry, not its text, goes to FilterSuppliers, so the entries must
    // stay in the order SupplierSearchFields gives them.
    fieldCombo->addItems(SupplierSearchFields());
    fieldCombo->setCurrentIndex(0);
    queryEdit = new QLineEdit(this);
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    top->addWidget(new QLabel(QStringLiteral("查询方式："), this));
    top->addWidget(fieldCombo);
    top->addWidget(new QLabel(QStringLiteral("查询条件："), this));
    top->addWidget(queryEdit, 1);
    top->addWidget(queryButton);
    layout->addLayout(top);

    list = new CStripeListCtrl(this);
    list->SetSingleSelection(true);
    const QStringList captions = ChooserCaptions();
    for (int i = 0; i < captions.size(); ++i)
        list->InsertColumn(i, captions[i], Qt::AlignLeft, 100);
    layout->addWidget(list, 1);

    auto* bottom = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    layout->addLayout(bottom);
    // Qt makes the push buttons of a dialog auto-default, which would let a focused button take
    // over Enter. With that off, Enter in the condition field runs the query.
    for (QPushButton* b : {queryButton, okButton, cancelButton})
        b->setAutoDefault(false);
    queryButton->setDefault(true);

    connect(queryButton, &QPushButton::clicked, this, &CDialogSupplierQuery::OnQuery);
    connect(okButton, &QPushButton::clicked, this, &CDialogSupplierQuery::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // An index that hits no row is passed on as -1, which OnListDblClick takes as nothing picked.
    connect(list, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnListDblClick(index.isValid() ? index.row() : -1); });
    resize(900, 520);
}

CDialogSupplierQuery::~CDialogSupplierQuery() = default;

// The suppliers are read again for each query because FilterRows narrows the vector itself; a
// wider search after a narrow one needs the dropped rows back.
void CDialogSupplierQuery::OnQuery()
{
    LoadRecords();
    FilterRows();
}

bool CDialogSupplierQuery::LoadRecords()
{
    // True here means that nothing failed, not that rows were read: without a login the query is
    // skipped and no message appears.
    if (!g_currentUser.loggedIn)
        return true;
    const ListRightsRow* rights = FindListRights(QStringLiteral("CSupplierView"));
    const SqlCondition visible = rights ? VisibleRowsCondition(*rights) : SqlCondition();
    if (!LoadSuppliers(visible, false, &suppliers)) {
        ShowMessage(QStringLiteral("查询数据库 suppliertable失败"));
        return false;
    }
    return true;
}

void CDialogSupplierQuery::FilterRows()
{
    // The trimmed text is written back, so the field shows exactly what was searched for.
    queryEdit->setText(queryEdit->text().trimmed());
    FilterSuppliers(&suppliers, fieldCombo->currentIndex(), queryEdit->text());
    FillList();
}

void CDialogSupplierQuery::FillList()
{
    // a selection of the earlier rows never picks a row of the new ones
    list->DeleteAllItems();
    for (size_t r = 0; r < suppliers.size(); ++r) {
        const QStringList texts = ChooserTexts(suppliers[r]);
        // The insertion itself sets column 0, so the loop below starts at column 1 and uses the
        // row number the list returned.
        const int row = list->InsertItem(static_cast<int>(r), texts.front());
        for (int c = 1; c < texts.size(); ++c)
            list->SetItemText(row, c, texts[c]);
    }
}

void CDialogSupplierQuery::OnOK()
{
    const std::vector<int> rows = list->GetSelectedRows();
    const int row = rows.empty() ? -1 : rows.front();
    // This covers both an empty selection, turned into -1 above, and a row beyond the vector; the
    // dialog then stays open.
    if (row < 0 || row >= static_cast<int>(suppliers.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    chosenSupplier = suppliers[static_cast<size_t>(row)];
    accept();
}

void CDialogSupplierQuery::OnListDblClick(int row)
{
    // OnOK reads the list's selection and not this argument, so the row must be selected before it
    // is called.
    if (row >= 0)
        list->SelectOnly(row);
    // Outside select mode a double click only selects, and the user still has to press OK.
    if (selectMode != 1)
        return;
    if (row < 0) {
        ShowMessage(PleaseSelectText()); // a double click below the last row picks nothing
        return;
    }
    OnOK();
}
