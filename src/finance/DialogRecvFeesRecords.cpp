/*
 * Shows what has drawn on one advance. The dialog holds a list page whose LoadRows gathers two
 * sources into `rows`, the receipt and payment records carrying the advance's id and the direct
 * deductions converted by DeductionAsRecord, and whose FillList shows them with a count and a
 * total. Records hands out the same `rows`.
 */
#include "finance/DialogRecvFeesRecords.h"

#include "common/listpage/ListPage.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/StoredAmountSum.h"
#include "finance/ReceiptLists.h"
#include "finance/ReceiptStore.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordYingShouRecord.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <QVBoxLayout>

// Takes the amount from the column the deduction's kind uses and keeps its sign: inouttype 1 with
// prepaymoney -200 gives decpremoney -200. The account goes to recvbankacc and the category to
// yingshoutype; fields not set here keep their defaults.
YingShouRecordInfo DeductionAsRecord(const PrePayShouInfo& deduction)
{
    YingShouRecordInfo r;
    r.decpremoney = deduction.inouttype != 0 ? deduction.prepaymoney : deduction.preshoumoney;
    r.compname = deduction.compname;
    r.owetime = deduction.owetime;
    r.addtime = deduction.addtime;
    r.addpersion = deduction.addpersion;
    r.responspersion = deduction.responspersion;
    r.paymethod = deduction.paymethod;
    r.recvbankacc = deduction.assbankacc;
    r.yingshoutype = deduction.prepayshoutype;
    r.summary = deduction.summary;
    return r;
}

namespace {

class CDeductionRecordsPage final : public CListPage
{
public:
    CDeductionRecordsPage(int advanceId, QWidget* parent) : CListPage(parent), m_advanceId(advanceId)
    {
        ListPageDecl decl;
        decl.rightsKey = QStringLiteral("CPreShouFuAddView"); // the advances' export right
        decl.layoutFile = QStringLiteral("recfeesrecord.ini");
        decl.strip = {StripButton({QStringLiteral("导出到excel"), ListCommand::Export,
                                   [this] {
                                       if (List()->GetRecords()->GetCount() == 0)
                                           ShowMessage(QStringLiteral("没有数据"));
                                       else
                                           OnExport();
                                   }}),
                      WordWrapBox(), StatusLine()};
        decl.defineColumns = [] { return ReceiptColumns(QStringLiteral("对应人员")); };
        decl.sheetName = QStringLiteral("抵扣记录");
        Build(std::move(decl));
    }

    std::vector<YingShouRecordInfo> rows;

protected:
    bool LoadRows() override
    {
        // Without a logged-in user this counts as success: no query, no message, and `rows` stays
        // as it was.
        if (!g_currentUser.loggedIn)
            return true;
        // The deductions are appended further down, so a reload has to start from an empty vector.
        rows.clear();
        if (!LoadYingShouRecords(QStringLiteral("prepayrecordid = ?"), {m_advanceId}, &rows)) {
            ShowMessage(QStringLiteral("查询数据库 yingshou失败"));
            return false;
        }
        std::vector<PrePayShouInfo> deductions;
        // In a row with yewutype 3, customerid holds the id of the advance drawn on, not a
        // customer.
        if (!QueryRowsWhere(QStringLiteral("yewutype = 3 and customerid = ?"), {m_advanceId}, &deductions)) {
            ShowMessage(QStringLiteral("查询数据库 prepayshou失败"));
            return false;
        }
        for (const PrePayShouInfo& d : deductions)
            rows.push_back(DeductionAsRecord(d));
        return true;
    }

    void FillList() override
    {
        List()->ResetContent();
        StoredAmountSum total;
        // One pass adds the rows and sums decpremoney, so the total covers exactly the rows shown:
        // 100, 50 and 30 give 180.
        for (const YingShouRecordInfo& r : rows) {
            List()->AddRecord(new CMessageRecordYingShouRecord(r));
            total += r.decpremoney;
        }
        List()->Populate();
        SetStatusText(QStringLiteral("%1, 抵扣金额: %2")
                          .arg(CountLineText(static_cast<int>(rows.size())), total.Text()));
    }

private:
    int m_advanceId = 0;
};

} // namespace

CDialogRecvFeesRecords::CDialogRecvFeesRecords(int advanceId, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("抵扣记录"));
    auto* records = new CDeductionRecordsPage(advanceId, this);
    page = records;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(records);
    records->OnInitialUpdate();
    resize(900, 480);
}

const std::vector<YingShouRecordInfo>& CDialogRecvFeesRecords::Records() const
{
    // The cast relies on the constructor having put a CDeductionRecordsPage in `page`; another
    // page type there would break it. The reference is valid only as long as that page lives.
    return static_cast<const CDeductionRecordsPage*>(page)->rows;
}
