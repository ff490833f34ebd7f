/*
 * Lists contact records, with the contact's name as a link to the customer. LoadRows reads the
 * filtered rows into m_rows, and FillList turns them into records whose name cell MarkLink makes
 * clickable. Adding and modifying run the editor and store through the shared contact-record
 * functions, then change the list's records and not m_rows. After such a change RefreshLinks marks
 * the links again and counts the list's records.
 */
#include "followup/CustomerRecordView.h"
#include "lists/ListTexts.h"

#include "common/hooks/CustomerDialogs.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/RowTables.h"
#include "followup/ContactRecords.h"
#include "followup/DialogContactRecord.h"
#include "lists/ExcelExport.h"
#include "lists/MessageRecordContact.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecords.h"

namespace {

constexpr int kContactItem = 2; // the contact name's cell

// One choice of the text search: the caption the user sees and the column it searches.
struct SearchField
{
    const char16_t* caption;
    const char* column;
};
const SearchField kSearchFields[] = {
    {u"联系人姓名", "contactorname"}, {u"单位名称", "compname"},       {u"产品名称", "productname"},
    {u"联系方式", "contactmethod"},   {u"联系内容", "contactcontent"}, {u"联系结果", "contactresult"},
    {u"点评内容", "auditcontent"},
};

} // namespace

CCustomerRecordView::CCustomerRecordView(QWidget* parent) : CListPage(parent)
{
    std::vector<TextField> fields;
    for (const SearchField& f : kSearchFields)
        fields.push_back({QString::fromUtf16(f.caption), QLatin1String(f.column)});
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CCustomerRecordView");
    decl.layoutFile = QStringLiteral("custreordview.ini");
    decl.strip = {FilterItem(PeriodFilter(kTimeFilter, QStringLiteral("联系时间"),
                                          QStringLiteral("contacttime"), PeriodFrom::ThreeDaysBack, true)),
                  // The owner is read by the load itself: the first load does without it.
                  FilterItem(MembersFilter(kSellerFilter, QStringLiteral("业务员"), {}, true)), LineBreak(),
                  FilterItem(TextFilter(kSearchFilter, QStringLiteral("其他条件"), {}, std::move(fields))),
                  QueryButton(), StatusLine(), WordWrapBox(), ColumnSettingsButton()};
    decl.buttons = {{QStringLiteral("添加联系记录"), ListCommand::Add, [this] { OnAddContactRecord(); }},
                    {QStringLiteral("修改"), ListCommand::Modify, [this] { OnModifyContactRecord(); }},
                    {QStringLiteral("删除"), ListCommand::Delete},
                    {QStringLiteral("导出Excel"), ListCommand::Export, [this] { OnExport(); }}};
    // The page is defined with the built-in columns, while currentColumns asks for those with the
    // user's stored settings applied.
    decl.defineColumns = [this] { return CatalogueColumns(false); };
    decl.currentColumns = [this] { return CatalogueColumns(true); };
    decl.remove.deleteOne = DeleteListedContactRecord;
    decl.remove.failedText = ContactDeleteFailedText();
    Build(std::move(decl));
    connect(List(), &ReportControl::itemDoubleClicked, this, &CCustomerRecordView::OnListDblClk);
    connect(List(), &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int item, int) { OnContactLinkClick(record, item); });
}

// Also keeps the rows in m_catalogue, so that member always matches the column set handed out
// last, built-in or stored.
std::vector<ReportColumnInfo> CCustomerRecordView::CatalogueColumns(bool stored)
{
    m_catalogue = stored ? ContactRecordListCatalogue() : BuildContactRecordColumns();
    return ContactRecordColumnDefinitions(m_catalogue);
}

void CCustomerRecordView::OnOpening()
{
    // MarkLink writes markup into the captions, so the list must have markup turned on to show
    // them as links.
    List()->EnableMarkup(true);
    List()->SetHighlightColors(QColor(212, 227, 227), QColor(0, 0, 255));
}

bool CCustomerRecordView::LoadRows()
{
    SqlCondition where;
    // The owner list is filled only after the first load, which therefore takes no owner.
    const CStripFilter* seller = Filter(kSellerFilter);
    // The seller filter is declared without a column, so its condition is built here from the
    // chosen name. An index below 0 means nothing is chosen and adds no condition.
    if (m_loadedOnce && seller->IsOn() && seller->CurrentIndex() >= 0)
        where = where && SqlCondition{QStringLiteral("member = ?"), {seller->CurrentText()}};
    // Set before the query runs, so a first load that fails still counts as the first one.
    m_loadedOnce = true;
    where = where && Filter(kTimeFilter)->Condition() && Filter(kSearchFilter)->Condition() && VisibleRows();
    // Rows are read into a local vector and moved over only on success; a failed query leaves
    // m_rows as it was.
    std::vector<ContactRecordInfo> loaded;
    if (!QueryRowsWhere(where.isEmpty() ? QStringLiteral("1 = 1") : where.sql, where.params, &loaded)) {
        ShowMessage(ContactQueryFailedText());
        return false;
    }
    m_rows = std::move(loaded);
    return true;
}

// Turns the contact's name into a link; the record must not be null. It runs again on rows already
// marked, so it takes the name from CellText and not from the item's caption, which by then holds
// markup. A blank name gets no link.
void CCustomerRecordView::MarkLink(ReportRecord* record)
{
    ReportRecordItem* item = record->GetItem(kContactItem);
    const auto* r = dynamic_cast<const CMessageRecord*>(record);
    if (!item || !r)
        return;
    const QString name = r->CellText(kContactItem).trimmed();
    if (!name.isEmpty())
        item->SetCaption(ReportMarkup::HyperlinkBlock(name));
}

void CCustomerRecordView::FillList()
{
    List()->ResetContent();
    for (const ContactRecordInfo& r : m_rows)
        MarkLink(List()->AddRecord(new CMessageRecordContactRecord(r)));
    List()->Populate();
    SetStatusText(CountLineText(static_cast<int>(m_rows.size())));
}

void CCustomerRecordView::RefreshLinks()
{
    // Walks the list's records instead of m_rows, because a record added since the last load
    // exists only in the list.
    ReportRecords* records = List()->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i)
        MarkLink(records->GetAt(i));
    List()->Populate();
    SetStatusText(CountLineText(records->GetCount()));
}

void CCustomerRecordView::RowsChanged()
{
    RefreshLinks();
}

void CCustomerRecordView::OnAddContactRecord()
{
    CDialogContactRecord editor;
    editor.ownerView = this;
    editor.ownerKind = 0;
    editor.OnInitDialog();
    if (ExecModal(&editor) != IDOK)
        return;
    // The editor only collects the input and the store happens here. The copy receives the new id,
    // so the row added below can later be modified or deleted by it.
    ContactRecordInfo added = editor.record;
    if (!StoreNewContactRecord(&added)) {
        ShowMessage(ContactSaveFailedText());
        return;
    }
    List()->AddRecord(new CMessageRecordContactRecord(added));
    RefreshLinks();
}

void CCustomerRecordView::OnModifyContactRecord()
{
    // Only the first selected row is edited; with no selection nullptr goes on, and the called
    // function asks the user to select one.
    const std::vector<ReportRecord*> selected = List()->GetSelectedRecords();
    if (ModifyListedContactRecord(selected.empty() ? nullptr : selected.front(), this, 0))
        RefreshLinks();
}

void CCustomerRecordView::OnListDblClk(ReportRecord*, int itemIndex)
{
    // A double click that carries a negative cell index is ignored. The others go through
    // RunCommand, like the command itself, instead of calling the handler directly.
    if (itemIndex >= 0)
        RunCommand(ListCommand::Modify);
}

void CCustomerRecordView::OnExport()
{
    ExportListRecords(*List(), Columns(), ContactRecordSheetName());
}

void CCustomerRecordView::OnContactLinkClick(ReportRecord* record, int itemIndex)
{
    const auto* r = dynamic_cast<const CMessageRecordContactRecord*>(record);
    // Only the name cell leads to the customer; a link clicked in another cell does nothing.
    if (!r || itemIndex != kContactItem)
        return;
    ContactRecordInfo info;
    r->GetInfo(r->GetIndex(), &info);
    // A record without a positive customer id has no customer to open.
    if (info.customerid > 0)
        CustomerEditorDialog().Open(info.customerid);
}
