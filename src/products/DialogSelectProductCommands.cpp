// The product manager's commands of CDialogSelectProduct: add, change and delete products. Adding
// and changing run the product editor and write what it collected; the list's rows change in
// place, m_products stays as last read.
#include "lists/ListTexts.h"
#include "products/DialogSelectProduct.h"

#include "data/CurrentUser.h"
#include "data/ProductHelpers.h"
#include "data/PurchaseFinanceHelpers.h"
#include "data/RowTables.h"
#include "lists/MessageRecordProduct.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecords.h"
#include "products/DialogProduct.h"
#include "products/PageProductSupplyInfo.h"
#include "products/ProductTexts.h"

#include <set>

namespace {

// The product, its step prices and its supplied products, all or none. The new product's id, or
// 0 when a statement failed (then nothing is kept).
int InsertProductWithChildren(ProductInfo product, std::vector<StepPriceInfo> prices,
                              std::vector<SupplyProductInfo> supplies)
{
    DbTransaction transaction;
    if (InsertProduct(product) <= 0)
        return 0;
    const int id = static_cast<int>(GetLastInsertId());
    for (StepPriceInfo& price : prices) {
        price.productid = id;
        if (InsertStepPrice(price) == 0)
            return 0;
    }
    for (SupplyProductInfo& supply : supplies) {
        supply.productid = id;
        if (InsertSupplyProduct(supply) <= 0)
            return 0;
    }
    return transaction.Commit() ? id : 0;
}

} // namespace

void CDialogSelectProduct::OnAddProduct()
{
    if (!HasRight(&RightsInfo::editProductsAndStorages)) {
        ShowMessage(QStringLiteral("您没有权限添加产品"));
        return;
    }
    CDialogProduct editor(this);
    // a new product starts in the folder the user is looking at
    if (m_contentId > 0)
        editor.m_productInfo.productcontent = m_contentId;
    if (ExecModal(&editor) != IDOK)
        return;
    for (ProductInfo product : editor.m_result) {
        const int id = InsertProductWithChildren(product, editor.m_stepPrices, editor.PendingSupply());
        if (id == 0) {
            ShowMessage(QStringLiteral("插入产品到数据库中失败"));
            break;
        }
        product.productid = id;
        m_list->AddRecord(new CMessageRecordProduct(product, m_columnFlags));
    }
    m_list->Populate();
}

void CDialogSelectProduct::OnModifyProduct()
{
    const std::vector<ReportRecord*> selected = m_list->GetSelectedRecords();
    ReportRecord* record = selected.empty() ? m_list->GetFocusedRecord() : selected.front();
    auto* row = dynamic_cast<CMessageRecordProduct*>(record);
    if (!row) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const int index = row->GetIndex();
    ProductInfo old;
    row->GetInfo(index, &old);
    CDialogProduct editor(this);
    editor.m_editMode = 1;
    // The product as stored now (the row shows some of its columns); the tick is the list's own.
    editor.m_productInfo = StoredRowOf(old);
    editor.m_productInfo.selected = old.selected;
    const int result = ExecModal(&editor);
    if (result == IDOK) {
        if (UpdateProduct(editor.m_productInfo) > 0)
            row->SetInfo(index, editor.m_productInfo);
        else
            ShowMessage(QStringLiteral("修改产品失败"));
        m_list->Populate();
    }
    // the pictures tab sets the main picture at once, so a cancelled edit can bring a new one
    if (editor.m_productInfo.productpic != old.productpic) {
        row->SetCellText(1, editor.m_productInfo.productpic);
        ProductInfo shown = old;
        shown.productpic = editor.m_productInfo.productpic;
        SetPictureCell(row, shown);
        m_list->Populate();
    }
}

void CDialogSelectProduct::OnDeleteProduct()
{
    if (!HasRight(&RightsInfo::editProductsAndStorages)) {
        ShowMessage(QStringLiteral("您没有权限删除产品"));
        return;
    }
    std::set<int, std::greater<int>> rows;
    for (ReportRecord* r : m_list->GetSelectedRecords())
        rows.insert(r->GetIndex());
    ReportRecords* records = m_list->GetRecords();
    for (int index : rows) {
        auto* row = dynamic_cast<CMessageRecordProduct*>(records->GetAt(index));
        if (!row)
            continue;
        ProductInfo product;
        row->GetInfo(index, &product);
        if (!DeleteProductWithPrices(product.productid)) {
            ShowMessage(QStringLiteral("删除产品失败"));
            break;
        }
        records->RemoveAt(index);
    }
    m_list->Populate();
}
