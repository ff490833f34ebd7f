/*
 * Downloads a list of server files into one local folder. The first showing fills the rows from
 * downloadList and the folder box from the settings file; OnOK checks the input, remembers the
 * folder and starts the batch, whose successes come back through OnFileDone. downloadList must be
 * set before the dialog is shown and left in order, since a batch index serves as a row number
 * too.
 */
#include "messaging/fileserver/DialogDownFile.h"

#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDialogDownFile::CDialogDownFile(QWidget* parent)
    : CFileBatchDialog(QStringLiteral("下载完成情况"), QStringLiteral("传输文件没有完成，是否需要强制退出"),
                       parent),
      settingsFile(ConfigPath(QStringLiteral("FileDownPath.ini")))
{
    setWindowTitle(QStringLiteral("下载文件"));
    resize(620, 380);
    QVBoxLayout* layout = ListLayout(QStringLiteral("下载文件："));
    auto* folderRow = new QHBoxLayout;
    folderEdit = new QLineEdit(this);
    browseButton = new QPushButton(QStringLiteral("浏览"), this);
    folderRow->addWidget(new QLabel(QStringLiteral("下载文件存放路径："), this));
    folderRow->addWidget(folderEdit, 1);
    folderRow->addWidget(browseButton);
    layout->addLayout(folderRow);
    AddOkCancel(layout, [this] { OnOK(); });
    connect(browseButton, &QPushButton::clicked, this, &CDialogDownFile::OnBrowse);
}

void CDialogDownFile::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogDownFile::OnInitDialog()
{
    // Filling waits for the first showing because the caller sets downloadList after construction;
    // the flag keeps a later showing from adding the rows again.
    if (m_initialised)
        return;
    m_initialised = true;
    SetUpFileList();
    for (const FileInfo& f : downloadList)
        AddFileRow(f.filename, f.filetype, f.customercomp);
    folderEdit->setText(
        GetProfileString(settingsFile, QStringLiteral("Dir"), QStringLiteral("dirpath")).left(1023));
}

void CDialogDownFile::OnBrowse()
{
    const QString folder = PickFolder(QString(), folderEdit->text());
    // An empty result means no folder was picked, and the path already in the box stays.
    if (folder.isEmpty()) {
        ShowMessage(QStringLiteral("选择为空"), MB_OK, QStringLiteral("选择路径"));
        return;
    }
    folderEdit->setText(QDir::toNativeSeparators(folder));
}

void CDialogDownFile::OnOK()
{
    if (IsWorkerRunning())
        return;
    const QString folder = folderEdit->text().trimmed();
    if (folder.isEmpty()) {
        ShowMessage(QStringLiteral("路径不能为空"));
        return;
    }
    // Saved before the check for an empty list, so the folder is remembered even when no download
    // starts.
    WriteProfileString(settingsFile, QStringLiteral("Dir"), QStringLiteral("dirpath"), folder);
    if (downloadList.empty()) {
        ShowMessage(QStringLiteral("下载文件不能为空"));
        return;
    }
    // The job holds its own copies of the list and the folder, so it reads neither the dialog's
    // members nor the edit box while it runs.
    StartBatch(
        int(downloadList.size()),
        [files = downloadList, folder](int i, const CFileServerClient::Progress& progress,
                                       const std::atomic_bool& cancel) {
            const FileInfo& f = files[size_t(i)];
            return g_fileServer.Download(ServerFolderOf(f), f.filename, QDir(folder).filePath(f.filename),
                                         DownloadMode::CreateNew, progress, &cancel);
        },
        QStringLiteral("下载完成"));
}

void CDialogDownFile::OnFileDone(int index)
{
    // The batch covers the whole downloadList, so index needs no mapping to a row.
    if (index >= 0 && index < fileList->GetItemCount())
        fileList->SetItemText(index, 3, FormatTransferPercent(100.0));
}

void CDialogDownFile::SetBusy(bool busy)
{
    // The base class does not know this button, so it is switched here.
    browseButton->setEnabled(!busy);
    CFileBatchDialog::SetBusy(busy);
}
