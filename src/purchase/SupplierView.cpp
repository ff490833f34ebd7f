/*
 * Shows the suppliers in a grid and carries out adding, changing and deleting them. A query loads
 * the visible suppliers with their totals, narrows them in memory by the chosen search field, and
 * FillList turns what remains into grid records. Add and modify run the supplier editor as a modal
 * dialog and write to the database only after its OK. The grid is changed after the write
 * succeeded, so a refused or failed write leaves the row as it was.
 */
#include "purchase/SupplierView.h"

#include "data/CurrentUser.h"
#include "data/PurchaseFinanceHelpers.h"
#include "lists/ListColumns.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordSupplyer.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportRecords.h"
#include "purchase/DialogSupplyInfo.h"
#include "purchase/SupplierPages.h"
#include "purchase/SupplierStore.h"

namespace {

// Each column takes as its number the count of columns before it: supplyer gets 0, purchasetotal 4
// and summary 17. Inserting an entry therefore shifts the numbers of those after it.
std::vector<ReportColumnInfo> SupplierColumns()
{
    const std::pair<const char*, const char16_t*> entries[] = {
        {"supplyer", u"供应商名称"},    {"contactor", u"联系人"},
        {"phone", u"联系电话"},         {"address", u"地址"},
        {"purchasetotal", u"采购总额"}, {"needpay", u"应付总额"},
        {"otherinfo", u"其他信息"},     {"legentaggent", u"法定代表"},
        {"legentphone", u"法人电话"},   {"fax", u"传真"},
        {"establishtime", u"成立时间"}, {"taxno", u"纳税登记编号"},
        {"regno", u"工商注册号"},       {"bankacc", u"银行账户"},
        {"bankname", u"开户行"},        {"ownername", u"领用人"},
        {"addpersion", u"添加人"},      {"summary", u"备注"}};
    std::vector<ReportColumnInfo> columns;
    for (const auto& [key, caption] : entries)
        columns.push_back(ListColumn(key, QString::fromUtf16(caption), static_cast<int>(columns.size())));
    return columns;
}

// A null record or one of another type gives a default SupplierInfo instead of failing.
SupplierInfo SupplierOf(ReportRecord* record)
{
    SupplierInfo info;
    if (auto* r = dynamic_cast<CMessageRecordSupplyer*>(record))
        r->GetInfo(r->GetIndex(), &info);
    return info;
}

// The fields keep the order of SupplierSearchFields, because LoadRows passes the chosen index
// straight on to FilterSuppliers.
std::vector<TextField> SearchFields()
{
    std::vector<TextField> fields;
    for (const QString& caption : SupplierSearchFields())
        fields.push_back({caption, {}}); // searched in memory, case-sensitive
    return fields;
}

} // namespace

CSupplierView::CSupplierView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CSupplierView");
    decl.layoutFile = QStringLiteral("supplyview.ini");
    decl.strip = {FilterItem(TextFilter(kSearchFilter, QString(), QStringLiteral("条件："), SearchFields())),
                  QueryButton(), WordWrapBox()};
    decl.buttons = {{QStringLiteral("添加供应商"), ListCommand::Add, [this] { OnAddSupplier(); }},
                    {QStringLiteral("修改"), ListCommand::None, [this] { OnModifySupplier(); }},
                    {QStringLiteral("删除"), ListCommand::Delete},
                    {QStringLiteral("导出到Excel"), ListCommand::Export}};
    decl.defineColumns = [] { return SupplierColumns(); };
    decl.sheetName = QStringLiteral("供应商");
    // Deletes one supplier, first in the database and then in m_suppliers. The supplier is copied
    // out of the record at the start, and a failed delete returns false with m_suppliers
    // untouched.
    decl.remove.deleteOne = [this](ReportRecord* record) {
        const SupplierInfo s = SupplierOf(record);
        if (!DeleteSupplier(s.suppliertabletid)) {
            ShowMessage(QStringLiteral("删除供应商失败"));
            return false;
        }
        std::erase_if(m_suppliers,
                      [&s](const SupplierInfo& x) { return x.suppliertabletid == s.suppliertabletid; });
        return true;
    };
    Build(std::move(decl));
    connect(List(), &ReportControl::itemDoubleClicked, this,
            [this](ReportRecord* r, int) { OnRowDblClick(r); });
}

CSupplierView::~CSupplierView()
{
    // The connections go first, so that emptying the list cannot call back into a view that is
    // being destroyed.
    List()->disconnect(this);
    List()->ResetContent();
}

bool CSupplierView::LoadRows()
{
    // Without a login nothing is queried and m_suppliers stays as it is; this counts as success,
    // so no error is shown.
    if (!g_currentUser.loggedIn)
        return true;
    const bool ok = LoadSuppliers(VisibleRows(), true, &m_suppliers);
    if (!ok)
        ShowMessage(QStringLiteral("查询数据库 suppliertable失败"));
    const CStripFilter* search = Filter(kSearchFilter);
    // The filter also runs after a failed load, on whatever rows were read, so the list still
    // matches the search box.
    FilterSuppliers(&m_suppliers, search->FieldIndex(), search->Text());
    return ok;
}

// Rebuilds the grid from m_suppliers alone, so LoadRows has to run before it.
void CSupplierView::FillList()
{
    List()->ResetContent();
    for (const SupplierInfo& s : m_suppliers)
        List()->AddRecord(new CMessageRecordSupplyer(s));
    List()->Populate();
}

void CSupplierView::RowsChanged()
{
    List()->Populate();
}

void CSupplierView::OnAddSupplier()
{
    if (g_currentUser.rightId != -1 && !g_currentUser.rights.editSuppliers) {
        ShowMessage(QStringLiteral("您没有权限添加供应商"));
        return;
    }
    CDialogSupplyInfo editor(this);
    // The mode is set before OnInitDialog, so that the dialog is initialised with it.
    editor.isModify = 0;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    // A copy is stored because the insert writes the new id into it. The grid record below is made
    // from this copy, not from editor.supplier, since later changes and deletes find the supplier
    // by that id.
    SupplierInfo supplier = editor.supplier;
    if (!InsertSupplierWithProducts(supplier, editor.productPage->pendingProducts)) {
        ShowMessage(QStringLiteral("添加供应商失败"));
        return;
    }
    List()->AddRecord(new CMessageRecordSupplyer(supplier));
    RowsChanged();
}

// Only the general editing right is tested here, before the editor opens.
void CSupplierView::OnModifySupplier()
{
    if (g_currentUser.rightId != -1 && !g_currentUser.rights.editSuppliers) {
        ShowMessage(QStringLiteral("您没有权限修改供应商"));
        return;
    }
    ModifySelected();
}

void CSupplierView::OnRowDblClick(ReportRecord* record)
{
    if (record)
        ModifySelected(); // the editor's OK tests the rights of a change
}

// Works on the first selected row only. The supplier is read again before editing, so the editor
// starts from current values rather than those of the last query.
void CSupplierView::ModifySelected()
{
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    if (selected.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    auto* record = dynamic_cast<CMessageRecordSupplyer*>(selected.front());
    if (!record)
        return;
    const SupplierInfo shown = SupplierOf(record);
    CDialogSupplyInfo editor(this);
    editor.isModify = 1;
    // The supplier as stored now (the row's copy when it is gone: its write then fails).
    editor.supplier = LoadSupplier(shown.suppliertabletid);
    if (editor.supplier.suppliertabletid == 0)
        editor.supplier = shown;
    editor.OnInitDialog();
    if (ExecModal(&editor) == IDOK) {
        // The record is updated in place, so no new query is needed. A false result means that no
        // single row was changed, for instance because the supplier is gone.
        if (UpdateSupplier(editor.supplier))
            record->SetInfo(record->GetIndex(), editor.supplier);
        else
            ShowMessage(QStringLiteral("修改供应商失败"));
    }
    RowsChanged();
}
