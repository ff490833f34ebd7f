#pragma once

#include "data/CustomerRows.h"
#include "lists/MessageRecord.h"
#include "lists/RecordRowStore.h"

#include <memory>
#include <vector>

// The customer rows customer records show their cells from.
class CustomerRowStore : public RecordRowStore<CustomerInfo>
{
public:
    using RecordRowStore::RecordRowStore;
};

// A customer of the customer lists: one cell per entry of the customer column catalogue (cell
// i is the catalogue entry with item index i), then the hidden customer id. The cells are made
// from the customer's row when first needed.
class CMessageRecordCustomer : public CStoredRowRecord<CustomerInfo>
{
public:
    CMessageRecordCustomer() = default;
    explicit CMessageRecordCustomer(CustomerInfo info);
    // Row `row` of the store.
    CMessageRecordCustomer(std::shared_ptr<const CustomerRowStore> store, int row);

    void GetInfo(int index, CustomerInfo* out) const;
    // The customer id, read without the rest of the customer.
    int CustomerId() const;
    void SetInfo(int index, CustomerInfo info);
    // Shows `value` in the cell of the catalogue column `dbColumn` (ignoring case) of the record
    // at `index`, after the user changed that column for several customers at once.
    void SetCustomerCellByColumn(int index, const QString& value, const QString& dbColumn);

    static int CellCount();
};

// The customer cells, in order, as every list that shows customers lays them out.
const std::vector<RecordCell<CustomerInfo>>& CustomerCells();

// The share list that the text of a share cell stands for: an empty list is shown as "未被共享",
// so that text (read back from the list or from its exported workbook) is the empty list.
QString ShareListFromShownText(const QString& text);

// The cell of catalogue column `dbColumn` (ignoring case) in a record whose customer cells start
// at `firstCell`, when the record has it: set its text. Other cells never change.
void SetCustomerCell(CMessageRecord* record, int firstCell, const QString& value, const QString& dbColumn);
