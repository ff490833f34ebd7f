#pragma once

#include "data/CustomerRows.h"
#include "data/LocalDatabase.h"
#include "data/MessagingRows.h"
#include "data/ProductRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDialog>

#include <vector>

class CBitmapTreeCtrl;
class CMyReport;
class CTransferTask;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class ReportRecord;

// "产品": the product catalogue as a tree and the products of the chosen folder, or of a search,
// in a list with each main picture. In chooser mode (m_selectMode 1) it returns the ticked
// products, or the one double-clicked; in manager mode (0) a double-click changes the product.
// Both modes add, change and delete products. Main pictures missing on this machine are fetched
// from the file server on a worker thread.
class CDialogSelectProduct : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogSelectProduct(QWidget* parent = nullptr);
    ~CDialogSelectProduct() override;

    std::vector<ProductContentInfo> m_contents;
    std::vector<ProductInfo> m_products; // the folder's or the search's products, in query order
    CBitmapTreeCtrl* m_tree = nullptr;
    int m_contentId = -1;
    ProductInfo m_clickedProduct;
    QComboBox* m_queryColumnCombo = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QString m_searchText;
    QString m_iniPath;
    std::vector<ProductInfo> m_selectedProducts; // the result
    int m_selectMode = 0;
    std::vector<ReportColumnInfo> m_columnDefs;
    CMyReport* m_list = nullptr;
    int m_layoutReady = 0;
    std::vector<ReportColumnInfo> m_queryColumns;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QCheckBox* m_wordWrapCheck = nullptr;
    int m_wordWrap = 0;
    ProductColumnFlags m_columnFlags;
    std::vector<ColumnFieldInfo> m_columns;
    QString m_statusText;
    int m_downloadComplete = 0;
    std::vector<UploadFileInfo> m_downloadList;
    std::vector<ProductInfo> m_pictureProducts;

    void OnInitDialog();
    void LoadContents();
    void FillContentTree();
    void BuildListColumns();
    void ApplyListColumns();
    void SetColumnFlags();
    void OnFolderChanged();
    bool LoadProducts(int productcontent);
    void OnQuery();
    SqlCondition BuildProductCondition(const QString& searchText) const;
    bool QueryProducts(const SqlCondition& condition);
    void FillList();
    void CollectMissingPictures();
    void OnOK();
    void OnListDblClk(ReportRecord* record, int itemIndex);
    void OnPictureClick(ReportRecord* record);
    void OnColumnSettings();
    void OnWordWrap();
    void SaveColumns();

    // The product manager's commands.
    void OnAddProduct();
    void OnModifyProduct();
    void OnDeleteProduct();

    // The picture fetch.
    bool IsDownloadRunning() const;

    // The row records of the list: the cell of a catalogue field (-1 for fields it has none of).
    static int ProductCellOf(const QString& dbname);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void OnDownloadFinished(bool ok, int count, const QString& message);
    // The column definitions of the catalogue entries (after the check column).
    std::vector<ReportColumnInfo> ColumnsOf(const std::vector<ColumnFieldInfo>& catalogue) const;
    void SetPictureCell(ReportRecord* record, const ProductInfo& product);

    CTransferTask* m_download = nullptr;
    bool m_refetch = false;   // a list filled while a fetch ran wants its own
    int m_pendingResult = -1; // a close waiting for the fetch to stop
    bool m_initialised = false;
};
