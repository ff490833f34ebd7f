/*
 * Offers three exclusive radio buttons whose group ids are the visibility numbers, and hands the
 * chosen id to the caller in fileRight. The constructor wires the box's accepted signal to OnOK,
 * which stores the id before it closes the dialog; cancelling goes straight to reject and leaves
 * fileRight as it was.
 */
#include "messaging/fileserver/DialogFileRight.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDialogFileRight::CDialogFileRight(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("设置文件权限"));
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("设置文件权限"), this);
    auto* inner = new QVBoxLayout(frame);
    rightGroup = new QButtonGroup(this);
    const char16_t* captions[] = {u"自己与管理员可见", u"所有人可见", u"部门有权限者可见"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf16(captions[i]), frame);
        rightGroup->addButton(radio, i);
        inner->addWidget(radio);
    }
    rightGroup->button(0)->setChecked(true);
    layout->addWidget(frame);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogFileRight::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDialogFileRight::OnOK()
{
    // checkedId is -1 when no button is checked; fileRight then keeps its value.
    if (rightGroup->checkedId() >= 0)
        fileRight = rightGroup->checkedId();
    accept();
}
