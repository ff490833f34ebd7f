/*
 * Shows the receipts or payments of one bill as a list page whose loading, filtering, captions and
 * status texts come from the Setup its owner passes in. LoadRows fills m_records, FillList turns
 * them into list rows, and AddRow and ModifySelected work on those list rows and end in
 * RowsChanged. PlaceBillReceiptList builds such a Setup for an order or a purchase and makes the
 * page fill the dialog. ModifyListedReceipt works on a bare list, so it can also serve without
 * this page.
 */
#include "finance/ReceiptListPage.h"

#include "data/CurrentUser.h"
#include "data/RowTables.h"
#include "finance/DialogPayRecord.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/ReceiptLists.h"
#include "finance/ReceiptStore.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordYingShouRecord.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"

#include <QDialog>
#include <QVBoxLayout>

#include <memory>

CReceiptListPage::CReceiptListPage(Setup setup, QWidget* parent)
    : CListPage(parent), m_setup(std::move(setup))
{
    ListPageDecl decl;
    // The receipts' rights guard modify and delete; the rows are those of the bill, whoever
    // entered them.
    decl.rightsKey = QStringLiteral("CYingShouRecord");
    decl.layoutFile = m_setup.layoutFile;
    decl.strip = {WordWrapBox(), StatusLine()};
    decl.buttons = {{m_setup.addCaption, ListCommand::Add, m_setup.add},
                    {m_setup.modifyCaption, ListCommand::Modify, m_setup.modify},
                    {m_setup.deleteCaption, ListCommand::Delete}};
    // Copied into the lambda, so building the columns does not depend on m_setup or on this
    // constructor still running.
    const QString handler = m_setup.handlerCaption;
    decl.defineColumns = [handler] { return ReceiptColumns(handler); };
    decl.remove.deleteOne = [](ReportRecord* record) {
        YingShouRecordInfo r;
        // A row that holds no receipt stops here and nothing is deleted. DeleteYingShouRecord also
        // updates the paid state of the bill the receipt names, in the same transaction.
        return ReceiptOfRow(record, &r) && DeleteYingShouRecord(r.yingshourecordid);
    };
    decl.remove.failedText = QStringLiteral("删除收支记录失败");
    Build(std::move(decl));
    List()->SetMultipleSelection(true);
}

void CReceiptListPage::AddRow(const YingShouRecordInfo& row)
{
    // The predicate is called without a check for an empty function, so a page that uses AddRow
    // needs Setup::lists. A row of another bill is not listed, yet RowsChanged still runs and the
    // owner is told.
    if (m_setup.lists(row))
        List()->AddRecord(new CMessageRecordYingShouRecord(row));
    RowsChanged();
}

void CReceiptListPage::ModifySelected(QWidget* parent)
{
    // The result is not looked at: after a cancel RowsChanged runs too, so the owner's changed
    // callback must tolerate a call with nothing altered.
    ModifyListedReceipt(List(), parent, m_setup.lists);
    RowsChanged();
}

bool CReceiptListPage::LoadRows()
{
    return m_setup.load(m_records.Start());
}

void CReceiptListPage::FillList()
{
    List()->ResetContent();
    m_records.AddRecords<CMessageRecordYingShouRecord>(List());
    List()->Populate();
    SetStatusText(m_setup.loadedText(m_records.Rows()));
}

void CReceiptListPage::RowsChanged()
{
    List()->Populate();
    // The callback is optional, and calling an empty std::function would throw. It runs before the
    // status text is computed from the list.
    if (m_setup.changed)
        m_setup.changed();
    SetStatusText(m_setup.changedText(List()));
}

CReceiptListPage* PlaceBillReceiptList(QDialog* dialog, int type, std::function<int()> billId,
                                       BillReceiptCommands commands)
{
    struct Kind
    {
        const char16_t* layoutFile;
        const char16_t* handler;
        const char16_t* add;
        const char16_t* modify;
        const char16_t* remove;
        const char16_t* loadedLabel;
    };
    static const Kind kinds[] = {
        {u"shourecordlist.ini", u"经办人", u"添加收款记录", u"修改收款记录", u"删除", u"收款"},
        {u"payrecordlist.ini", u"对应人员", u"添加付款记录", u"修改付款记录", u"删除付款记录", u"付款总额"}};
    // Types other than 0 take the payment captions, while the queries below still compare with the
    // type as passed.
    const Kind& kind = kinds[type == 0 ? 0 : 1];
    CReceiptListPage::Setup setup;
    setup.layoutFile = QString::fromUtf16(kind.layoutFile);
    setup.handlerCaption = QString::fromUtf16(kind.handler);
    setup.addCaption = QString::fromUtf16(kind.add);
    setup.modifyCaption = QString::fromUtf16(kind.modify);
    setup.deleteCaption = QString::fromUtf16(kind.remove);
    // The bill's own: of its kind (type and yewutype alike) and naming it.
    setup.lists = [type, billId](const YingShouRecordInfo& r) {
        // billId() is asked on each call, so a bill that gets its id after the page was built is
        // picked up. The test for tradeid > 0 keeps an unsaved bill (id 0) from claiming receipts
        // that name no bill, where 0 == 0 would match.
        return r.type == type && r.yewutype == type && r.tradeid == billId() && r.tradeid > 0;
    };
    setup.load = [type, billId](std::vector<YingShouRecordInfo>* rows) {
        const int id = billId();
        // Without a login or a stored bill there is nothing to read; that counts as success with
        // no rows, not as a failure with a message.
        if (!g_currentUser.loggedIn || id <= 0)
            return true;
        // The values are bound in the order of the marks: type, tradeid, yewutype. The condition
        // must agree with the lists predicate above, or a row could stay listed after a change and
        // vanish on the next load.
        if (!LoadYingShouRecords(QStringLiteral("type = ? and tradeid = ? and yewutype = ?"),
                                 {type, id, type}, rows)) {
            ShowMessage(QStringLiteral("查询数据库 yingshou失败"));
            return false;
        }
        return true;
    };
    // Orders total the income, purchases the expense; both status texts share this choice.
    const auto amount = [type](const ReceiptSums& sums) { return type == 0 ? sums.income : sums.expense; };
    setup.loadedText =
        [amount, label = QString::fromUtf16(kind.loadedLabel)](const std::vector<YingShouRecordInfo>& rows) {
            const ReceiptSums sums = SumReceipts(rows);
            return QStringLiteral("数目: %1, %2: %3").arg(sums.count).arg(label, amount(sums).Text());
        };
    setup.changedText = [amount](const CMyReport* list) {
        const ReceiptSums sums = SumShownReceipts(list);
        return QStringLiteral("数目: %1, 金额: %2").arg(sums.count).arg(amount(sums).Text());
    };
    setup.add = std::move(commands.add);
    setup.modify = std::move(commands.modify);
    setup.changed = std::move(commands.changed);
    auto* page = new CReceiptListPage(std::move(setup), dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    // Loading happens here, so billId and whatever it refers to must be usable before this
    // function is called, and for as long as the page lives.
    page->OnInitialUpdate();
    dialog->resize(900, 480);
    return page;
}

bool ModifyListedReceipt(CMyReport* list, QWidget* parent,
                         const std::function<bool(const YingShouRecordInfo&)>& lists)
{
    ReportRecord* row = nullptr;
    YingShouRecordInfo r;
    if (!SelectedReceipt(list, &row, &r)) {
        ShowMessage(PleaseSelectText());
        return false;
    }
    // The editor follows the stored type of the row; a type other than 0 or 1 has none, and the
    // function returns false without a message.
    std::unique_ptr<CMoneyRecordEditor> editor;
    if (r.type == 0)
        editor = std::make_unique<CDialogYingShouRecord>(parent);
    else if (r.type == 1)
        editor = std::make_unique<CDialogPayRecord>(parent);
    if (!editor)
        return false;
    // The mode and the record are set before OnInitDialog, so that the dialog is set up with them.
    editor->isModify = 1;
    editor->record = StoredRowOf(r);
    editor->OnInitDialog();
    if (ExecModal(editor.get()) != IDOK)
        return false;
    // The edited record decides: if its tradeid went from 5 to 8 in the list of bill 5, the row
    // leaves the list though the receipt remains stored. With no predicate the row is rewritten in
    // place.
    if (lists && !lists(editor->record)) {
        list->GetRecords()->RemoveAt(row->GetIndex());
        return true;
    }
    // The cast holds because SelectedReceipt succeeds only for rows of this class.
    auto* record = static_cast<CMessageRecordYingShouRecord*>(row);
    record->SetInfo(record->GetIndex(), editor->record);
    return true;
}
