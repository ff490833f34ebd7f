/*
 * Holds two pages about a supplier and the picker behind the second: the lines bought from the
 * supplier, with totals and export, and the products it offers. Both pages read their `supplier`
 * member, so it has to be set before OnInitDialog loads and fills them. To add products, the
 * second page takes the supplier anew from its owner, runs the picker, and inserts the rows it
 * returns or keeps them in pendingProducts while the supplier has no id. The picker's rows live in
 * its grid until OK copies them into `products`.
 */
#include "purchase/SupplierPages.h"

#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "data/LocalDatabase.h"
#include "data/Money.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "data/StoredAmountSum.h"
#include "lists/MessageRecordSupplyProduct.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogSelectProduct.h"
#include "purchase/DialogSupplyInfo.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Line = PurchaseProductInfo;

QString Fixed2(double value)
{
    return QString::asprintf("%.2f", value);
}

// Greatest first with the flag set, smallest first without it.
int Directed(int cmp, bool flag)
{
    return flag ? -cmp : cmp;
}

// A number of the lines: a quantity as "%.2f" of it, an amount (`text` Money) its decimal value
// rounded once to the cent.
PlainColumn<Line> NumberColumn(const QString& caption, double Line::*member, QString (*text)(double) = Fixed2)
{
    return {caption, [member, text](const Line& l) { return text(l.*member); },
            [member](const Line& a, const Line& b, bool flag) {
                // Sorting compares the numbers, not the text shown, where "10.00" would come
                // before "9.00". For 9 against 10 cmp is 0 - 1 = -1, and with the flag set
                // Directed turns it into 1, putting 10 first.
                const int cmp = (a.*member > b.*member) - (a.*member < b.*member);
                return Directed(cmp, flag);
            }};
}

// Lines whose time is no date come first whichever way the dates run.
int PurchaseTimeOrder(const Line& a, const Line& b, bool flag)
{
    const QDateTime da = ParseStoredDateTime(a.purchasetime);
    const QDateTime db = ParseStoredDateTime(b.purchasetime);
    // Not passed through Directed, which is what keeps undated lines on top: undated against dated
    // gives 0 - 1 = -1 with either flag, and two undated lines give 0.
    if (!da.isValid() || !db.isValid())
        return (da.isValid() ? 1 : 0) - (db.isValid() ? 1 : 0);
    return Directed((da > db) - (da < db), flag);
}

std::vector<PlainColumn<Line>> SupplierLineColumns()
{
    auto text = [](const char16_t* caption, QString Line::*member) {
        return PlainColumn<Line>(QString::fromUtf16(caption), [member](const Line& l) { return l.*member; });
    };
    return {text(u"采购主题", &Line::purchasetitle),
            {QStringLiteral("采购时间"), [](const Line& l) { return l.purchasetime; }, PurchaseTimeOrder},
            text(u"产品名称", &Line::productname),
            text(u"编号", &Line::productno),
            text(u"规格", &Line::specs),
            text(u"型号", &Line::producttype),
            text(u"单位", &Line::unit),
            text(u"供应商", &Line::supplier),
            NumberColumn(QStringLiteral("单价"), &Line::perprice, AmountText),
            NumberColumn(QStringLiteral("数目"), &Line::num),
            NumberColumn(QStringLiteral("总价"), &Line::totalprice, AmountText),
            text(u"采购人", &Line::purchasepersion),
            text(u"备注", &Line::summary)};
}

// Reads the products back out of the grid's records, so that changes typed into the picker's
// editable grid are included.
std::vector<SupplyProductInfo> GridRows(CMyReport* grid)
{
    std::vector<SupplyProductInfo> rows;
    ReportRecords* records = grid->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i)
        if (auto* r = dynamic_cast<CMessageRecordSupplyProduct*>(records->GetAt(i))) {
            SupplyProductInfo info;
            r->GetInfo(i, &info);
            rows.push_back(info);
        }
    return rows;
}

void SetUpSupplyGrid(CMyReport* grid)
{
    const std::vector<ReportColumnInfo> defs = SupplyProductColumns();
    grid->RebuildColumns(defs);
    grid->ApplyColumnLayout(defs);
}

} // namespace

std::vector<ReportColumnInfo> SupplyProductColumns()
{
    const std::pair<const char*, const char16_t*> entries[] = {
        {"supplyer", u"供应商"},      {"contactor", u"联系人"},     {"phone", u"联系电话"},
        {"productname", u"产品名称"}, {"productspecs", u"规格"},    {"producttype", u"型号"},
        {"productno", u"产品编号"},   {"supplyprice", u"供应价格"}, {"sellprice", u"市场价"},
        {"otherinfo", u"其他信息"},   {"summary", u"备注"}};
    std::vector<ReportColumnInfo> columns;
    for (const auto& [key, caption] : entries) {
        ReportColumnInfo c;
        c.caption = QString::fromUtf16(caption);
        c.fieldName = QLatin1String(key);
        // Both values below come from the number of columns so far: 供应商, 联系人 and 联系电话 are 0 to 2
        // and get shown 0, 产品名称 is 3 and gets 1. Reordering the entries changes both the item
        // indexes and which columns are shown.
        c.itemIndex = static_cast<int>(columns.size());
        c.shown = columns.size() < 3 ? 0 : 1;
        columns.push_back(c);
    }
    return columns;
}

// ------------------------------------------------------------------------ purchase lines page

CPageSupplyerPurchase::CPageSupplyerPurchase(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    allRadio = new QRadioButton(QStringLiteral("所有采购"), this);
    periodRadio = new QRadioButton(QStringLiteral("指定时间"), this);
    fromEdit = new QDateEdit(Today(), this);
    toEdit = new QDateEdit(Today(), this);
    for (QDateEdit* e : {fromEdit, toEdit}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    queryButton = new QPushButton(QStringLiteral("查询"), this);
    exportButton = new QPushButton(QStringLiteral("导出"), this);
    top->addWidget(allRadio);
    top->addWidget(periodRadio);
    top->addWidget(fromEdit);
    top->addWidget(new QLabel(QStringLiteral("到"), this));
    top->addWidget(toEdit);
    top->addWidget(queryButton);
    top->addWidget(exportButton);
    top->addStretch();
    layout->addLayout(top);
    list = new CStripeListCtrl(this);
    layout->addWidget(list, 1);
    statusLabel = new QLabel(this);
    layout->addWidget(statusLabel);
    // The page starts with all purchases; the two dates count only while 指定时间 is chosen.
    allRadio->setChecked(true);
    records = std::make_unique<CPlainRecords<Line>>(list, ConfigPath(QStringLiteral("supplyerpurchase.ini")),
                                                    SupplierLineColumns());
    records->SetNewColumnFlag(true);
    connect(queryButton, &QPushButton::clicked, this, &CPageSupplyerPurchase::OnQuery);
    connect(exportButton, &QPushButton::clicked, this, &CPageSupplyerPurchase::OnExportExcel);
}

// A list without columns has no layout to keep, so nothing is written over the settings then.
CPageSupplyerPurchase::~CPageSupplyerPurchase()
{
    if (list->GetColumnCount() > 0)
        records->SaveSettings();
}

void CPageSupplyerPurchase::OnInitDialog()
{
    records->Open();
    LoadRecords();
    FillList();
}

// Clearing first means that a missing login, an unsaved supplier or a failed query doesn't leave
// the lines of an earlier query behind. The first two count as success with no rows.
bool CPageSupplyerPurchase::LoadRecords()
{
    records->rows.clear();
    // a supplier not stored yet has bought nothing
    if (!g_currentUser.loggedIn || supplier.suppliertabletid <= 0)
        return true;
    SqlCondition where{QStringLiteral("customerid = ?"), {supplier.suppliertabletid}};
    if (periodRadio->isChecked())
        where = where && DayRangeCondition(QStringLiteral("purchasetime"),
                                           fromEdit->date().toString(QStringLiteral("yyyy-MM-dd")),
                                           toEdit->date().toString(QStringLiteral("yyyy-MM-dd")));
    if (!QueryRowsWhere<Line>(where.sql, where.params, &records->rows)) {
        ShowMessage(QStringLiteral("查询purchaseproduct失败"));
        return false;
    }
    return true;
}

// Expects LoadRecords to have run: the list and the totals both come from records->rows, and with
// no rows the label shows a quantity of 0.00.
void CPageSupplyerPurchase::FillList()
{
    records->Fill();
    double num = 0;
    StoredAmountSum total;
    for (const Line& l : records->rows) {
        num += l.num;
        total += l.totalprice;
    }
    statusLabel->setText(QStringLiteral("产品数目%1, 总额金额: %2").arg(Fixed2(num), total.Text()));
}

// Fills even after a failed load, so the list and totals match the rows now held and not those of
// the last successful query.
void CPageSupplyerPurchase::OnQuery()
{
    LoadRecords();
    FillList();
}

void CPageSupplyerPurchase::OnExportExcel()
{
    records->Export(&RightsInfo::exportPurchases, QStringLiteral("采购明细"));
}

// ------------------------------------------------------------------------ offered products page

CPageSupplyerProduct::CPageSupplyerProduct(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    addButton = new QPushButton(QStringLiteral("添加产品"), this);
    top->addWidget(addButton);
    top->addStretch();
    layout->addLayout(top);
    grid = new CMyReport(this);
    layout->addWidget(grid, 1);
    connect(addButton, &QPushButton::clicked, this, &CPageSupplyerProduct::OnAddProducts);
}

void CPageSupplyerProduct::OnInitDialog()
{
    SetUpSupplyGrid(grid);
    LoadRecords();
    FillList();
}

// For a supplier without an id, or with no login, `products` is left as it is and the result is
// true; FillList then shows what is in it.
bool CPageSupplyerProduct::LoadRecords()
{
    if (supplier.suppliertabletid <= 0 || !g_currentUser.loggedIn)
        return true;
    if (!QueryRowsWhere<SupplyProductInfo>(QStringLiteral("supplyerid = ?"), {supplier.suppliertabletid},
                                           &products)) {
        ShowMessage(QStringLiteral("查询数据库 supplyproduct失败"));
        return false;
    }
    return true;
}

void CPageSupplyerProduct::FillList()
{
    grid->ResetContent();
    for (const SupplyProductInfo& p : products)
        grid->AddRecord(new CMessageRecordSupplyProduct(p));
    grid->Populate();
}

// Adds the picked products to the supplier and shows them. The rows are handled one by one without
// a shared transaction: if the second of three inserts fails, a message appears, that product is
// left out, and the first and third are stored.
void CPageSupplyerProduct::OnAddProducts()
{
    // A rightId of -1 passes without the editSuppliers right being looked at.
    if (g_currentUser.rightId != -1 && !g_currentUser.rights.editSuppliers) {
        ShowMessage(QStringLiteral("您没有权限添加供应商产品信息"));
        return;
    }
    if (!owner) {
        ShowMessage(QStringLiteral("供应商对话框指针为空, 不能添加"));
        return;
    }
    // the name and contact typed so far, before the editor is confirmed
    owner->CommitEdits();
    // Taken again after CommitEdits, because the name, contact and phone are copied into each
    // product below and the page's own copy may be older.
    supplier = owner->supplier;
    CDialogSupplyProductEdit picker(this);
    if (ExecModal(&picker) != IDOK)
        return;
    for (SupplyProductInfo p : picker.products) {
        p.supplyerid = supplier.suppliertabletid;
        p.supplyer = supplier.suppliercomp;
        p.contactor = supplier.contactorname;
        p.phone = supplier.contactorphone;
        if (supplier.suppliertabletid < 1) {
            // With no supplier id there is nothing to link a stored row to, so the product waits
            // here and is only shown in the grid.
            pendingProducts.push_back(p);
        } else if (InsertSupplyProduct(p) == 1) {
            // Read straight after the insert, before another one replaces it, so that the record
            // below carries the product's own id.
            p.supplyproductid = static_cast<int>(GetLastInsertId());
        } else {
            ShowMessage(QStringLiteral("添加供应商产品信息失败"));
            continue;
        }
        grid->AddRecord(new CMessageRecordSupplyProduct(p));
    }
    grid->Populate();
}

// ------------------------------------------------------------------------ product picker

CDialogSupplyProductEdit::CDialogSupplyProductEdit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("供应产品列表"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    chooseButton = new QPushButton(QStringLiteral("选择产品"), this);
    top->addWidget(chooseButton);
    top->addStretch();
    layout->addLayout(top);
    grid = new CMyReport(this);
    grid->AllowEdit(true);
    layout->addWidget(grid, 1);
    auto* bottom = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    layout->addLayout(bottom);
    // In a QDialog push buttons are auto-default, so Enter pressed while editing the grid could
    // click one of them and open the chooser or close the dialog.
    for (QPushButton* b : {chooseButton, okButton, cancelButton})
        b->setAutoDefault(false);
    SetUpSupplyGrid(grid);
    connect(chooseButton, &QPushButton::clicked, this, &CDialogSupplyProductEdit::OnChooseProducts);
    connect(okButton, &QPushButton::clicked, this, &CDialogSupplyProductEdit::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 420);
}

// Rebuilds the grid from `products`. Changes typed into the grid since are lost, because they
// reach `products` in OnOK.
void CDialogSupplyProductEdit::FillList()
{
    grid->ResetContent();
    for (const SupplyProductInfo& p : products)
        grid->AddRecord(new CMessageRecordSupplyProduct(p));
    grid->Populate();
}

// Adds to the records already there and leaves `products` alone, so earlier edits stay. Duplicates
// aren't looked for: a product chosen twice gets two rows.
void CDialogSupplyProductEdit::AddProducts(const std::vector<SupplyProductInfo>& added)
{
    for (const SupplyProductInfo& p : added)
        grid->AddRecord(new CMessageRecordSupplyProduct(p));
    grid->Populate();
}

void CDialogSupplyProductEdit::OnChooseProducts()
{
    CDialogSelectProduct chooser(this);
    chooser.m_selectMode = 1;
    if (ExecModal(&chooser) != IDOK)
        return;
    std::vector<SupplyProductInfo> added;
    // Copies what identifies the product and leaves the prices at their defaults; the supplier's
    // fields are filled in later by OnAddProducts.
    for (const ProductInfo& product : chooser.m_selectedProducts) {
        SupplyProductInfo p;
        p.productid = product.productid;
        p.productname = product.productname;
        p.productspecs = product.specs;
        p.producttype = product.producttype;
        p.productno = product.productno;
        added.push_back(p);
    }
    AddProducts(added);
}

// The grid is read before accept, since OnAddProducts uses `products` as soon as ExecModal
// returns. Cancelling goes to reject and leaves `products` as it was.
void CDialogSupplyProductEdit::OnOK()
{
    products = GridRows(grid);
    accept();
}
