#pragma once

#include "common/listpage/ListPage.h"
#include "data/CurrentUser.h"
#include "inventory/DialogStorageName.h"
#include "inventory/ListSelection.h"
#include "lists/ListTexts.h"
#include "platform/Dialogs.h"

#include <functional>

// What the inventory list pages share: the stock right, the selected bill of a list and how its
// rows are deleted and double-clicked.

inline QString NoRightText()
{
    return QStringLiteral("您没有权限");
}

// Adding, changing and deleting stock and warehouses; a keeper also sees every stock bill.
inline bool HasStockRight()
{
    return g_currentUser.IsAdministrator() || HasRight(&RightsInfo::editProductsAndStorages);
}

// The warehouse choice of a stock list: "全部仓库" (no condition), then every warehouse by its
// name, read when the view opens.
inline FilterDecl StorageChoice(int id)
{
    FilterDecl storage = ChoiceFilter(id, QString(), {{QStringLiteral("全部仓库"), {}}});
    storage.loadEntries = [] {
        std::vector<ChoiceEntry> entries;
        for (const StorageNameInfo& s : LoadStorageNames())
            entries.push_back({s.storagename, {QStringLiteral("storagename = ?"), {s.storagename}}});
        return entries;
    };
    return storage;
}

// The rows a stock list shows: all of them to a keeper, else those of the visibility table.
inline SqlCondition StockBillRowsFor(const SqlCondition& visible)
{
    return HasStockRight() ? SqlCondition{} : visible;
}

// The selected bill of the list read into `bill`; null when none is selected.
template <class Record, class Bill> Record* SelectedBill(CListPage* page, Bill* bill)
{
    auto* record = SelectedRecordOf<Record>(page->List());
    if (record)
        record->GetInfo(record->GetIndex(), bill);
    return record;
}

// The bill of the selected row to modify, after the right; null after the message.
template <class Record, class Bill> Record* BillToModify(CListPage* page, Bill* bill)
{
    if (!HasStockRight()) {
        ShowMessage(NoRightText());
        return nullptr;
    }
    Record* record = SelectedBill<Record>(page, bill);
    if (!record)
        ShowMessage(PleaseSelectText());
    return record;
}

// The delete of a bill list's row: the bill (its `id`) with what belongs to it, by `remove`.
template <class Record, class Bill>
std::function<bool(ReportRecord*)> DeleteBillOfRow(int Bill::*id, bool (*remove)(int))
{
    return [id, remove](ReportRecord* record) {
        auto* r = dynamic_cast<Record*>(record);
        if (!r)
            return false;
        Bill bill;
        r->GetInfo(r->GetIndex(), &bill);
        return remove(bill.*id);
    };
}

// A bill list's rows: several may be selected; a double click modifies the bill of its row.
inline void ConnectBillRows(CListPage* page)
{
    page->List()->SetMultipleSelection(true);
    QObject::connect(page->List(), &ReportControl::itemDoubleClicked, page, [page](ReportRecord* r, int) {
        page->List()->SetFocusedRecord(r);
        page->RunCommand(ListCommand::Modify);
    });
}
