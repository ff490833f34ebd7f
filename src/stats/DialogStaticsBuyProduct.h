#pragma once

#include "data/ProductRows.h"
#include "stats/MemberStatistics.h"

#include <QDialog>

#include <map>
#include <memory>
#include <vector>

class CBitmapTreeCtrl;
class CStripeListCtrl;
template <class Row> class CPlainRecords;
class QTreeWidgetItem;

// "销售产品": what one member sold in the given deals, by catalogue folder: the folders carry the
// quantity and amount of their own products, the list shows the products of the folder chosen.
class CDialogStaticsBuyProduct : public QDialog
{
    Q_OBJECT
public:
    explicit CDialogStaticsBuyProduct(QWidget* parent = nullptr);
    ~CDialogStaticsBuyProduct() override;

    // Reads the deals' lines, sums them per product and folder, fills the tree.
    void OnInitDialog();
    // The products of the folder of the item (filed directly in it).
    void ShowFolder(QTreeWidgetItem* item);

    CBitmapTreeCtrl* tree() const { return m_tree; }
    CStripeListCtrl* list() const { return m_list; }
    const std::map<int, ProductSaleTotal>& productTotals() const { return m_products; }
    const std::map<int, ProductSaleTotal>& folderTotals() const { return m_folders; }

    std::vector<int> transactionIds;

private:
    void FillTree();

    CBitmapTreeCtrl* m_tree = nullptr;
    CStripeListCtrl* m_list = nullptr;
    std::unique_ptr<CPlainRecords<ProductSaleTotal>> m_shown; // the products of the chosen folder
    std::map<int, ProductSaleTotal> m_products;
    std::map<int, ProductSaleTotal> m_folders;
    std::vector<ProductContentInfo> m_catalogue;
};

// A quantity sold as shown: a whole number without decimals ("27"), else with the decimals it
// has ("4.5"), never rounded to a whole number.
QString SaleCountText(double count);
