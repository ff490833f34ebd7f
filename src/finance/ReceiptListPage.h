#pragma once

#include "common/listpage/ListPage.h"
#include "data/FinanceRows.h"
#include "lists/ShownRows.h"

class QDialog;

#include <functional>
#include <vector>

// The list of the receipts or payments of one order or purchase, inside its dialog: the rows
// its owner loads, "添加…", "修改…" and "删除" (guarded by the receipts' rights), word wrap and
// the status line. After every change the owner brings what the rows name up to date.
class CReceiptListPage final : public CListPage
{
    Q_OBJECT

public:
    struct Setup
    {
        QString layoutFile;
        QString handlerCaption;
        QString addCaption;
        QString modifyCaption;
        QString deleteCaption;
        // Reads the rows; false after the failure message.
        std::function<bool(std::vector<YingShouRecordInfo>*)> load;
        // Whether a stored row is one `load` reads (the list shows what is stored).
        std::function<bool(const YingShouRecordInfo&)> lists;
        // The status line after the load and after a change.
        std::function<QString(const std::vector<YingShouRecordInfo>&)> loadedText;
        std::function<QString(const CMyReport*)> changedText;
        std::function<void()> add;
        std::function<void()> modify;
        std::function<void()> changed; // after add, modify or delete
    };

    CReceiptListPage(Setup setup, QWidget* parent);

    const std::vector<YingShouRecordInfo>& Records() const { return m_records.Rows(); }
    // A stored row joins the list when it is one of the list's.
    void AddRow(const YingShouRecordInfo& row);
    // "修改…": the selected row through its editor (ModifyListedReceipt), then the owner's update
    // and the status line.
    void ModifySelected(QWidget* parent);

protected:
    bool LoadRows() final override;
    void FillList() final override;
    void RowsChanged() final override;

private:
    Setup m_setup;
    ShownRows<YingShouRecordInfo> m_records;
};

// The receipts of one order (type 0: type and yewutype 0, tradeid the order) or the payments of
// one purchase (type 1: type and yewutype 1, tradeid the purchase) as the whole of `dialog`:
// their layout file, captions and status lines ("数目: %d, 收款: %.2f" or "数目: %d, 付款总额:
// %.2f" after a load, "数目: %d, 金额: %.2f" after a change), the rows of the bill billId() names
// (none while it is 0), and the owner's commands. The page has loaded.
struct BillReceiptCommands
{
    std::function<void()> add;
    std::function<void()> modify;
    std::function<void()> changed; // after add, modify or delete
};
CReceiptListPage* PlaceBillReceiptList(QDialog* dialog, int type, std::function<int()> billId,
                                       BillReceiptCommands commands);

// Opens the receipt or payment editor of a listed row and, after OK, rewrites the row from what
// was stored, or takes it out of the list when `lists` says the list no longer reads such a row
// (another payer, another bill); "请选择" without a selection. True when the row was changed.
bool ModifyListedReceipt(CMyReport* list, QWidget* parent,
                         const std::function<bool(const YingShouRecordInfo&)>& lists = {});
