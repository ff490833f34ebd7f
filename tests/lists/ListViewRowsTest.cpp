// A report-view list showing rows its owner keeps: texts asked for only when read, and the list's
// own edits (cell texts, columns, rows) kept beside them.
#include "lists/StripeListCtrl.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QString OwnerText(int row, int column)
{
    return QStringLiteral("r%1c%2").arg(row).arg(column);
}

} // namespace

TEST(ListViewRowsTest, ShownRowsReadTheOwnersTextsAndKeepTheListsEdits)
{
    CStripeListCtrl list;
    for (int c = 0; c < 3; ++c)
        list.InsertColumn(c, QStringLiteral("列%1").arg(c), Qt::AlignLeft, 60);
    int asked = 0;
    list.ShowRows(4, [&asked](int row, int column) {
        ++asked;
        return OwnerText(row, column);
    });
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(asked, 0); // nothing read yet
    EXPECT_EQ(list.GetItemText(2, 1), OwnerText(2, 1));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(list.GetItemText(2, 3), QString()); // no such column

    // a cell set by the list wins; the row's other cells still show the owner's texts
    list.SetItemText(1, 1, QStringLiteral("已发送"));
    EXPECT_EQ(list.GetItemText(1, 0), OwnerText(1, 0));
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("已发送"));
    EXPECT_EQ(list.GetItemText(1, 2), OwnerText(1, 2));

    // columns inserted or removed move the texts with their columns
    list.InsertColumn(1, QStringLiteral("新列"), Qt::AlignLeft, 60);
    EXPECT_EQ(list.GetItemText(0, 0), OwnerText(0, 0));
    EXPECT_EQ(list.GetItemText(0, 1), QString());
    EXPECT_EQ(list.GetItemText(0, 2), OwnerText(0, 1));
    EXPECT_EQ(list.GetItemText(1, 2), QStringLiteral("已发送"));
    EXPECT_TRUE(list.DeleteColumn(0));
    EXPECT_EQ(list.GetItemText(3, 1), OwnerText(3, 1));
    EXPECT_EQ(list.GetItemText(3, 2), OwnerText(3, 2));

    // rows inserted and deleted keep the others' texts with their rows
    list.InsertItem(0, QStringLiteral("新行"));
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("新行"));
    EXPECT_EQ(list.GetItemText(0, 1), QString());
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("已发送"));
    EXPECT_EQ(list.GetItemText(1, 2), OwnerText(1, 2));
    EXPECT_EQ(list.GetItemCount(), 4);

    // a cleared list asks nothing more
    list.DeleteAllItems();
    asked = 0;
    list.InsertItem(0, QStringLiteral("单行"));
    EXPECT_EQ(list.GetItemText(0, 1), QString());
    EXPECT_EQ(asked, 0);
}
