/*
 * Edits one competitor in memory. OnInitDialog copies record into the controls when modify is set,
 * so both have to be set before it is called. OnConfirm checks all the texts before it writes any
 * back, which means a refused or cancelled dialog leaves record as it was.
 */
#include "customers/DialogCompete.h"

#include "common/GbkLengthValidator.h"
#include "customers/CustomerListTexts.h"
#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fields in the order they are checked: label, longest text in GBK bytes.
struct CompeteField
{
    const char16_t* label;
    // GBK takes one byte for an ASCII character and two for a Chinese one, so 60 allows 60 letters
    // or 30 Chinese characters.
    int maxBytes;
};
// Entries 0 and 1 belong to the two line edits and the rest to textEdits, shifted by two:
// textEdits[1] has its label and limit in entry 3.
const CompeteField kCompeteFields[7] = {
    {u"对手名称：", 60},          {u"公司网址：", 60},  {u"主营产品：", 120}, {u"对方的优势与不足：", 240},
    {u"我方的优势与不足：", 240}, {u"应对策略：", 240}, {u"备注：", 240}};

} // namespace

CDialogCompete::CDialogCompete(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("竞争对手"));
    auto* form = new QFormLayout;
    nameEdit = new QLineEdit(this);
    webEdit = new QLineEdit(this);
    form->addRow(QString::fromUtf16(kCompeteFields[0].label), nameEdit);
    form->addRow(QString::fromUtf16(kCompeteFields[1].label), webEdit);
    for (size_t i = 0; i < textEdits.size(); ++i) {
        textEdits[i] = new QPlainTextEdit(this);
        // Tab moves to the next field instead of being typed into the text.
        textEdits[i]->setTabChangesFocus(true);
        textEdits[i]->setFixedHeight(i == 0 ? 50 : 64);
        form->addRow(QString::fromUtf16(kCompeteFields[i + 2].label), textEdits[i]);
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(520, sizeHint().height());
    connect(ok, &QPushButton::clicked, this, &CDialogCompete::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDialogCompete::OnInitDialog()
{
    // For a new competitor the controls stay empty and record is not read.
    if (!modify)
        return;
    nameEdit->setText(record.compname);
    webEdit->setText(record.compnetaddr);
    // Same order as the table entries from index 2 on; a swap here would show a text under the
    // wrong label.
    const QString texts[5] = {record.mainproduct, record.competefeature, record.ourfeature, record.donepolicy,
                              record.summary};
    for (size_t i = 0; i < textEdits.size(); ++i)
        textEdits[i]->setPlainText(texts[i]);
}

void CDialogCompete::OnConfirm()
{
    // The first two are set here and the loop fills the other five, so index i lines up with
    // kCompeteFields[i].
    QString texts[7] = {nameEdit->text(), webEdit->text()};
    for (size_t i = 0; i < textEdits.size(); ++i)
        texts[i + 2] = textEdits[i]->toPlainText();
    // Stops at the first text over its limit. The message gives the limit but not the field.
    for (int i = 0; i < 7; ++i) {
        if (GbkByteLength(texts[i]) > kCompeteFields[i].maxBytes) {
            ShowMessage(TextTooLongText(kCompeteFields[i].maxBytes));
            return;
        }
    }
    // The name is the only required field; the other six may be empty.
    if (texts[0].isEmpty()) {
        ShowMessage(QStringLiteral("对手名称不能为空"));
        return;
    }
    // competeid is not touched, so a changed competitor keeps the id it came in with.
    record.compname = texts[0];
    record.compnetaddr = texts[1];
    record.mainproduct = texts[2];
    record.competefeature = texts[3];
    record.ourfeature = texts[4];
    record.donepolicy = texts[5];
    record.summary = texts[6];
    accept();
}
