/*
 * Ties a record field to one of the shown customer columns, or to none. The first show reads those
 * columns into shownColumns and fills the combo in the same order, so a combo index is also an
 * index into that vector. The radio buttons keep associate current, and OK combines it with the
 * combo index to set dbName and caption. The owner must set dbName before the first show, because
 * it decides the initial selection.
 */
#include "common/DialogContactRecordAssCustomer.h"

#include "data/LocalDatabase.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

CDialogContactRecordAssCustomer::CDialogContactRecordAssCustomer(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关联客户信息"));
    auto* layout = new QGridLayout(this);
    noneRadio = new QRadioButton(QStringLiteral("不关联"), this);
    linkRadio = new QRadioButton(QStringLiteral("关联"), this);
    columnCombo = new QComboBox(this);
    layout->addWidget(noneRadio, 0, 0);
    layout->addWidget(linkRadio, 1, 0);
    layout->addWidget(columnCombo, 1, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogContactRecordAssCustomer::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // toggled fires for the button that loses the check as well, so only the one switched on may
    // write associate.
    connect(noneRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            associate = 0;
    });
    connect(linkRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            associate = 1;
    });
    layout->addWidget(buttons, 2, 0, 1, 2);
}

void CDialogContactRecordAssCustomer::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogContactRecordAssCustomer::OnInitDialog()
{
    m_initialised = true;
    shownColumns.clear();
    // A failed query or an empty catalogue leaves shownColumns empty; the dialog still opens, with
    // nothing to pick.
    if (g_localDb.ExecQuery(
            QStringLiteral("select listctrlcolumnname, databasecolumnname from listctrlcolumns "
                           "where isshow <> 0 order by listctrlcolumnsid")) &&
        g_localDb.GetRowCount() > 0) {
        while (!g_localDb.IsEof()) {
            CustomerColumn c;
            g_localDb.GetStringField(QStringLiteral("listctrlcolumnname"), &c.caption);
            g_localDb.GetStringField(QStringLiteral("databasecolumnname"), &c.dbname);
            shownColumns.push_back(c);
            g_localDb.NextRow();
        }
    }
    columnCombo->clear();
    for (const CustomerColumn& c : shownColumns)
        columnCombo->addItem(c.caption);
    columnCombo->setCurrentIndex(shownColumns.empty() ? -1 : 0);
    const QString current = dbName.trimmed();
    if (current.isEmpty()) {
        noneRadio->setChecked(true);
        associate = 0;
        return;
    }
    linkRadio->setChecked(true);
    associate = 1;
    // The match ignores case; without one the combo stays on the first column set above.
    for (size_t i = 0; i < shownColumns.size(); ++i) {
        if (shownColumns[i].dbname.compare(current, Qt::CaseInsensitive) == 0) {
            columnCombo->setCurrentIndex(static_cast<int>(i));
            break;
        }
    }
}

void CDialogContactRecordAssCustomer::OnOK()
{
    // Both results are cleared first, so "不关联", or a link with no column to choose, ends as two
    // empty strings. Cancel never gets here and leaves dbName as the owner set it.
    dbName.clear();
    caption.clear();
    const int at = columnCombo->currentIndex();
    if (associate == 1 && at >= 0 && at < static_cast<int>(shownColumns.size())) {
        dbName = shownColumns[static_cast<size_t>(at)].dbname;
        caption = shownColumns[static_cast<size_t>(at)].caption;
    }
    accept();
}
