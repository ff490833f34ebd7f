/*
 * Shows one customer's quoted product lines in a filterable list and exports them. The constructor
 * only builds the widgets; customerId has to be set before OnInitDialog, which makes the columns,
 * loads `lines` from the local database and adds one record per line. The columns that
 * ApplyColumnLayout returns are kept in `columns`, and OnExport passes them on together with the
 * list.
 */
#include "sales/DialogDeclareProductList.h"

#include "data/CurrentUser.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "lists/ExcelExport.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordDeclare.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "sales/QuotationStore.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDialogDeclareProductList::CDialogDeclareProductList(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("报价产品"));
    filterEdit = new QLineEdit(this);
    exportButton = new QPushButton(QStringLiteral("导出Excel"), this);
    list = new CMyReport(this); // no layout file: the columns are always the catalogue's
    auto* top = new QHBoxLayout;
    top->addWidget(filterEdit, 1);
    top->addWidget(exportButton);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(list, 1);
    resize(880, 480);
    connect(exportButton, &QPushButton::clicked, this, &CDialogDeclareProductList::OnExport);
}

void CDialogDeclareProductList::OnInitDialog()
{
    list->LoadColumnLayout();
    // The quotation's date, member, number and title lead each row; then the line's product
    // columns, each bound to the cell of its own field.
    static const char16_t* const kQuoteCaptions[] = {u"报价时间", u"报价人", u"报价单号", u"报价主题"};
    std::vector<ReportColumnInfo> defs;
    for (const char16_t* caption : kQuoteCaptions) {
        ReportColumnInfo c;
        c.caption = QString::fromUtf16(caption);
        // The index is the caption's place in `defs`, 0 to 3, and the line columns below are asked
        // for with 4, the next free place. A further caption here means changing that 4 as well.
        c.itemIndex = static_cast<int>(defs.size());
        defs.push_back(c);
    }
    for (const ReportColumnInfo& c : QuotationLineColumns(4))
        defs.push_back(c);
    list->RebuildColumns(defs);
    columns = list->ApplyColumnLayout(defs);
    LoadLines();
    list->ResetContent();
    for (const DeclareProductInfo& l : lines)
        list->AddRecord(new CMessageRecordDelareProductDetail(l));
    list->Populate();
    list->AttachFilterEdit(filterEdit, QStringLiteral("输入报价单号,产品名称,规格,型号等查询"));
}

// Replaces `lines` only after a successful query. A closed database returns false silently, a
// failed query returns false with a message, and both leave `lines` as they were.
bool CDialogDeclareProductList::LoadLines()
{
    if (!g_localDb.IsOpen())
        return false;
    // Lines of quotations the user may not see stay hidden here too.
    const SqlCondition visible =
        BuildVisibleRowsFilter(QStringLiteral("addpersion"), g_currentUser.rights.viewAllQuotations != 0,
                               g_currentUser.rights.viewDeptQuotations != 0);
    SqlCondition where{QStringLiteral("customerid = ?"), {customerId}};
    // The visibility rule is about quotations, not their lines, so it is applied through the
    // quotation id in a subquery. With an empty rule the customer condition stands alone.
    if (!visible.isEmpty())
        where =
            where && SqlCondition{QStringLiteral("declarepriceid in (select declarepriceid from declareprice "
                                                 "where ") +
                                      visible.sql + QStringLiteral(")"),
                                  visible.params};
    std::vector<DeclareProductInfo> loaded;
    if (!QueryRowsWhere(where.sql, where.params, &loaded)) {
        ShowMessage(QStringLiteral("查询数据库 declareproduct失败"));
        return false;
    }
    lines = std::move(loaded);
    return true;
}

void CDialogDeclareProductList::OnExport()
{
    // The right is checked on the click; the button itself stays enabled for everyone.
    if (!HasRight(&RightsInfo::exportQuotations)) {
        ShowMessage(QuotationExportRefusedText());
        return;
    }
    ExportListRecords(*list, columns, QStringLiteral("报价明细"));
}
