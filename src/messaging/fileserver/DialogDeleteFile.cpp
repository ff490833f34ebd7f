/*
 * Deletes files on the file server in a batch that can be resumed, and keeps the caller's records
 * in step. OnOK gathers the entries not yet gone for StartBatch, and OnFileDone marks each success
 * and emits fileDeleted. DeleteFilesWithTheirRows answers that signal by deleting the record,
 * dropping the entry from the caller's vector and redrawing. deleteList must keep its order once
 * shown, because the list rows, m_gone and m_batch all go by its indexes.
 */
#include "messaging/fileserver/DialogDeleteFile.h"

#include "lists/StripeListCtrl.h"
#include "messaging/fileserver/FileRows.h"
#include "platform/Dialogs.h"

CDialogDeleteFile::CDialogDeleteFile(QWidget* parent)
    : CFileBatchDialog(QStringLiteral("删除情况"), QStringLiteral("删除文件没有完成，是否需要强制退出"),
                       parent)
{
    setWindowTitle(QStringLiteral("删除文件"));
    resize(600, 340);
    AddOkCancel(ListLayout(QStringLiteral("删除文件列表：")), [this] { OnOK(); });
}

void CDialogDeleteFile::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogDeleteFile::OnInitDialog()
{
    // A dialog can be shown again; without this test the rows would be added twice.
    if (m_initialised)
        return;
    m_initialised = true;
    SetUpFileList();
    for (const FileInfo& f : deleteList)
        AddFileRow(f.filename, f.filetype, f.customercomp);
}

void CDialogDeleteFile::OnOK()
{
    if (IsWorkerRunning())
        return;
    if (deleteList.empty()) {
        ShowMessage(QStringLiteral("删除文件为空"));
        return;
    }
    // A file the server deleted is not asked for again: it is gone, and asking would fail.
    m_gone.resize(deleteList.size(), false);
    // If entry 0 of three was deleted before a stop, m_batch becomes {1, 2}, and index 0 of the
    // new batch means entry 1.
    m_batch.clear();
    std::vector<FileInfo> files;
    for (size_t i = 0; i < deleteList.size(); ++i)
        if (!m_gone[i]) {
            m_batch.push_back(i);
            files.push_back(deleteList[i]);
        }
    // Taken before the call, because the lambda moves files away and C++ does not fix the order in
    // which arguments are evaluated.
    const int count = int(files.size());
    StartBatch(
        count,
        [files = std::move(files)](int i, const CFileServerClient::Progress&,
                                   const std::atomic_bool& cancel) {
            return g_fileServer.Delete(ServerFolderOf(files[size_t(i)]), files[size_t(i)].filename, &cancel);
        },
        QStringLiteral("删除完成"));
}

void CDialogDeleteFile::OnFileDone(int index)
{
    if (index < 0 || index >= int(m_batch.size()))
        return;
    const size_t entry = m_batch[size_t(index)];
    m_gone[entry] = true;
    fileList->SetItemText(int(entry), 3, QStringLiteral("完成"));
    deleted.push_back(deleteList[entry]);
    Q_EMIT fileDeleted(deleteList[entry]);
}

void CDialogDeleteFile::OnBatchFinished(bool complete)
{
    // Every file is deleted: nothing is left to do here.
    if (complete)
        accept();
}

void DeleteFilesWithTheirRows(QWidget* parent, const std::vector<FileInfo>& toDelete,
                              std::vector<FileInfo>* files, const std::function<void()>& refill)
{
    CDialogDeleteFile dialog(parent);
    dialog.deleteList = toDelete;
    bool rowFailed = false;
    QObject::connect(&dialog, &CDialogDeleteFile::fileDeleted, parent, [&](const FileInfo& file) {
        if (!DeleteFileRow(file.filemanageid)) {
            rowFailed = true;
            return;
        }
        // file refers to the dialog's own copy of the list, so erasing from *files does not
        // disturb it.
        std::erase_if(*files, [&file](const FileInfo& f) { return f.filemanageid == file.filemanageid; });
        refill();
    });
    ExecModal(&dialog);
    if (rowFailed)
        ShowMessage(QStringLiteral("删除文件记录失败"));
}
