/*
 * Shows one row per configurable field and copies the edited cells back into fieldRecords when the
 * dialog is confirmed. The caller sets columnInfos, fieldRecords, hintText and treetype before the
 * dialog is shown, because the first show builds the list from them. Edits then live in the rows
 * alone: cell buttons open sub-dialogs for the row they belong to, and OnOK matches rows to
 * records by id. Cancelling therefore leaves fieldRecords as the caller passed it.
 */
#include "common/DialogColumn.h"

#include "common/DialogContactRecordAssCustomer.h"
#include "common/DialogContentValue.h"
#include "lists/MessageRecordColumn.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportRecords.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The cells of a field row (CMessageRecordColumn), in the order the column definitions' item
// indexes name them.
enum FieldCell
{
    cellUsed,
    cellOrigName,
    cellCaption,
    cellType,
    cellForce,
    cellUniq,
    cellInStorage,
    cellAssCustomer,
};

} // namespace

CDialogColumn::CDialogColumn(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("列字段设置"));
    resize(900, 500);
    auto* layout = new QVBoxLayout(this);
    hintLabel = new QLabel(this);
    hintLabel->setWordWrap(true);
    layout->addWidget(hintLabel);
    fieldList = new CMyReport(this);
    layout->addWidget(fieldList);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &CDialogColumn::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Only the type and associated-customer cells act on their button; a click reported for
    // another cell is ignored.
    connect(fieldList, &ReportControl::itemButtonClicked, this,
            [this](ReportRecord* record, int itemIndex, int) {
                if (itemIndex == cellType)
                    OnInplaceButton(record->GetIndex(), QStringLiteral("coltype"));
                else if (itemIndex == cellAssCustomer)
                    OnInplaceButton(record->GetIndex(), QStringLiteral("asscustomer"));
            });
}

std::vector<ReportColumnInfo> CDialogColumn::BuildColumnInfos(int kind)
{
    struct Def
    {
        const char* field;
        const char16_t* caption;
        int width;
        int editable;
    };
    // The order must match FieldCell, since the position here becomes the itemIndex that picks a
    // row's cell. The last number is 1 for columns edited in place.
    const Def defs[] = {
        {"used", u"启用", 100, 1},
        {"columnname", u"列名称", 100, 0},
        {"showname", u"显示名称(可自行更改)", 200, 1},
        {"coltype", u"字段类型", 100, 0},
        {"forcefill", u"必须录入", 100, 1},
        {"allowmult", u"不允许重复", 100, 1},
        {"instoragefill", u"入库录入", 100, 1},
        {"asscustomer", u"对应客户列", 100, 0},
    };
    std::vector<ReportColumnInfo> infos;
    const int count = kind == 0 ? 6 : 8; // the customer fields use the first six only
    for (int i = 0; i < count; ++i) {
        ReportColumnInfo c;
        c.fieldName = QString::fromLatin1(defs[i].field);
        c.caption = QString::fromUtf16(defs[i].caption);
        c.width = defs[i].width;
        c.itemIndex = i;
        c.columnType = defs[i].editable;
        infos.push_back(c);
    }
    // Indexes 6 and 7 exist here because only kind 0 stops at six entries. Kind 9 keeps the
    // stock-in column but renames and hides the eighth; kinds 10 and 11 hide stock-in and keep the
    // eighth.
    if (kind == 9) {
        infos[7].caption = QStringLiteral("关联客户");
        infos[7].shown = 0;
    } else if (kind == 10 || kind == 11) {
        infos[6].shown = 0;
    }
    return infos;
}

QString CDialogColumn::HintFor(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("客户列设置");
    case 9:
        return QStringLiteral("产品列设置，若需要开启序列号管理，多规格管理，请把对应列的“入库录入”打钩");
    default:
        return QStringLiteral("联系记录列设置");
    }
}

void CDialogColumn::showEvent(QShowEvent* event)
{
    // Filling happens once, so hiding and showing the dialog again does not throw away edits still
    // held in the rows.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

// Gives a position in columnInfos as it stands now, which is not necessarily the column's
// itemIndex.
int CDialogColumn::ColumnOf(const QString& fieldName) const
{
    for (size_t i = 0; i < columnInfos.size(); ++i)
        if (columnInfos[i].fieldName == fieldName)
            return static_cast<int>(i);
    return -1;
}

void CDialogColumn::OnInitDialog()
{
    m_initialised = true;
    hintLabel->setText(hintText);
    fieldList->RebuildColumns(columnInfos);
    // The returned definitions replace the old ones because the loop below needs their column
    // pointers; a definition without a column is skipped.
    columnInfos = fieldList->ApplyColumnLayout(columnInfos);
    for (const ReportColumnInfo& c : columnInfos)
        if (c.column)
            c.column->SetEditable(c.columnType == 1);
    fieldList->AllowEdit(true);
    // Clearing first means a repeated call rebuilds the rows from fieldRecords instead of
    // appending a second set.
    fieldList->GetRecords()->RemoveAll();
    for (const ColumnFieldInfo& f : fieldRecords)
        fieldList->AddRecord(new CMessageRecordColumn(f));
    fieldList->Populate();
}

ReportRecord* CDialogColumn::RowAt(int row) const
{
    return row >= 0 && row < fieldList->GetRecords()->GetCount() ? fieldList->GetRecords()->GetAt(row)
                                                                 : nullptr;
}

// Returns a default-constructed record when the row is out of range or is not a
// CMessageRecordColumn.
ColumnFieldInfo CDialogColumn::RowRecord(int row) const
{
    ColumnFieldInfo info;
    if (const auto* record = dynamic_cast<const CMessageRecordColumn*>(RowAt(row)))
        record->GetInfo(row, &info);
    return info;
}

void CDialogColumn::OnInplaceButton(int row, const QString& fieldName)
{
    auto* record = dynamic_cast<CMessageRecordColumn*>(RowAt(row));
    if (!record)
        return;
    // Taken from the cells, not from fieldRecords, so unconfirmed edits count: a field ticked as
    // in use a moment ago already passes the isshow check below.
    ColumnFieldInfo current = RowRecord(row);
    if (fieldName == QLatin1String("asscustomer")) {
        CDialogContactRecordAssCustomer dlg(this);
        dlg.dbName = current.assdbcustomer;
        dlg.OnInitDialog();
        if (ExecModal(&dlg) != IDOK)
            return;
        current.assdbcustomer = dlg.dbName;
        current.asscustomer = dlg.caption;
        // Changes the row only; fieldRecords receives the new association in OnOK. The database
        // column and its caption are set together so that the two keep naming the same customer
        // column.
        record->SetInfo(row, current);
        fieldList->Populate();
        return;
    }
    // Only fields whose columntype is 1 go on to the value list; for other types the button does
    // nothing.
    if (fieldName != QLatin1String("coltype") || current.columntype != 1)
        return;
    if (!current.isshow) {
        ShowMessage(QStringLiteral("请先启用"));
        return;
    }
    // The root entry carries the field's current caption and the same dbname and treetype as the
    // dialog. Nothing is read back afterwards, so the row stays as it is whatever the result.
    CDialogContentValue values(this);
    values.dbname = current.dbname;
    values.treetype = treetype;
    values.defaultRoot.name = current.caption;
    values.defaultRoot.dbname = current.dbname;
    values.defaultRoot.treetype = treetype;
    values.OnInitDialog();
    ExecModal(&values);
}

void CDialogColumn::OnOK()
{
    for (int r = 0; r < fieldList->GetRecords()->GetCount(); ++r) {
        const ColumnFieldInfo row = RowRecord(r);
        for (ColumnFieldInfo& f : fieldRecords) {
            if (f.id != row.id)
                continue; // rows land on their record by id, whatever their order
            // Only the settings this dialog can change are copied; id, dbname and columntype keep
            // the caller's values. For example, if the third record is displayed as row 0, its id
            // still leads the values to the third record.
            f.isshow = row.isshow;
            f.caption = row.caption;
            f.isuniq = row.isuniq;
            f.isforce = row.isforce;
            f.asscustomer = row.asscustomer;
            f.assdbcustomer = row.assdbcustomer;
            f.instoragefill = row.instoragefill;
            break;
        }
    }
    accept();
}
