/*
 * Asks for one price and returns it in m_price. Showing the dialog fills the box from m_price, so
 * the caller sets it first. OK reads the box back and changes m_price only when the entry is worth
 * more than zero as money.
 */
#include "products/DialogModifyPrice.h"

#include "data/Money.h"
#include "lists/TypedNumbers.h"
#include "platform/Dialogs.h"
#include "products/ProductTexts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDialogModifyPrice::CDialogModifyPrice(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("修改价格"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("修改价格："), this));
    m_priceEdit = new QLineEdit(this);
    row->addWidget(m_priceEdit);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(ProductText::Ok(), QDialogButtonBox::AcceptRole);
    buttons->addButton(ProductText::Cancel(), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogModifyPrice::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDialogModifyPrice::showEvent(QShowEvent* event)
{
    // There is no once-only flag: a dialog object shown again starts from the m_price of that
    // moment, not from the text left in the box.
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogModifyPrice::OnInitDialog()
{
    m_shownPrice = KeptFigure(m_price);
    // The box must get the text m_shownPrice holds, or OnOK could not recognise an untouched
    // price.
    m_priceEdit->setText(m_shownPrice.Text());
}

void CDialogModifyPrice::OnOK()
{
    const QString text = m_priceEdit->text().trimmed();
    // A number field: the whole text is one number, an exponent included ("1e5"); a word after
    // it ("12元") is refused.
    // A price left as shown is the stored one.
    const std::optional<double> price = m_shownPrice.Read(text, [](const QString& typed) {
        return ReadAmountOrSay(QStringLiteral("修改价格"), typed, Money::FromNumberText);
    });
    if (!price)
        return;
    // Compared as money, so an amount below a cent such as 0.004 counts as 0.00 and is refused.
    if (Money::FromDouble(*price) <= Money()) {
        ShowMessage(QStringLiteral("价格应该大于0"));
        return;
    }
    m_price = *price;
    accept();
}
