#pragma once

#include "data/SqlCondition.h"
#include "data/TeamRows.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class CFlowLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QDateEdit;
class QLabel;
class QLineEdit;

// The filter strip above a list, built from a declaration with Qt layouts: each filter is one
// group (its check box with its pickers, choice or text) that moves to the next line as a whole
// when the pane is too narrow. A ticked filter (or one without a check box) adds its condition;
// the strip joins them, each parenthesised, in the order declared. Every value is bound.

enum class FilterKind
{
    Period,  // two day pickers with "到" between them: the column's day lies within both, inclusive
    Members, // a drop-down of the members the user may see: the column equals the chosen name
    Text,    // a drop-down of fields and a free text: the field contains the text (trimmed)
    Choice,  // a drop-down of entries, each with its own condition
    Custom,  // widgets and a condition of the view's own
};

// Where a period starts when the view opens; it always ends today.
enum class PeriodFrom
{
    Today,
    MonthStart,
    ThreeDaysBack,
};

// The member a member choice starts on.
enum class MemberStart
{
    Self,        // the user's own name (none when he is not listed)
    SelfOrFirst, // the user's own name, else the first entry
    First,       // the first entry
};

// One field of a free-text filter: its caption in the drop-down and the column searched.
struct TextField
{
    QString caption;
    QString column; // empty: the field searches nothing
};

// One entry of a choice filter and what choosing it adds (empty: nothing).
struct ChoiceEntry
{
    QString caption;
    SqlCondition condition;
};

// The declaration of one filter. Build it with the functions below.
struct FilterDecl
{
    int id = 0; // the view's name for the filter (the designed control id)
    FilterKind kind = FilterKind::Period;
    QString caption; // the check box; empty: no check box and the filter always applies
    bool checked = false;
    // Ticking the box adds rows instead of narrowing them ("包含从未联系客户"); the others narrow.
    bool widens = false;
    QString column; // Period, Members: the column compared; empty: the view reads the values itself
    PeriodFrom from = PeriodFrom::Today;
    QString label; // Text: the label before the edit ("条件")
    std::vector<TextField> fields;
    bool matchCase = false;  // Text: letters match only in the case typed
    bool showSought = false; // Text: a load writes the text as it is sought (trimmed) into the box
    std::vector<ChoiceEntry> entries;
    // Choice: entries made when the view opens (after the login), put after `entries`.
    std::function<std::vector<ChoiceEntry>()> loadEntries;
    int selected = 0;                            // Choice: the entry chosen first (-1: none)
    MemberStart memberStart = MemberStart::Self; // Members: the entry chosen first
    QString allCaption; // Members: a first entry that restricts nothing ("全部"); empty: none
    // Members, Choice: run when the user picks an entry (a view that reloads at once).
    std::function<void()> picked;
    std::function<QWidget*(QWidget* parent)> make; // Custom
    std::function<SqlCondition()> condition;       // Custom: empty while off
};

FilterDecl PeriodFilter(int id, const QString& caption, const QString& column, PeriodFrom from,
                        bool checked = true);
FilterDecl MembersFilter(int id, const QString& caption, const QString& column, bool checked = false);
FilterDecl TextFilter(int id, const QString& caption, const QString& label, std::vector<TextField> fields,
                      bool checked = false);
// The text filter of the stock lists: the field holds the text in the letters' case as typed, and
// the box shows the text as it was sought, without its outer blanks.
FilterDecl ExactTextFilter(int id, const QString& caption, const QString& label,
                           std::vector<TextField> fields, bool checked = false);
FilterDecl ChoiceFilter(int id, const QString& caption, std::vector<ChoiceEntry> entries,
                        bool checked = false);
FilterDecl CustomFilter(int id, std::function<QWidget*(QWidget* parent)> make,
                        std::function<SqlCondition()> condition = {});

// One filter of a strip, as the view and the tests drive it.
class CStripFilter final : public QWidget
{
    Q_OBJECT

public:
    CStripFilter(FilterDecl decl, QWidget* parent);

    int Id() const { return m_decl.id; }
    FilterKind Kind() const { return m_decl.kind; }
    const QString& Caption() const { return m_decl.caption; }
    const QString& Column() const { return m_decl.column; }

    // Ticked, or without a check box.
    bool IsOn() const;
    void SetOn(bool on);
    bool HasCheckBox() const { return m_check != nullptr; }
    bool Widens() const { return m_decl.widens; }

    // Period.
    QDate FirstDay() const;
    QDate LastDay() const;
    void SetPeriod(const QDate& first, const QDate& last);
    // Text.
    QString Text() const;
    void SetText(const QString& text);
    int FieldIndex() const;
    void SetFieldIndex(int index);
    // Members and Choice: the drop-down.
    int CurrentIndex() const;
    QString CurrentText() const;
    void SetCurrentIndex(int index);
    int EntryCount() const;
    QString EntryText(int index) const;

    // What the filter adds while on; empty while off.
    SqlCondition Condition() const;
    // A text filter that shows what it seeks and is on: its box takes the trimmed text.
    void ShowSoughtText();
    // Fills the member and loaded choice drop-downs (again), keeping nothing of before.
    void Refill(const std::vector<DeptMemberInfo>& members);

    QCheckBox* CheckBox() const { return m_check; }
    QComboBox* Combo() const { return m_combo; }
    QLineEdit* Edit() const { return m_edit; }
    QDateEdit* FirstPicker() const { return m_first; }
    QDateEdit* LastPicker() const { return m_last; }
    // Period: shows or hides both pickers with the "到" between them.
    void SetDaysShown(bool shown);
    QLabel* ToLabel() const { return m_to; }
    // Custom: the view's widget.
    QWidget* CustomWidget() const { return m_custom; }

private:
    FilterDecl m_decl;
    std::vector<ChoiceEntry> m_entries; // Choice: declared and loaded
    QCheckBox* m_check = nullptr;
    QDateEdit* m_first = nullptr;
    QDateEdit* m_last = nullptr;
    QLabel* m_to = nullptr;
    QComboBox* m_combo = nullptr;
    QLineEdit* m_edit = nullptr;
    QWidget* m_custom = nullptr;
};

// The strip: filters and the other items of the declaration, laid out by a flow layout.
class CFilterStrip final : public QWidget
{
    Q_OBJECT

public:
    explicit CFilterStrip(QWidget* parent = nullptr);

    // Adds a filter at the end of the strip.
    CStripFilter* AddFilter(FilterDecl decl);
    // Adds another widget of the strip (a button, the status line); flags of CFlowLayout.
    void AddItem(QWidget* widget, int flags = 0);
    // The next item starts a new line.
    void BreakLine();

    const std::vector<CStripFilter*>& Filters() const { return m_filters; }
    // The filter of that id; null when there is none.
    CStripFilter* Filter(int id) const;
    // The conditions of the filters that are on, in the order declared.
    SqlCondition Condition() const;
    // Before a load: every text filter that shows what it seeks does so (ShowSoughtText).
    void ShowSoughtTexts();
    // Refills every member and loaded drop-down.
    void Refill(const std::vector<DeptMemberInfo>& members);
    bool IsEmpty() const;

private:
    CFlowLayout* m_flow = nullptr;
    std::vector<CStripFilter*> m_filters;
    bool m_breakNext = false;
};
