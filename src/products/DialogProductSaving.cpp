/*
 * Checks the form and turns it into a ProductInfo. OnOK stops at the first check that fails, with
 * a message, and leaves the dialog open; only when all have passed does StoreResult set
 * m_productInfo and m_result. BuildProduct starts from a copy of m_productInfo and overwrites what
 * the form holds, so the other fields keep their values. CollectProductInfo and CurrentProduct use
 * BuildProduct without the checks, so their record can hold incomplete input.
 */
#include "products/DialogProduct.h"

#include "common/ProductTabPages.h"
#include "data/CurrentUser.h"
#include "data/FieldChecks.h"
#include "data/Money.h"
#include "data/SharedHelpers.h"
#include "lists/DropTreeCombo.h"
#include "lists/DropTreeList.h"
#include "platform/Dialogs.h"
#include "products/PageProductSupplyInfo.h"
#include "products/ProductTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// The product editor's OK: the checks of what was typed, and the product the form makes.

namespace {

// A typed number the checks let through (ParseTypedNumber); nothing typed is 0.
double TypedProductNumber(const QString& text)
{
    // Text that does not parse gives 0 as well, so OnOK has to run CheckTypedNumbers before it
    // compares values read this way.
    return ParseTypedNumber(text).value_or(0.0);
}

} // namespace

void CDialogProduct::OnOK()
{
    if (!CheckProductEditRight())
        return;
    // The folder selected in the combo's tree wins over the remembered id; with nothing selected
    // m_contentId stays, and an id below 1 is refused as no folder.
    if (QTreeWidgetItem* item = m_contentCombo->GetTree()->currentItem())
        m_contentId = m_contentCombo->GetItemData(item);
    if (m_contentId < 1) {
        ShowMessage(QStringLiteral("产品目录不能为空"));
        return;
    }
    const std::vector<FieldCheck> checks = m_form.FieldChecks();
    // Only in edit mode 1 is the product's own id handed to the check; otherwise it gets 0.
    const FieldCheckResult checked =
        CheckRequiredAndUnique<ProductInfo>(checks, m_editMode == 1 ? m_productInfo.productid : 0);
    if (!checked.Passed()) {
        ShowMessage(checked.Message(QStringLiteral("查询数据库 product失败")));
        return;
    }
    if (!CheckTypedNumbers())
        return;
    const QString cost = CPlacedForm::InputText(Control(IdCostEdit)).trimmed();
    // An empty cost and a cost of 0 both pass; -0.5 is refused.
    if (!cost.isEmpty() && TypedProductNumber(cost) < 0) {
        ShowMessage(QStringLiteral("成本价格应该为大于0的数字"));
        return;
    }
    // The limits are tested only for a product that uses storage, and each only when its reminder
    // is ticked. Text left in the other cases does no harm, because BuildProduct stores 0 for it.
    if (m_useStorage->isChecked()) {
        const QString minText = m_minNum->text().trimmed();
        const QString maxText = m_maxNum->text().trimmed();
        if (m_remindMin->isChecked()) {
            if (minText.isEmpty()) {
                ShowMessage(QStringLiteral("库存数目下限不能为空"));
                return;
            }
            if (TypedProductNumber(minText) < 0) {
                ShowMessage(QStringLiteral("库存下限应该大于0"));
                return;
            }
        }
        if (m_remindMax->isChecked()) {
            if (maxText.isEmpty()) {
                ShowMessage(QStringLiteral("库存数目上限不能为空"));
                return;
            }
            if (TypedProductNumber(maxText) < 0) {
                ShowMessage(QStringLiteral("库存上限应该大于0"));
                return;
            }
        }
        // The lower limit has to be strictly below the upper one: 5 and 6 pass, 5 and 5 are
        // refused. With only one reminder ticked there is nothing to compare.
        if (m_remindMin->isChecked() && m_remindMax->isChecked() &&
            TypedProductNumber(minText) >= TypedProductNumber(maxText)) {
            ShowMessage(QStringLiteral("库存数目下限大于库存上限"));
            return;
        }
    }
    StoreResult();
    accept();
}

// Collects the inputs that count at the moment, then parses them in order and stops at the first
// one refused. The price fields go through the amount parser, the storage limits through the plain
// number parser.
bool CDialogProduct::CheckTypedNumbers()
{
    // Messages name a field by its caption in the column catalogue, which OnSetColumns can change;
    // a field without an entry gets an empty name.
    const auto caption = [this](const char* dbname) {
        const ColumnFieldInfo* e = m_form.Entry(QLatin1String(dbname));
        return e ? e->caption : QString();
    };
    // The prices are amounts: beyond what the cents keep they are refused as too large.
    struct Typed
    {
        const QWidget* input;
        QString name;
        bool amount;
    };
    std::vector<Typed> typed;
    // A hidden cost field is left out, since the user could neither see nor correct what it holds.
    if (!Control(IdCostEdit)->isHidden())
        typed.push_back({Control(IdCostEdit), caption("costprice"), true});
    typed.push_back({Control(IdDeclarePriceEdit), caption("declareprice"), true});
    if (m_useStorage->isChecked() && m_remindMin->isChecked())
        typed.push_back({m_minNum, QStringLiteral("库存数目下限"), false});
    if (m_useStorage->isChecked() && m_remindMax->isChecked())
        typed.push_back({m_maxNum, QStringLiteral("库存数目上限"), false});
    for (const Typed& t : typed) {
        const QString text = CPlacedForm::InputText(t.input).trimmed();
        // Nothing typed is none (the limits say so themselves); half-typed text is never read as 0.
        if (text.isEmpty())
            continue;
        // Only the amount parser can set another reason, so a storage limit that does not parse is
        // reported as not being a number.
        NumberRefusal refusal = NumberRefusal::NotANumber;
        const std::optional<double> value =
            t.amount ? ParseTypedAmountNumber(text, &refusal) : ParseTypedNumber(text);
        if (!value) {
            ShowMessage(TypedAmountRefusedText(t.name, text, refusal));
            return false;
        }
    }
    return true;
}

ProductInfo CDialogProduct::BuildProduct() const
{
    ProductInfo p = m_productInfo;
    const auto text = [this](const char* dbname) { return m_form.Text(QLatin1String(dbname)); };
    p.productname = text("productname").trimmed();
    p.productno = text("productno").trimmed();
    p.specs = text("specs").trimmed();
    p.producttype = text("producttype").trimmed();
    p.selfdef0 = text("selfdef0").trimmed();
    p.selfdef1 = text("selfdef1").trimmed();
    p.selfdef2 = text("selfdef2").trimmed();
    p.selfdef3 = text("selfdef3").trimmed();
    p.selfdef4 = text("selfdef4").trimmed();
    p.selfdef5 = text("selfdef5").trimmed();
    // These three are choices from combo boxes and are not trimmed: OnSetColumns finds them again
    // with findText, which needs the exact text.
    p.selfdef6 = text("selfdef6");
    p.selfdef7 = text("selfdef7");
    p.selfdef8 = text("selfdef8");
    // A price left as shown is the stored one.
    const auto typedPrice = [](const QString& typed) {
        return std::optional<double>(TypedProductNumber(typed));
    };
    // The lambda parses text as typed; where Read gives no value the price becomes 0.
    p.costprice = m_shownCost.Read(text("costprice"), typedPrice).value_or(0.0);
    p.declareprice = m_shownDeclarePrice.Read(text("declareprice"), typedPrice).value_or(0.0);
    p.unit = m_unit;
    p.unitid = m_unitId;
    p.multunit = m_multUnit;
    p.multprice = m_multPrice;
    p.productpic = m_productPic;
    p.productcontent = m_contentId;
    // The status is stored as the position in the combo, so the order of its entries matters. With
    // nothing selected the index is -1, which is stored as 0.
    p.isused = std::max(0, m_statusCombo->currentIndex());
    p.remindmin = m_remindMin->isChecked() ? 1 : 0;
    p.remindmax = m_remindMax->isChecked() ? 1 : 0;
    // An unticked reminder stores 0 even if its edit still holds a number such as 10.
    p.minnum = p.remindmin ? TypedProductNumber(m_minNum->text()) : 0.0;
    p.maxnum = p.remindmax ? TypedProductNumber(m_maxNum->text()) : 0.0;
    p.multspecs = m_multSpecs->isChecked() ? 1 : 0;
    p.usedstorage = m_useStorage->isChecked() ? 1 : 0;
    // Without storage the reminders, both limits and multspecs are all cleared, whatever their
    // controls show.
    if (!p.usedstorage) {
        p.remindmin = 0;
        p.remindmax = 0;
        p.minnum = 0.0;
        p.maxnum = 0.0;
        p.multspecs = 0;
    }
    // a date the catalogue hides keeps what the product holds: hiding a field loses no data
    const std::pair<const char*, QString ProductInfo::*> dates[] = {{"selfdef9", &ProductInfo::selfdef9},
                                                                    {"selfdef10", &ProductInfo::selfdef10},
                                                                    {"selfdef11", &ProductInfo::selfdef11}};
    for (const auto& [dbname, field] : dates) {
        const QWidget* picker = ValueControl(QLatin1String(dbname));
        // isHidden is true only for a widget that was itself hidden, so a picker on a tab page not
        // in view is still read.
        if (!picker->isHidden())
            p.*field = CPlacedForm::InputText(picker);
    }
    return p;
}

void CDialogProduct::StoreResult()
{
    m_productInfo = BuildProduct();
    // After OK the result holds exactly one product, even if it was filled before.
    m_result.clear();
    m_result.push_back(m_productInfo);
}

void CDialogProduct::CollectProductInfo()
{
    m_productInfo = BuildProduct();
}

// Besides returning the record this updates m_productInfo, once the form is ready. No check runs,
// so a half-typed number comes out as 0.
ProductInfo CDialogProduct::CurrentProduct()
{
    // Before the form is filled the record is what the caller gave.
    if (m_layoutReady)
        CollectProductInfo();
    return m_productInfo;
}

std::vector<SupplyProductInfo> CDialogProduct::PendingSupply() const
{
    // The cast gives null when there is no supply page or the page is of another type; the caller
    // then gets an empty list.
    if (const auto* supply = qobject_cast<const CPageProductSupplyInfo*>(m_pageSupply))
        return supply->PendingSupply();
    return {};
}

// Shows the refusal itself, so a caller just returns on false.
bool CheckProductEditRight()
{
    if (HasRight(&RightsInfo::editProductsAndStorages))
        return true;
    ShowMessage(ProductText::NoRightToModifyProduct());
    return false;
}
