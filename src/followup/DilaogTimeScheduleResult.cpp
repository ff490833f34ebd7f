/*
 * Asks whether a schedule was done and demands a text either way: a result when done, a reason
 * when not. The constructor only builds the controls; OnInitDialog fills them from the caller's
 * fields, on an explicit call or else at the first show. The combo index drives both the label and
 * the outcome, and OnOK writes the outcome back after the optional store has accepted it.
 */
#include "followup/DilaogTimeScheduleResult.h"

#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QString DoneLabel()
{
    return QStringLiteral("完成结果");
}

} // namespace

CDilaogTimeScheduleResult::CDilaogTimeScheduleResult(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("日程处理结果"));
    resultLabel = DoneLabel();
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("完成状态："), this), 0, 0);
    statusCombo = new QComboBox(this);
    grid->addWidget(statusCombo, 0, 1, Qt::AlignLeft);
    resultLabelControl = new QLabel(resultLabel, this);
    // Reserves room for the longer of the two captions, so that a change of status does not shift
    // the text column.
    resultLabelControl->setMinimumWidth(
        resultLabelControl->fontMetrics().horizontalAdvance(QStringLiteral("未完成原因:")) + 8);
    grid->addWidget(resultLabelControl, 1, 0, Qt::AlignTop);
    resultEdit = new QPlainTextEdit(this);
    resultEdit->setTabChangesFocus(true);
    grid->addWidget(resultEdit, 1, 1);
    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &CDilaogTimeScheduleResult::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->addWidget(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    connect(statusCombo, &QComboBox::currentIndexChanged, this, [this] { OnStatusChange(); });
    resize(480, 320);
}

void CDilaogTimeScheduleResult::OnInitDialog()
{
    m_initialised = true;
    // Clearing and refilling the combo would otherwise emit index changes and run OnStatusChange
    // midway; the label is therefore set by hand below.
    const QSignalBlocker block(statusCombo);
    statusCombo->clear();
    statusCombo->addItems({QStringLiteral("完成"), QStringLiteral("未完成")});
    statusCombo->setCurrentIndex(0);
    resultLabel = DoneLabel();
    resultLabelControl->setText(resultLabel);
    resultEdit->setPlainText(resultText);
}

void CDilaogTimeScheduleResult::OnStatusChange()
{
    resultLabel = statusCombo->currentIndex() != 0 ? QStringLiteral("未完成原因:") : DoneLabel();
    resultLabelControl->setText(resultLabel);
}

void CDilaogTimeScheduleResult::OnOK()
{
    resultText = resultEdit->toPlainText();
    const int status = statusCombo->currentIndex();
    if (resultText.trimmed().isEmpty()) {
        ShowMessage(status == 0 ? QStringLiteral("结果不能为空") : QStringLiteral("原因不能为空"));
        return;
    }
    // The flag is the reverse of the index: index 0 gives 1, index 1 gives 0.
    const int finished = status == 0 ? 1 : 0;
    // A false return leaves isFinished as it was and the dialog open; an unset store counts as
    // success.
    if (store && !store(resultText, finished))
        return;
    isFinished = finished;
    accept();
}

void CDilaogTimeScheduleResult::showEvent(QShowEvent* event)
{
    // A second fill would overwrite the preset status and the text.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}
