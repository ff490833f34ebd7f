/*
 * Builds a list page from a declaration and runs its common work: opening, loading, selection,
 * commands, export, deletion and column layout. Build makes the widgets and has to come first;
 * OnInitialUpdate then makes the columns, fills the drop-downs and may load. The list is either a
 * report or a plain list, and the methods tell which by the pointer that is set. Clicks on command
 * buttons go through RunCommand, which checks the page's refusals and the user's rights before it
 * looks for a handler. The columns last applied stay in m_columns, from which the layout is saved.
 */
#include "common/listpage/ListPage.h"

#include "common/DialogListHeadSet.h"
#include "common/listpage/FlowLayout.h"
#include "lists/ExcelExport.h"
#include "lists/ListTexts.h"
#include "lists/MyReport.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecords.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The row of a page that names none: every row and every command for everyone.
const ListRightsRow kUnguardedRow{u"", ListPlace::View, "", nullptr};

} // namespace

// This and the functions below only record what the strip shall hold; the widgets are made when
// Build walks the declaration.
StripItem FilterItem(FilterDecl decl)
{
    StripItem item;
    item.kind = StripItemKind::Filter;
    item.filter = std::move(decl);
    return item;
}

StripItem QueryButton(const QString& caption)
{
    StripItem item;
    item.kind = StripItemKind::Query;
    item.caption = caption;
    return item;
}

StripItem StripButton(ListButton button)
{
    StripItem item;
    item.kind = StripItemKind::Button;
    item.button = std::move(button);
    return item;
}

StripItem StatusLine()
{
    StripItem item;
    item.kind = StripItemKind::Status;
    return item;
}

StripItem WordWrapBox()
{
    StripItem item;
    item.kind = StripItemKind::WordWrap;
    return item;
}

StripItem ColumnSettingsButton(const QString& caption)
{
    StripItem item;
    item.kind = StripItemKind::ColumnSettings;
    item.caption = caption;
    return item;
}

// The hint serves twice: as the placeholder of the edit and, on opening, as the text handed to the
// report with the edit. An empty label leaves out the caption before the box.
StripItem QuickFilterBox(const QString& label, const QString& hint)
{
    StripItem item;
    item.kind = StripItemKind::QuickFilter;
    item.caption = label;
    item.hint = hint;
    return item;
}

StripItem StripLabel(const QString& text)
{
    StripItem item;
    item.kind = StripItemKind::Label;
    item.caption = text;
    return item;
}

StripItem LineBreak()
{
    StripItem item;
    item.kind = StripItemKind::Break;
    return item;
}

// ---------------------------------------------------------------- CListPage

CListPage::CListPage(QWidget* parent) : QWidget(parent), m_rights(&kUnguardedRow) {}

// The list is a child widget and is destroyed only after this body, so its layout can still be
// saved here.
CListPage::~CListPage()
{
    // Tab pages are destroyed without being closed.
    SaveLayout();
}

void CListPage::Build(ListPageDecl decl)
{
    m_decl = std::move(decl);
    // A key without a row leaves the unguarded row from the constructor in place, so m_rights can
    // be dereferenced either way.
    if (const ListRightsRow* row = FindListRights(m_decl.rightsKey))
        m_rights = row;

    m_pageLayout = new QVBoxLayout(this);
    m_pageLayout->setContentsMargins(4, 4, 4, 4);
    m_pageLayout->setSpacing(4);

    m_strip = new CFilterStrip(this);
    for (const StripItem& item : m_decl.strip)
        BuildStripItem(item);
    m_pageLayout->addWidget(m_strip);
    // An empty strip is hidden so that it takes no room or spacing above the list.
    m_strip->setVisible(!m_strip->IsEmpty());

    // The list and its button column share one widget, so SetDetailWidget can move both into a
    // splitter in one step.
    m_upper = new QWidget(this);
    auto* body = new QHBoxLayout(m_upper);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(6);
    if (m_decl.listKind == ListKind::Plain) {
        m_plain = new CStripeListCtrl(m_upper);
        body->addWidget(m_plain, 1);
    } else {
        m_report = m_decl.makeList ? m_decl.makeList(m_upper) : new CMyReport(m_upper);
        // A view's makeList may have ignored the parent it was given; this makes sure the page
        // owns the list.
        m_report->setParent(m_upper);
        // Has to be set before MakeColumns, which loads the column layout. The path is empty when
        // the view declares no layout file.
        m_report->iniPath = LayoutPath();
        body->addWidget(m_report, 1);
    }
    if (!m_decl.buttons.empty()) {
        auto* column = new QVBoxLayout;
        column->setSpacing(8);
        for (const ListButton& b : m_decl.buttons)
            column->addWidget(MakeButton(b, m_upper));
        column->addStretch(1);
        body->addLayout(column);
    }
    m_pageLayout->addWidget(m_upper, 1);
}

void CListPage::BuildStripItem(const StripItem& item)
{
    switch (item.kind) {
    case StripItemKind::Filter:
        m_strip->AddFilter(item.filter);
        break;
    case StripItemKind::Query: {
        auto* query = new QPushButton(item.caption, m_strip);
        connect(query, &QPushButton::clicked, this, &CListPage::OnQuery);
        // Recorded without a command or a run function: Button() finds it by its caption, while
        // RunDeclared passes over it because the click is connected directly.
        m_buttons.push_back({ListButton{item.caption, ListCommand::None, {}, false}, query});
        m_strip->AddItem(query);
        break;
    }
    case StripItemKind::Button:
        m_strip->AddItem(MakeButton(item.button, m_strip));
        break;
    case StripItemKind::Status:
        m_status = new QLabel(m_strip);
        m_status->setWordWrap(true);
        m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Stretch gives the label the rest of its line, and word wrap lets it grow in height when
        // the text is longer than that.
        m_strip->AddItem(m_status, CFlowLayout::Stretch);
        break;
    case StripItemKind::WordWrap:
        m_wrap = new QCheckBox(QStringLiteral("自动换行"), m_strip);
        connect(m_wrap, &QCheckBox::clicked, this, &CListPage::OnWordWrap);
        m_strip->AddItem(m_wrap);
        break;
    case StripItemKind::ColumnSettings: {
        auto* settings = new QPushButton(item.caption, m_strip);
        connect(settings, &QPushButton::clicked, this, &CListPage::OnColumnSettings);
        m_buttons.push_back({ListButton{item.caption, ListCommand::None, {}, false}, settings});
        m_strip->AddItem(settings);
        break;
    }
    case StripItemKind::QuickFilter: {
        auto* box = new QWidget(m_strip);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        if (!item.caption.isEmpty())
            row->addWidget(new QLabel(item.caption, box));
        m_quickFilter = new QLineEdit(box);
        m_quickFilter->setPlaceholderText(item.hint);
        // Wide enough to show the whole hint: a hint of 250 pixels gives 266, a short one gives
        // 200.
        m_quickFilter->setMinimumWidth(
            std::max(200, m_quickFilter->fontMetrics().horizontalAdvance(item.hint) + 16));
        row->addWidget(m_quickFilter);
        m_strip->AddItem(box);
        break;
    }
    case StripItemKind::Label:
        m_strip->AddItem(new QLabel(item.caption, m_strip));
        break;
    case StripItemKind::Break:
        m_strip->BreakLine();
        break;
    }
}

// A command takes precedence over a run function when the button is clicked: RunCommand checks the
// command first and then reaches the function through RunDeclared. Without a command the function
// is connected directly and no right is checked. With neither, a click does nothing.
QPushButton* CListPage::MakeButton(const ListButton& button, QWidget* parent)
{
    auto* b = new QPushButton(button.caption, parent);
    b->setVisible(!button.hidden);
    // A hidden button keeps no room in the column.
    QSizePolicy policy = b->sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    b->setSizePolicy(policy);
    // Copied because the connections outlive this call, and the declaration passed in need not.
    const ListCommand command = button.command;
    const std::function<void()> run = button.run;
    if (command != ListCommand::None)
        connect(b, &QPushButton::clicked, this, [this, command] { RunCommand(command); });
    else if (run)
        connect(b, &QPushButton::clicked, this, run);
    m_buttons.push_back({button, b});
    return b;
}

QString CListPage::LayoutPath() const
{
    return m_decl.layoutFile.isEmpty() ? QString() : ConfigPath(m_decl.layoutFile);
}

// The first call puts a splitter where the list was, and further calls add panes below.
// replaceWidget hands back the old layout item, which is deleted here; m_upper itself lives on
// inside the splitter.
void CListPage::SetDetailWidget(QWidget* widget)
{
    if (!m_splitter) {
        m_splitter = new QSplitter(Qt::Vertical, this);
        m_splitter->setChildrenCollapsible(false);
        delete m_pageLayout->replaceWidget(m_upper, m_splitter);
        m_splitter->addWidget(m_upper);
        m_pageLayout->setStretchFactor(m_splitter, 1);
    }
    m_splitter->addWidget(widget);
}

void CListPage::SetHeaderWidget(QWidget* widget)
{
    // The place is counted from the strip, so a second header widget lands above the first.
    m_pageLayout->insertWidget(m_pageLayout->indexOf(m_strip) + 1, widget);
}

// Opens the page once. The drop-downs are filled before OnOpening, so a choice made there is not
// overwritten by Refill and already counts in the first load, which comes last.
void CListPage::OnInitialUpdate()
{
    if (m_opened)
        return;
    // Set before the work starts, so a show event or another call arriving during the opening does
    // not begin it again.
    m_opened = true;
    MakeColumns();
    // Only a report takes the quick filter; on a plain list the box stays unconnected.
    if (m_quickFilter && m_report)
        m_report->AttachFilterEdit(m_quickFilter, m_quickFilter->placeholderText());
    m_strip->Refill(VisibleMembers());
    OnOpening();
    if (m_decl.loadOnOpen)
        Reload();
}

// The report is rebuilt from the full set of columns first, and the layout is then applied to the
// view's current columns, or to the full set when it names none. What comes back is kept for the
// settings dialog and for saving.
void CListPage::MakeColumns()
{
    if (!m_report || !m_decl.defineColumns)
        return;
    m_report->LoadColumnLayout();
    m_report->RebuildColumns(m_decl.defineColumns());
    m_columns =
        m_report->ApplyColumnLayout(m_decl.currentColumns ? m_decl.currentColumns() : m_decl.defineColumns());
    ColumnsApplied();
}

void CListPage::OnQuery()
{
    Reload();
}

// Selection first, then the sought texts, then the rows. A LoadRows that returns false skips
// FillList, so a failed load leaves an empty list and not a partly filled one.
void CListPage::Reload()
{
    // The rows listed after a reload are new: nothing of the old selection carries over.
    ClearSelection();
    m_strip->ShowSoughtTexts();
    if (!LoadRows()) {
        // The view said why; the list shows no row of an earlier load.
        LoadFailed();
        return;
    }
    FillList();
}

void CListPage::LoadFailed()
{
    if (m_report) {
        m_report->ResetContent();
        m_report->Populate();
    }
    if (m_plain)
        m_plain->DeleteAllItems();
    // The status text belonged to the rows just removed.
    SetStatusText(QString());
}

std::vector<ReportRecord*> CListPage::SelectedRecords() const
{
    return m_report ? m_report->GetSelectedRecords() : std::vector<ReportRecord*>{};
}

ReportRecord* CListPage::SelectedRecord() const
{
    const std::vector<ReportRecord*> selected = SelectedRecords();
    if (selected.empty())
        return nullptr;
    // The focus can rest on a row that is not selected, for instance after a Ctrl+click that
    // deselects it. It therefore counts only when it is among the selected; otherwise the first
    // selected record is taken.
    ReportRecord* focused = m_report->GetFocusedRecord();
    if (focused && std::find(selected.begin(), selected.end(), focused) != selected.end())
        return focused;
    return selected.front();
}

std::vector<int> CListPage::SelectedRows() const
{
    return m_plain ? m_plain->GetSelectedRows() : std::vector<int>{};
}

int CListPage::SelectedRow() const
{
    // A report page has no row numbers to give and answers -1, which callers read as no selection.
    return m_plain ? m_plain->GetChosenRow() : -1;
}

// An empty text makes the check silent; the caller still has to handle null.
ReportRecord* CListPage::RequireSelected(const QString& noSelectionText) const
{
    ReportRecord* record = SelectedRecord();
    if (!record && !noSelectionText.isEmpty())
        ShowMessage(noSelectionText);
    return record;
}

int CListPage::RequireSelectedRow(const QString& noSelectionText) const
{
    const int row = SelectedRow();
    if (row < 0 && !noSelectionText.isEmpty())
        ShowMessage(noSelectionText);
    return row;
}

void CListPage::ClearSelection()
{
    QAbstractItemView* list =
        m_report ? static_cast<QAbstractItemView*>(m_report) : static_cast<QAbstractItemView*>(m_plain);
    if (!list || !list->selectionModel())
        return;
    // clear() drops the current index as well as the selection, so no focused row remains either.
    list->selectionModel()->clear();
}

CStripFilter* CListPage::Filter(int id) const
{
    return m_strip->Filter(id);
}

// The first match in order of creation wins. Strip buttons are made before those beside the list,
// so a caption used in both places finds the one in the strip.
QPushButton* CListPage::Button(const QString& caption) const
{
    for (const auto& [declared, button] : m_buttons)
        if (declared.caption == caption)
            return button;
    return nullptr;
}

QString CListPage::StatusText() const
{
    return m_status ? m_status->text() : QString();
}

void CListPage::SetStatusText(const QString& text)
{
    if (!m_status)
        return;
    m_status->setText(text);
    m_status->setToolTip(text);
}

bool CListPage::CheckRight(ListCommand command) const
{
    // A command the page refuses (a read-only editor's modify) is refused without a word.
    return IsAllowed(command) && MayRunListCommand(*m_rights, command);
}

SqlCondition CListPage::VisibleRows() const
{
    return VisibleRowsCondition(*m_rights);
}

std::vector<DeptMemberInfo> CListPage::VisibleMembers() const
{
    return VisibleMembersOf(*m_rights);
}

// Holds only what the strip's filters add; the limit set by the user's rights is not in it and
// comes from VisibleRows.
SqlCondition CListPage::FilterCondition() const
{
    return m_strip->Condition();
}

void CListPage::AllowCommand(ListCommand command, bool allowed)
{
    // Removing the command first keeps it in the list at most once, so a single later permission
    // lifts a refusal that was given twice.
    std::erase(m_refused, command);
    if (!allowed)
        m_refused.push_back(command);
    for (const auto& [declared, button] : m_buttons)
        if (declared.command == command)
            button->setEnabled(allowed);
}

bool CListPage::IsAllowed(ListCommand command) const
{
    return std::find(m_refused.begin(), m_refused.end(), command) == m_refused.end();
}

// Looks for the view's own handler, on the buttons first and then in the command table. It checks
// neither refusals nor rights, so the caller must do so before. False means that no handler was
// found.
bool CListPage::RunDeclared(ListCommand command)
{
    for (const auto& [declared, button] : m_buttons) {
        if (declared.command == command && declared.run) {
            declared.run();
            return true;
        }
    }
    const auto it = m_decl.commands.find(command);
    if (it != m_decl.commands.end() && it->second) {
        it->second();
        return true;
    }
    return false;
}

// The view's own handler comes before the built-in delete and export, so declaring one replaces
// them. True means that something took the command, even if the user then answers No or nothing
// was selected.
bool CListPage::RunCommand(ListCommand command)
{
    if (!IsAllowed(command)) {
        // A row the page may not change opens for viewing, where the view says how.
        return command == ListCommand::Modify && IsAllowed(ListCommand::View) &&
               RunDeclared(ListCommand::View);
    }
    if (!MayRunListCommand(*m_rights, command))
        return false;
    if (RunDeclared(command))
        return true;
    // Needs at least one delete function in the declaration; without one the command counts as not
    // handled.
    if (command == ListCommand::Delete &&
        (m_decl.remove.deleteOne || m_decl.remove.deleteAll || m_decl.remove.deleteRow)) {
        OnDeleteSelected();
        return true;
    }
    if (command == ListCommand::Export) {
        OnExport();
        return true;
    }
    return false;
}

void CListPage::OnExport()
{
    // Checked here too, so a direct call is held to the same right as one through RunCommand.
    if (!HasListRight(*m_rights, ListCommand::Export)) {
        MayRunListCommand(*m_rights, ListCommand::Export);
        return;
    }
    const QString emptyText =
        m_decl.emptyExportText.isEmpty() ? QStringLiteral("没有要导出的数据") : m_decl.emptyExportText;
    // The text doubles as the switch: when set, only the selected rows are exported and it is the
    // message for an empty selection; when empty, the whole list goes out.
    const bool selectedOnly = !m_decl.exportSelectionText.isEmpty();
    if (m_report) {
        if (selectedOnly)
            ExportSelectedToExcel(*m_report, m_decl.sheetName, m_decl.exportSelectionText);
        else if (m_report->GetRowCount() == 0)
            ShowMessage(emptyText);
        else
            ExportListToExcel(*m_report, m_decl.sheetName);
    } else if (m_plain) {
        std::vector<int> rows;
        if (selectedOnly) {
            rows = m_plain->GetSelectedRows();
            if (rows.empty()) {
                ShowMessage(m_decl.exportSelectionText);
                return;
            }
        } else {
            if (m_plain->GetItemCount() == 0) {
                ShowMessage(emptyText);
                return;
            }
            // The plain export takes row numbers, so the whole list is spelled out: three rows
            // give 0, 1, 2.
            for (int r = 0; r < m_plain->GetItemCount(); ++r)
                rows.push_back(r);
        }
        ExportShownRowsToExcel(*m_plain, rows, m_decl.sheetName);
    }
}

// Deletes the selection after a question: check, collect, confirm, delete through the view's
// functions, then take the deleted records out of the report. Only one of records and rows is
// filled, so the loop for the other kind of list does nothing and never calls a function the view
// left unset.
void CListPage::OnDeleteSelected()
{
    const DeleteDecl& decl = m_decl.remove;
    const bool plain = m_plain != nullptr;
    // A plain list needs deleteRow; a report needs deleteOne or deleteAll. Without the one that
    // fits, nothing happens.
    if ((plain ? !decl.deleteRow : !decl.deleteOne && !decl.deleteAll) || !IsAllowed(ListCommand::Delete))
        return;
    if (!HasListRight(*m_rights, ListCommand::Delete)) {
        MayRunListCommand(*m_rights, ListCommand::Delete);
        return;
    }
    std::vector<ReportRecord*> records;
    std::vector<int> rows;
    if (plain) {
        rows = m_plain->GetSelectedRows();
        // A selection of 4, 1, 3 becomes 1, 3, 4, or 4, 3, 1 with lastSelectedFirst. In the
        // falling order, a deleteRow that takes its row out of the list leaves the numbers still
        // to come unchanged.
        std::sort(rows.begin(), rows.end());
        if (decl.lastSelectedFirst)
            std::reverse(rows.begin(), rows.end());
    } else {
        records = m_report->GetSelectedRecords();
        if (decl.lastSelectedFirst)
            std::reverse(records.begin(), records.end());
    }
    // A view without its own text asks as for a selection: Yes deletes nothing and still ends
    // as every delete does (RowsChanged), where the view brings what the rows add up to in step.
    if (records.empty() && rows.empty() && !decl.noSelectionText.isEmpty()) {
        ShowMessage(decl.noSelectionText);
        return;
    }
    if (ShowMessage(decl.question.isEmpty() ? ConfirmDeleteText() : decl.question, MB_YESNO,
                    PromptCaption()) != IDYES)
        return;
    // Runs once, after the user's Yes and before the first deletion, so a No leaves no trace of
    // it.
    if (decl.before)
        decl.before();
    // The page does not take plain rows out of the list itself; that is left to the view. Each
    // failure shows the text again unless stopAtFailure ends the loop.
    for (int row : rows) {
        if (decl.deleteRow(row))
            continue;
        if (!decl.failedText.isEmpty())
            ShowMessage(decl.failedText);
        if (decl.stopAtFailure)
            break;
    }
    std::vector<ReportRecord*> deleted;
    // deleteAll comes before deleteOne when both are set, and it counts as all or nothing: on
    // false no record leaves the list. The skip function and stopAtFailure are not consulted here.
    if (decl.deleteAll) {
        if (!records.empty()) {
            if (decl.deleteAll(records))
                deleted = records;
            else if (!decl.failedText.isEmpty())
                ShowMessage(decl.failedText);
        }
    } else {
        for (ReportRecord* record : records) {
            // A skipped record stays in the list, shows no message and does not count as a
            // failure.
            if (decl.skip && decl.skip(record))
                continue;
            if (decl.deleteOne(record)) {
                deleted.push_back(record);
                continue;
            }
            if (!decl.failedText.isEmpty())
                ShowMessage(decl.failedText);
            if (decl.stopAtFailure)
                break;
        }
    }
    // With a plain list nothing was added to deleted, so m_report is not touched. For records at
    // 2, 5 and 7 the order is 7, 5, 2.
    if (!decl.keepRows) {
        // Highest index first, so the indexes of the records still to go stay valid.
        std::sort(deleted.begin(), deleted.end(),
                  [](const ReportRecord* a, const ReportRecord* b) { return a->GetIndex() > b->GetIndex(); });
        for (ReportRecord* record : deleted)
            m_report->GetRecords()->RemoveAt(record->GetIndex());
    }
    // Reached after failures too, since some deletions may have succeeded before them.
    RowsChanged();
}

void CListPage::RowsChanged()
{
    if (m_report)
        m_report->Populate();
}

void CListPage::OnColumnSettings()
{
    if (!m_report)
        return;
    CDialogListHeadSet dialog(this);
    // The dialog works on a copy, so leaving it without OK changes nothing on the page.
    dialog.columns = m_columns;
    dialog.OnInitDialog();
    if (ExecModal(&dialog) != IDOK)
        return;
    m_columns = dialog.columns;
    // Saved before the load, so that the load finds the new choice; after that come rebuild and
    // apply in the same order as in MakeColumns.
    m_report->SaveColumnLayout(m_columns);
    m_report->LoadColumnLayout();
    if (m_decl.defineColumns)
        m_report->RebuildColumns(m_decl.defineColumns());
    m_columns = m_report->ApplyColumnLayout(m_columns);
    ColumnsApplied();
    // The rows have to be shown again under the new columns.
    RowsChanged();
}

void CListPage::OnWordWrap()
{
    if (m_report && m_wrap)
        m_report->SetWordWrap(m_wrap->isChecked());
}

void CListPage::SaveLayout()
{
    // Before the opening no columns have been applied and m_columns holds nothing worth keeping;
    // saving then could replace the user's stored layout.
    if (!m_opened || !m_report || m_decl.layoutFile.isEmpty())
        return;
    m_report->SaveColumnLayout(m_columns);
}

void CListPage::showEvent(QShowEvent* event)
{
    // Opens on the first show only; later ones, such as a return to the tab, keep the rows and the
    // selection. Without openOnShow the owner has to call OnInitialUpdate.
    if (!m_opened && m_decl.openOnShow)
        OnInitialUpdate();
    QWidget::showEvent(event);
}

void CListPage::closeEvent(QCloseEvent* event)
{
    SaveLayout();
    QWidget::closeEvent(event);
}
