/*
 * Edits a global search switch and a flag per customer column. The caller fills catalogue and then
 * runs OnInitDialog, which builds the list and loads the switch. The two parts are saved
 * differently: a click on the box updates the database at once, while the column flags wait in the
 * list records until OnConfirm copies them into catalogue and writes them.
 */
#include "customers/DialogCustomerQuerySet.h"

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/MessageRecordDeclare.h"
#include "lists/MyReport.h"
#include "platform/report/ReportRecords.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDialogCustomerQuerySet::CDialogCustomerQuerySet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("客户查询设置"));
    queryAllCheck = new QCheckBox(QStringLiteral("可以查询所有的客户信息"), this);
    auto* note = new QLabel(
        QStringLiteral("（默认业务员只能查询自己拥有的客户信息，勾选此项，可以查询所有的客户信息，\r\n"
                       "下表中可以设置查询客户时不可见信息）"),
        this);
    note->setWordWrap(true);
    list = new CMyReport(this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(queryAllCheck);
    layout->addWidget(note);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    resize(520, 520);
    connect(queryAllCheck, &QCheckBox::clicked, this, &CDialogCustomerQuerySet::OnQueryAllClicked);
    connect(ok, &QPushButton::clicked, this, &CDialogCustomerQuerySet::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDialogCustomerQuerySet::OnInitDialog()
{
    std::vector<ReportColumnInfo> infos(2);
    infos[0].caption = QStringLiteral("列名称");
    // itemIndex ties a column to the record item with that position.
    infos[0].itemIndex = 0;
    infos[0].width = 200;
    infos[1].caption = QStringLiteral("可查看列");
    infos[1].itemIndex = 1;
    list->RebuildColumns(infos);
    appliedColumns = list->ApplyColumnLayout(infos);
    list->ResetContent();
    for (const CustomerColumnInfo& entry : catalogue)
        list->AddRecord(new CMessageRecordCustomerQuerySet(entry));
    list->Populate();
    // The settings are read before the box is set. setChecked does not emit clicked, so opening
    // the dialog writes nothing.
    LoadGlobalSettings();
    queryAllCheck->setChecked(querycusttype != 0);
    list->setVisible(querycusttype != 0);
}

void CDialogCustomerQuerySet::LoadGlobalSettings()
{
    // On a failed query both fields keep the values they had.
    if (!g_localDb.ExecQuery(QStringLiteral("select * from gloabset")))
        return;
    // The last row read counts, as at login.
    while (!g_localDb.IsEof()) {
        g_localDb.GetIntField(QStringLiteral("querycusttype"), &querycusttype);
        g_localDb.GetIntField(QStringLiteral("gloabsetid"), &gloabsetid);
        g_localDb.NextRow();
    }
}

// Takes effect immediately, so 取消 does not take it back. It relies on the gloabsetid read by
// LoadGlobalSettings to address the row.
void CDialogCustomerQuerySet::OnQueryAllClicked()
{
    querycusttype = queryAllCheck->isChecked() ? 1 : 0;
    g_localDb.ExecSql(QStringLiteral("update gloabset set querycusttype = ? where gloabsetid = ?"),
                      {querycusttype, gloabsetid});
    // The running session gets the new setting too, without a new login.
    g_currentUser.gloabsetId = gloabsetid;
    g_currentUser.queryCustType = querycusttype;
    // The column flags matter only while all customers may be searched, so the list is hidden
    // otherwise.
    list->setVisible(querycusttype != 0);
}

void CDialogCustomerQuerySet::OnConfirm()
{
    const ReportRecords* records = list->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        // Records of another type give null and are skipped.
        auto* record = dynamic_cast<CMessageRecordCustomerQuerySet*>(records->GetAt(i));
        if (!record)
            continue;
        CustomerColumnInfo row;
        record->GetInfo(record->GetIndex(), &row);
        for (CustomerColumnInfo& entry : catalogue) {
            // Matching by id and not by position keeps this right when the list shows its records
            // in another order.
            if (entry.listctrlcolumnsid == row.listctrlcolumnsid) {
                entry.isqueryshow = row.isqueryshow;
                break;
            }
        }
    }
    for (const CustomerColumnInfo& entry : catalogue) {
        // Entries with id 0 are not written; all others are, changed or not.
        if (entry.listctrlcolumnsid == 0)
            continue;
        g_localDb.ExecSql(
            QStringLiteral("update listctrlcolumns set isqueryshow = ? where listctrlcolumnsid = ?"),
            {entry.isqueryshow, entry.listctrlcolumnsid});
    }
    accept();
}
