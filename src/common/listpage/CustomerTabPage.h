#pragma once

#include "common/listpage/ListPage.h"
#include "data/CustomerRows.h"
#include "platform/Clock.h"

#include <QDateTime>

#include <algorithm>
#include <vector>

class ICustomerEditorContext;

// A tab of the customer editor that lists one kind of record of the editor's customer: a list
// page keyed by the tab's caption in the visibility table, which
//   - shows the editor's read-only state: modify and delete are refused (their buttons greyed,
//     their guarded commands and CheckRight refuse silently, a double click opens the row for
//     viewing through the View command) while the editor only shows the customer, add unless
//     the editor lets the member add his own records (a customer shared with him);
//   - applies the one share rule: a member the customer is shared with, who may not see what
//     others add to shared customers, sees only the rows he added (OwnRowsOnly);
//   - stores a new customer first when a record is added under it (EnsureCustomerStored);
//   - keeps its layout file, saved when the editor destroys the page.
// The derived tab declares its strip, buttons and columns like any list page and loads its rows
// with CustomerCondition() (and OwnRowsCondition() where the rule applies).
class CCustomerTabPage : public CListPage
{
    Q_OBJECT

public:
    ICustomerEditorContext& Editor() const { return m_editor; }
    // The customer the page lists: the editor's, so a customer stored early is found by the
    // next load.
    int CustomerId() const;
    // The customer as the editor shows it now.
    CustomerInfo Customer() const;
    // Whether the editor only shows the customer: the page changes and deletes nothing, and its
    // rows open for viewing only (the View command, run for a refused modify).
    bool IsReadOnly() const;

    // Whether the current user sees only the rows he added (CustomerTabShowsOwnRowsOnly: the
    // customer is shared with him and he may not see what others added to shared customers).
    static bool OwnRowsOnly(const CustomerInfo& customer);

protected:
    CCustomerTabPage(ICustomerEditorContext& editor, QWidget* parent);
    // Build() of the list page, then the editor's read-only state.
    void BuildTab(ListPageDecl decl);

    // "customerid = ?" of the editor's customer (no row while it is new).
    SqlCondition CustomerCondition(const QString& column = QStringLiteral("customerid")) const;
    // The member column equals the current user, when OwnRowsOnly holds for the customer.
    SqlCondition OwnRowsCondition(const CustomerInfo& customer, const QString& memberColumn) const;

    // Before a record is added: a new customer is stored first after "客户信息没有保存请保存后再
    // 添加"; false when it is not stored (the user said No or the save failed).
    bool EnsureCustomerStored();

private:
    ICustomerEditorContext& m_editor;
};

// The order a tab sorts its rows in once, when it opens.
enum class TimeOrder
{
    NewestFirst,
    OldestFirst,
};

// Sorts rows by a stored date-time text; texts that read as no time go last, in their order.
template <class Row> void SortByTime(std::vector<Row>& rows, QString Row::*time, TimeOrder order)
{
    std::stable_sort(rows.begin(), rows.end(), [time, order](const Row& a, const Row& b) {
        const QDateTime ta = ParseStoredDateTime(a.*time);
        const QDateTime tb = ParseStoredDateTime(b.*time);
        if (ta.isValid() != tb.isValid())
            return ta.isValid();
        return ta.isValid() && (order == TimeOrder::NewestFirst ? ta > tb : ta < tb);
    });
}
