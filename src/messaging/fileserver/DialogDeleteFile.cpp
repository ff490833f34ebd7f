#include "messaging/fileserver/DialogDeleteFile.h"

#include "lists/StripeListCtrl.h"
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
    StartBatch(
        int(deleteList.size()),
        [files = deleteList](int i, const CFileServerClient::Progress&, const std::atomic_bool& cancel) {
            return g_fileServer.Delete(ServerFolderOf(files[size_t(i)]), files[size_t(i)].filename, &cancel);
        },
        QStringLiteral("删除完成"));
}

void CDialogDeleteFile::OnFileDone(int index)
{
    if (index < 0 || index >= int(deleteList.size()))
        return;
    fileList->SetItemText(index, 3, QStringLiteral("完成"));
    deleted.push_back(deleteList[size_t(index)]);
}
