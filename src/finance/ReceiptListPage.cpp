#include "finance/ReceiptListPage.h"

#include "finance/DialogPayRecord.h"
#include "finance/DialogYingShouRecord.h"
#include "finance/ReceiptLists.h"
#include "finance/ReceiptStore.h"
#include "lists/ListTexts.h"
#include "lists/MessageRecordYingShouRecord.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"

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
    const QString handler = m_setup.handlerCaption;
    decl.defineColumns = [handler] { return ReceiptColumns(handler); };
    decl.remove.deleteOne = [](ReportRecord* record) {
        YingShouRecordInfo r;
        return ReceiptOfRow(record, &r) && DeleteYingShouRecord(r.yingshourecordid);
    };
    decl.remove.failedText = QStringLiteral("删除收支记录失败");
    Build(std::move(decl));
    List()->SetMultipleSelection(true);
}

void CReceiptListPage::AddRow(const YingShouRecordInfo& row)
{
    List()->AddRecord(new CMessageRecordYingShouRecord(row));
    RowsChanged();
}

bool CReceiptListPage::LoadRows()
{
    m_records.clear();
    return m_setup.load(&m_records);
}

void CReceiptListPage::FillList()
{
    List()->ResetContent();
    for (const YingShouRecordInfo& r : m_records)
        List()->AddRecord(new CMessageRecordYingShouRecord(r));
    List()->Populate();
    SetStatusText(m_setup.loadedText(m_records));
}

void CReceiptListPage::RowsChanged()
{
    List()->Populate();
    if (m_setup.changed)
        m_setup.changed();
    SetStatusText(m_setup.changedText(List()));
}

bool ModifyListedReceipt(CMyReport* list, QWidget* parent)
{
    ReportRecord* row = nullptr;
    YingShouRecordInfo r;
    if (!SelectedReceipt(list, &row, &r)) {
        ShowMessage(PleaseSelectText());
        return false;
    }
    std::unique_ptr<CMoneyRecordEditor> editor;
    if (r.type == 0)
        editor = std::make_unique<CDialogYingShouRecord>(parent);
    else if (r.type == 1)
        editor = std::make_unique<CDialogPayRecord>(parent);
    if (!editor)
        return false;
    editor->isModify = 1;
    editor->record = r;
    editor->OnInitDialog();
    if (ExecModal(editor.get()) != IDOK)
        return false;
    auto* record = static_cast<CMessageRecordYingShouRecord*>(row);
    record->SetInfo(record->GetIndex(), editor->record);
    return true;
}
