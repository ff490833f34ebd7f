/*
 * Provides the operations that file lists have in common: filling and sorting rows, keeping the
 * column layout, checking rights, uploading and opening. Row i of a list shows element i of the
 * caller's vector, so after SortFiles or an upload has changed the vector the caller must call
 * FillFileList before it uses row numbers again. Layout loading needs the columns of
 * SetUpFileColumns in place. Opening a file goes through FileCachePath to a local copy, which a
 * worker compares with the server's and replaces when they differ.
 */
#include "messaging/fileserver/FileListing.h"

#include "data/Md5.h"
#include "lists/StripeListCtrl.h"
#include "messaging/fileserver/DialogUpDownFile.h"
#include "messaging/fileserver/FileRows.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"
#include "platform/ShellServices.h"
#include "platform/TextCodec.h"
#include "platform/WorkerThread.h"
#include "platform/fileserver/FileServerClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// How long opening a file waits for its copy from the server.
constexpr int kFetchWaitMs = 30000;

// Covers the columns that sort as text. Columns 3 and 4 are compared as numbers in SortFiles and
// do not come here.
QString SortText(const FileInfo& f, int column)
{
    switch (column) {
    case 0:
        return f.filename;
    case 1:
        return f.filetype;
    case 2:
        return f.customercomp;
    case 5:
        return f.uppersion;
    case 6:
        return f.uptime;
    default:
        return {};
    }
}

} // namespace

int SelectedRow(const CListViewCtrl* list)
{
    const int focused = list->GetFocusedRow();
    // The focus can rest on a row that is no longer selected. With focus on row 2 and rows 4 and 7
    // selected, the result is the last one listed, 7 if the rows come in ascending order.
    if (focused >= 0 && list->IsRowSelected(focused))
        return focused;
    const std::vector<int> rows = list->GetSelectedRows();
    return rows.empty() ? -1 : rows.back();
}

void SetUpFileColumns(CStripeListCtrl* list)
{
    const char16_t* captions[] = {u"文件名称", u"文件类别", u"关联客户", u"文件权限",
                                  u"文件状态", u"上传人",   u"上传时间"};
    const int widths[] = {250, 250, 100, 200, 100, 100, 140};
    for (int i = 0; i < 7; ++i)
        list->InsertColumn(i, QString::fromUtf16(captions[i]), Qt::AlignLeft, widths[i]);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
}

void FillFileList(CStripeListCtrl* list, const std::vector<FileInfo>& files)
{
    list->DeleteAllItems();
    for (size_t i = 0; i < files.size(); ++i) {
        const FileInfo& f = files[i];
        // The name is shown through VisibleFileName, so the cell text can differ from the stored
        // name; commands take the name from the vector, not from the cell.
        const int row = list->InsertItem(int(i), VisibleFileName(f.filename));
        list->SetItemText(row, 1, f.filetype);
        list->SetItemText(row, 2, f.customercomp);
        list->SetItemText(row, 3, FileRightText(f.fileright));
        list->SetItemText(row, 4, FileStatusText(f.filestatus));
        list->SetItemText(row, 5, f.uppersion);
        list->SetItemText(row, 6, f.uptime);
    }
}

namespace {

const QString kLayoutSection = QStringLiteral("ColumnOrder");
// a layout that names more columns than this is not a file list's
constexpr int kMaxLayoutColumns = 100;

} // namespace

FileListSort LoadFileListLayout(CStripeListCtrl* list, const QString& fileName)
{
    const QString file = ConfigPath(fileName);
    const int count = GetProfileInt(file, kLayoutSection, QStringLiteral("colcount"), 0);
    // Without a saved count the columns keep their present order. The upper limit keeps a damaged
    // layout file from causing a very long run of reads.
    if (count > 0 && count <= kMaxLayoutColumns) {
        std::vector<int> order;
        for (int i = 0; i < count; ++i)
            order.push_back(GetProfileInt(file, kLayoutSection, QStringLiteral("col%1").arg(i), 0));
        list->SetColumnOrderArray(order); // an order that does not fit the columns is left alone
    }
    FileListSort sort;
    sort.column = GetProfileInt(file, kLayoutSection, QStringLiteral("nSortedCol"), 0);
    sort.descending = GetProfileInt(file, kLayoutSection, QStringLiteral("bAscending"), 0) != 0;
    // A saved column the list does not have falls back to the first, since callers use this value
    // as a column index.
    if (sort.column < 0 || sort.column >= list->GetColumnCount())
        sort.column = 0;
    // The key "bAscending" holds 1 for descending, while SetSortMark takes true for ascending,
    // hence the negation. A saved 1 gives descending = true and a mark set with false.
    list->SetSortMark(sort.column, !sort.descending);
    return sort;
}

void SaveFileListLayout(const CStripeListCtrl* list, const QString& fileName, const FileListSort& sort)
{
    const std::vector<int> order = list->GetColumnOrderArray();
    // An order the loader would refuse is not written, and the file then keeps its earlier layout
    // as a whole.
    if (int(order.size()) > kMaxLayoutColumns)
        return;
    const QString file = ConfigPath(fileName);
    for (size_t i = 0; i < order.size(); ++i)
        WriteProfileInt(file, kLayoutSection, QStringLiteral("col%1").arg(i), order[i]);
    WriteProfileInt(file, kLayoutSection, QStringLiteral("colcount"), int(order.size()));
    WriteProfileInt(file, kLayoutSection, QStringLiteral("bAscending"), sort.descending ? 1 : 0);
    WriteProfileInt(file, kLayoutSection, QStringLiteral("nSortedCol"), sort.column);
}

bool SortFiles(std::vector<FileInfo>* files, int column, bool descending)
{
    if (column < 0 || column > 6)
        return false;
    // The sort is stable, so files equal in this column keep the order of the previous sort:
    // sorting by time and then by category leaves each category in time order.
    std::stable_sort(files->begin(), files->end(),
                     [column, descending](const FileInfo& a, const FileInfo& b) {
                         int c = 0;
                         if (column == 3)
                             c = a.fileright - b.fileright;
                         else if (column == 4)
                             c = a.filestatus - b.filestatus;
                         else
                             c = CompareGbk(SortText(a, column), SortText(b, column));
                         // Both directions use a strict comparison, which std::stable_sort
                         // requires: equal files give false either way. For visibilities 0 and 2,
                         // c is -2, so the first goes ahead when ascending and behind when
                         // descending.
                         return descending ? c > 0 : c < 0;
                     });
    return true;
}

bool MayChangeFile(const FileInfo& file, bool deleting)
{
    if (!IsFileOwnerOrAdministrator(file)) {
        ShowMessage(deleting ? QStringLiteral("只有管理员与上传文件的人员有权删除文件")
                             : QStringLiteral("只有管理员与上传文件的人员有权设置文件权限"));
        return false;
    }
    QString error;
    // The audit is looked up only for a user who has passed the ownership check. A false result
    // with a text shows that text; a false result without one means the audit is still open, and
    // the text is chosen by the kind of change.
    if (!CheckAuditFinished(file.filemanageid, &error)) {
        if (error.isEmpty())
            error = deleting ? QStringLiteral("已提交审核，并且审核未完成不能删除")
                             : QStringLiteral("已提交审核，并且审核未完成不能修改");
        ShowMessage(error);
        return false;
    }
    return true;
}

bool UploadAndRecord(QWidget* parent, int customerId, const QString& customerName,
                     std::vector<FileInfo>* files)
{
    CDialogUpDownFile dialog(parent);
    dialog.customerId = customerId;
    dialog.customerName = customerName;
    // The dialog's result is ignored, because files may have reached the server before the user
    // closed it. If two of five went up and the rest were stopped, those two are still recorded.
    ExecModal(&dialog);
    if (dialog.uploaded.empty())
        return false;
    std::vector<FileInfo> added;
    // The rows are collected in added first, so a failed recording leaves the caller's vector
    // untouched.
    if (!RecordUploadedFiles(dialog.uploaded, &added)) {
        ShowMessage(QStringLiteral("文件已上传，但记录文件失败"));
        return false;
    }
    files->insert(files->end(), added.begin(), added.end());
    return true;
}

QString FileCachePath(const FileInfo& file)
{
    // only names the server itself would take: a stored "..\.." never leaves the cache
    const QString folder = ServerFolderOf(file);
    // Both parts are checked before the path is built, and an empty result tells the caller to
    // refuse the file. An accepted "a.doc" in folder "x" gives TempFile/x/a.doc under the program
    // folder.
    if (!IsSafeRemoteName(file.filename) || !IsSafeRemoteFolder(folder))
        return {};
    QStringList parts = RemoteFolderParts(folder);
    parts.prepend(QStringLiteral("TempFile"));
    parts.append(file.filename);
    return AppPath(parts.join(QLatin1Char('/')));
}

void OpenStoredFile(const FileInfo& stored, CWorkerThread* fetch)
{
    // One worker serves all openings of a window, and its previous fetch must have ended before it
    // is started again.
    if (fetch->IsRunning()) {
        ShowMessage(QStringLiteral("正在打开另一个文件, 请稍候"));
        return;
    }
    // the row is copied: the list may be refilled while the copy is fetched
    const FileInfo file = stored;
    const QString path = FileCachePath(file);
    if (path.isEmpty()) {
        ShowMessage(InvalidRemoteNameText(ServerFolderOf(file), file.filename));
        return;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        ShowMessage(QStringLiteral("创建文件夹%1失败").arg(VisibleFileName(QFileInfo(path).absolutePath())));
        return;
    }
    // the comparison and the download both talk to the server: both run on the worker
    struct Fetched
    {
        bool current = false;
        FileServerResult result;
    };
    // The result is held by both this function and the job through a shared pointer, so it
    // outlives whichever of them ends first.
    auto fetched = std::make_shared<Fetched>();
    // Waiting keeps the window running, so the window and its worker can be destroyed meanwhile.
    // The guarded pointer turns null then, where fetch itself would dangle.
    const QPointer<CWorkerThread> worker(fetch);
    fetch->Start([file, path, fetched](const std::atomic_bool& cancel) {
        const QString local = GetFileMd5(path);
        // Without a local copy the checksum is empty and the server is not asked for its own; the
        // download follows directly.
        fetched->current =
            !local.isEmpty() && g_fileServer.QueryServerFileMd5(file.filename, ServerFolderOf(file)) == local;
        if (fetched->current || cancel)
            return;
        // the download replaces the copy only once the whole file has arrived
        fetched->result = g_fileServer.Download(ServerFolderOf(file), file.filename, path,
                                                DownloadMode::Replace, {}, &cancel);
    });
    QString failure;
    if (!fetch->WaitFinished(kFetchWaitMs)) {
        if (!worker)
            return;     // the window closed while waiting; its worker has stopped
        // The worker is stopped before the path is looked at below, so nothing is still writing
        // there. On this branch fetched is not read, as the job had not finished.
        worker->Stop(); // the cancelled download leaves the old copy as it was
        failure = QStringLiteral("下载超时");
    } else if (!fetched->current && !fetched->result.ok) {
        failure =
            fetched->result.message.isEmpty() ? QStringLiteral("下载没有完成") : fetched->result.message;
    }
    const bool current = failure.isEmpty();
    // Whether anything can be opened depends on the file itself. After a failure an older copy may
    // still be there, and only when there is none does the failure end the matter.
    if (!QFileInfo::exists(path)) {
        ShowMessage(failure.isEmpty() ? QStringLiteral("打开文件失败") : failure);
        return;
    }
    if (!current)
        ShowMessage(
            QStringLiteral("无法取得文件服务器上的文件（%1），打开的是本地保存的旧文件").arg(failure));
    // a downloaded file is a document, never a program
    QFile::setPermissions(path, QFile::permissions(path) &
                                    ~(QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));
    if (!ShellOpenUrl(QUrl::fromLocalFile(path).toString()))
        ShowMessage(QStringLiteral("没有可以打开文件%1的程序").arg(VisibleFileName(file.filename)));
}
