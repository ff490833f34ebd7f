/*
 * Edits one schedule entry through plain members: OnInitDialog fills the lists and, for a
 * modification, copies the stored entry into the members; ShowMembers puts these into the controls
 * and TakeMembers reads them back. Handlers that open another dialog call TakeMembers before they
 * refill controls, so that typed text survives. The finish status is the exception: it lives in
 * its combo box alone. OnConfirm works on a copy of the entry, and schedule takes that copy over
 * only after the store callback, if set, has succeeded.
 */
#include "followup/DialogMonthReport.h"

#include "common/DialogComboxSelfDef.h"
#include "common/hooks/CustomerDialogs.h"
#include "data/CurrentUser.h"
#include "followup/ComboText.h"
#include "followup/Schedules.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace {

QPlainTextEdit* NewTextEdit(QWidget* parent, int height)
{
    auto* edit = new QPlainTextEdit(parent);
    // Tab moves on to the next control instead of typing a tab character.
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(height);
    return edit;
}

} // namespace

QStringList CDialogMonthReport::DefaultTitles()
{
    return {QStringLiteral("产品演示"), QStringLiteral("促收货款"), QStringLiteral("关系维护"),
            QStringLiteral("节日问候"), QStringLiteral("送货跟踪"), QStringLiteral("定期回访"),
            QStringLiteral("新品介绍")};
}

CDialogMonthReport::CDialogMonthReport(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("日程安排"));
    date = Now();
    time = Now();
    creatorName = g_currentUser.name;
    // An opener can still replace the path before OnInitDialog, which reads the list.
    titleIniPath = ConfigPath(QStringLiteral("timeschedultitle.ini"));

    auto* grid = new QGridLayout(this);
    int row = 0;
    // Puts the caption in the current row without advancing it; the input added afterwards does
    // row++, so the label has to come first.
    auto label = [&](const char16_t* text) {
        auto* l = new QLabel(QString::fromUtf16(text), this);
        grid->addWidget(l, row, 0, Qt::AlignRight | Qt::AlignTop);
    };
    label(u"执行时间：");
    auto* when = new QHBoxLayout;
    dateEdit = new QDateEdit(this);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateEdit->setEnabled(false);
    timeEdit = new QTimeEdit(this);
    timeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    when->addWidget(dateEdit);
    when->addWidget(timeEdit);
    when->addStretch(1);
    grid->addLayout(when, row++, 1);

    label(u"执行人：");
    executorCombo = new QComboBox(this);
    executorCombo->setMinimumWidth(160);
    grid->addWidget(executorCombo, row++, 1, Qt::AlignLeft);

    label(u"日程主题：");
    auto* titleRow = new QHBoxLayout;
    titleCombo = new QComboBox(this);
    titleCombo->setMinimumWidth(160);
    titleButton = new QPushButton(QStringLiteral("..."), this);
    titleButton->setFixedWidth(30);
    titleRow->addWidget(titleCombo);
    titleRow->addWidget(titleButton);
    titleRow->addStretch(1);
    grid->addLayout(titleRow, row++, 1);

    label(u"日程内容：");
    contentEdit = NewTextEdit(this, 90);
    grid->addWidget(contentEdit, row++, 1);

    label(u"执行结果：");
    resultEdit = NewTextEdit(this, 60);
    resultEdit->setReadOnly(true);
    grid->addWidget(resultEdit, row++, 1);

    label(u"完成状态：");
    statusCombo = new QComboBox(this);
    grid->addWidget(statusCombo, row++, 1, Qt::AlignLeft);

    label(u"点评：");
    commentEdit = NewTextEdit(this, 60);
    // Locked until OnInitDialog opens it for users with the auditMemberSchedules right.
    commentEdit->setEnabled(false);
    grid->addWidget(commentEdit, row++, 1);

    label(u"关联客户：");
    auto* customerRow = new QHBoxLayout;
    customerEdit = new QLineEdit(this);
    customerEdit->setReadOnly(true);
    customerButton = new QPushButton(QStringLiteral("查询"), this);
    customerRow->addWidget(customerEdit, 1);
    customerRow->addWidget(customerButton);
    grid->addLayout(customerRow, row++, 1);

    auto* buttons = new QDialogButtonBox(this);
    okButton = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    okButton->setDefault(true);
    grid->addWidget(buttons, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // The button box's own accepted signal stays unconnected, so OK closes the dialog only through
    // OnConfirm, and a failed check keeps it open.
    connect(okButton, &QPushButton::clicked, this, &CDialogMonthReport::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(customerButton, &QPushButton::clicked, this, &CDialogMonthReport::OnChooseCustomer);
    connect(titleButton, &QPushButton::clicked, this, &CDialogMonthReport::OnEditTitles);
    resize(520, 560);
}

void CDialogMonthReport::OnInitDialog()
{
    // Set first so that showEvent does not run this again after the opener's own call; a second
    // run would overwrite the members.
    m_initialised = true;
    titles = DefaultTitles();
    LoadTitles();
    FillTitles();

    executorCombo->clear();
    executorCombo->addItems(VisibleScheduleMembers());
    // Replaces an executor set by the opener; for a modification the stored one follows below.
    executorName = g_currentUser.name;

    statusCombo->clear();
    statusCombo->addItems({QStringLiteral("未完成"), QStringLiteral("已完成")});
    statusCombo->setCurrentIndex(0);

    commentEdit->setEnabled(HasRight(&RightsInfo::auditMemberSchedules));

    if (modifyFlag != 0) {
        const QDateTime stored = ParseStoredDateTime(schedule.scheduletime);
        // A stored time that cannot be read falls back to now, for the day and the time of day
        // alike.
        date = stored.isValid() ? stored : Now();
        time = stored.isValid() ? stored : Now();
        executorName = schedule.procpersion;
        contentText = schedule.content;
        resultText = schedule.contentresult;
        commentText = schedule.comment;
        // Every nonzero status shows as done and is saved as 1, so a stored 2 comes back as 1.
        statusCombo->setCurrentIndex(schedule.finishstatus != 0 ? 1 : 0);
        creatorName = schedule.addpersion;
        customerText = schedule.asscustomer;
        loadedComment = schedule.comment;
        titleText = schedule.scheduletitle;
    }
    ShowMembers();
}

// The status is not written here, so a refresh in the middle of editing leaves the user's choice
// alone.
void CDialogMonthReport::ShowMembers()
{
    dateEdit->setDate(date.date());
    timeEdit->setTime(time.time());
    SelectKeepingText(executorCombo, executorName);
    SelectKeepingText(titleCombo, titleText);
    contentEdit->setPlainText(contentText);
    resultEdit->setPlainText(resultText);
    commentEdit->setPlainText(commentText);
    customerEdit->setText(customerText);
}

void CDialogMonthReport::TakeMembers()
{
    // The day comes from date, not from the disabled date edit; only the time of day can change
    // here. With 09:30:00 in the time edit, time becomes 09:30:00 on the day of date.
    time = QDateTime(date.date(), timeEdit->time());
    executorName = executorCombo->currentText();
    titleText = titleCombo->currentText();
    contentText = contentEdit->toPlainText();
    resultText = resultEdit->toPlainText();
    commentText = commentEdit->toPlainText();
    customerText = customerEdit->text();
}

void CDialogMonthReport::LoadTitles()
{
    const QStringList stored = CDialogComboxSelfDef::ReadList(titleIniPath);
    // An empty result leaves titles as they are, which on opening means the defaults.
    if (!stored.isEmpty())
        titles = stored;
}

void CDialogMonthReport::FillTitles()
{
    titleCombo->clear();
    titleCombo->addItems(titles);
    titleCombo->setCurrentIndex(titles.isEmpty() ? -1 : 0);
}

void CDialogMonthReport::OnConfirm()
{
    TakeMembers();
    // The trimmed text is what gets stored; on refusal the edit itself still holds what was typed.
    contentText = contentText.trimmed();
    if (contentText.isEmpty()) {
        ShowMessage(QStringLiteral("日程内容不能为空"));
        return;
    }
    // Starting from schedule carries over the id, the customerid and the other fields not set
    // below.
    TimeScheduleInfo entry = schedule;
    entry.finishstatus = statusCombo->currentIndex() == 1 ? 1 : 0;
    entry.addpersion = creatorName;
    entry.content = contentText;
    entry.contentresult = resultText;
    entry.procpersion = executorName;
    entry.asscustomer = customerText;
    entry.scheduletitle = titleText;

    // A comment is signed when it is first written or changed; clearing it keeps the stored one.
    const QString stored = entry.comment.trimmed();
    const QString typed = commentText.trimmed();
    const QString loaded = loadedComment.trimmed();
    // A difference in case alone does not count as a change. With nothing stored, "ok" becomes
    // "ok(user: time)". Reopened and left alone, that text keeps its one signature; edited to "ok
    // now(user: time)", it gets a second signature after the first.
    if ((stored.isEmpty() && !typed.isEmpty()) ||
        (!loaded.isEmpty() && !typed.isEmpty() && loaded.compare(typed, Qt::CaseInsensitive) != 0))
        entry.comment = typed + QStringLiteral("(") + g_currentUser.name + QStringLiteral(": ") + NowText() +
                        QStringLiteral(")");

    entry.scheduletime = date.date().toString(QStringLiteral("yyyy-MM-dd")) +
                         time.time().toString(QStringLiteral(" HH:mm:ss"));
    // The callback takes the entry by reference and may alter it, so schedule is assigned only
    // afterwards. On false, the controls stay as they are for another try.
    if (store && !store(entry))
        return;
    schedule = entry;
    accept();
}

void CDialogMonthReport::OnChooseCustomer()
{
    CustomerInfo customer;
    if (!ChooseCustomerDialog().Open(customer))
        return;
    // Has to precede ShowMembers below, which would otherwise overwrite fresh typing with the
    // older members.
    TakeMembers();
    const QString company = customer.companyname.trimmed();
    const QString contactor = customer.contactor.trimmed();
    const QString phone = customer.phone.trimmed();
    // The text names the chosen customer alone, never what an earlier choice left.
    QString text;
    if (!company.isEmpty())
        text = QStringLiteral("单位: ") + company;
    if (!contactor.isEmpty())
        text += QStringLiteral(" 联系人: ") + contactor;
    if (!phone.isEmpty())
        text += QStringLiteral(" 电话: ") + phone;
    // Drops the leading blank when there is no company: contact A with phone 123 gives "联系人: A 电话:
    // 123".
    customerText = text.trimmed();
    // Goes straight into schedule because OnConfirm copies the entry from there and itself sets
    // only the customer's text.
    schedule.customerid = customer.customerid;
    ShowMembers();
}

void CDialogMonthReport::OnEditTitles()
{
    TakeMembers();
    CDialogComboxSelfDef values(this);
    values.listValues = titles;
    values.listIniPath = titleIniPath;
    values.OnInitDialog();
    ExecModal(&values);
    // The result of ExecModal is not looked at: the list is taken back however the dialog was
    // closed.
    titles = values.listValues;
    FillTitles();
    // FillTitles has selected the first title, so titleText has to follow the combo box.
    titleText = titleCombo->currentText();
}

void CDialogMonthReport::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}
