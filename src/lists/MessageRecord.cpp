/*
 * Appends typed cells to a list record and reads or writes them by index, whatever class a cell
 * turned out to have. Several readers first ask the record for a plain value, which spares making
 * a cell, then take the cell from PeekItem and choose by its class with dynamic_cast. Writers work
 * on the cell from GetItem, choose the same way, and do nothing when there is none. Row-based
 * calls go through RecordAt, whose null result stands for no such record.
 */
#include "lists/MessageRecord.h"

#include "platform/LeadingNumber.h"
#include "platform/TextCodec.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportRecords.h"

#include <memory>

ReportRecordItemText* CMessageRecord::AddText(const QString& text)
{
    return EmplaceItem<ReportRecordItemText>(text);
}

CMessageRecordItemTextEdit* CMessageRecord::AddTextEdit(const QString& text)
{
    return EmplaceItem<CMessageRecordItemTextEdit>(text);
}

ReportRecordItemNumber* CMessageRecord::AddNumber(double value, const QString& format)
{
    return EmplaceItem<ReportRecordItemNumber>(value, format);
}

ReportRecordItemNumber* CMessageRecord::AddMoney(double value)
{
    return EmplaceItem<CMessageRecordItemMoney<>>(value, g_moneyFormat);
}

ReportRecordItemNumber* CMessageRecord::AddQuantity(double value)
{
    return EmplaceItem<ReportRecordItemNumber>(value, g_moneyFormat);
}

CMessageRecordItemSum* CMessageRecord::AddSum(StoredAmountSum sum)
{
    return EmplaceItem<CMessageRecordItemSum>(sum);
}

// Any nonzero flag ticks the box, so a stored 2 comes back from CellCheck as 1.
CMessageRecordItemCheck* CMessageRecord::AddCheck(int flag)
{
    return EmplaceItem<CMessageRecordItemCheck>(flag != 0);
}

// The text decides the class of the cell, and later writes keep that class. A row built with an
// empty date has a text cell, so a date given to it through SetCellText is shown as typed and not
// in `format`.
ReportRecordItem* CMessageRecord::AddDate(const QString& text, const QString& format, DateFallback fallback)
{
    QDate date;
    QTime time;
    if (ParseRecordDate(text, &date, &time))
        return EmplaceItem<CMessageRecordItemDate>(date, time, format);
    return AddText(fallback == DateFallback::RawText ? text : QString());
}

void CMessageRecord::AddInlineButton(ReportRecordItem* item)
{
    item->AddButton(QStringLiteral("..."), 22);
}

// The cast also gives null for a record of another class. RecordCells::Read and Write accept that
// null, so their callers need no check.
CMessageRecord* CMessageRecord::RecordAt(int index) const
{
    const ReportRecords* records = GetRecords();
    return records ? dynamic_cast<CMessageRecord*>(records->GetAt(index)) : nullptr;
}

QString CMessageRecord::GetRecordItemText(int row, int item) const
{
    const CMessageRecord* record = RecordAt(row);
    return record ? record->CellExportText(item) : QString();
}

QString CMessageRecord::CellExportText(int index) const
{
    // A text cell exports its value.
    if (QString text; PeekPlainText(index, &text))
        return text;
    // PeekItem may hand out a cell that scratch owns, so scratch has to live as long as the
    // pointer is used.
    std::unique_ptr<ReportRecordItem> scratch;
    // The :: is needed because the member of the same name hides the free function.
    return ::GetRecordItemText(PeekItem(index, &scratch));
}

QString GetRecordItemText(const ReportRecordItem* item)
{
    return ReportControl::GetRecordItemText(item);
}

QString CMessageRecord::CellText(int index) const
{
    if (QString text; PeekPlainText(index, &text))
        return text;
    std::unique_ptr<ReportRecordItem> scratch;
    const ReportRecordItem* item = PeekItem(index, &scratch);
    if (!item)
        return {};
    if (const auto* text = dynamic_cast<const ReportRecordItemText*>(item))
        return text->GetValue();
    return item->GetCaption();
}

// The UTF-8 search counts only when Utf8Contains returns true; `contains` then holds the answer.
// Otherwise the search runs on the string from CellText.
bool CMessageRecord::CellTextContains(int index, const QString& text) const
{
    if (QByteArrayView utf8; PeekPlainUtf8(index, &utf8))
        if (bool contains = false; Utf8Contains(utf8, text, &contains))
            return contains;
    return CellText(index).contains(text);
}

// A number cell gives its value and not its formatted caption, so digits the format drops are
// kept. A text such as "12 pcs" gives 12; a missing cell or a text without a leading number gives
// 0, which can't be told from a real zero.
double CMessageRecord::CellNumber(int index) const
{
    if (double value = 0; PeekPlainNumber(index, &value))
        return value;
    std::unique_ptr<ReportRecordItem> scratch;
    const ReportRecordItem* item = PeekItem(index, &scratch);
    if (!item)
        return 0;
    if (const auto* number = dynamic_cast<const ReportRecordItemNumber*>(item))
        return number->GetValue();
    return ParseLeadingNumber(CellText(index)).value_or(0.0);
}

// The sum cell is tried first because the fallback passes the amount through a double.
MoneySum CMessageRecord::CellSum(int index) const
{
    std::unique_ptr<ReportRecordItem> scratch;
    if (const auto* sum = dynamic_cast<const CMessageRecordItemSum*>(PeekItem(index, &scratch)))
        return sum->Sum();
    return Money::FromDouble(CellNumber(index));
}

StoredAmountSum CMessageRecord::CellStoredSum(int index) const
{
    std::unique_ptr<ReportRecordItem> scratch;
    if (const auto* sum = dynamic_cast<const CMessageRecordItemSum*>(PeekItem(index, &scratch)))
        return sum->Stored();
    StoredAmountSum value;
    value += CellNumber(index);
    return value;
}

int CMessageRecord::CellCheck(int index) const
{
    std::unique_ptr<ReportRecordItem> scratch;
    const ReportRecordItem* item = PeekItem(index, &scratch);
    return item && item->IsChecked() ? 1 : 0;
}

// The date branch keeps the old value inside the cell when the text is no date and only covers it
// with a caption. That is why a valid date must also clear the caption: after "" and then
// "2024-06-02", the empty caption would otherwise still show.
void CMessageRecord::SetCellText(int index, const QString& text, DateFallback fallback)
{
    ReportRecordItem* item = GetItem(index);
    if (!item)
        return;
    if (auto* t = dynamic_cast<ReportRecordItemText*>(item)) {
        // A text cell built in place of a date takes the text as it is.
        t->SetValue(text);
        t->ClearCaption();
    } else if (auto* d = dynamic_cast<ReportRecordItemDateTime*>(item)) {
        const QDateTime date = ParseRecordDate(text);
        if (date.isValid()) {
            d->SetValue(date);
            d->ClearCaption();
        } else {
            // A cleared date shows empty (not the date it held before).
            d->SetCaption(fallback == DateFallback::RawText ? text : QString());
        }
    } else if (auto* n = dynamic_cast<ReportRecordItemNumber*>(item)) {
        // Text without a leading number writes 0 and does not keep the former value.
        n->SetValue(ParseLeadingNumber(text).value_or(0.0));
        n->ClearCaption();
    } else {
        item->SetCaption(text);
    }
}

// Only number cells change; an index without a cell, or with another kind of cell, is ignored.
void CMessageRecord::SetCellNumber(int index, double value)
{
    if (auto* n = dynamic_cast<ReportRecordItemNumber*>(GetItem(index))) {
        n->SetValue(value);
        n->ClearCaption();
    }
}

void CMessageRecord::SetCellSum(int index, StoredAmountSum sum)
{
    if (auto* s = dynamic_cast<CMessageRecordItemSum*>(GetItem(index)))
        s->SetSum(sum);
}

void CMessageRecord::SetCellCheck(int index, int flag)
{
    if (ReportRecordItem* item = GetItem(index))
        item->SetChecked(flag != 0);
}
