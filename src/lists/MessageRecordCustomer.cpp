/*
 * Lays out a customer as list cells and offers the same layout to other lists. CustomerCells holds
 * the shared cell definitions; CustomerRecordCells wraps them into the table the record class
 * builds, reads and writes with. Other records may put cells of their own in front, which is why
 * SetCustomerCell takes the first customer cell as an argument. The order must match the item
 * indexes of the column catalogue, because single cells are found by those indexes.
 */
#include "lists/MessageRecordCustomer.h"

#include "lists/RecordRegistry.h"

#include "data/Catalogues.h"
#include "lists/RecordCellKinds.h"

namespace {

using C = CustomerInfo;

// Shown for a customer nobody shares.
const QString& NotSharedLabel()
{
    static const QString label = QStringLiteral("未被共享");
    return label;
}

std::vector<RecordCell<C>> MakeCells()
{
    const QString& f = SecondFormat();
    // The share list: "未被共享" when empty; read back as the stored (empty) list.
    RecordCell<C> share =
        Cell::Custom<C>(
            [](CMessageRecord* r, const C& i) -> ReportRecordItem* {
                // The label stands in for an empty list on screen only; the read function below
                // turns it back into an empty string.
                return r->AddText(i.isshare.isEmpty() ? NotSharedLabel() : i.isshare);
            },
            [](const CMessageRecord* r, int c, C* o) { o->isshare = ShareListFromShownText(r->CellText(c)); },
            [](CMessageRecord* r, int c, const C& i) { r->SetCellText(c, i.isshare); })
            .MadeFrom(&C::isshare);
    // These 26 cells take indexes 0 to 25. The 14 fields after them take 26 to 39, the four times
    // 40 to 43 and the customer id 44.
    std::vector<RecordCell<C>> cells{
        Cell::Text(&C::contactor),
        Cell::Text(&C::companyname),
        Cell::Text(&C::protectkeywords),
        Cell::Text(&C::hotcustomer),
        Cell::Text(&C::customertype),
        Cell::Text(&C::customerstate),
        Cell::Text(&C::fromwhere),
        Cell::Text(&C::totalinteg),
        Cell::Text(&C::valueeval),
        share,
        Cell::Text(&C::processor),
        Cell::Text(&C::seller),
        Cell::Text(&C::phone),
        Cell::Text(&C::fax),
        Cell::Text(&C::email),
        Cell::DateText(&C::addtime, f, DateFallback::RawText, DateRewrite::Empty),
        Cell::DateText(&C::begowntime, f, DateFallback::RawText, DateRewrite::Empty),
        Cell::Text(&C::address),
        Cell::Text(&C::zip),
        Cell::Text(&C::industry),
        Cell::Text(&C::area),
        Cell::Text(&C::netaddr),
        Cell::Text(&C::bank),
        Cell::Text(&C::bankaccount),
        Cell::Money(&C::accbalance),
        Cell::Text(&C::summary),
    };
    for (QString C::*field :
         {&C::selfdef0, &C::selfdef1, &C::selfdef2, &C::selfdef3, &C::selfdef4, &C::selfdef5, &C::selfdef6,
          &C::selfdef7, &C::selfdefcombox0, &C::selfdefcombox1, &C::selfdefcombox2, &C::selfdefcombox3,
          &C::selfdefcombox4, &C::selfdefcombox5})
        cells.push_back(Cell::Text(field));
    // Kept out of the loop because its build fallback is RawText, where the other three use Empty.
    cells.push_back(Cell::DateText(&C::selfdeftime0, f, DateFallback::RawText, DateRewrite::RawText));
    for (QString C::*field : {&C::selfdeftime1, &C::selfdeftime2, &C::selfdeftime3})
        cells.push_back(Cell::DateText(field, f, DateFallback::Empty, DateRewrite::RawText));
    cells.push_back(Cell::Number(&C::customerid));
    return cells;
}

const RecordCells<C>& CustomerRecordCells()
{
    static const RecordCells<C> cells = [] {
        RecordCells<C> all{};
        all += CustomerCells();
        return all;
    }();
    return cells;
}

} // namespace

QString ShareListFromShownText(const QString& text)
{
    // The comparison is exact, so other text, even with a stray space, is returned as the share
    // list.
    return text == NotSharedLabel() ? QString() : text;
}

const std::vector<RecordCell<CustomerInfo>>& CustomerCells()
{
    static const std::vector<RecordCell<CustomerInfo>> cells = MakeCells();
    return cells;
}

void SetCustomerCell(CMessageRecord* record, int firstCell, const QString& value, const QString& dbColumn)
{
    if (!record)
        return;
    for (const CustomerColumnInfo& column : BuildCustomerColumns()) {
        if (column.databasecolumnname.compare(dbColumn, Qt::CaseInsensitive) != 0)
            continue;
        // With the customer cells starting at 2, a column with item index 4 lands in cell 6.
        const int cell = firstCell + column.itemIndex;
        if (column.itemIndex >= 0 && cell < record->GetItemCount())
            record->SetCellText(cell, value);
        // The first matching column ends the search, also when its cell is outside the record and
        // nothing was set.
        return;
    }
}

CMessageRecordCustomer::CMessageRecordCustomer(CustomerInfo info)
    : CStoredRowRecord(CustomerRecordCells(), std::move(info))
{
}

CMessageRecordCustomer::CMessageRecordCustomer(std::shared_ptr<const CustomerRowStore> store, int row)
    : CStoredRowRecord(CustomerRecordCells(), std::move(store), row)
{
}

void CMessageRecordCustomer::GetInfo(int index, CustomerInfo* out) const
{
    CustomerRecordCells().Read(RecordAt(index), out);
}

int CMessageRecordCustomer::CustomerId() const
{
    // Depends on the id staying the last cell: with 45 cells it is cell 44 of this record, not of
    // one chosen by index.
    return static_cast<int>(CellNumber(CellCount() - 1));
}

void CMessageRecordCustomer::SetInfo(int index, CustomerInfo info)
{
    CustomerRecordCells().Write(RecordAt(index), info);
}

void CMessageRecordCustomer::SetCustomerCellByColumn(int index, const QString& value, const QString& dbColumn)
{
    SetCustomerCell(RecordAt(index), 0, value, dbColumn);
}

int CMessageRecordCustomer::CellCount()
{
    return CustomerRecordCells().Count();
}

PELTO_REGISTER_RECORD(CMessageRecordCustomer);
