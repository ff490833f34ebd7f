/*
 * Edits one protection entry made of a right, a number and a customer category. The first
 * showEvent loads the choices and, when modify is set, selects the values the caller put into
 * rightid, protectnum and customertype; OnConfirm writes the same fields back. rights and rightBox
 * are filled in the same order, so a box index leads to the rightid.
 */
#include "customers/DialogSetProtectCustoemrNum.h"

#include "customers/CustomerListTexts.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/CustomerHelpers.h"
#include "data/LocalDatabase.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Names of the tree entries that belong to dbname, compared without regard to case. Entries
// without a parent are left out, as they head a category and are not values.
QStringList CustomerCategoryValues(const QString& dbname)
{
    QStringList values;
    for (const TreeParamInfo& row : LoadAllTreeParameters())
        if (row.dbname.compare(dbname, Qt::CaseInsensitive) == 0 && !row.parentname.isEmpty())
            values << row.name;
    return values;
}

// A stored text the box does not offer is appended, so that confirming the dialog does not swap it
// for another value. With entries A and B, the text C becomes index 2 and is selected. An empty
// text that is not offered changes nothing.
void SelectOrKeepText(QComboBox* box, const QString& text)
{
    int i = box->findText(text);
    if (i < 0 && !text.isEmpty()) {
        box->addItem(text);
        i = box->count() - 1;
    }
    if (i >= 0)
        box->setCurrentIndex(i);
}

CDialogSetProtectCustoemrNum::CDialogSetProtectCustoemrNum(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置客户保护数目"));
    auto* form = new QFormLayout(this);
    rightBox = new QComboBox(this);
    form->addRow(QStringLiteral("权限名称："), rightBox);
    numberEdit = new QLineEdit(QStringLiteral("0"), this);
    numberEdit->setValidator(new QIntValidator(numberEdit));
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(numberEdit);
    numberRow->addWidget(new QLabel(QStringLiteral("（0为不限制）"), this));
    form->addRow(QStringLiteral("保护数目："), numberRow);
    typeBox = new QComboBox(this);
    form->addRow(QStringLiteral("客户类别："), typeBox);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDialogSetProtectCustoemrNum::OnConfirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void CDialogSetProtectCustoemrNum::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

// False means a failed query, after its message. Nobody logged in or an empty table gives true
// with no rights.
bool CDialogSetProtectCustoemrNum::LoadRights()
{
    rights.clear();
    if (!g_currentUser.loggedIn)
        return true;
    if (!g_localDb.ExecQuery(QStringLiteral("select rightid, rightname from MemberRights"))) {
        ShowMessage(QStringLiteral("查询数据库 MemberRights失败"));
        return false;
    }
    if (g_localDb.GetRowCount() == 0)
        return true;
    while (!g_localDb.IsEof()) {
        RightEntry r;
        g_localDb.GetIntField(QStringLiteral("rightid"), &r.rightid);
        g_localDb.GetStringField(QStringLiteral("rightname"), &r.rightname);
        rights.push_back(r);
        g_localDb.NextRow();
    }
    return true;
}

void CDialogSetProtectCustoemrNum::OnInitDialog()
{
    m_initialised = true;
    LoadRights();
    rightBox->clear();
    for (const RightEntry& r : rights)
        rightBox->addItem(r.rightname);
    typeBox->clear();
    typeBox->addItems(CustomerCategoryValues(QStringLiteral("customertype")));
    if (modify) {
        const QString name = GetRightName(rightid);
        // The first right with the stored id or its name wins. An empty name is not compared, or
        // it would match a right whose own name is blank.
        for (size_t i = 0; i < rights.size(); ++i)
            if (rights[i].rightid == rightid || (!name.isEmpty() && rights[i].rightname == name)) {
                rightBox->setCurrentIndex(static_cast<int>(i));
                break;
            }
        numberEdit->setText(QString::number(protectnum));
        SelectOrKeepText(typeBox, customertype);
    }
}

void CDialogSetProtectCustoemrNum::OnConfirm()
{
    bool isNumber = false;
    const int number = numberEdit->text().trimmed().toInt(&isNumber);
    // The validator lets unfinished input such as an empty field or a lone minus sign stand, so
    // the conversion decides here.
    if (!isNumber) {
        ShowMessage(IntegerRequiredText());
        numberEdit->setFocus();
        return;
    }
    // Also stops the dialog when no rights were loaded, since the box then has no text.
    if (rightBox->currentText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("权限名称不能为空"));
        return;
    }
    // The fields change only after both checks have passed, so a refused input leaves the caller's
    // values intact.
    protectnum = number;
    const int i = rightBox->currentIndex();
    if (i >= 0 && i < static_cast<int>(rights.size()))
        rightid = rights[static_cast<size_t>(i)].rightid;
    customertype = typeBox->currentText();
    accept();
}
