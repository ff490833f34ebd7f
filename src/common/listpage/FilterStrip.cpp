/*
 * Builds the filter row above a list and turns its state into one SQL condition. The factory
 * functions fill a FilterDecl, AddFilter makes a CStripFilter from it, and that widget creates the
 * controls its kind needs. Member lists and loaded choices are filled by Refill, which is called
 * after construction and again whenever they change. On a query the strip joins the conditions of
 * its filters with "and"; a filter that is off or has nothing selected gives an empty condition
 * and so does not narrow the list.
 */
#include "common/listpage/FilterStrip.h"

#include "common/DatePicker.h"
#include "common/listpage/FlowLayout.h"
#include "data/CurrentUser.h"
#include "data/ListConditions.h"
#include "platform/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QDate PeriodStartDay(PeriodFrom from)
{
    const QDate today = Today();
    switch (from) {
    case PeriodFrom::MonthStart:
        return QDate(today.year(), today.month(), 1);
    case PeriodFrom::ThreeDaysBack:
        // Goes back 259200 seconds from the present moment and takes the date: 2024-03-15 14:00
        // gives 2024-03-12.
        return Now().addSecs(-3 * 24 * 3600).date();
    case PeriodFrom::Today:
        break;
    }
    return today;
}

// Year first and zero-padded ("2024-03-05"), so the texts compare in date order.
QString DayText(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

FilterDecl PeriodFilter(int id, const QString& caption, const QString& column, PeriodFrom from, bool checked)
{
    FilterDecl f;
    f.id = id;
    f.kind = FilterKind::Period;
    f.caption = caption;
    f.column = column;
    f.from = from;
    f.checked = checked;
    return f;
}

FilterDecl MembersFilter(int id, const QString& caption, const QString& column, bool checked)
{
    FilterDecl f;
    f.id = id;
    f.kind = FilterKind::Members;
    f.caption = caption;
    f.column = column;
    f.checked = checked;
    return f;
}

FilterDecl TextFilter(int id, const QString& caption, const QString& label, std::vector<TextField> fields,
                      bool checked)
{
    FilterDecl f;
    f.id = id;
    f.kind = FilterKind::Text;
    f.caption = caption;
    f.label = label;
    f.fields = std::move(fields);
    f.checked = checked;
    return f;
}

FilterDecl ExactTextFilter(int id, const QString& caption, const QString& label,
                           std::vector<TextField> fields, bool checked)
{
    FilterDecl f = TextFilter(id, caption, label, std::move(fields), checked);
    // The search still finds the text anywhere in the column. matchCase is handed to
    // ContainsTextCondition, and showSought lets ShowSoughtText put the trimmed text back into the
    // edit.
    f.matchCase = true;
    f.showSought = true;
    return f;
}

FilterDecl ChoiceFilter(int id, const QString& caption, std::vector<ChoiceEntry> entries, bool checked)
{
    FilterDecl f;
    f.id = id;
    f.kind = FilterKind::Choice;
    f.caption = caption;
    f.entries = std::move(entries);
    f.checked = checked;
    return f;
}

FilterDecl CustomFilter(int id, std::function<QWidget*(QWidget*)> make,
                        std::function<SqlCondition()> condition)
{
    FilterDecl f;
    // No caption is set here; a filter without one has no check box and counts as on, so the
    // condition function decides by itself when to restrict.
    f.id = id;
    f.kind = FilterKind::Custom;
    f.make = std::move(make);
    f.condition = std::move(condition);
    return f;
}

// ---------------------------------------------------------------- CStripFilter

CStripFilter::CStripFilter(FilterDecl decl, QWidget* parent) : QWidget(parent), m_decl(std::move(decl))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // A filter with an empty caption gets no check box, and m_decl.checked then has no effect.
    if (!m_decl.caption.isEmpty()) {
        m_check = new QCheckBox(m_decl.caption, this);
        m_check->setChecked(m_decl.checked);
        row->addWidget(m_check);
    }
    // Without a check box a filter may name itself with a label ("报告时间", "执行人").
    if (!m_check && !m_decl.label.isEmpty() && m_decl.kind != FilterKind::Text)
        row->addWidget(new QLabel(m_decl.label, this));
    switch (m_decl.kind) {
    case FilterKind::Period: {
        m_first = MakeDatePicker(this, PeriodStartDay(m_decl.from));
        m_last = MakeDatePicker(this, Today());
        // The whole date always shows.
        for (QDateEdit* picker : {m_first, m_last})
            picker->setMinimumWidth(picker->sizeHint().width());
        row->addWidget(m_first);
        m_to = new QLabel(QStringLiteral("到"), this);
        row->addWidget(m_to);
        row->addWidget(m_last);
        break;
    }
    case FilterKind::Members:
    case FilterKind::Choice:
        m_combo = new QComboBox(this);
        // activated fires on a choice by the user only, so filling the combo or setting its index
        // from code does not run picked.
        if (m_decl.picked)
            connect(m_combo, &QComboBox::activated, this, [this] { m_decl.picked(); });
        m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_combo->setMinimumContentsLength(4);
        row->addWidget(m_combo);
        // m_entries must stay in step with the combo's rows, because Condition uses the current
        // row as an index into it.
        m_entries = m_decl.entries;
        for (const ChoiceEntry& e : m_entries)
            m_combo->addItem(e.caption);
        // An empty combo has no row to select. A Members filter declared without entries stays
        // like this until Refill.
        m_combo->setCurrentIndex(m_entries.empty() ? -1 : m_decl.selected);
        break;
    case FilterKind::Text:
        m_combo = new QComboBox(this);
        m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (const TextField& f : m_decl.fields)
            m_combo->addItem(f.caption);
        m_combo->setCurrentIndex(m_decl.fields.empty() ? -1 : 0);
        row->addWidget(m_combo);
        // The label stands between the field combo and the edit, which is why the common label
        // step above leaves Text out.
        if (!m_decl.label.isEmpty())
            row->addWidget(new QLabel(m_decl.label, this));
        m_edit = new QLineEdit(this);
        // Room for about twelve wide letters in the current font: an "M" of 10 pixels gives at
        // least 120.
        m_edit->setMinimumWidth(m_edit->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 12);
        row->addWidget(m_edit);
        break;
    case FilterKind::Custom:
        if (m_decl.make) {
            m_custom = m_decl.make(this);
            row->addWidget(m_custom);
        }
        break;
    }
}

bool CStripFilter::IsOn() const
{
    return !m_check || m_check->isChecked();
}

void CStripFilter::SetOn(bool on)
{
    if (m_check)
        m_check->setChecked(on);
}

// Changes visibility only: hidden days keep their values, and Condition still uses them while the
// filter is on. Other kinds have no such widgets and are passed over.
void CStripFilter::SetDaysShown(bool shown)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_first, m_to, m_last})
        if (w)
            w->setVisible(shown);
}

// Gives an invalid date for a filter that is not a Period.
QDate CStripFilter::FirstDay() const
{
    return m_first ? m_first->date() : QDate();
}

QDate CStripFilter::LastDay() const
{
    return m_last ? m_last->date() : QDate();
}

void CStripFilter::SetPeriod(const QDate& first, const QDate& last)
{
    if (m_first)
        m_first->setDate(first);
    if (m_last)
        m_last->setDate(last);
}

QString CStripFilter::Text() const
{
    return m_edit ? m_edit->text() : QString();
}

void CStripFilter::SetText(const QString& text)
{
    if (m_edit)
        m_edit->setText(text);
}

// The kind is tested because Members and Choice filters use m_combo too, and their row is not a
// field index.
int CStripFilter::FieldIndex() const
{
    return m_decl.kind == FilterKind::Text && m_combo ? m_combo->currentIndex() : -1;
}

void CStripFilter::SetFieldIndex(int index)
{
    if (m_decl.kind == FilterKind::Text && m_combo)
        m_combo->setCurrentIndex(index);
}

int CStripFilter::CurrentIndex() const
{
    return m_combo ? m_combo->currentIndex() : -1;
}

QString CStripFilter::CurrentText() const
{
    return m_combo ? m_combo->currentText() : QString();
}

void CStripFilter::SetCurrentIndex(int index)
{
    if (m_combo)
        m_combo->setCurrentIndex(index);
}

int CStripFilter::EntryCount() const
{
    return m_combo ? m_combo->count() : 0;
}

QString CStripFilter::EntryText(int index) const
{
    return m_combo ? m_combo->itemText(index) : QString();
}

SqlCondition CStripFilter::Condition() const
{
    if (!IsOn())
        return {};
    switch (m_decl.kind) {
    case FilterKind::Period:
        if (m_decl.column.isEmpty())
            return {};
        return DayRangeCondition(m_decl.column, DayText(FirstDay()), DayText(LastDay()));
    case FilterKind::Members: {
        const int index = CurrentIndex();
        // With an "all" caption, row 0 stands for everyone and restricts nothing, while row 1 is
        // the first member. Without that caption row 0 is already a member and does restrict.
        if (m_decl.column.isEmpty() || index < 0 || (!m_decl.allCaption.isEmpty() && index == 0))
            return {};
        return {m_decl.column + QStringLiteral(" = ?"), {CurrentText()}};
    }
    case FilterKind::Text: {
        const int index = FieldIndex();
        // Covers a combo with no field selected (-1) before the index is used on the vector.
        if (index < 0 || index >= static_cast<int>(m_decl.fields.size()))
            return {};
        const QString& column = m_decl.fields[static_cast<size_t>(index)].column;
        // What is typed loses its leading and trailing blanks.
        return column.isEmpty() ? SqlCondition()
                                : ContainsTextCondition(column, Text().trimmed(), m_decl.matchCase);
    }
    case FilterKind::Choice: {
        const int index = CurrentIndex();
        if (index < 0 || index >= static_cast<int>(m_entries.size()))
            return {};
        // The entry carries its own condition, so an entry meant to show everything simply has an
        // empty one.
        return m_entries[static_cast<size_t>(index)].condition;
    }
    case FilterKind::Custom:
        return m_decl.condition ? m_decl.condition() : SqlCondition();
    }
    return {};
}

// Affects the display only, since Condition trims for itself: "  ab " becomes "ab" in the edit. A
// filter that is off keeps what was typed.
void CStripFilter::ShowSoughtText()
{
    if (m_decl.kind == FilterKind::Text && m_decl.showSought && IsOn())
        SetText(Text().trimmed());
}

void CStripFilter::Refill(const std::vector<DeptMemberInfo>& members)
{
    if (m_decl.kind == FilterKind::Members) {
        // The earlier selection is not kept; memberStart chooses the row anew on each refill.
        m_combo->clear();
        if (!m_decl.allCaption.isEmpty())
            m_combo->addItem(m_decl.allCaption);
        for (const DeptMemberInfo& m : members)
            m_combo->addItem(m.name);
        // Row 0 is the "all" entry when there is one, otherwise the first member; -1 when the
        // combo is empty.
        const int first = m_combo->count() > 0 ? 0 : -1;
        // MatchFixedString compares whole names without regard to case; the result is -1 when the
        // user is not among the members.
        const int self = m_combo->findText(g_currentUser.name, Qt::MatchFixedString);
        switch (m_decl.memberStart) {
        case MemberStart::Self:
            // A user who is not listed leaves the combo with nothing selected, and Condition then
            // adds no restriction.
            m_combo->setCurrentIndex(self);
            break;
        case MemberStart::SelfOrFirst:
            m_combo->setCurrentIndex(self >= 0 ? self : first);
            break;
        case MemberStart::First:
            m_combo->setCurrentIndex(first);
            break;
        }
    } else if (m_decl.kind == FilterKind::Choice && m_decl.loadEntries) {
        // Starts again from the declared entries, so repeated refills do not pile up: one declared
        // and three loaded entries make four each time.
        m_entries = m_decl.entries;
        for (ChoiceEntry& e : m_decl.loadEntries())
            m_entries.push_back(std::move(e));
        m_combo->clear();
        for (const ChoiceEntry& e : m_entries)
            m_combo->addItem(e.caption);
        // Keeps the declared row within what was loaded: selected 5 with three entries picks row
        // 2, the last.
        m_combo->setCurrentIndex(m_entries.empty() ? -1
                                                   : std::min<int>(m_decl.selected, m_combo->count() - 1));
    }
}

// ---------------------------------------------------------------- CFilterStrip

CFilterStrip::CFilterStrip(QWidget* parent) : QWidget(parent)
{
    m_flow = new CFlowLayout(this, 8);
    m_flow->setContentsMargins(4, 4, 4, 4);
}

CStripFilter* CFilterStrip::AddFilter(FilterDecl decl)
{
    // The strip is the Qt parent and deletes the filter; m_filters and the caller hold plain
    // pointers that are valid as long as the filter lives.
    auto* filter = new CStripFilter(std::move(decl), this);
    m_filters.push_back(filter);
    AddItem(filter);
    return filter;
}

void CFilterStrip::AddItem(QWidget* widget, int flags)
{
    if (m_breakNext)
        flags |= CFlowLayout::BreakBefore;
    // A break applies to one item: after BreakLine, the next widget starts a new line and the one
    // after it follows on normally.
    m_breakNext = false;
    m_flow->AddWidget(widget, flags);
}

void CFilterStrip::BreakLine()
{
    m_breakNext = true;
}

CStripFilter* CFilterStrip::Filter(int id) const
{
    // Should two filters share an id, the one added first is found; an unknown id gives null,
    // which callers must expect.
    for (CStripFilter* f : m_filters)
        if (f->Id() == id)
            return f;
    return nullptr;
}

SqlCondition CFilterStrip::Condition() const
{
    // Starts empty, so a strip whose filters are all off yields an empty condition.
    SqlCondition c;
    for (const CStripFilter* f : m_filters)
        c = c && f->Condition();
    return c;
}

void CFilterStrip::ShowSoughtTexts()
{
    for (CStripFilter* f : m_filters)
        f->ShowSoughtText();
}

void CFilterStrip::Refill(const std::vector<DeptMemberInfo>& members)
{
    for (CStripFilter* f : m_filters)
        f->Refill(members);
}

bool CFilterStrip::IsEmpty() const
{
    // Counts the layout's items, so widgets put in directly through AddItem count as well as
    // filters.
    return m_flow->count() == 0;
}
