#pragma once

#include "data/RowMember.h"
#include "lists/MessageRecordItemAmount.h"
#include "lists/MessageRecordItemCheck.h"
#include "lists/MessageRecordItemDate.h"
#include "lists/MessageRecordItemMoney.h"
#include "lists/MessageRecordItemSum.h"
#include "lists/MessageRecordItemTextEdit.h"
#include "lists/MoneyFormat.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItemNumber.h"
#include "platform/report/ReportRecordItemText.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <vector>

// What a date field shows when its text is no date.
enum class DateFallback
{
    Empty,   // an empty text cell
    RawText, // a text cell holding the text as stored
};

// The base of every row record of the lists (CMessageRecordCustomer, CMessageRecordTransaction,
// ...). A record holds nothing but its cells; cell i is what the owner's column with item index
// i shows. Each record class is a short table of its cells (RecordCells below): the table
// builds the cells from the row structure, reads them back (GetInfo) and rewrites them (SetInfo).
class CMessageRecord : public ReportRecord
{
public:
    CMessageRecord() = default;

    // ---- cells, appended in order
    ReportRecordItemText* AddText(const QString& text);
    CMessageRecordItemTextEdit* AddTextEdit(const QString& text);
    // Identifiers and integers ("%0.f" unless another format is given).
    ReportRecordItemNumber* AddNumber(double value,
                                      const QString& format = ReportRecordItemNumber::DefaultFormat());
    // A stored amount (CMessageRecordItemMoney: its decimal value rounded once to the cent).
    ReportRecordItemNumber* AddMoney(double value);
    // A quantity, a discount or a unit ratio, g_moneyFormat.
    ReportRecordItemNumber* AddQuantity(double value);
    // A sum of amounts, shown exactly (CMessageRecordItemSum).
    CMessageRecordItemSum* AddSum(StoredAmountSum sum);
    CMessageRecordItemCheck* AddCheck(int flag);
    // A date cell in that format when the text reads as a date, otherwise a text cell (empty or
    // the raw text).
    ReportRecordItem* AddDate(const QString& text, const QString& format, DateFallback fallback);
    // The in-cell "..." button (22 pixels, at the right edge).
    static void AddInlineButton(ReportRecordItem* item);

    // ---- the records' common operations
    // The record at a position of this record's collection (the list's records), as GetInfo
    // and SetInfo take them; null outside.
    CMessageRecord* RecordAt(int index) const;
    // The export text of cell `item` of the record at `row` of this record's collection.
    QString GetRecordItemText(int row, int item) const;
    // The export text of this record's cell `index` (see ::GetRecordItemText).
    QString CellExportText(int index) const;

    // ---- reading and writing cells by index (any kind of cell)
    // Text cells give their value, date cells their caption (the date in the cell's format),
    // other cells their caption.
    QString CellText(int index) const;
    // Whether CellText(index) contains `text` (letter case counts); a text the record keeps as
    // UTF-8 is looked through without making a string of it.
    bool CellTextContains(int index, const QString& text) const;
    // Number cells give their value; other cells the number their text starts with.
    double CellNumber(int index) const;
    // A sum cell gives its sum exactly; other cells the amount of CellNumber.
    MoneySum CellSum(int index) const;
    // The cell's amount as a sum of stored amounts, to be added to others: a sum cell's sum, a
    // number cell's value as it shows it (the stored double's cents).
    StoredAmountSum CellStoredSum(int index) const;
    // 1 when the cell's box is ticked, else 0.
    int CellCheck(int index) const;
    // Text cells take the text as value; date cells the date when it parses, otherwise the
    // fallback as their caption; other cells take it as caption.
    void SetCellText(int index, const QString& text, DateFallback fallback = DateFallback::RawText);
    void SetCellNumber(int index, double value);
    void SetCellSum(int index, StoredAmountSum sum);
    void SetCellCheck(int index, int flag);
};

// The export text of a cell: a text cell its value, a number cell its value in "%.2f" as the
// cell shows it (an amount rounded from its decimal value), a date cell
// "%Y-%m-%d %H:%M:%S", any other cell its caption (a check cell: empty).
QString GetRecordItemText(const ReportRecordItem* item);

// One cell of a record class: how it is made from the row structure and, where the class reads
// or rewrites it, how. A missing read or write leaves the field or the cell alone.
template <class Info> struct RecordCell
{
    std::function<ReportRecordItem*(CMessageRecord*, const Info&)> make; // appends the cell
    std::function<void(const CMessageRecord*, int, Info*)> read;         // (record, cell index, out)
    std::function<void(CMessageRecord*, int, const Info&)> write;        // (record, cell index, row)
    std::function<bool(const Info&)> button;                             // in-cell "..." when true
    QString Info::*plainText = nullptr; // a plain text cell of this field (its value as it is)
    // The one member `make` reads, when it reads only one: a cell can then be made from that
    // member alone (rows kept as the engine gave them make one member, not a whole row).
    std::optional<RowMember<Info>> source;
    // What a list can tell of the cell without making it (a kind that replaces `make` keeps what
    // it tells): whether the cell may carry a check box (a check cell, or one spelt out), and
    // whether it is a number cell of its source's value.
    bool mayCheck = false;
    bool numberOfSource = false;

    // The cell carries the "..." button (always, or when the row says so).
    RecordCell WithButton(std::function<bool(const Info&)> when = {}) const
    {
        RecordCell c = *this;
        c.button = when ? std::move(when) : [](const Info&) { return true; };
        return c;
    }
    // The cell is made from this member alone (see source).
    RecordCell MadeFrom(RowMember<Info> member) const
    {
        RecordCell c = *this;
        c.source = member;
        return c;
    }
    // The cell is shown but not read back / not rewritten.
    RecordCell NoRead() const
    {
        RecordCell c = *this;
        c.read = nullptr;
        return c;
    }
    RecordCell NoWrite() const
    {
        RecordCell c = *this;
        c.write = nullptr;
        return c;
    }
};

// The table of a record class's cells, in cell order. Typical use in a record's .cpp:
//
//   const RecordCells<BankAccChangeInfo>& Cells()
//   {
//       static const RecordCells<BankAccChangeInfo> cells{
//           Cell::Date(&BankAccChangeInfo::proctime, "%Y-%m-%d", DateFallback::RawText),
//           Cell::Money(&BankAccChangeInfo::chanagemoney),
//           Cell::Text(&BankAccChangeInfo::outbankaccname),
//           Cell::Number(&BankAccChangeInfo::bankaccchangeid),
//       };
//       return cells;
//   }
//   CMessageRecordBankAccChange::CMessageRecordBankAccChange(BankAccChangeInfo info) { Cells().Build(this,
//   info); } void CMessageRecordBankAccChange::GetInfo(int index, BankAccChangeInfo* out) const {
//   Cells().Read(RecordAt(index), out); } void CMessageRecordBankAccChange::SetInfo(int index,
//   BankAccChangeInfo info) { Cells().Write(RecordAt(index), info); }
template <class Info> class RecordCells
{
public:
    RecordCells(std::initializer_list<RecordCell<Info>> cells) : m_cells(cells) {}
    // Appends a block of cells (for families such as selfdef0 … selfdef11).
    RecordCells& operator+=(const std::vector<RecordCell<Info>>& more)
    {
        m_cells.insert(m_cells.end(), more.begin(), more.end());
        return *this;
    }

    int Count() const { return static_cast<int>(m_cells.size()); }

    // Whether cell `index` is a plain text cell of a field.
    bool IsPlain(int index) const
    {
        return index >= 0 && index < Count() && m_cells[static_cast<size_t>(index)].plainText;
    }
    // The value of cell `index` when it is a plain text cell of a field; false otherwise.
    bool PlainText(int index, const Info& info, QString* text) const
    {
        if (index < 0 || index >= Count() || !m_cells[static_cast<size_t>(index)].plainText)
            return false;
        *text = info.*(m_cells[static_cast<size_t>(index)].plainText);
        return true;
    }

    // The member of the plain text cell `index`; null when it is no plain text cell.
    QString Info::*PlainMember(int index) const
    {
        return index >= 0 && index < Count() ? m_cells[static_cast<size_t>(index)].plainText : nullptr;
    }
    // The one member cell `index` shows, when it shows one alone; null otherwise.
    const RowMember<Info>* MemberOf(int index) const
    {
        if (index < 0 || index >= Count())
            return nullptr;
        const RecordCell<Info>& cell = m_cells[static_cast<size_t>(index)];
        return cell.source ? &*cell.source : nullptr;
    }
    // Whether cell `index` can be made from its one member alone: it has one, and no "..."
    // button that asks the whole row.
    bool MadeFromMember(int index) const
    {
        return MemberOf(index) && !m_cells[static_cast<size_t>(index)].button;
    }
    // Whether cell `index` may carry a check box (true outside the table).
    bool MayCheck(int index) const
    {
        return index < 0 || index >= Count() || m_cells[static_cast<size_t>(index)].mayCheck;
    }
    // Whether cell `index` is a number cell of the value of its one member (MemberOf).
    bool IsNumberOfMember(int index) const
    {
        return MemberOf(index) && m_cells[static_cast<size_t>(index)].numberOfSource;
    }

    // Appends one cell per entry to the record (a new record).
    void Build(CMessageRecord* record, const Info& info) const
    {
        record->ReserveItems(record->GetItemCount() + Count());
        for (int i = 0; i < Count(); ++i)
            MakeCell(record, i, info);
    }
    // Appends the one cell of entry `index` (a record that makes its cells on demand makes
    // them this way); nothing outside the table.
    ReportRecordItem* MakeCell(CMessageRecord* record, int index, const Info& info) const
    {
        if (index < 0 || index >= Count())
            return nullptr;
        const RecordCell<Info>& cell = m_cells[static_cast<size_t>(index)];
        ReportRecordItem* item = cell.make(record, info);
        if (cell.button && item && cell.button(info))
            CMessageRecord::AddInlineButton(item);
        return item;
    }
    // Reads the cells back into the fields they were made from; fields without a cell stay.
    void Read(const CMessageRecord* record, Info* out) const
    {
        if (!record || !out)
            return;
        const int n = std::min(Count(), record->GetItemCount());
        for (int i = 0; i < n; ++i)
            if (m_cells[i].read)
                m_cells[i].read(record, i, out);
    }
    // Rewrites the existing cells from the row; never adds or removes cells.
    void Write(CMessageRecord* record, const Info& info) const
    {
        if (!record)
            return;
        const int n = std::min(Count(), record->GetItemCount());
        for (int i = 0; i < n; ++i)
            if (m_cells[i].write)
                m_cells[i].write(record, i, info);
    }

private:
    std::vector<RecordCell<Info>> m_cells;
};

// The cell kinds of the tables.
namespace Cell {

template <class Info> RecordCell<Info> Text(QString Info::*field)
{
    return {[field](CMessageRecord* r, const Info& i) -> ReportRecordItem* { return r->AddText(i.*field); },
            [field](const CMessageRecord* r, int c, Info* o) { o->*field = r->CellText(c); },
            [field](CMessageRecord* r, int c, const Info& i) { r->SetCellText(c, i.*field); },
            {},
            field,
            field};
}

template <class Info> RecordCell<Info> TextEdit(QString Info::*field)
{
    return {
        [field](CMessageRecord* r, const Info& i) -> ReportRecordItem* { return r->AddTextEdit(i.*field); },
        [field](const CMessageRecord* r, int c, Info* o) { o->*field = r->CellText(c); },
        [field](CMessageRecord* r, int c, const Info& i) { r->SetCellText(c, i.*field); },
        {},
        nullptr,
        field};
}

// A stored date text: a date cell in `format` when it parses, else a text cell per `fallback`.
// Reads back the caption (the date in the cell's format, or the text).
template <class Info>
RecordCell<Info> Date(QString Info::*field, const QString& format, DateFallback fallback)
{
    return {[=](CMessageRecord* r, const Info& i) { return r->AddDate(i.*field, format, fallback); },
            [=](const CMessageRecord* r, int c, Info* o) { o->*field = r->CellText(c); },
            [=](CMessageRecord* r, int c, const Info& i) { r->SetCellText(c, i.*field, fallback); },
            {},
            nullptr,
            field};
}

// A number cell of a double field, made by `add` (CMessageRecord::AddMoney or AddQuantity), read
// back and rewritten as its value.
template <class Info>
RecordCell<Info> TwoDecimals(double Info::*field, ReportRecordItemNumber* (CMessageRecord::*add)(double))
{
    RecordCell<Info> cell{
        [field, add](CMessageRecord* r, const Info& i) -> ReportRecordItem* { return (r->*add)(i.*field); },
        [field](const CMessageRecord* r, int c, Info* o) { o->*field = r->CellNumber(c); },
        [field](CMessageRecord* r, int c, const Info& i) { r->SetCellNumber(c, i.*field); },
        {},
        nullptr,
        field};
    cell.numberOfSource = true;
    return cell;
}

// A stored amount (a total, a price, a fee, a balance): its decimal value rounded once to the cent
// (CMessageRecord::AddMoney).
template <class Info> RecordCell<Info> Money(double Info::*field)
{
    return TwoDecimals(field, &CMessageRecord::AddMoney);
}

// A quantity, a discount or a unit ratio, g_moneyFormat (CMessageRecord::AddQuantity).
template <class Info> RecordCell<Info> Quantity(double Info::*field)
{
    return TwoDecimals(field, &CMessageRecord::AddQuantity);
}

// A sum of amounts, shown exactly (CMessageRecordItemSum): a MoneySum, or a StoredAmountSum.
template <class Info, class S> RecordCell<Info> Sum(S Info::*field)
{
    static_assert(std::is_same_v<S, MoneySum> || std::is_same_v<S, StoredAmountSum>);
    return {[field](CMessageRecord* r, const Info& i) -> ReportRecordItem* { return r->AddSum(i.*field); },
            [field](const CMessageRecord* r, int c, Info* o) {
                if constexpr (std::is_same_v<S, MoneySum>)
                    o->*field = r->CellSum(c);
                else
                    o->*field = r->CellStoredSum(c);
            },
            [field](CMessageRecord* r, int c, const Info& i) { r->SetCellSum(c, i.*field); },
            {}};
}

// The member as a row member, when it is one (an int, double or text); none otherwise.
template <class Info, class T> std::optional<RowMember<Info>> MemberOf(T Info::*field)
{
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, double> || std::is_same_v<T, QString>)
        return RowMember<Info>(field);
    else
        return std::nullopt;
}

// Identifiers and other numbers (int fields read back truncated).
template <class Info, class T>
RecordCell<Info> Number(T Info::*field, const QString& format = ReportRecordItemNumber::DefaultFormat())
{
    RecordCell<Info> cell{
        [=](CMessageRecord* r, const Info& i) -> ReportRecordItem* {
            return r->AddNumber(static_cast<double>(i.*field), format);
        },
        [field](const CMessageRecord* r, int c, Info* o) { o->*field = static_cast<T>(r->CellNumber(c)); },
        [field](CMessageRecord* r, int c, const Info& i) {
            r->SetCellNumber(c, static_cast<double>(i.*field));
        },
        {},
        nullptr,
        MemberOf(field)};
    cell.numberOfSource = true;
    return cell;
}

// A number cell of a given class (the bill-line cells), g_moneyFormat: a quantity or a discount.
template <class Item, class Info> RecordCell<Info> NumberItem(double Info::*field)
{
    return {[field](CMessageRecord* r, const Info& i) -> ReportRecordItem* {
                return r->template EmplaceItem<Item>(i.*field, g_moneyFormat);
            },
            [field](const CMessageRecord* r, int c, Info* o) { o->*field = r->CellNumber(c); },
            [field](CMessageRecord* r, int c, const Info& i) { r->SetCellNumber(c, i.*field); },
            {}};
}

// An amount in a cell of a given class (a bill line's price or total), shown as a stored amount
// (CMessageRecordItemMoney).
template <class Item, class Info> RecordCell<Info> AmountItem(double Info::*field)
{
    return NumberItem<CMessageRecordItemMoney<Item>>(field);
}

// An amount typed in place (a price), shown as a stored amount: CMessageRecordItemAmount.
template <class Info> RecordCell<Info> Amount(double Info::*field)
{
    return AmountItem<CMessageRecordItemAmount>(field).MadeFrom(field);
}

template <class Info> RecordCell<Info> Check(int Info::*field)
{
    RecordCell<Info> cell{
        [field](CMessageRecord* r, const Info& i) -> ReportRecordItem* { return r->AddCheck(i.*field); },
        [field](const CMessageRecord* r, int c, Info* o) { o->*field = r->CellCheck(c); },
        [field](CMessageRecord* r, int c, const Info& i) { r->SetCellCheck(c, i.*field); },
        {},
        nullptr,
        field};
    cell.mayCheck = true;
    return cell;
}

// A label for a two-valued code: `zero` for 0, `other` for anything else. Reads back 0 when
// the cell shows `zero` (ignoring case), else 1.
template <class Info> RecordCell<Info> Label2(int Info::*field, const QString& zero, const QString& other)
{
    return {[=](CMessageRecord* r, const Info& i) -> ReportRecordItem* {
                return r->AddText(i.*field == 0 ? zero : other);
            },
            [=](const CMessageRecord* r, int c, Info* o) {
                o->*field = r->CellText(c).compare(zero, Qt::CaseInsensitive) == 0 ? 0 : 1;
            },
            [=](CMessageRecord* r, int c, const Info& i) { r->SetCellText(c, i.*field == 0 ? zero : other); },
            {}};
}

// A label per code 0, 1, 2 …: `labels[code]` (empty for another code). Reads back the code of
// the matching label (ignoring case) and leaves the field alone when none matches.
template <class Info> RecordCell<Info> LabelN(int Info::*field, const QStringList& labels)
{
    auto label = [labels](int code) { return code >= 0 && code < labels.size() ? labels[code] : QString(); };
    return {
        [=](CMessageRecord* r, const Info& i) -> ReportRecordItem* { return r->AddText(label(i.*field)); },
        [=](const CMessageRecord* r, int c, Info* o) {
            const QString text = r->CellText(c);
            for (int k = 0; k < labels.size(); ++k)
                if (text.compare(labels[k], Qt::CaseInsensitive) == 0) {
                    o->*field = k;
                    return;
                }
        },
        [=](CMessageRecord* r, int c, const Info& i) { r->SetCellText(c, label(i.*field)); },
        {}};
}

// A text computed from the row (no read back).
template <class Info> RecordCell<Info> Computed(std::function<QString(const Info&)> text)
{
    return {[=](CMessageRecord* r, const Info& i) -> ReportRecordItem* { return r->AddText(text(i)); },
            {},
            [=](CMessageRecord* r, int c, const Info& i) { r->SetCellText(c, text(i)); },
            {}};
}

// A number computed from the row (no read back), g_moneyFormat unless told.
template <class Info>
RecordCell<Info> ComputedNumber(std::function<double(const Info&)> value,
                                const QString& format = g_moneyFormat)
{
    return {
        [=](CMessageRecord* r, const Info& i) -> ReportRecordItem* { return r->AddNumber(value(i), format); },
        {},
        [=](CMessageRecord* r, int c, const Info& i) { r->SetCellNumber(c, value(i)); },
        {}};
}

// A literal of the class (for example "未提交审核").
template <class Info> RecordCell<Info> Fixed(const QString& text)
{
    return {
        [=](CMessageRecord* r, const Info&) -> ReportRecordItem* { return r->AddText(text); }, {}, {}, {}};
}

// Anything else, spelt out.
template <class Info>
RecordCell<Info> Custom(std::function<ReportRecordItem*(CMessageRecord*, const Info&)> make,
                        std::function<void(const CMessageRecord*, int, Info*)> read = {},
                        std::function<void(CMessageRecord*, int, const Info&)> write = {})
{
    RecordCell<Info> cell{std::move(make), std::move(read), std::move(write), {}};
    cell.mayCheck = true;
    return cell;
}

} // namespace Cell
