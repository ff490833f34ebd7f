/*
 * Edits one supplier's offer of one product: texts, supply price and market price. The caller sets
 * the members and then calls OnInitDialog; for a change it fills the form from `supplyProduct`,
 * for a new entry it leaves the caller's presets alone. The two choosers fill in names together
 * with `supplierId` and `productId`, which are kept beside the form because no edit shows them.
 * OnOK checks everything first and only then writes form and ids into `supplyProduct`.
 */
#include "purchase/DialogSupplyProductInfo.h"

#include "data/Money.h"
#include "lists/TypedNumbers.h"
#include "platform/Dialogs.h"
#include "products/DialogSelectProduct.h"
#include "purchase/DialogSupplierQuery.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A price as typed: a text that is no number, or an amount beyond what the cents keep, is refused.
std::optional<double> TypedPrice(const QString& caption, const QString& text)
{
    // An empty or blank price counts as 0 and is no error. An empty optional is left to mean a
    // refused text, on which OnOK stops.
    if (text.trimmed().isEmpty())
        return 0.0;
    return ReadAmountOrSay(caption, text, ParseTypedAmountNumber);
}

} // namespace

CDialogSupplyProductInfo::CDialogSupplyProductInfo(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("供应商产品信息"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto edit = [this] { return new QLineEdit(this); };
    supplierName = edit();
    // The name can only come from the chooser or from the stored entry, which keeps it in step
    // with `supplierId`. Contact and phone may be typed over.
    supplierName->setReadOnly(true);
    contactor = edit();
    phone = edit();
    productName = edit();
    // Read-only for the same reason: a typed name would no longer belong to `productId`.
    productName->setReadOnly(true);
    productSpecs = edit();
    productType = edit();
    productNo = edit();
    supplyPrice = edit();
    marketPrice = edit();
    otherInfo = new QPlainTextEdit(this);
    summary = new QPlainTextEdit(this);
    for (QPlainTextEdit* e : {otherInfo, summary})
        e->setFixedHeight(60);
    chooseSupplierButton = new QPushButton(QStringLiteral("查询"), this);
    chooseProductButton = new QPushButton(QStringLiteral("查询"), this);

    auto label = [this](const char16_t* text) { return new QLabel(QString::fromUtf16(text), this); };
    // The last widget of each grid line moves `row` on. The supplier's label, edit and button all
    // sit in row 0, and the button's row++ makes the contact start in row 1; a widget added to a
    // line must keep the increment last.
    int row = 0;
    grid->addWidget(label(u"供应商名称："), row, 0);
    grid->addWidget(supplierName, row, 1);
    grid->addWidget(chooseSupplierButton, row++, 2);
    grid->addWidget(label(u"联系人："), row, 0);
    grid->addWidget(contactor, row++, 1);
    grid->addWidget(label(u"电话："), row, 0);
    grid->addWidget(phone, row++, 1);
    grid->addWidget(label(u"产品名称："), row, 0);
    grid->addWidget(productName, row, 1);
    grid->addWidget(chooseProductButton, row++, 2);
    grid->addWidget(label(u"规格："), row, 0);
    grid->addWidget(productSpecs, row++, 1);
    grid->addWidget(label(u"型号："), row, 0);
    grid->addWidget(productType, row++, 1);
    grid->addWidget(label(u"编号："), row, 0);
    grid->addWidget(productNo, row++, 1);
    grid->addWidget(label(u"供应价格："), row, 0);
    grid->addWidget(supplyPrice, row++, 1);
    grid->addWidget(label(u"市场价格："), row, 0);
    grid->addWidget(marketPrice, row++, 1);
    grid->addWidget(label(u"其他描述："), row, 0, Qt::AlignTop);
    grid->addWidget(otherInfo, row++, 1, 1, 2);
    grid->addWidget(label(u"备注："), row, 0, Qt::AlignTop);
    grid->addWidget(summary, row++, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    // With auto-default off, Enter in a price or name field does not open a chooser or close the
    // dialog.
    for (QPushButton* b : {chooseSupplierButton, chooseProductButton, okButton, cancelButton})
        b->setAutoDefault(false);

    connect(chooseSupplierButton, &QPushButton::clicked, this, &CDialogSupplyProductInfo::OnChooseSupplier);
    connect(chooseProductButton, &QPushButton::clicked, this, &CDialogSupplyProductInfo::OnChooseProduct);
    connect(okButton, &QPushButton::clicked, this, &CDialogSupplyProductInfo::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 480);
}

void CDialogSupplyProductInfo::OnInitDialog()
{
    if (isModify != 1)
        return; // the caller preset the product's texts and id
    const SupplyProductInfo& s = supplyProduct;
    supplierName->setText(s.supplyer);
    contactor->setText(s.contactor);
    phone->setText(s.phone);
    productName->setText(s.productname);
    productSpecs->setText(s.productspecs);
    productType->setText(s.producttype);
    productNo->setText(s.productno);
    // The figure is kept together with the text made from it, and the edit shows that very text.
    // OnOK can thus tell an untouched price from a retyped one and return the stored value instead
    // of reading back its displayed form.
    m_shownSupplyPrice = KeptFigure(s.supplycostprice);
    m_shownMarketPrice = KeptFigure(s.sellprice);
    supplyPrice->setText(m_shownSupplyPrice.Text());
    marketPrice->setText(m_shownMarketPrice.Text());
    otherInfo->setPlainText(s.otherinfo);
    summary->setPlainText(s.summary);
    // OnOK writes both ids from these members, so without this step a changed entry would lose its
    // product and supplier.
    productId = s.productid;
    supplierId = s.supplyerid;
}

void CDialogSupplyProductInfo::OnChooseSupplier()
{
    CDialogSupplierQuery chooser(this);
    // Select mode lets a double click in the chooser return the supplier at once.
    chooser.selectMode = 1;
    if (ExecModal(&chooser) != IDOK)
        return;
    supplierName->setText(chooser.chosenSupplier.suppliercomp);
    contactor->setText(chooser.chosenSupplier.contactorname);
    phone->setText(chooser.chosenSupplier.contactorphone);
    // Taken along with the name above, since the id is what ties the entry to the supplier. After
    // a cancel neither is touched.
    supplierId = chooser.chosenSupplier.suppliertabletid;
}

void CDialogSupplyProductInfo::OnChooseProduct()
{
    CDialogSelectProduct chooser(this);
    chooser.m_selectMode = 1;
    // OK may come back with no product, so the list is checked before its first element is taken.
    // Of several selected products only the first is used.
    if (ExecModal(&chooser) != IDOK || chooser.m_selectedProducts.empty())
        return;
    // The reference points into the chooser, which lives until the end of this method.
    const ProductInfo& p = chooser.m_selectedProducts.front();
    productName->setText(p.productname);
    productId = p.productid;
    productNo->setText(p.productno);
    productSpecs->setText(p.specs);
    productType->setText(p.producttype);
}

void CDialogSupplyProductInfo::OnOK()
{
    // Each failed check returns with the dialog still open and `supplyProduct` unchanged.
    if (supplierName->text().isEmpty()) {
        ShowMessage(QStringLiteral("供应商不能为空"));
        return;
    }
    if (productName->text().isEmpty()) {
        ShowMessage(QStringLiteral("产品名称不能为空"));
        return;
    }
    // A price left as shown is the stored one.
    const std::optional<double> cost = m_shownSupplyPrice.Read(supplyPrice->text(), [](const QString& text) {
        return TypedPrice(QStringLiteral("供应价格"), text);
    });
    // This tests whether a price was read, not its value, so a price of 0 passes.
    if (!cost)
        return;
    // Read only after the supply price was accepted, so the user deals with one refused price at a
    // time.
    const std::optional<double> market =
        m_shownMarketPrice.Read(marketPrice->text(), [](const QString& text) {
            return TypedPrice(QStringLiteral("市场价格"), text);
        });
    if (!market)
        return;
    // Nothing can be refused from here on, so the entry is never left half changed. Fields not set
    // below keep what the caller put in.
    SupplyProductInfo& s = supplyProduct;
    s.supplyer = supplierName->text();
    s.contactor = contactor->text();
    s.phone = phone->text();
    s.productname = productName->text();
    s.productspecs = productSpecs->text();
    s.producttype = productType->text();
    s.productno = productNo->text();
    s.otherinfo = otherInfo->toPlainText();
    s.summary = summary->toPlainText();
    s.supplycostprice = *cost;
    s.sellprice = *market;
    s.supplyerid = supplierId;
    s.productid = productId;
    accept();
}
