/*
 * Shows what was sold in a set of transactions: the catalogue's folders as a tree with their sums,
 * and beside it the products of the current folder. OnInitDialog loads the product totals, sums
 * them by folder, reads the catalogue and builds the tree from both. Choosing an item calls
 * ShowFolder, which filters the loaded totals by folder id without another query.
 */
#include "stats/DialogStaticsBuyProduct.h"

#include "data/CurrentUser.h"
#include "data/ProductHelpers.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/PlainRecordList.h"
#include "platform/Dialogs.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeWidget>

#include <functional>

// Cuts the zeros after the point, then the point: 2.500000 becomes "2.5" and 3.000000 becomes "3".
// The point stops the loop, so 1200 keeps its own zeros. A tiny negative such as -0.0000001 ends
// as "-0" and is shown as "0".
QString SaleCountText(double count)
{
    // Quantities are kept to the millionth; what lies below is the binary double's noise.
    QString text = QString::number(count, 'f', 6);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

CDialogStaticsBuyProduct::CDialogStaticsBuyProduct(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("销售产品"));
    auto* layout = new QHBoxLayout(this);
    auto* split = new QSplitter(this);
    m_tree = new CBitmapTreeCtrl(split);
    m_tree->setHeaderHidden(true);
    m_list = new CStripeListCtrl(split);
    using Row = ProductSaleTotal;
    m_shown = std::make_unique<CPlainRecords<Row>>(
        m_list, QString(),
        std::vector<PlainColumn<Row>>{
            {QStringLiteral("产品名称"), [](const Row& r) { return r.productName; }},
            {QStringLiteral("销售数目"), [](const Row& r) { return SaleCountText(r.saleCount); },
             SheetCellOrder::Number},
            {QStringLiteral("销售总额"), [](const Row& r) { return r.saleAmount.Text(); },
             SheetCellOrder::Number},
            {QStringLiteral("产品编号"), [](const Row& r) { return r.productNo; }},
            {QStringLiteral("型号"), [](const Row& r) { return r.productType; }},
            {QStringLiteral("规格"), [](const Row& r) { return r.specs; }}});
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    split->setSizes({240, 620});
    layout->addWidget(split);
    resize(880, 460);
    // The current item can be null, for instance when the tree is emptied; ShowFolder then leaves
    // the list empty.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { ShowFolder(current); });
}

CDialogStaticsBuyProduct::~CDialogStaticsBuyProduct() = default;

void CDialogStaticsBuyProduct::OnInitDialog()
{
    if (m_list->GetColumnCount() == 0)
        m_shown->Open();

    QString error;
    if (!LoadProductSaleTotals(transactionIds, &m_products, &error))
        ShowMessage(error);
    m_folders = SumSalesByFolder(m_products);
    // Cleared before the login test, so without a login the tree has no folders, even when an
    // earlier call had filled it.
    m_catalogue.clear();
    if (g_currentUser.loggedIn) {
        bool ok = true;
        m_catalogue = LoadProductContents(&ok);
        if (!ok) {
            // A catalogue read only in part is dropped, so the tree does not show some folders as
            // if they were all.
            m_catalogue.clear();
            ShowMessage(QStringLiteral("查询数据库 ProductContent失败"));
        }
    }
    FillTree();
}

void CDialogStaticsBuyProduct::FillTree()
{
    m_tree->clear();
    // Folder names of the placed items: rows are placed under the folder of their parent's name,
    // whatever text the item shows.
    QHash<QTreeWidgetItem*, QString> placed;
    // Compares the names kept in placed, because an item's text may carry the sums: "A" can read
    // "A, (2.5, …元)" and would not be found by its text. Of several folders with the same name,
    // the first in tree order is taken.
    auto findFolder = [&](const QString& name) -> QTreeWidgetItem* {
        // The first item of that folder name in tree order.
        std::function<QTreeWidgetItem*(QTreeWidgetItem*)> walk =
            [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
            if (placed.value(item) == name)
                return item;
            for (int i = 0; i < item->childCount(); ++i)
                if (QTreeWidgetItem* found = walk(item->child(i)))
                    return found;
            return nullptr;
        };
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* found = walk(m_tree->topLevelItem(i)))
                return found;
        return nullptr;
    };
    bool anyChild = false;
    // A parent is found only when its row came earlier, so the order of the catalogue matters. A
    // row whose parent is not found is inserted with a null parent, like one that names none.
    for (const ProductContentInfo& row : m_catalogue) {
        QTreeWidgetItem* parent = row.parentname.isEmpty() ? nullptr : findFolder(row.parentname);
        QString text = row.contentname;
        const auto total = m_folders.find(row.productcontentid);
        if (total != m_folders.end())
            text = QStringLiteral("%1, (%2, %3元)")
                       .arg(row.contentname, SaleCountText(total->second.saleCount),
                            total->second.saleAmount.Text());
        // The folder id goes in as the item's data, which ShowFolder reads back to pick the
        // products.
        QTreeWidgetItem* item = m_tree->InsertItem(text, parent, row.productcontentid);
        placed.insert(item, row.contentname);
        anyChild = anyChild || parent;
    }
    if (anyChild && m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
}

// Lists the products whose contentId is this very folder; those of its subfolders are not
// included. The old rows are cleared first, and Fill runs even without an item so that the list
// empties.
void CDialogStaticsBuyProduct::ShowFolder(QTreeWidgetItem* item)
{
    m_shown->rows.clear();
    if (item) {
        const int folder = CBitmapTreeCtrl::GetItemData(item);
        for (const auto& [id, p] : m_products)
            if (p.contentId == folder)
                m_shown->rows.push_back(p);
    }
    m_shown->Fill();
}
