/*
 * Builds and runs the dialog that edits one reporter's report for a day, week or month. The
 * constructor creates the controls, and OnInitDialog chooses the report and period before
 * ShowRecord fills the controls from them. A date change goes through TakeDate, loads that
 * period's report and runs ShowRecord again. Saving and submitting share StoreRecord, which checks
 * the fields, fills a copy and replaces the held report only after the store succeeded. Figures
 * and replies sit in vectors ordered like their list rows, so clicks are resolved by row index.
 */
#include "followup/WorkReportEditor.h"
#include "lists/ListTexts.h"

#include "data/CurrentUser.h"
#include "data/FollowupHelpers.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "followup/ContactRecords.h"
#include "followup/DialogAreadyFinishThings.h"
#include "followup/DialogReplyReport.h"
#include "followup/DialogTimeScheduleAss.h"
#include "lists/ListViewCtrl.h"
#include "lists/MessageRecordWorkReport.h"
#include "lists/MyReport.h"
#include "lists/TypedNumbers.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportMarkup.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecords.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Positions both in figures and in the list's records: BuildFigures pushes planned before reached,
// and FillFigureList adds them in that order. The completion row follows at index 2.
constexpr int kWorkReportPlannedLine = 0;
constexpr int kWorkReportReachedLine = 1;

// The four planned figures in the order they are checked, with their messages.
struct WorkReportFigureField
{
    // A pointer to member lets one static table serve every editor; it is resolved with this->* on
    // the dialog at hand.
    QLineEdit* CWorkReportEditor::*edit;
    const char16_t* refusal;
};
// The order has to match the labels and units arrays in the constructor, because one index picks
// from all three.
const WorkReportFigureField kWorkReportFigureFields[] = {
    {&CWorkReportEditor::contactsEdit, u"联系次数应该是数字"},
    {&CWorkReportEditor::newCustomersEdit, u"新增客户数目应该是数字"},
    {&CWorkReportEditor::dealCustomersEdit, u"成交客户数目应该是数字"},
    {&CWorkReportEditor::amountEdit, u"成交金额应该是数字"},
};

QString WorkReportCount(int value)
{
    return QString::number(value);
}

} // namespace

CWorkReportEditor::CWorkReportEditor(int kind, const Texts& texts, QWidget* parent)
    : QDialog(parent), reportKind(kind)
{
    setWindowTitle(QString::fromUtf16(texts.caption));
    // These are the values of a new report; OnInitDialog replaces reporter and date when an
    // existing one is modified.
    reporter = g_currentUser.name;
    chosenDate = Now();
    // Taken once at construction, so the time stored with a week or month report is when the
    // editor was created, not when it was saved.
    addTime = NowText();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QString::fromUtf16(texts.dateLabel), this));
    dateEdit = new QDateEdit(this);
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateEdit->setMinimumWidth(120);
    // Created even when it is not shown, because ShowRecord and StoreRecord set its text in either
    // case.
    periodEdit = new QLineEdit(this);
    periodEdit->setReadOnly(true);
    periodEdit->setMinimumWidth(230);
    periodEdit->setVisible(texts.periodShown);
    if (texts.periodShown)
        top->addWidget(periodEdit);
    top->addWidget(dateEdit);
    top->addStretch(1);
    reporterLabel = new QLabel(this);
    top->addWidget(reporterLabel);
    scheduleButton = new QPushButton(QStringLiteral("日程参考>>"), this);
    top->addWidget(scheduleButton);
    layout->addLayout(top);

    figureList = new CMyReport(this);
    figureList->setMinimumHeight(110);
    figureList->setMaximumHeight(130);
    layout->addWidget(figureList);

    layout->addWidget(new QLabel(QString::fromUtf16(texts.summary), this));
    summaryEdit = new QPlainTextEdit(this);
    layout->addWidget(summaryEdit, 2);
    layout->addWidget(new QLabel(QString::fromUtf16(texts.plan), this));
    planEdit = new QPlainTextEdit(this);
    layout->addWidget(planEdit, 2);

    auto* numbers = new QHBoxLayout;
    const char16_t* labels[] = {texts.contacts, u"发展新客户：", u"成交客户数：", u"成交金额："};
    const char16_t* units[] = {u"次", u"个", u"个", u"元"};
    for (int i = 0; i < 4; ++i) {
        numbers->addWidget(new QLabel(QString::fromUtf16(labels[i]), this));
        auto* edit = new QLineEdit(this);
        edit->setMinimumWidth(70);
        // Stores the new edit in the member named by the table: round 0 fills contactsEdit and
        // round 3 amountEdit.
        this->*kWorkReportFigureFields[i].edit = edit;
        numbers->addWidget(edit);
        if (texts.units)
            numbers->addWidget(new QLabel(QString::fromUtf16(units[i]), this));
        numbers->addSpacing(10);
    }
    numbers->addStretch(1);
    layout->addLayout(numbers);

    auto* replyGrid = new QGridLayout;
    replyLabel = new QLabel(QStringLiteral("回复："), this);
    replyList = new CListViewCtrl(this);
    replyList->setMinimumHeight(90);
    addReplyButton = new QPushButton(QString::fromUtf16(texts.addReply), this);
    deleteReplyButton = new QPushButton(QString::fromUtf16(texts.deleteReply), this);
    replyGrid->addWidget(replyLabel, 0, 0, Qt::AlignTop);
    // The list spans three grid rows and the third one takes the spare height, which keeps the two
    // buttons together at the top.
    replyGrid->addWidget(replyList, 0, 1, 3, 1);
    replyGrid->addWidget(addReplyButton, 0, 2);
    replyGrid->addWidget(deleteReplyButton, 1, 2);
    replyGrid->setColumnStretch(1, 1);
    replyGrid->setRowStretch(2, 1);
    layout->addLayout(replyGrid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    saveButton = new QPushButton(QStringLiteral("保存"), this);
    submitButton = new QPushButton(QStringLiteral("保存并提交"), this);
    // Buttons in a QDialog are auto-default, so Enter would click them. With this off, Enter
    // reaches keyPressEvent, which swallows it.
    for (QPushButton* b : {saveButton, submitButton, scheduleButton, addReplyButton, deleteReplyButton})
        b->setAutoDefault(false);
    buttons->addWidget(saveButton);
    buttons->addWidget(submitButton);
    layout->addLayout(buttons);
    resize(760, 640);

    // Kept as members because BuildFigures needs the labels each time the figures are rebuilt,
    // long after the constructor's texts argument has been used.
    m_planRowLabel = QString::fromUtf16(texts.planRow);
    m_reachedRowLabel = QString::fromUtf16(texts.reachedRow);

    connect(saveButton, &QPushButton::clicked, this, &CWorkReportEditor::OnSave);
    connect(submitButton, &QPushButton::clicked, this, &CWorkReportEditor::OnSubmit);
    connect(addReplyButton, &QPushButton::clicked, this, &CWorkReportEditor::OnAddReply);
    connect(deleteReplyButton, &QPushButton::clicked, this, &CWorkReportEditor::OnDeleteReply);
    connect(scheduleButton, &QPushButton::clicked, this, &CWorkReportEditor::OnScheduleReference);
    // The new date is not passed on, since OnDateChange reads it from the control through
    // TakeDate.
    connect(dateEdit, &QDateEdit::dateChanged, this, [this] { OnDateChange(); });
    connect(replyList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnViewReply(index.isValid() ? index.row() : -1); });
    connect(figureList, &ReportControl::hyperlinkClicked, this,
            [this](ReportRecord* record, int itemIndex, int) { OnFigureLinkClick(record, itemIndex); });
}

// Callers set modifyMode and report before this runs. It inserts the reply columns, so it should
// run once per dialog; the flag set first keeps showEvent from repeating it.
void CWorkReportEditor::OnInitDialog()
{
    m_initialised = true;
    figureList->EnableMarkup(true);
    figureList->LoadColumnLayout();
    std::vector<ReportColumnInfo> defs;
    for (const char16_t* caption : {u"", u"联系客户", u"发展新客户", u"成交客户数", u"成交金额"}) {
        ReportColumnInfo c;
        c.caption = QString::fromUtf16(caption);
        // The size before the push is the index, so the unnamed label column is item 0 and the
        // four figures are items 1 to 4, which FillFigureList and OnFigureLinkClick rely on.
        c.itemIndex = static_cast<int>(defs.size());
        c.width = defs.empty() ? 90 : 120;
        defs.push_back(c);
    }
    figureList->RebuildColumns(defs);
    figureColumns = figureList->ApplyColumnLayout(defs);

    replyList->InsertColumn(0, QStringLiteral("回复/补充"), Qt::AlignLeft, 250);
    replyList->InsertColumn(1, QStringLiteral("回复/补充人"), Qt::AlignLeft, 100);
    replyList->InsertColumn(2, QStringLiteral("时间"), Qt::AlignLeft, 140);
    replyList->SetExtendedStyle(replyList->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP |
                                LVS_EX_GRIDLINES);
    replyList->SetSingleSelection(true);

    if (modifyMode) {
        // A report being modified stays with the member who wrote it, even when another user has
        // it open.
        reporter = report.addpersion;
        const QDateTime stored = ParseStoredDateTime(report.begtime);
        // An unreadable stored start falls back to the current time, so the date control and the
        // period still get a valid day.
        chosenDate = stored.isValid() ? stored : Now();
    } else {
        // A period keeps one report: a new report of a period that has one edits it.
        if (!LoadReportOfPeriod(reporter, ReportPeriodOf(reportKind, chosenDate.date()), &report))
            ShowMessage(ReportQueryFailedText());
    }
    // Computed after both branches, because modifying a report may have changed chosenDate.
    period = ReportPeriodOf(reportKind, chosenDate.date());
    ShowRecord();
}

// Writes the held report into the controls, replacing whatever was typed there, then rebuilds
// figures and replies. It needs chosenDate, period, reporter and report to be set already.
void CWorkReportEditor::ShowRecord()
{
    {
        // Without the blocker, setting the date would emit dateChanged and run OnDateChange, which
        // would load a report again and call back into this method. The inner scope ends the
        // blocking right after the call.
        const QSignalBlocker blocker(dateEdit);
        dateEdit->setDate(chosenDate.date());
    }
    // A stored report shows the period text saved with it; a new one, or one without such text,
    // shows the computed period.
    periodEdit->setText(report.memberreportid > 0 && !report.timeperiode.isEmpty() ? report.timeperiode
                                                                                   : period.text);
    reporterLabel->setText(QStringLiteral("报告人: %1").arg(reporter));
    const bool stored = report.memberreportid > 0;
    // Remembers the amount as shown, so that StoreRecord can tell an untouched field from a typed
    // one.
    m_shownAmount = stored ? KeptFigure(report.donemoney) : KeptFigure();
    amountEdit->setText(m_shownAmount.Text());
    // A stored count of 0 is shown as "0", while a report without an id leaves the field blank.
    contactsEdit->setText(stored ? WorkReportCount(report.contactcustomer) : QString());
    newCustomersEdit->setText(stored ? WorkReportCount(report.newcustomer) : QString());
    dealCustomersEdit->setText(stored ? WorkReportCount(report.donecustomer) : QString());
    planEdit->setPlainText(report.nextplan);
    summaryEdit->setPlainText(report.summary);
    BuildFigures();
    FillFigureList();
    ShowReplyControls();
    LoadReplies();
    FillReplyList();
}

void CWorkReportEditor::ShowReplyControls()
{
    // Replies belong to submitted reports, which have status 1; for others the label, list and
    // both buttons are hidden together.
    const bool shown = report.reportstatus == 1;
    for (QWidget* w :
         std::initializer_list<QWidget*>{replyLabel, replyList, addReplyButton, deleteReplyButton})
        w->setVisible(shown);
}

void CWorkReportEditor::TakeDate()
{
    // Only the day comes from the control; the time of day is kept. The period is derived at once
    // so that the two never disagree.
    chosenDate = QDateTime(dateEdit->date(), chosenDate.time());
    period = ReportPeriodOf(reportKind, chosenDate.date());
}

void CWorkReportEditor::OnDateChange()
{
    TakeDate();
    if (!LoadReportOfPeriod(reporter, period, &report)) {
        ShowMessage(ReportQueryFailedText());
        // After a failed query the report is reset, so the figures and text of the previous period
        // are not shown or saved under the new date.
        report = MemberReportInfo{};
    }
    ShowRecord();
}

// Both lines are pushed even when the planned figures could not be read, so the row positions stay
// valid.
void CWorkReportEditor::BuildFigures()
{
    figures.clear();
    WorkFigureInfo planned;
    if (!LoadPlannedFigures(reporter, period, &planned))
        ShowMessage(ReportQueryFailedText());
    planned.label = m_planRowLabel;
    WorkFigureInfo reached = CountReachedFigures(reporter, period);
    reached.label = m_reachedRowLabel;
    figures.push_back(planned);
    figures.push_back(reached);
}

void CWorkReportEditor::FillFigureList()
{
    figureList->ResetContent();
    for (const WorkFigureInfo& f : figures)
        figureList->AddRecord(new CMessageRecordFinishedAndPlan(f));
    if (figures.size() >= 2) {
        const WorkFigureInfo& planned = figures[kWorkReportPlannedLine];
        const WorkFigureInfo& reached = figures[kWorkReportReachedLine];
        ReportRecord* row = figureList->GetRecords()->GetAt(kWorkReportReachedLine);
        // The entries follow the column order. With 10 contacts planned and 7 reached, below[0] is
        // true and the first figure turns red; an equal figure does not.
        const bool below[] = {reached.contactedCount < planned.contactedCount,
                              reached.newCustomerCount < planned.newCustomerCount,
                              reached.dealCustomerCount < planned.dealCustomerCount,
                              reached.dealAmount < planned.dealAmount};
        for (int i = 0; i < 4; ++i) {
            // Item 0 is the row label, so figure i sits in item i + 1.
            ReportRecordItem* item = row->GetItem(i + 1);
            // Wraps the caption the record already has in a link, which makes the reached figures
            // clickable.
            item->SetCaption(ReportMarkup::HyperlinkBlock(item->GetCaption(),
                                                          below[i] ? QStringLiteral("Red") : QString()));
        }
        // The rates are computed from the numbers, not from the captions just changed, and their
        // row carries no links added here.
        figureList->AddRecord(new CMessageRecordFinishedAndPlan(CompletionRates(planned, reached)));
    }
    figureList->Populate();
}

void CWorkReportEditor::OnFigureLinkClick(ReportRecord* record, int itemIndex)
{
    // Accepts only the four figures of the reached row; the label and the other rows open nothing.
    if (!record || record->GetIndex() != kWorkReportReachedLine || itemIndex < 1 || itemIndex > 4)
        return;
    TakeDate();
    CDialogAreadyFinishThings things;
    // Turns the item index into a zero-based kind, so a click on the contacts figure in item 1
    // gives kind 0 and the amount in item 4 gives kind 3.
    things.kind = itemIndex - 1;
    things.beginDate = period.FirstText();
    things.endDate = period.LastText();
    things.member = reporter;
    things.OnInitDialog();
    ExecModal(&things);
}

void CWorkReportEditor::OnScheduleReference()
{
    // Brings the period in line with the date control before its two ends limit the reference
    // dialog.
    TakeDate();
    CDialogTimeScheduleAss reference;
    reference.beginDate = period.FirstText();
    reference.endDate = period.LastText();
    reference.member = reporter;
    reference.OnInitDialog();
    ExecModal(&reference);
}

// Runs every check before the store and returns false at the first refusal, after which the dialog
// stays open. A true result means that report now equals what was stored.
bool CWorkReportEditor::StoreRecord(bool submit)
{
    TakeDate();
    // Only submitting requires a summary; a plain save accepts an unfinished report.
    if (submit && summaryEdit->toPlainText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("总结不能为空"));
        return false;
    }
    for (const WorkReportFigureField& field : kWorkReportFigureFields) {
        QLineEdit* edit = this->*field.edit;
        QString text = edit->text().trimmed();
        // Blank fields pass and later count as 0. Other texts are normalised in place, and a text
        // that is no number stops the save with the message of its field.
        if (!text.isEmpty() && !NormalizeNumberText(&text)) {
            ShowMessage(QString::fromUtf16(field.refusal));
            return false;
        }
        // The normalised text goes back into the control because the counts and the amount are
        // read from there below.
        edit->setText(text);
    }
    // The amount is money: digits beyond what the cents keep are refused, never kept as less.
    // An amount left as shown is the stored one.
    const std::optional<double> amount = m_shownAmount.Read(amountEdit->text(), [](const QString& text) {
        // A blank amount is zero money, while any other text has to pass the amount reader.
        return text.isEmpty() ? std::optional<Money>(Money())
                              : ReadAmountOrSay(QStringLiteral("成交金额"), text, Money::FromTypedText);
    });
    // An empty optional means the amount was refused, so nothing is stored.
    if (!amount)
        return false;
    periodEdit->setText(period.text);
    // Starting from a copy keeps the fields not set below, such as the id, which decides whether a
    // report counts as stored.
    MemberReportInfo finished = report;
    finished.reporttype = reportKind;
    finished.begtime = period.FirstText();
    finished.timeperiode = period.text;
    // A day report carries its own day as addtime; the other kinds carry the time taken in the
    // constructor.
    finished.addtime = reportKind == kDayReport ? period.FirstText() : addTime;
    finished.summary = summaryEdit->toPlainText();
    finished.nextplan = planEdit->toPlainText();
    // The checked texts, read by the program's one parser; an empty text is 0. Counts are cut to
    // whole numbers, the amount is taken to the cent from its digits.
    const auto count = [](const QLineEdit* edit) {
        // A text of "12.7" gives 12, and a blank one 0 through value_or.
        return static_cast<int>(ParseTypedNumber(edit->text()).value_or(0.0));
    };
    finished.contactcustomer = count(contactsEdit);
    finished.newcustomer = count(newCustomersEdit);
    finished.donecustomer = count(dealCustomersEdit);
    finished.donemoney = *amount;
    finished.addpersion = reporter;
    // Status 1 is the one ShowReplyControls tests for; a plain save writes 0.
    finished.reportstatus = submit ? 1 : 0;
    finished.nextplanbegtime = period.nextStart.toString(QStringLiteral("yyyy-MM-dd"));
    // A refused or failed store leaves the record and everything typed as it was.
    const QString failure = StoreMemberReport(&finished, submit);
    // The store reports by text: an empty string means success, anything else is the message to
    // show.
    if (!failure.isEmpty()) {
        ShowMessage(failure);
        return false;
    }
    report = finished;
    return true;
}

// The dialog closes only after a successful store, so a refused save leaves the user in the editor
// with the text typed.
void CWorkReportEditor::OnSave()
{
    if (StoreRecord(false))
        accept();
}

void CWorkReportEditor::OnSubmit()
{
    if (StoreRecord(true))
        accept();
}

void CWorkReportEditor::LoadReplies()
{
    // Sorting by id gives the rows a fixed order, which the list takes over.
    if (!QueryRowsWhere(QStringLiteral("memberreportid = ? order by replyreportid"), {report.memberreportid},
                        &replies))
        ShowMessage(ReplyQueryFailedText());
}

void CWorkReportEditor::FillReplyList()
{
    // Cleared first, so the rows match the replies one to one after every fill, which deleting and
    // viewing depend on.
    replyList->DeleteAllItems();
    for (const ReplyReportInfo& r : replies) {
        const int row = replyList->InsertItem(replyList->GetItemCount(), r.replycontent);
        replyList->SetItemText(row, 1, r.replypersion);
        replyList->SetItemText(row, 2, r.addtime);
    }
}

void CWorkReportEditor::OnAddReply()
{
    CDialogReplyReport dialog(this);
    // Runs while the dialog is open: on a failed write it returns false and the reply is not added
    // to the vector.
    dialog.store = [this](const QString& text) {
        ReplyReportInfo reply;
        reply.memberreportid = report.memberreportid;
        reply.replycontent = text;
        reply.replypersion = g_currentUser.name;
        reply.addtime = NowText();
        if (!StoreRow(reply)) {
            ShowMessage(QStringLiteral("保存回复失败"));
            return false;
        }
        replies.push_back(reply);
        return true;
    };
    dialog.OnInitDialog();
    // The list is redrawn only after the dialog ended with IDOK, when the new reply is already in
    // the vector.
    if (ExecModal(&dialog) == IDOK)
        FillReplyList();
}

void CWorkReportEditor::OnDeleteReply()
{
    // Row i of the list is reply i: the list is filled from the replies.
    const std::vector<int> rows = replyList->GetSelectedRows();
    const int selected = rows.empty() ? -1 : rows.front();
    // Covers both an empty selection, given as -1, and a row beyond the replies held.
    if (selected < 0 || selected >= static_cast<int>(replies.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const ReplyReportInfo reply = replies[static_cast<size_t>(selected)];
    // Names are compared without regard to case, and an administrator may delete the replies of
    // others.
    if (reply.replypersion.compare(g_currentUser.name, Qt::CaseInsensitive) != 0 &&
        !g_currentUser.IsAdministrator()) {
        ShowMessage(QStringLiteral("您只能删除自己的回复"));
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO, PromptCaption()) != IDYES)
        return;
    // The row leaves the vector only after the database confirmed one deletion; otherwise the list
    // keeps showing it.
    if (DeleteReplyReport(reply.replyreportid) != 1) {
        ShowMessage(QStringLiteral("删除回复失败"));
        return;
    }
    replies.erase(replies.begin() + selected);
    // Refilling moves the later rows up by one, so that row and vector index agree again.
    FillReplyList();
}

void CWorkReportEditor::OnViewReply(int row)
{
    if (row < 0 || row >= static_cast<int>(replies.size()))
        return;
    // The same dialog serves for reading: it gets the reply's text and no store callback.
    CDialogReplyReport dialog(this);
    dialog.replyText = replies[static_cast<size_t>(row)].replycontent;
    dialog.OnInitDialog();
    ExecModal(&dialog);
}

void CWorkReportEditor::showEvent(QShowEvent* event)
{
    // Covers a caller that shows the dialog without initialising it; after an explicit
    // OnInitDialog this does nothing.
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CWorkReportEditor::keyPressEvent(QKeyEvent* event)
{
    // Enter in a one-line field does not end the editor; only its save buttons do.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}
