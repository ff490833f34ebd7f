/*
 * Asks for the name of one unit and its ratio to the base unit, and hands both back in m_unitInfo.
 * The caller sets m_modifyMode and m_unitInfo before showing the dialog, because the first show
 * event copies them into the boxes. OK checks the name, then the ratio, and writes m_unitInfo only
 * after both pass, so a cancelled or refused entry leaves it as it was.
 */
#include "products/DialogGroupProductUnit.h"

#include "data/Money.h"
#include "lists/TypedNumbers.h"
#include "platform/Dialogs.h"
#include "platform/LeadingNumber.h"
#include "products/ProductTexts.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDialogGroupProductUnit::CDialogGroupProductUnit(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("产品单位组"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("单位名称："), this), 0, 0);
    m_unitName = new QLineEdit(this);
    grid->addWidget(m_unitName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("换算比例："), this), 1, 0);
    m_ratioText = new QLineEdit(QStringLiteral("1"), this);
    grid->addWidget(m_ratioText, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("（若是基本单位则填写1）"), this), 2, 1);
    layout->addLayout(grid);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(ProductText::Ok(), QDialogButtonBox::AcceptRole);
    buttons->addButton(ProductText::Cancel(), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    // OK runs the checks instead of calling accept() itself, so a refused entry keeps the dialog
    // open.
    connect(ok, &QPushButton::clicked, this, &CDialogGroupProductUnit::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDialogGroupProductUnit::showEvent(QShowEvent* event)
{
    // A window gets a show event each time it reappears; the flag keeps a later one from
    // overwriting what was typed.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogGroupProductUnit::OnInitDialog()
{
    m_initialised = true;
    if (m_modifyMode == 1) {
        m_unitName->setText(m_unitInfo.unit);
        // The text has two decimals while unitpercent may have more, so both are kept together for
        // OnOK. When adding, the box keeps the constructor's "1".
        m_shownRatio = KeptFigure(m_unitInfo.unitpercent, QString::asprintf("%.2f", m_unitInfo.unitpercent));
        m_ratioText->setText(m_shownRatio.Text());
    }
}

void CDialogGroupProductUnit::OnOK()
{
    const QString name = m_unitName->text().trimmed();
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("单位名称不能为空"));
        return;
    }
    const QString ratio = m_ratioText->text().trimmed();
    if (ratio.isEmpty()) {
        ShowMessage(QStringLiteral("与基本单位比例不能为空"));
        return;
    }
    // The ratio is the number the text begins with ("20个" is 20, "abc" is 0); what gives no
    // finite number is refused.
    // A ratio left as shown is the stored one (0.125 shows as 0.13).
    const std::optional<double> typed = m_shownRatio.Read(ratio, [](const QString& text) {
        return ReadNumberOrSay(QStringLiteral("换算比例"), text, ParseLeadingNumber);
    });
    if (!typed)
        return;
    const double value = *typed;
    // Text without a leading number also ends here, because it reads as 0.
    if (value == 0.0) {
        ShowMessage(QStringLiteral("换算比例不能为0"));
        return;
    }
    m_unitInfo.unit = name;
    m_unitInfo.unitpercent = value;
    accept();
}
