/*
 * Edits the named prices in m_prices and mirrors them row by row in m_listPrices. Add, modify and
 * delete first write to the database if the product is stored, change m_prices only when that
 * worked, and then refill the list. Rows and prices therefore stay in step, and a failed write
 * leaves both as they were. Because a stored product's changes are written at once, Cancel does
 * not take them back.
 */
#include "products/DialogProductPriceAss.h"

#include "data/Money.h"
#include "data/ProductHelpers.h"
#include "lists/TypedNumbers.h"
#include "platform/Dialogs.h"
#include "products/DialogModifyPrice.h"
#include "products/ProductTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CDialogProductPriceAss::CDialogProductPriceAss(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("阶梯价格"));
    resize(420, 360);
    auto* layout = new QVBoxLayout(this);
    m_listPrices = new QTreeWidget(this);
    m_listPrices->setRootIsDecorated(false);
    m_listPrices->setHeaderLabels({QStringLiteral("价格名称"), QStringLiteral("销售价格")});
    m_listPrices->header()->setSectionsMovable(true);
    m_listPrices->setColumnWidth(0, 100);
    m_listPrices->setColumnWidth(1, 100);
    m_listPrices->setAllColumnsShowFocus(true);
    layout->addWidget(m_listPrices, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("价格名称："), this), 0, 0);
    m_priceName = new QLineEdit(this);
    grid->addWidget(m_priceName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("价格："), this), 1, 0);
    m_priceText = new QLineEdit(this);
    grid->addWidget(m_priceText, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("元"), this), 1, 2);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    auto* modify = new QPushButton(QStringLiteral("修改"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* ok = new QPushButton(ProductText::Ok(), this);
    auto* cancel = new QPushButton(ProductText::Cancel(), this);
    for (QPushButton* b : {add, modify, remove})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &CDialogProductPriceAss::OnAddPrice);
    connect(modify, &QPushButton::clicked, this, &CDialogProductPriceAss::OnModifyPrice);
    connect(remove, &QPushButton::clicked, this, &CDialogProductPriceAss::OnDeletePrice);
    connect(ok, &QPushButton::clicked, this, &CDialogProductPriceAss::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDialogProductPriceAss::showEvent(QShowEvent* event)
{
    // A second show must not load again: for a product not stored yet, m_prices is the only place
    // that holds the entered prices.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogProductPriceAss::OnInitDialog()
{
    m_initialised = true;
    if (m_productId > 0) {
        bool ok = false;
        // For a stored product this replaces whatever the caller put in m_prices; with id 0 the
        // caller's list is kept and shown.
        m_prices = LoadStepPrices(m_productId, &ok);
        if (!ok)
            ShowMessage(QStringLiteral("查询数据库表stepprice失败"));
    }
    FillPriceList();
}

void CDialogProductPriceAss::FillPriceList()
{
    QSignalBlocker block(m_listPrices);
    // Clearing also drops the selection, so after a change the user has to pick a row again before
    // the next modify or delete.
    m_listPrices->clear();
    for (const StepPriceInfo& p : m_prices)
        new QTreeWidgetItem(m_listPrices, {p.pricename, Money::FromDouble(p.price).Text()});
}

int CDialogProductPriceAss::SelectedPriceRow() const
{
    // Row i of the list is price i: the list is refilled from the prices after every change.
    const QList<QTreeWidgetItem*> selected = m_listPrices->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_listPrices->indexOfTopLevelItem(selected.front());
    // With three prices, rows 0 to 2 are returned as they are. Nothing selected gives -1, which
    // passes through the test unchanged, so callers only need to test for a row below 0.
    return row < static_cast<int>(m_prices.size()) ? row : -1;
}

void CDialogProductPriceAss::OnAddPrice()
{
    const QString name = m_priceName->text().trimmed();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("价格名称不能为空"));
        return;
    }
    const QString priceText = m_priceText->text().trimmed();
    if (priceText.isEmpty()) {
        ShowMessage(QStringLiteral("价格不能为空"));
        return;
    }
    // The price is the number the text begins with ("12元" is 12, "1e5" is 100000, "面议" is 0),
    // to the cent as it is stored and listed; what gives no finite number, or an amount too large
    // to keep, is refused.
    const std::optional<Money> typed =
        ReadAmountOrSay(QStringLiteral("价格"), priceText, Money::FromLeadingText);
    // An empty result ends the adding without another message from here.
    if (!typed)
        return;
    StepPriceInfo price;
    price.productid = m_productId;
    price.price = typed->ToDouble();
    price.pricename = name;
    if (m_productId > 0) {
        // The returned id is kept in the price because OnDeletePrice needs it to delete the stored
        // row. An id of 0 counts as failure, and the price then does not enter the list.
        price.steppriceid = static_cast<int>(InsertStepPrice(price));
        if (price.steppriceid == 0) {
            ShowMessage(QStringLiteral("添加价格失败"));
            return;
        }
    }
    m_prices.push_back(price);
    FillPriceList();
}

void CDialogProductPriceAss::OnModifyPrice()
{
    const int row = SelectedPriceRow();
    if (row < 0) {
        ShowMessage(QStringLiteral("请选择要修改的项"));
        return;
    }
    // A reference into the vector: nothing may add or remove prices until it has been assigned
    // below.
    StepPriceInfo& price = m_prices[static_cast<size_t>(row)];
    CDialogModifyPrice dlg(this);
    dlg.m_price = price.price;
    if (ExecModal(&dlg) != IDOK)
        return;
    // The change is made on a copy, since UpdateStepPrice takes the old and the new price. The
    // element in the list is replaced only when the update returns 1; for a product with id 0 the
    // database is not asked at all.
    StepPriceInfo changed = price;
    changed.price = dlg.m_price;
    if (m_productId > 0 && UpdateStepPrice(price, changed) != 1) {
        ShowMessage(QStringLiteral("修改价格失败"));
        return;
    }
    price = changed;
    FillPriceList();
}

void CDialogProductPriceAss::OnDeletePrice()
{
    const int row = SelectedPriceRow();
    if (row < 0) {
        ShowMessage(QStringLiteral("请需要要删除的项"));
        return;
    }
    const auto at = m_prices.begin() + row;
    // a price never stored has id 0 and deletes nothing
    if (at->steppriceid != 0 && !DeleteStepPrice(at->steppriceid)) {
        ShowMessage(QStringLiteral("删除价格失败"));
        return;
    }
    // Erasing moves the later prices up: with row 1 of three removed, the former price 2 becomes
    // price 1. The refill is what gives the rows the same numbers again.
    m_prices.erase(at);
    FillPriceList();
}

void CDialogProductPriceAss::OnOK()
{
    // An empty list cannot be confirmed, so a caller that gets IDOK has at least one price.
    if (m_prices.empty()) {
        ShowMessage(QStringLiteral("没有指定价格"));
        return;
    }
    accept();
}
