/*
 * Shows one sales target in a form and turns the entries back into a record. The constructor
 * builds the controls, OnInitDialog presets them from today's date, the current user and, when
 * changing, from the stored record, and OnOK checks them and computes the period's first and last
 * day. The kind number ties the parts together: it is the radio button's id, the grid row, the
 * index of the control arrays and the stored targettype. OnOK works on a copy, so the caller sees
 * a changed target only after the dialog closed with OK.
 */
#include "team/DialogTargetInfo.h"

#include "common/DatePicker.h"
#include "data/CurrentUser.h"
#include "data/Money.h"
#include "data/ScopedLookups.h"
#include "lists/TypedNumbers.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <iterator>
#include <optional>
#include <utility>

namespace {

// Both years are included, so the lists hold 25 items. SelectYear leaves a list as it is for a
// year outside this range.
constexpr int kFirstYear = 2008;
constexpr int kLastYear = 2032;
// Counted in QString units (UTF-16), so a character outside the basic plane uses up two.
constexpr int kSummaryLimit = 4000;

// The items carry no data besides their text. ItemNumber and SelectYear both depend on the form
// "2024年", so a change of this text must be made in all three.
QComboBox* YearList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    for (int y = kFirstYear; y <= kLastYear; ++y)
        list->addItem(QStringLiteral("%1年").arg(y));
    return list;
}

QComboBox* MonthList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    for (int m = 1; m <= 12; ++m)
        list->addItem(QStringLiteral("%1月").arg(m));
    return list;
}

// The number of a year or month item: its text without the final 年 or 月; 0 without selection.
int ItemNumber(const QComboBox* list)
{
    // The callers take 0 as "nothing chosen", which works because no year or month in the lists is
    // 0.
    if (list->currentIndex() < 0)
        return 0;
    const QString text = list->currentText();
    // Drops exactly one character: "2024年" gives 2024 and "12月" gives 12.
    return text.left(text.size() - 1).toInt();
}

} // namespace

// The adder's name is taken when the dialog is made, and OnOK writes it only into a new target.
CDialogTargetInfo::CDialogTargetInfo(QWidget* parent) : QDialog(parent), m_adder(g_currentUser.name)
{
    setWindowTitle(QStringLiteral("目标信息"));
    auto* layout = new QVBoxLayout(this);

    // The period: one line per kind, its controls shown only while the kind is chosen.
    auto* periodBox = new QGroupBox(this);
    auto* grid = new QGridLayout(periodBox);
    m_kindGroup = new QButtonGroup(this);
    // The captions stand in the order of the kind numbers, because the loop uses one index for the
    // caption, the button id and the switch below.
    static const char16_t* const captions[kTargetKindCount] = {u"月目标，实施时间：", u"周目标，实施时间：",
                                                               u"年目标，实施时间：", u"日目标，实施时间：",
                                                               u"其他目标，实施时间："};
    for (int k = 0; k < kTargetKindCount; ++k) {
        kindButtons[static_cast<size_t>(k)] = new QRadioButton(QString::fromUtf16(captions[k]), periodBox);
        m_kindGroup->addButton(kindButtons[static_cast<size_t>(k)], k);
        grid->addWidget(kindButtons[static_cast<size_t>(k)], k, 0);
        // Each kind gets a container of its own, so that SetKind can show or hide a whole line of
        // controls with one call.
        auto* controls = new QWidget(periodBox);
        auto* line = new QHBoxLayout(controls);
        line->setContentsMargins(0, 0, 0, 0);
        m_kindControls[static_cast<size_t>(k)] = controls;
        grid->addWidget(controls, k, 1);
        switch (k) {
        case MonthTarget:
            monthYear = YearList(controls);
            monthMonth = MonthList(controls);
            line->addWidget(monthYear);
            line->addWidget(monthMonth);
            break;
        case WeekTarget:
            weekDate = MakeDatePicker(controls, Today());
            // Room for a full ten-character date in the current font, plus 48 pixels for the rest
            // of the picker.
            weekDate->setMinimumWidth(
                weekDate->fontMetrics().horizontalAdvance(QStringLiteral("2013-09-30")) + 48);
            weekLabel = new QLabel(controls);
            line->addWidget(weekDate);
            line->addWidget(weekLabel);
            break;
        case YearTarget:
            yearYear = YearList(controls);
            line->addWidget(yearYear);
            break;
        case DayTarget:
            dayDate = MakeDatePicker(controls, Today());
            // Reads the week picker, so the week kind has to be built before the day kind in this
            // loop.
            dayDate->setMinimumWidth(weekDate->minimumWidth());
            line->addWidget(dayDate);
            break;
        default:
            otherBeginYear = YearList(controls);
            otherBeginMonth = MonthList(controls);
            otherEndYear = YearList(controls);
            otherEndMonth = MonthList(controls);
            line->addWidget(otherBeginYear);
            line->addWidget(otherBeginMonth);
            line->addWidget(new QLabel(QStringLiteral("到"), controls));
            line->addWidget(otherEndYear);
            line->addWidget(otherEndMonth);
            break;
        }
        line->addStretch(1);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(periodBox);
    // idClicked comes only from the user's clicks. The setChecked call inside SetKind does not
    // emit it, so SetKind is not entered again.
    connect(m_kindGroup, &QButtonGroup::idClicked, this, &CDialogTargetInfo::SetKind);
    // Connected after the loop because weekDate is created in it. Changes made by code update the
    // label as well as the user's.
    connect(weekDate, &QDateEdit::dateChanged, this, [this] { UpdateWeekText(); });

    // The member and the four values.
    auto* values = new QGridLayout;
    memberCombo = new QComboBox(this);
    memberCombo->setMinimumWidth(160);
    values->addWidget(new QLabel(QStringLiteral("实施人："), this), 0, 0);
    values->addWidget(memberCombo, 0, 1);
    // Adds a caption, an edit and a unit in three neighbouring grid columns. Two such blocks fit
    // in a row, starting at columns 0 and 3.
    auto valueLine = [this, values](int row, int column, const QString& caption, const QString& unit) {
        auto* edit = new QLineEdit(this);
        values->addWidget(new QLabel(caption, this), row, column);
        values->addWidget(edit, row, column + 1);
        values->addWidget(new QLabel(unit, this), row, column + 2);
        return edit;
    };
    sellEdit = valueLine(1, 0, QStringLiteral("销售额："), QStringLiteral("元"));
    returnEdit = valueLine(1, 3, QStringLiteral("回款额："), QStringLiteral("元"));
    newCustomerEdit = valueLine(2, 0, QStringLiteral("发展新客户："), QStringLiteral("个"));
    doneCustomerEdit = valueLine(2, 3, QStringLiteral("成交客户："), QStringLiteral("个"));
    values->setColumnMinimumWidth(2, 30);
    layout->addLayout(values);

    layout->addWidget(new QLabel(QStringLiteral("备注："), this));
    summaryEdit = new QPlainTextEdit(this);
    summaryEdit->setMinimumHeight(80);
    layout->addWidget(summaryEdit);
    // the remark is limited like the stored column
    connect(summaryEdit, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText emits textChanged again, so this runs a second time. With 4005 characters
        // the first run cuts to 4000, and the second finds 4000 not above the limit and stops.
        const QString text = summaryEdit->toPlainText();
        if (text.size() > kSummaryLimit)
            summaryEdit->setPlainText(text.left(kSummaryLimit));
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CDialogTargetInfo::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Hides the other four lines from the start, so the form is consistent even before
    // OnInitDialog runs.
    SetKind(MonthTarget);
}

// Used for clicks and by the code itself. A number out of range is ignored, so m_kind can be used
// as an array index and as the stored kind.
void CDialogTargetInfo::SetKind(int kind)
{
    if (kind < 0 || kind >= kTargetKindCount)
        return;
    m_kind = kind;
    // Hiding keeps the contents: a user who switches to another kind and back finds his earlier
    // choice again.
    for (int k = 0; k < kTargetKindCount; ++k)
        m_kindControls[static_cast<size_t>(k)]->setVisible(k == kind);
    // Needed when the call comes from code; the button group then unchecks the previous button.
    kindButtons[static_cast<size_t>(kind)]->setChecked(true);
}

void CDialogTargetInfo::SelectYear(QComboBox* list, int year)
{
    const int index = list->findText(QStringLiteral("%1年").arg(year));
    if (index >= 0)
        list->setCurrentIndex(index);
}

void CDialogTargetInfo::SelectMonth(QComboBox* list, int month)
{
    // findText compares the whole text by default, so "1月" finds January and not "11月".
    const int index = list->findText(QStringLiteral("%1月").arg(month));
    if (index >= 0)
        list->setCurrentIndex(index);
}

void CDialogTargetInfo::UpdateWeekText()
{
    weekLabel->setText(WeekText(weekDate->date()));
}

void CDialogTargetInfo::OnInitDialog()
{
    // The members whose figures the user may assess; the user himself chosen where he is listed.
    std::vector<DeptMemberInfo> members;
    GetVisibleMembers(g_currentUser.rights.viewAllAppraisal, g_currentUser.rights.viewDeptAppraisal,
                      &members);
    memberCombo->clear();
    for (const DeptMemberInfo& m : members)
        memberCombo->addItem(m.name);
    // A name that is not listed leaves the selection alone. The choices are therefore made from
    // weakest to strongest: the first member, then the user, then the stored member of a target
    // being changed.
    auto selectMember = [this](const QString& name) {
        // The whole name (ignoring case), so that a name that begins another is not mistaken for it.
        const int index = memberCombo->findText(name, Qt::MatchFixedString);
        if (index >= 0)
            memberCombo->setCurrentIndex(index);
    };
    if (memberCombo->count() > 0)
        memberCombo->setCurrentIndex(0);
    selectMember(g_currentUser.name);

    // The controls of every kind are preset, not only those of the kind shown, so that switching
    // the kind later starts from today.
    const QDate today = Today();
    for (QComboBox* list : {monthYear, yearYear, otherBeginYear, otherEndYear})
        SelectYear(list, today.year());
    for (QComboBox* list : {monthMonth, otherBeginMonth, otherEndMonth})
        SelectMonth(list, today.month());
    weekDate->setDate(today);
    dayDate->setDate(today);
    // setDate emits no dateChanged when the picker already holds that date, so the label is filled
    // directly.
    UpdateWeekText();

    int kind = MonthTarget;
    if (modifyMode) {
        // The order of these two arrays is also the order of m_shownValues. OnOK reads the values
        // by the same index, so its tables must keep this order.
        const double stored[] = {target.sellprice, target.returnprice, target.newcustomer,
                                 target.donecustomer};
        QLineEdit* const edits[] = {sellEdit, returnEdit, newCustomerEdit, doneCustomerEdit};
        for (size_t i = 0; i < std::size(edits); ++i) {
            // Keeps the stored number together with the text shown for it, so that OnOK can tell
            // an untouched box from an edited one and does not re-read a figure from its display
            // text.
            m_shownValues[i] = KeptFigure(stored[i], AmountText(stored[i]));
            edits[i]->setText(m_shownValues[i].Text());
        }
        summaryEdit->setPlainText(target.summary);
        // An unknown stored kind is shown as a month target, which keeps the index valid for
        // SetKind.
        kind =
            target.targettype >= 0 && target.targettype < kTargetKindCount ? target.targettype : MonthTarget;
        // A date that cannot be read, such as an empty one, is replaced by today, so the
        // selections below get a valid year and month.
        QDate begin = ParseStoredDate(target.begtime.trimmed());
        QDate end = ParseStoredDate(target.endtime.trimmed());
        if (!begin.isValid())
            begin = today;
        if (!end.isValid())
            end = today;
        selectMember(target.procpersion);
        // Only the last kind needs the stored end. For the others OnOK derives the end from the
        // same controls as the beginning.
        switch (kind) {
        case MonthTarget:
            SelectYear(monthYear, begin.year());
            SelectMonth(monthMonth, begin.month());
            break;
        case WeekTarget:
            weekDate->setDate(begin);
            UpdateWeekText();
            break;
        case YearTarget:
            SelectYear(yearYear, begin.year());
            break;
        case DayTarget:
            dayDate->setDate(begin);
            break;
        default:
            SelectYear(otherBeginYear, begin.year());
            SelectMonth(otherBeginMonth, begin.month());
            SelectYear(otherEndYear, end.year());
            SelectMonth(otherEndMonth, end.month());
            break;
        }
    }
    // Comes last so that it replaces the month kind set by the constructor.
    SetKind(kind);
}

// Fills the copy t step by step and assigns it to target at the very end. Each refusal returns
// before that, so the dialog stays open, the entries stay in place and target is unchanged.
void CDialogTargetInfo::OnOK()
{
    // The right is asked only for changes; a new target passes without this test.
    if (modifyMode && !HasRight(&RightsInfo::modifySalesTarget)) {
        ShowMessage(QStringLiteral("您没有权限修改"));
        return;
    }

    // The four values: each the number its text begins with, 0 when none ("5万" is 5); what
    // gives no finite number ("inf"), or is too large to keep, is refused, and so is a negative
    // value. They are stored with two decimals, rounded once to the cent from the typed decimals
    // (the amounts are money; the counts are stored the same way).
    TargetInfo t = target;
    // Pairs each box with the field it fills. The names below and m_shownValues follow the same
    // order, since index i is used for all three.
    const std::pair<QLineEdit*, double TargetInfo::*> typed[] = {
        {sellEdit, &TargetInfo::sellprice},
        {returnEdit, &TargetInfo::returnprice},
        {newCustomerEdit, &TargetInfo::newcustomer},
        {doneCustomerEdit, &TargetInfo::donecustomer}};
    static const char16_t* const names[] = {u"销售额", u"回款额", u"发展新客户", u"成交客户"};
    for (size_t i = 0; i < std::size(typed); ++i) {
        const QString text = typed[i].first->text().trimmed();
        // A value left as shown is the stored one.
        const std::optional<double> value = m_shownValues[i].Read(text, [i](const QString& read) {
            return ReadAmountOrSay(QString::fromUtf16(names[i]), read, Money::FromLeadingText);
        });
        // No value means the text was refused. The focus goes to the box concerned, and the later
        // boxes are not read.
        if (!value) {
            typed[i].first->setFocus();
            return;
        }
        // The sign is tested on the Money value instead of the raw double. Zero is accepted.
        if (Money::FromDouble(*value) < Money()) {
            ShowMessage(QStringLiteral("%1不能为负数").arg(QString::fromUtf16(names[i])));
            typed[i].first->setFocus();
            return;
        }
        t.*typed[i].second = *value;
    }
    t.targettype = m_kind;
    // A new target is the user's; a changed one stays its adder's.
    if (!modifyMode)
        t.addpersion = m_adder;
    // Set for new and changed targets alike, unlike the adder above.
    t.lastmodifypersion = g_currentUser.name;
    t.summary = summaryEdit->toPlainText();
    // With an empty member list the name already in target is kept.
    if (memberCombo->currentIndex() >= 0)
        t.procpersion = memberCombo->currentText();

    // Reads one year or month list into *number and reports whether something was selected,
    // showing the refusal if not.
    auto chosen = [](QComboBox* list, const QString& refusal, int* number) {
        *number = ItemNumber(list);
        if (*number > 0)
            return true;
        ShowMessage(refusal);
        return false;
    };
    const QString pickYear = QStringLiteral("请选择年"), pickMonth = QStringLiteral("请选择月");
    QDate begin, end;
    int year = 0, month = 0, endYear = 0, endMonth = 0;
    switch (m_kind) {
    case MonthTarget:
        // The || stops at the first missing choice, so the user gets one message and not one for
        // each list.
        if (!chosen(monthYear, pickYear, &year) || !chosen(monthMonth, pickMonth, &month))
            return;
        begin = MonthFirstDay(year, month);
        end = MonthLastDay(year, month);
        break;
    case WeekTarget:
        // A week has seven days with both ends included: a beginning on 2024-03-03 gives the end
        // 2024-03-09.
        begin = WeekSunday(weekDate->date());
        end = begin.addDays(6);
        break;
    case YearTarget:
        if (!chosen(yearYear, pickYear, &year))
            return;
        begin = QDate(year, 1, 1);
        end = QDate(year, 12, 31);
        break;
    case DayTarget:
        // A day target begins and ends on the same date.
        begin = end = dayDate->date();
        break;
    default:
        // Asked from left to right as on the form, so the message is about the first list without
        // a selection.
        if (!chosen(otherBeginYear, pickYear, &year) || !chosen(otherBeginMonth, pickMonth, &month) ||
            !chosen(otherEndYear, pickYear, &endYear) || !chosen(otherEndMonth, pickMonth, &endMonth))
            return;
        begin = MonthFirstDay(year, month);
        // The end comes from the second pair of lists. The same month in both pairs is a valid
        // period of one month.
        end = MonthLastDay(endYear, endMonth);
        // such a target would touch no period: it could never be listed or assessed again
        if (end < begin) {
            ShowMessage(QStringLiteral("结束时间不能早于开始时间"));
            return;
        }
        break;
    }
    // Both ends are stored as text in one format, which OnInitDialog parses again when the target
    // is changed.
    t.begtime = begin.toString(kTargetDayFormat);
    t.endtime = end.toString(kTargetDayFormat);
    // The only place that changes target. It comes before accept, so the caller finds the new
    // values when the dialog returns.
    target = t;
    accept();
}
