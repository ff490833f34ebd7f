#include "messaging/fileserver/FileManageView.h"

#include "common/hooks/TeamDialogs.h"
#include "data/CurrentUser.h"
#include "data/Md5.h"
#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "messaging/fileserver/DialogDeleteFile.h"
#include "messaging/fileserver/DialogDownFile.h"
#include "messaging/fileserver/DialogFileRight.h"
#include "messaging/fileserver/DialogUpDownFile.h"
#include "messaging/fileserver/FileRows.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/ShellServices.h"
#include "platform/TextCodec.h"
#include "platform/WorkerThread.h"
#include "platform/fileserver/FileServerClient.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How long opening a file waits for its copy from the server.
constexpr int kFetchWaitMs = 30000;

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

CFileManageView::CFileManageView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    list = new CStripeListCtrl(this);
    const char16_t* captions[] = {u"文件名称", u"文件类别", u"关联客户", u"文件权限",
                                  u"文件状态", u"上传人",   u"上传时间"};
    const int widths[] = {250, 250, 100, 200, 100, 100, 140};
    for (int i = 0; i < 7; ++i)
        list->InsertColumn(i, QString::fromUtf16(captions[i]), Qt::AlignLeft, widths[i]);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
    layout->addWidget(list, 1);
    auto* side = new QVBoxLayout;
    const char16_t* commands[] = {u"上传文件",     u"下载文件", u"删除文件",
                                  u"修改文件权限", u"提交审核", u"打开文件"};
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
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { lastRow = current.isValid() ? current.row() : -1; });
    connect(list, &CStripeListCtrl::columnClick, this, [this](int column) {
        SortList(column, column == sortedColumn ? !sortDescending : sortDescending);
    });
    LoadFiles(QString(), QString());
    FillList();
}

CFileManageView::~CFileManageView()
{
    m_fetch->Stop();
}

void CFileManageView::ApplyNavigation(const NavigationEntry& entry)
{
    LoadFiles(entry.dbname, entry.value);
    FillList();
}

int CFileManageView::LoadFiles(const QString& column, const QString& value)
{
    if (!g_currentUser.loggedIn)
        return 1;
    categoryValue = value;
    SqlCondition where;
    if (!value.trimmed().isEmpty() && column.compare(QStringLiteral("filetype"), Qt::CaseInsensitive) == 0)
        where = {QStringLiteral("filetype = ?"), {value.trimmed()}};
    if (!LoadVisibleFiles(where, &files)) {
        files.clear();
        ShowMessage(QStringLiteral("查询数据库 filemanage失败"));
        return 0;
    }
    return 1;
}

void CFileManageView::FillList()
{
    list->DeleteAllItems();
    for (size_t i = 0; i < files.size(); ++i) {
        const FileInfo& f = files[i];
        const int row = list->InsertItem(int(i), f.filename);
        list->SetItemText(row, 1, f.filetype);
        list->SetItemText(row, 2, f.customercomp);
        list->SetItemText(row, 3, FileRightText(f.fileright));
        list->SetItemText(row, 4, FileStatusText(f.filestatus));
        list->SetItemText(row, 5, f.uppersion);
        list->SetItemText(row, 6, f.uptime);
    }
    // a row index of the old rows means nothing in the new ones
    lastRow = -1;
}

void CFileManageView::SortList(int column, bool descending)
{
    if (column < 0 || column > 6)
        return;
    sortedColumn = column;
    sortDescending = descending;
    std::stable_sort(files.begin(), files.end(), [column, descending](const FileInfo& a, const FileInfo& b) {
        int c = 0;
        if (column == 3)
            c = a.fileright - b.fileright;
        else if (column == 4)
            c = a.filestatus - b.filestatus;
        else
            c = CompareGbk(SortText(a, column), SortText(b, column));
        return descending ? c > 0 : c < 0;
    });
    FillList();
    list->SetSortMark(column, !descending);
}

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
    CDialogUpDownFile dialog(this);
    ExecModal(&dialog);
    if (dialog.uploaded.empty())
        return;
    std::vector<FileInfo> added;
    if (!RecordUploadedFiles(dialog.uploaded, &added)) {
        ShowMessage(QStringLiteral("文件已上传，但记录文件失败"));
        return;
    }
    files.insert(files.end(), added.begin(), added.end());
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
    for (const FileInfo& f : selected) {
        if (!IsFileOwnerOrAdministrator(f)) {
            ShowMessage(QStringLiteral("只有管理员与上传文件的人员有权删除文件"));
            return;
        }
        QString error;
        if (!CheckAuditFinished(f.filemanageid, &error)) {
            ShowMessage(error.isEmpty() ? QStringLiteral("已提交审核，并且审核未完成不能删除") : error);
            return;
        }
    }
    CDialogDeleteFile dialog(this);
    dialog.deleteList = selected;
    ExecModal(&dialog);
    bool failed = false;
    for (const FileInfo& f : dialog.deleted)
        failed = !DeleteFileRow(f.filemanageid) || failed;
    if (failed)
        ShowMessage(QStringLiteral("删除文件记录失败"));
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
    for (const int row : rows) {
        const FileInfo& f = files[size_t(row)];
        if (!IsFileOwnerOrAdministrator(f)) {
            ShowMessage(QStringLiteral("只有管理员与上传文件的人员有权设置文件权限"));
            return;
        }
        QString error;
        if (!CheckAuditFinished(f.filemanageid, &error)) {
            ShowMessage(error.isEmpty() ? QStringLiteral("已提交审核，并且审核未完成不能修改") : error);
            return;
        }
    }
    CDialogFileRight dialog(this);
    if (ExecModal(&dialog) != IDOK)
        return;
    for (const int row : rows) {
        FileInfo& f = files[size_t(row)];
        if (!UpdateFileRight(f.filemanageid, dialog.fileRight)) {
            ShowMessage(QStringLiteral("修改文件权限失败"));
            break;
        }
        f.fileright = dialog.fileRight;
    }
    FillList();
}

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

QString CFileManageView::CachePath(const FileInfo& file)
{
    return AppPath(QStringLiteral("TempFile/") + ServerFolderOf(file) + QLatin1Char('/') + file.filename);
}

void CFileManageView::OnOpenFile()
{
    if (lastRow < 0 || lastRow >= int(files.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const FileInfo file = files[size_t(lastRow)];
    const QString path = CachePath(file);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        ShowMessage(QStringLiteral("创建文件夹%1失败").arg(QFileInfo(path).absolutePath()));
        return;
    }
    const QString local = GetFileMd5(path);
    bool current =
        !local.isEmpty() && g_fileServer.QueryServerFileMd5(file.filename, ServerFolderOf(file)) == local;
    QString failure;
    if (!current && !m_fetch->IsRunning()) {
        // the fetch replaces the copy only when the whole file arrived
        bool ended = false;
        FileServerResult result;
        QEventLoop loop;
        auto done = connect(m_fetch, &CWorkerThread::finished, &loop, [&] {
            ended = true;
            loop.quit();
        });
        m_fetch->Start([file, path, &result](const std::atomic_bool& cancel) {
            result = g_fileServer.Download(ServerFolderOf(file), file.filename, path, DownloadMode::Replace,
                                           {}, &cancel);
        });
        QTimer::singleShot(kFetchWaitMs, &loop, &QEventLoop::quit);
        if (!ended)
            loop.exec();
        if (!ended) {
            // stop waiting: the fetch is cancelled and leaves the old copy as it was
            m_fetch->Stop();
            failure = QStringLiteral("下载超时");
        } else if (!result.ok) {
            failure = result.message;
        }
        disconnect(done);
        current = failure.isEmpty();
    }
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
        ShowMessage(QStringLiteral("没有可以打开文件%1的程序").arg(file.filename));
}
