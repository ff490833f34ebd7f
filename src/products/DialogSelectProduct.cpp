/*
 * Lists the products of a folder or a search and lets the user tick several or double click one.
 * Both sources replace m_products, from which FillList makes the rows and m_pictureProducts;
 * picture files missing locally are then fetched by m_download while the window stays usable. One
 * fetch runs at a time: a list filled meanwhile sets m_refetch, and closing meanwhile sets
 * m_pendingResult, and OnDownloadFinished settles both. The result is in m_selectedProducts, and
 * after a choosing double click also in m_clickedProduct.
 */
#include "products/DialogSelectProduct.h"

#include "common/listpage/FlowLayout.h"
#include "lists/ListTexts.h"

#include "common/DialogListHeadSet.h"
#include "common/DialogPicShow.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/ProductHelpers.h"
#include "lists/BitmapTreeCtrl.h"
#include "lists/CheckAllReportHeader.h"
#include "lists/ListColumns.h"
#include "lists/MessageRecordProduct.h"
#include "lists/MyReport.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportColumn.h"
#include "platform/report/ReportRecords.h"
#include "products/ProductCatalogueTree.h"
#include "products/ProductPictures.h"
#include "products/ProductTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The catalogue columns this list never shows.
bool ChooserLeavesOut(const QString& dbname)
{
    // Because ColumnsOf drops these fields, they also appear neither in the column settings nor
    // among the columns to search by.
    for (const char* name : {"costprice", "remindmin", "minnum", "remindmax", "maxnum"})
        if (dbname.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

CDialogSelectProduct::CDialogSelectProduct(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("产品"));
    resize(1060, 660);
    m_iniPath = ConfigPath(QStringLiteral("dlgselproduct.ini"));
    // The strip wraps when the window is narrow; the tree and the list share the rest, the
    // buttons stand below them.
    auto* strip = new QWidget(this);
    auto* flow = new CFlowLayout(strip, 6);
    auto* search = new QWidget(strip);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(0, 0, 0, 0);
    searchRow->addWidget(new QLabel(QStringLiteral("查询产品："), search));
    m_queryColumnCombo = new QComboBox(search);
    m_queryColumnCombo->setMinimumContentsLength(8);
    searchRow->addWidget(m_queryColumnCombo);
    m_searchEdit = new QLineEdit(search);
    m_searchEdit->setMinimumWidth(170);
    searchRow->addWidget(m_searchEdit);
    flow->AddWidget(search);
    auto* query = new QPushButton(ProductText::Query(), strip);
    query->setDefault(true);
    auto* add = new QPushButton(QStringLiteral("添加产品"), strip);
    auto* modify = new QPushButton(QStringLiteral("修改产品"), strip);
    auto* remove = new QPushButton(QStringLiteral("删除产品"), strip);
    auto* settings = new QPushButton(QStringLiteral("设置"), strip);
    m_wordWrapCheck = new QCheckBox(ProductText::WordWrap(), strip);
    // the import and export of products are not part of this window: shown, but not offered
    auto* importButton = new QPushButton(QStringLiteral("导入产品"), strip);
    importButton->setEnabled(false);
    auto* exportButton = new QPushButton(QStringLiteral("导出产品"), strip);
    exportButton->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{query, add, modify, remove, settings, m_wordWrapCheck,
                                                      importButton, exportButton})
        flow->AddWidget(w);
    m_tree = new CBitmapTreeCtrl(this);
    m_tree->setHeaderHidden(true);
    m_list = new CMyReport(this);
    m_list->iniPath = m_iniPath;
    // a click on the check column's header ticks every row, the next unticks them
    m_list->SetReportHeader(new CCheckAllReportHeader(m_list));
    m_btnOk = new QPushButton(ProductText::Ok(), this);
    m_btnCancel = new QPushButton(ProductText::Cancel(), this);
    m_download = new CTransferTask(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->addWidget(m_tree);
    split->addWidget(m_list);
    // Only the list has a stretch factor, so extra width goes to it and the tree keeps its size.
    split->setStretchFactor(1, 1);
    split->setSizes({250, 790});
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOk);
    buttons->addSpacing(60);
    buttons->addWidget(m_btnCancel);
    buttons->addStretch(1);
    auto* page = new QVBoxLayout(this);
    page->addWidget(strip);
    page->addWidget(split, 1);
    page->addLayout(buttons);

    connect(query, &QPushButton::clicked, this, &CDialogSelectProduct::OnQuery);
    connect(m_searchEdit, &QLineEdit::returnPressed, this, &CDialogSelectProduct::OnQuery);
    connect(add, &QPushButton::clicked, this, &CDialogSelectProduct::OnAddProduct);
    connect(modify, &QPushButton::clicked, this, &CDialogSelectProduct::OnModifyProduct);
    connect(remove, &QPushButton::clicked, this, &CDialogSelectProduct::OnDeleteProduct);
    connect(settings, &QPushButton::clicked, this, &CDialogSelectProduct::OnColumnSettings);
    connect(m_wordWrapCheck, &QCheckBox::toggled, this, &CDialogSelectProduct::OnWordWrap);
    connect(m_btnOk, &QPushButton::clicked, this, &CDialogSelectProduct::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CDialogSelectProduct::OnFolderChanged);
    connect(m_list, &ReportControl::itemDoubleClicked, this, &CDialogSelectProduct::OnListDblClk);
    connect(m_list, &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int, int) { OnPictureClick(record); });
    connect(m_download, &CTransferTask::finished, this, &CDialogSelectProduct::OnDownloadFinished);
}

CDialogSelectProduct::~CDialogSelectProduct()
{
    // A dialog that was never shown has no column definitions yet, and saving then would store an
    // empty set of columns.
    if (m_layoutReady)
        SaveColumns();
}

void CDialogSelectProduct::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogSelectProduct::OnInitDialog()
{
    // Tested here as well as in showEvent, so a direct call before the window is shown does not
    // lead to a second setup.
    if (m_initialised)
        return;
    m_initialised = true;
    // The order matters. The tree needs the folders, and the flags and the search combo need the
    // applied columns. The first folder is selected last, because that triggers OnFolderChanged,
    // which fills the list using all of these.
    LoadContents();
    FillContentTree();
    m_list->LoadColumnLayout();
    BuildListColumns();
    ApplyListColumns();
    SetColumnFlags();
    m_queryColumns.clear();
    m_queryColumnCombo->clear();
    for (const ReportColumnInfo& c : m_columnDefs) {
        const QString field = c.fieldName.trimmed();
        // Only columns that are shown and have a field name can be searched; the picture and
        // curstorage are left out even when shown.
        if (field.isEmpty() || c.shown != 1 ||
            field.compare(QLatin1String("productpic"), Qt::CaseInsensitive) == 0 ||
            field.compare(QLatin1String("curstorage"), Qt::CaseInsensitive) == 0)
            continue;
        // The vector and the combo grow together, so entry i of the combo is m_queryColumns[i].
        // BuildProductCondition relies on this.
        m_queryColumns.push_back(c);
        m_queryColumnCombo->addItem(c.caption);
    }
    if (m_queryColumnCombo->count() > 0)
        m_queryColumnCombo->setCurrentIndex(0);
    // From here on the columns are complete, and done and the destructor may save them.
    m_layoutReady = 1;
    // The chooser opens on the products of the default folder (the first, as the product editor
    // takes it), not on an empty list.
    if (!m_contents.empty())
        if (QTreeWidgetItem* first = m_tree->FindItemByData(m_contents.front().productcontentid))
            m_tree->setCurrentItem(first);
}

void CDialogSelectProduct::LoadContents()
{
    if (!g_currentUser.loggedIn)
        return;
    // Cleared before the query, so a failed one leaves no folders; OnFolderChanged then finds no
    // match and loads nothing.
    m_contents.clear();
    bool ok = false;
    std::vector<ProductContentInfo> contents = LoadProductContents(&ok);
    if (!ok) {
        ShowMessage(ProductText::ContentQueryFailed());
        return;
    }
    m_contents = std::move(contents);
}

void CDialogSelectProduct::FillContentTree()
{
    // Keeps the filling from firing currentItemChanged, which would load products before the
    // columns exist.
    QSignalBlocker block(m_tree);
    FillCatalogueTree(m_tree, m_contents);
}

// Gives the cell of a product record that shows a catalogue field, ignoring case: "selfdef3" gives
// 17, an unknown name gives -1. The numbers have to match the cells CMessageRecordProduct creates;
// SetPictureCell also uses cell 1 directly for the picture.
int CDialogSelectProduct::ProductCellOf(const QString& dbname)
{
    static const std::pair<const char*, int> cells[] = {
        {"productpic", 1},  {"curstorage", 2}, {"productname", 3},  {"productno", 4}, {"specs", 5},
        {"producttype", 6}, {"unit", 7},       {"declareprice", 8}, {"isused", 9},    {"selfdef0", 14},
        {"selfdef1", 15},   {"selfdef2", 16},  {"selfdef3", 17},    {"selfdef4", 18}, {"selfdef5", 19},
        {"selfdef6", 20},   {"selfdef7", 21},  {"selfdef8", 22},    {"selfdef9", 23}, {"selfdef10", 24},
        {"selfdef11", 25},
    };
    for (const auto& [name, cell] : cells)
        if (dbname.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return cell;
    return -1;
}

// Turns catalogue entries into list columns, in the catalogue's order and behind a check column
// that is put first.
std::vector<ReportColumnInfo>
CDialogSelectProduct::ColumnsOf(const std::vector<ColumnFieldInfo>& catalogue) const
{
    std::vector<ReportColumnInfo> defs;
    // The column for the ticks: cell 0, without a caption and 25 wide.
    ReportColumnInfo check = ListColumn("", QString(), 0, 1, 25);
    defs.push_back(check);
    for (const ColumnFieldInfo& c : catalogue) {
        const int cell = ProductCellOf(c.dbname);
        // A field without a cell is skipped, so a new catalogue field appears in this list only
        // once ProductCellOf knows it.
        if (ChooserLeavesOut(c.dbname) || cell < 0)
            continue;
        ReportColumnInfo d = ListColumn("", c.caption, cell, c.isshow);
        d.fieldName = c.dbname;
        defs.push_back(d);
    }
    return defs;
}

void CDialogSelectProduct::BuildListColumns()
{
    // Starts from the built-in columns alone; ApplyListColumns then works in the stored catalogue
    // and the saved layout.
    m_list->RebuildColumns(ColumnsOf(BuildProductColumns()));
}

void CDialogSelectProduct::ApplyListColumns()
{
    m_columns = MergeProductColumns(BuildProductColumns(), LoadProductColumns());
    m_columnDefs = m_list->ApplyColumnLayout(ColumnsOf(m_columns));
    // The check column is put back to 25, whatever width the layout gave it.
    if (!m_columnDefs.empty() && m_columnDefs.front().column)
        m_columnDefs.front().column->SetWidth(25);
    // only the ticks are changed in the list itself
    for (const ReportColumnInfo& c : m_columnDefs)
        if (c.column)
            c.column->SetEditable(c.itemIndex == 0);
}

void CDialogSelectProduct::SetColumnFlags()
{
    // Derived from m_columns, so this has to follow ApplyListColumns. FillList hands the flags to
    // each new record.
    m_columnFlags = BuildProductColumnFlags(m_columns);
}

void CDialogSelectProduct::OnFolderChanged()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    const int id = CBitmapTreeCtrl::GetItemData(item);
    // Only an id found in m_contents loads anything; for another item the list stays as it is.
    for (const ProductContentInfo& c : m_contents) {
        if (c.productcontentid != id)
            continue;
        // Cleared first, so a failed load shows an empty list and not the products of the folder
        // left before.
        m_products.clear();
        m_contentId = id;
        LoadProducts(id);
        FillList();
        return;
    }
}

bool CDialogSelectProduct::LoadProducts(int productcontent)
{
    bool ok = false;
    // Loaded into a local and moved over only on success, so a failure leaves m_products as the
    // caller had it.
    std::vector<ProductInfo> products = LoadFolderProducts(productcontent, &ok);
    if (!ok) {
        ShowMessage(ProductText::ProductQueryFailed());
        return false;
    }
    m_products = std::move(products);
    return true;
}

void CDialogSelectProduct::OnQuery()
{
    m_searchText = m_searchEdit->text();
    // The condition is made from the chosen column and the text alone, so the current folder does
    // not narrow the search. If the query fails, m_products still holds the earlier products and
    // FillList lists those again.
    QueryProducts(BuildProductCondition(m_searchText));
    FillList();
}

SqlCondition CDialogSelectProduct::BuildProductCondition(const QString& searchText) const
{
    const int chosen = m_queryColumnCombo->currentIndex();
    // with every searchable column hidden the name is searched
    const QString field = chosen >= 0 && chosen < static_cast<int>(m_queryColumns.size())
                              ? m_queryColumns[static_cast<size_t>(chosen)].fieldName
                              : QStringLiteral("productname");
    return BuildProductSearchCondition(field, searchText);
}

bool CDialogSelectProduct::QueryProducts(const SqlCondition& condition)
{
    bool ok = false;
    // The leading :: is needed: without it the name would mean this method and not the free
    // function.
    std::vector<ProductInfo> products = ::QueryProducts(condition, &ok);
    if (!ok) {
        ShowMessage(ProductText::ProductQueryFailed());
        return false;
    }
    m_products = std::move(products);
    return true;
}

void CDialogSelectProduct::SetPictureCell(ReportRecord* record, const ProductInfo& product)
{
    // Cell 1 is the picture's place in ProductCellOf.
    ReportRecordItem* cell = record->GetItem(1);
    if (!cell)
        return;
    if (product.productpic.trimmed().isEmpty()) {
        cell->ClearCaption();
        return;
    }
    cell->SetCaption(BuildPictureMarkup(product));
    // A picture cell needs markup, so it is switched on with the first one; FillList sets it once
    // more after the last row.
    if (!m_list->IsMarkupEnabled())
        m_list->EnableMarkup(true);
}

void CDialogSelectProduct::FillList()
{
    m_list->ResetContent();
    m_pictureProducts.clear();
    for (ProductInfo& product : m_products) {
        // Trimmed in the vector itself, so the record, the picture list and the later file names
        // all use the same text.
        product.productpic = product.productpic.trimmed();
        auto* record = m_list->AddRecord(new CMessageRecordProduct(product, m_columnFlags));
        if (!product.productpic.isEmpty()) {
            m_pictureProducts.push_back(product);
            SetPictureCell(record, product);
        }
    }
    // Picture cells are markup, and markup lets rows differ in height, which a long list lays out
    // far more slowly: a list without pictures keeps rows of one height.
    m_list->EnableMarkup(!m_pictureProducts.empty());
    m_list->Populate();
    // Runs after the rows are in place, so the list is already usable while pictures are still on
    // their way.
    CollectMissingPictures();
}

void CDialogSelectProduct::CollectMissingPictures()
{
    // the list a fetch works from stays as it is while it runs; this list's turn comes after
    if (m_download->IsRunning()) {
        m_refetch = true;
        return;
    }
    m_downloadList.clear();
    for (const ProductInfo& product : m_pictureProducts) {
        const QString path = MainPicturePath(product);
        // Products without a local path, and pictures already on disk, need no fetch. With ten
        // pictures of which eight exist, two entries remain.
        if (path.isEmpty() || QFileInfo::exists(path))
            continue;
        UploadFileInfo entry;
        entry.filename = path;
        entry.filetype = ServerPictureFolder(product.productid);
        entry.bareName = product.productpic;
        m_downloadList.push_back(entry);
    }
    if (m_downloadList.empty())
        return;
    std::vector<PictureFetch> fetches;
    // A separate list is built and copied into the lambda, so the running job depends neither on
    // this call's locals nor on m_downloadList.
    for (const UploadFileInfo& e : m_downloadList)
        fetches.push_back({e.filetype, e.bareName, e.filename});
    m_downloadComplete = 0;
    m_download->Start([fetches](const std::atomic_bool& stop) { return FetchPictures(fetches, stop); });
}

// Handles three cases in a fixed order: a waiting close goes first, then a list that was filled
// during the fetch, and only then are the rows refreshed. The first two return early, as the rows
// are about to go or already belong to another list.
void CDialogSelectProduct::OnDownloadFinished(bool ok, int, const QString& message)
{
    m_statusText = ok ? QStringLiteral("下载完成") : message;
    m_downloadComplete = ok ? 1 : 0;
    // -1 means that no close is waiting; the dialog results, 0 for rejected and 1 for accepted,
    // both pass this test.
    if (m_pendingResult >= 0) {
        const int result = m_pendingResult;
        m_pendingResult = -1;
        // The base version is called because done has already saved the columns for this close.
        QDialog::done(result);
        return;
    }
    if (m_refetch) {
        // Reset before the call, so that the new fetch is not followed by yet another one unless
        // the list changes again.
        m_refetch = false;
        CollectMissingPictures();
        return;
    }
    // the rows stay (with their ticks); they are laid out again to show the fetched pictures, each
    // cell naming its file as it came (a name stored in another letter case finds it now)
    if (ok) {
        ReportRecords* records = m_list->GetRecords();
        for (int i = 0; i < records->GetCount(); ++i) {
            auto* row = dynamic_cast<CMessageRecordProduct*>(records->GetAt(i));
            ProductInfo product;
            if (!row)
                continue;
            // The product is read back from the row, so each picture goes to its own row whatever
            // the order of the records.
            row->GetInfo(i, &product);
            if (!product.productpic.trimmed().isEmpty())
                SetPictureCell(row, product);
        }
        m_list->Populate();
    }
}

bool CDialogSelectProduct::IsDownloadRunning() const
{
    return m_download->IsRunning();
}

// Collects the ticked rows in the order of the list. With none ticked the dialog stays open, so an
// accepted one always has at least one product.
void CDialogSelectProduct::OnOK()
{
    m_selectedProducts.clear();
    ReportRecords* records = m_list->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* row = dynamic_cast<CMessageRecordProduct*>(records->GetAt(i));
        if (!row)
            continue;
        ProductInfo product;
        if (row->GetCheckedInfo(i, &product) > 0)
            m_selectedProducts.push_back(product);
    }
    if (m_selectedProducts.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // Emptied so that a caller can tell products chosen by ticks from a single one chosen by
    // double click.
    m_clickedProduct = ProductInfo();
    accept();
}

void CDialogSelectProduct::OnListDblClk(ReportRecord* record, int itemIndex)
{
    auto* row = dynamic_cast<CMessageRecordProduct*>(record);
    if (!row || itemIndex < 0)
        return;
    // Only in select mode 1 does a double click choose. Otherwise it edits the product, and since
    // OnModifyProduct takes no record, the clicked one is made the focused one first.
    if (m_selectMode != 1) {
        m_list->SetFocusedRecord(record);
        OnModifyProduct();
        return;
    }
    ProductInfo product;
    row->GetInfo(record->GetIndex(), &product);
    m_clickedProduct = product;
    // Ticks are ignored here: the clicked product alone is the result. accept is called directly,
    // as OnOK would collect the ticks and empty m_clickedProduct.
    m_selectedProducts = {product};
    accept();
}

void CDialogSelectProduct::OnPictureClick(ReportRecord* record)
{
    auto* row = dynamic_cast<CMessageRecordProduct*>(record);
    if (!row)
        return;
    ProductInfo product;
    row->GetInfo(record->GetIndex(), &product);
    CDialogPicShow viewer(this);
    viewer.showFolder = LocalPictureFolder(product.productid);
    viewer.fileName = product.productpic;
    viewer.serverFolder = ServerPictureFolder(product.productid);
    // The click can come before the background fetch has brought this file, so the viewer is also
    // given the server folder and told to download what is missing.
    viewer.downloadMissing = 1;
    ExecModal(&viewer);
}

void CDialogSelectProduct::OnColumnSettings()
{
    CDialogListHeadSet dlg(this);
    // The dialog works on a copy, so a cancel leaves the columns alone.
    dlg.columns = m_columnDefs;
    if (ExecModal(&dlg) != IDOK)
        return;
    m_columnDefs = dlg.columns;
    // The new layout is saved before it is loaded again, so the rebuilt columns follow the
    // settings just made and not the earlier ones.
    m_list->SaveColumnLayout(m_columnDefs);
    m_list->LoadColumnLayout();
    m_list->RebuildColumns(m_columnDefs);
    // The definitions are taken over anew after the rebuild, because the lines below reach the
    // list's columns through them. The width of the check column and the rule that only ticks can
    // be edited are then set again, as in ApplyListColumns.
    m_columnDefs = m_list->ApplyColumnLayout(m_columnDefs);
    if (!m_columnDefs.empty() && m_columnDefs.front().column)
        m_columnDefs.front().column->SetWidth(25);
    for (const ReportColumnInfo& c : m_columnDefs)
        if (c.column)
            c.column->SetEditable(c.itemIndex == 0);
}

void CDialogSelectProduct::OnWordWrap()
{
    m_wordWrap = m_wordWrapCheck->isChecked() ? 1 : 0;
    m_list->SetWordWrap(m_wordWrap != 0);
}

void CDialogSelectProduct::SaveColumns()
{
    m_list->SaveColumnLayout(m_columnDefs);
}

// QDialog's accept and reject both end here, so the columns are saved and a running fetch is
// stopped whichever way the window closes.
void CDialogSelectProduct::done(int result)
{
    if (m_layoutReady)
        SaveColumns();
    if (m_download->IsRunning()) {
        // the window goes once the fetch has seen the stop request; the event loop runs on
        m_pendingResult = result;
        // A closing window needs no further pictures, so the waiting refetch is dropped.
        m_refetch = false;
        // Only asks the fetch to stop. With OK, for example, m_pendingResult is 1 and the window
        // stays until OnDownloadFinished calls QDialog::done(1); a second close before that
        // replaces the waiting result.
        m_download->Cancel();
        return;
    }
    QDialog::done(result);
}
