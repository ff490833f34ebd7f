/*
 * Shows the stored files in a list beside six command buttons and keeps the rows in the vector
 * files. LoadFiles replaces that vector from the database and FillList redraws the list from it;
 * row numbers index the vector, so every change to files has to be followed by FillList. Commands
 * turn the selection into files or row indexes and pass them to the shared listing functions or to
 * a dialog. Files are opened through the one worker m_fetch, which the destructor stops.
 */
#include "messaging/fileserver/FileManageView.h"

#include "common/hooks/TeamDialogs.h"
#include "data/CurrentUser.h"
#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "messaging/fileserver/DialogDeleteFile.h"
#include "messaging/fileserver/DialogDownFile.h"
#include "messaging/fileserver/DialogFileRight.h"
#include "messaging/fileserver/FileListing.h"
#include "messaging/fileserver/FileRows.h"
#include "platform/Dialogs.h"
#include "platform/WorkerThread.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

CFileManageView::CFileManageView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    list = new CStripeListCtrl(this);
    SetUpFileColumns(list);
    layout->addWidget(list, 1);
    auto* side = new QVBoxLayout;
    const char16_t* commands[] = {u"上传文件",     u"下载文件", u"删除文件",
                                  u"修改文件权限", u"提交审核", u"打开文件"};
    // Captions and handlers are paired by position: the button at index i shows commands[i] and
    // runs handlers[i]. A new command needs an entry at the same place in both, and a larger loop
    // bound.
    void (CFileManageView::*handlers[])() = {&CFileManageView::OnUpload,      &CFileManageView::OnDownload,
                                             &CFileManageView::OnDelete,      &CFileManageView::OnSetRight,
                                             &CFileManageView::OnSubmitAudit, &CFileManageView::OnOpenFile};
    for (int i = 0; i < 6; ++i) {
        buttons[i] = new QPushButton(QString::fromUtf16(commands[i]), this);
        side->addWidget(buttons[i]);
        connect(buttons[i], &QPushButton::clicked, this, handlers[i]);
    }
    side->addStretch(1);
    layout->addLayout(side);
    m_fetch = new CWorkerThread(this);
    // The columns must exist by now, as the saved order and sort column are checked against them.
    const FileListSort saved = LoadFileListLayout(list, LayoutFileName());
    sortedColumn = saved.column;
    sortDescending = saved.descending;
    connect(list, &CStripeListCtrl::columnClick, this, [this](int column) {
        // A click on the current sort column reverses the direction, and a click on another column
        // keeps it. With column 2 descending, clicking 2 gives ascending, while clicking 5 gives
        // column 5 descending.
        SortList(column, column == sortedColumn ? !sortDescending : sortDescending);
    });
    LoadFiles(QString(), QString());
    FillList();
}

CFileManageView::~CFileManageView()
{
    // The fetch is ended while the view is still whole. The list is a child widget, destroyed only
    // after this body, so its column order can still be read for saving.
    m_fetch->Stop();
    SaveLayout();
}

void CFileManageView::SaveLayout() const
{
    SaveFileListLayout(list, LayoutFileName(), {sortedColumn, sortDescending});
}

void CFileManageView::ApplyNavigation(const NavigationEntry& entry)
{
    LoadFiles(entry.dbname, entry.value);
    FillList();
}

int CFileManageView::LoadFiles(const QString& column, const QString& value)
{
    // Without a login nothing is queried, yet the result is 1 because this is not a failure; files
    // and categoryValue stay as they were.
    if (!g_currentUser.loggedIn)
        return 1;
    categoryValue = value;
    SqlCondition where;
    // Only a value that is not blank, on the column "filetype", narrows the query; anything else
    // leaves the condition empty. The value is bound to the placeholder, so a quote in a category
    // name cannot break the statement.
    if (!value.trimmed().isEmpty() && column.compare(QStringLiteral("filetype"), Qt::CaseInsensitive) == 0)
        where = {QStringLiteral("filetype = ?"), {value.trimmed()}};
    if (!LoadVisibleFiles(where, &files)) {
        // The old rows are dropped on failure, so the FillList that follows shows an empty list
        // and not the files of another category.
        files.clear();
        ShowMessage(QStringLiteral("查询数据库 filemanage失败"));
        return 0;
    }
    return 1;
}

void CFileManageView::FillList()
{
    FillFileList(list, files);
}

void CFileManageView::SortList(int column, bool descending)
{
    // The sort column, direction and header mark change only after a successful sort, so they keep
    // describing the order of the rows.
    if (!SortFiles(&files, column, descending))
        return;
    sortedColumn = column;
    sortDescending = descending;
    FillList();
    list->SetSortMark(column, !descending);
}

// Returns copies, which stay valid when files is sorted, reloaded or shortened while a command is
// still working on them.
std::vector<FileInfo> CFileManageView::SelectedFiles() const
{
    std::vector<FileInfo> selected;
    for (const int row : list->GetSelectedRows())
        if (row >= 0 && row < int(files.size()))
            selected.push_back(files[size_t(row)]);
    return selected;
}

void CFileManageView::OnUpload()
{
    // The customer id 0 and the empty name start the dialog with no linked customer. New rows are
    // appended at the end, whatever the current sort.
    if (UploadAndRecord(this, 0, QString(), &files))
        FillList();
}

void CFileManageView::OnDownload()
{
    const std::vector<FileInfo> selected = SelectedFiles();
    if (selected.empty()) {
        ShowMessage(QStringLiteral("请选择要下载的文件"));
        return;
    }
    CDialogDownFile dialog(this);
    dialog.downloadList = selected;
    ExecModal(&dialog);
}

void CFileManageView::OnDelete()
{
    const std::vector<FileInfo> selected = SelectedFiles();
    if (selected.empty()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (ShowMessage(ConfirmDeleteText(), MB_YESNO | MB_ICONQUESTION, PromptCaption()) != IDYES)
        return;
    // Every file is checked before the first is deleted, so one refusal stops the whole command
    // and none is removed.
    for (const FileInfo& f : selected)
        if (!MayChangeFile(f, true))
            return;
    DeleteFilesWithTheirRows(this, selected, &files, [this] { FillList(); });
    // Reloads from the database, so the list shows what is really left after a deletion that may
    // have covered only some of the files. A blank categoryValue loads without a category
    // condition.
    LoadFiles(QStringLiteral("filetype"), categoryValue);
    FillList();
}

void CFileManageView::OnSetRight()
{
    const std::vector<int> rows = list->GetSelectedRows();
    if (rows.empty()) {
        ShowMessage(QStringLiteral("请选择要指定的列"));
        return;
    }
    // As with deleting, all rows must pass before the dialog opens; one refusal leaves every file
    // unchanged.
    for (const int row : rows)
        if (!MayChangeFile(files[size_t(row)], false))
            return;
    CDialogFileRight dialog(this);
    if (ExecModal(&dialog) != IDOK)
        return;
    for (const int row : rows) {
        FileInfo& f = files[size_t(row)];
        // The row in memory changes only after the database has accepted the update. If rows 1, 4
        // and 6 are selected and the update of 4 fails, 1 has the new visibility and 4 and 6 keep
        // the old; the FillList after the loop shows exactly that.
        if (!UpdateFileRight(f.filemanageid, dialog.fileRight)) {
            ShowMessage(QStringLiteral("修改文件权限失败"));
            break;
        }
        f.fileright = dialog.fileRight;
    }
    FillList();
}

// Submitting is the last step, so leaving at the question, at the choice of auditor or for want of
// a selection submits nothing. The selection is read after the auditor has been chosen.
void CFileManageView::OnSubmitAudit()
{
    if (files.empty()) {
        ShowMessage(QStringLiteral("没有文件记录"));
        return;
    }
    if (ShowMessage(QStringLiteral("提交后将无法修改/删除提交的文件,\r\n确定提交吗？"),
                    MB_OKCANCEL | MB_ICONQUESTION, PromptCaption()) != IDOK) {
        ShowMessage(QStringLiteral("不提交"));
        return;
    }
    QString auditor;
    if (!AuditorChoiceDialog().Open(auditor))
        return;
    const std::vector<FileInfo> selected = SelectedFiles();
    if (selected.empty()) {
        ShowMessage(QStringLiteral("请选择要提交的列"));
        return;
    }
    QString error;
    if (!SubmitFilesForAudit(selected, auditor, &error))
        ShowMessage(error);
}

void CFileManageView::OnOpenFile()
{
    const int row = SelectedRow(list);
    if (row < 0 || row >= int(files.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    // Opens one file even when several are selected. While m_fetch is still busy with an earlier
    // file, OpenStoredFile refuses this one.
    OpenStoredFile(files[size_t(row)], m_fetch);
}
