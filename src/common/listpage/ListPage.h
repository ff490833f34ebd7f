#pragma once

#include "common/listpage/FilterStrip.h"
#include "common/listpage/ListRights.h"
#include "lists/ReportColumnInfo.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class CFilterStrip;
class CMyReport;
class CStripeListCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class ReportRecord;

// The list page: the base of every list view and customer-editor tab, which the module declares
// rather than lays out. The page is, top to bottom: the filter strip (filters, buttons, the
// status line, the word-wrap box and the column settings, in the declared order, wrapping when
// the pane is narrow), then the list with the column of command buttons on its right, then an
// optional detail list across the whole width.
//
// A view derives from CListPage (or CCustomerTabPage), fills a ListPageDecl in its constructor
// and hands it to Build(); it implements LoadRows() and FillList(). The page then does:
//   - OnInitialUpdate(): the list's columns and saved layout, the strip's member choices (the
//     members the user may see by the list's rights row), OnOpening(), then the first load;
//   - "查询" (OnQuery): the text filters that show what they seek take it trimmed (ExactTextFilter),
//     then LoadRows(), then FillList();
//   - the column settings ("设置"), word wrap and the layout file, saved when the page closes
//     or is destroyed;
//   - the guarded commands (RunCommand): export, modify and delete test the rights of the
//     page's row of the visibility table (ListRights.h) and refuse with its text;
//   - export: every row, or the selected rows where the view declares so, in the order and
//     columns the user sees; an empty list says the view's text;
//   - delete: with nothing selected the view's "请选择..." when declared; otherwise the one
//     question, the view's delete of each selected row (the last selected first; all at once
//     where the view declares so), one failure message per row that failed (or, where declared,
//     the pass ends at the first), the deleted rows leave the list, then RowsChanged() (also
//     after a Yes with nothing selected).

// A command button of the page.
struct ListButton
{
    QString caption;
    ListCommand command = ListCommand::None; // guarded commands run through RunCommand
    std::function<void()> run;               // Delete and Export: empty runs the page's own
    bool hidden = false;                     // designed but not shown
};

// An item of the strip other than a filter.
enum class StripItemKind
{
    Filter,
    Query,          // the "查询" button
    Button,         // a button of the view (ListButton)
    Status,         // the count or totals line, taking what is left of its line
    WordWrap,       // "自动换行"
    ColumnSettings, // "设置" or "列设置"
    QuickFilter,    // a text box that narrows the shown rows (with an optional label before it)
    Label,          // a fixed text
    Break,          // the next item starts a new line
};

struct StripItem
{
    StripItemKind kind = StripItemKind::Filter;
    FilterDecl filter;
    ListButton button;
    QString caption; // Query, ColumnSettings, QuickFilter (label), Label
    QString hint;    // QuickFilter
};

StripItem FilterItem(FilterDecl decl);
StripItem QueryButton(const QString& caption = QStringLiteral("查询"));
StripItem StripButton(ListButton button);
StripItem StatusLine();
StripItem WordWrapBox();
StripItem ColumnSettingsButton(const QString& caption = QStringLiteral("设置"));
StripItem QuickFilterBox(const QString& label, const QString& hint);
StripItem StripLabel(const QString& text);
StripItem LineBreak();

enum class ListKind
{
    Report, // a CMyReport with its layout file
    Plain,  // a striped list control (the plain record list)
};

// What delete does for a view.
struct DeleteDecl
{
    // Deletes the stored row of one selected record (report list) or list row (plain list);
    // false when it failed.
    std::function<bool(ReportRecord* record)> deleteOne;
    std::function<bool(int row)> deleteRow;
    // In place of deleteOne: deletes the stored rows of all the selected records together, all
    // or nothing; false when it failed, and then no row leaves the list (skip does not apply).
    std::function<bool(const std::vector<ReportRecord*>& records)> deleteAll;
    QString failedText;      // shown once for each row whose delete failed
    QString noSelectionText; // shown when nothing is selected (then nothing is asked)
    // Runs once the question was answered Yes, before the first row is deleted.
    std::function<void()> before;
    // Rows the delete passes over without a word (a blank day row); empty: none.
    std::function<bool(ReportRecord* record)> skip;
    bool lastSelectedFirst = true;
    // The first row whose delete fails ends the pass: the rows after it stay, those deleted
    // before it stay deleted. Otherwise every selected row is tried.
    bool stopAtFailure = false;
    bool keepRows = false; // the rows stay in the list (the view reloads in RowsChanged);
                           // a plain list always keeps them
    QString question;      // the question asked before deleting; empty: ConfirmDeleteText()
};

struct ListPageDecl
{
    QString rightsKey;  // the page's row of the visibility table
    QString layoutFile; // the list's layout file in the config folder; empty: none
    ListKind listKind = ListKind::Report;
    // Report: makes the list (a CMyReport of the view's own kind); empty: a plain CMyReport.
    std::function<CMyReport*(QWidget* parent)> makeList;
    std::vector<StripItem> strip;
    std::vector<ListButton> buttons; // the column on the right, top down
    // Guarded commands no button carries (a menu's, a double-click's): RunCommand runs them.
    std::map<ListCommand, std::function<void()>> commands;
    // Report: the built-in column definitions, and those to apply the saved layout to (the
    // built-in ones with the stored column settings); empty `current`: the built-in ones.
    std::function<std::vector<ReportColumnInfo>()> defineColumns;
    std::function<std::vector<ReportColumnInfo>()> currentColumns;
    QString sheetName; // the export's sheet
    // What the export says of an empty list; empty: "没有要导出的数据".
    QString emptyExportText;
    // Set: the export writes the selected rows only, and says this text when none is selected.
    QString exportSelectionText;
    DeleteDecl remove;
    bool loadOnOpen = true;  // OnInitialUpdate loads and fills
    bool openOnShow = false; // the first showing runs OnInitialUpdate (a tab made before its data)
};

class CListPage : public QWidget
{
    Q_OBJECT

public:
    ~CListPage() override;

    // Columns, member choices, OnOpening(), the first load. Once.
    void OnInitialUpdate();
    // "查询".
    void OnQuery();
    // Reloads and refills (also what a navigation entry does).
    void Reload();

    // A guarded command: the right of the page's row, then the command (a declared button's, or
    // for Delete and Export the page's own). False when it was refused or nothing runs it. A
    // modify the page refuses (AllowCommand) runs the declared View command instead, if any.
    bool RunCommand(ListCommand command);
    void OnExport();
    void OnDeleteSelected();
    void OnColumnSettings();
    void OnWordWrap();

    CMyReport* List() const { return m_report; }
    CStripeListCtrl* PlainList() const { return m_plain; }

    // What a row command acts on, asked of the list itself: a refill leaves nothing selected, a
    // sort keeps the selected records, a deleted record is no longer selected.
    // The selected records of a report list, in the order the user selected them.
    std::vector<ReportRecord*> SelectedRecords() const;
    // The record a row command acts on: the focused record when it is selected, otherwise the
    // first selected; null when nothing is selected.
    ReportRecord* SelectedRecord() const;
    // The same for a plain list: its selected rows, top down, and the row a command acts on
    // (-1 when none).
    std::vector<int> SelectedRows() const;
    int SelectedRow() const;
    // The selected record (or row); null (-1) after the view's "请选择..." text was shown.
    ReportRecord* RequireSelected(const QString& noSelectionText) const;
    int RequireSelectedRow(const QString& noSelectionText) const;
    // Nothing selected, no row focused.
    void ClearSelection();
    CFilterStrip* Strip() const { return m_strip; }
    CStripFilter* Filter(int id) const;
    QPushButton* Button(const QString& caption) const;
    QLabel* StatusLabel() const { return m_status; }
    QString StatusText() const;
    QCheckBox* WordWrapCheck() const { return m_wrap; }
    QLineEdit* QuickFilterEdit() const { return m_quickFilter; }
    const ListRightsRow& Rights() const { return *m_rights; }
    const std::vector<ReportColumnInfo>& Columns() const { return m_columns; }
    bool IsOpened() const { return m_opened; }
    // The full path of the layout file; empty when the page keeps none.
    QString LayoutPath() const;

    // Writes the list's layout file (also done on close and on destruction).
    void SaveLayout();
    // Makes the columns from the declaration and applies the saved layout (again, after the
    // column catalogue changed).
    void MakeColumns();

protected:
    explicit CListPage(QWidget* parent = nullptr);
    // Lays the page out from the declaration; once, from the derived constructor.
    void Build(ListPageDecl decl);

    // Reads the rows of the list from the database; false (after the view's failure message)
    // when the query failed: the list is then emptied (LoadFailed) and not filled.
    virtual bool LoadRows() = 0;
    // After a failed load: no row, no status. A view that keeps rows of its own drops them too.
    virtual void LoadFailed();
    // Rebuilds the list from the loaded rows and writes the status line.
    virtual void FillList() = 0;
    // After OnInitialUpdate made the columns and before the first load.
    virtual void OnOpening() {}
    // After the columns were made again (settings) or the saved layout applied: a view hides
    // what the user may not see.
    virtual void ColumnsApplied() {}
    // After rows were added, changed or deleted in place: lay the rows out and rewrite the
    // status line. The default lays the rows out.
    virtual void RowsChanged();

    // Whether the user may run the command: false, silently, when the page refuses it
    // (AllowCommand); false after the refusal text when the page's row denies it.
    bool CheckRight(ListCommand command) const;
    // The rows the user may see of the page's table (see ListRights.h).
    SqlCondition VisibleRows() const;
    std::vector<DeptMemberInfo> VisibleMembers() const;
    // The conditions of the strip's filters that are on.
    SqlCondition FilterCondition() const;

    void SetStatusText(const QString& text);
    // Replaces the applied column definitions (a view that makes its columns itself).
    void SetColumns(std::vector<ReportColumnInfo> columns) { m_columns = std::move(columns); }
    // Puts a widget across the whole width below the list and its buttons.
    void SetDetailWidget(QWidget* widget);
    // Puts a widget across the whole width between the strip and the list.
    void SetHeaderWidget(QWidget* widget);

    // Allows or refuses a command whatever the rights (a page that only shows its rows): a
    // refused one is not run and its buttons are greyed.
    void AllowCommand(ListCommand command, bool allowed);
    bool IsAllowed(ListCommand command) const;

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildStripItem(const StripItem& item);
    QPushButton* MakeButton(const ListButton& button, QWidget* parent);
    bool RunDeclared(ListCommand command);

    ListPageDecl m_decl;
    const ListRightsRow* m_rights = nullptr;
    CMyReport* m_report = nullptr;
    CStripeListCtrl* m_plain = nullptr;
    CFilterStrip* m_strip = nullptr;
    QLabel* m_status = nullptr;
    QCheckBox* m_wrap = nullptr;
    QLineEdit* m_quickFilter = nullptr;
    QVBoxLayout* m_pageLayout = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_upper = nullptr;
    std::vector<std::pair<ListButton, QPushButton*>> m_buttons;
    std::vector<ReportColumnInfo> m_columns;
    bool m_opened = false;
    std::vector<ListCommand> m_refused;
};
