/*
 * Shows one bill's attachments and adds, deletes, downloads or displays them, keeping local copies
 * beside the server folder. names is the shared state: changes go into it and Refill rebuilds the
 * list from it, so that row and index agree. Listing and deletion share one worker and one order
 * of steps: store the follow-up in m_then, call SetBusy, start the worker. OnWorkerFinished then
 * runs the follow-up. Uploads and downloads run in modal dialogs of their own.
 */
#include "messaging/fileserver/DialogFileManage.h"

#include "common/DialogPicShow.h"
#include "common/DialogUpFileStatus.h"
#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "messaging/fileserver/DialogDownFile.h"
#include "messaging/fileserver/FileListing.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/WorkerThread.h"
#include "platform/fileserver/FileServerClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QVBoxLayout>

#include <memory>

// Copies in blocks of at most 4 MiB, so a 10 MiB file goes as 4, 4 and 2 and is not held in memory
// as a whole. A return before commit() makes QSaveFile discard what was written. An empty source
// skips the loop and gives an empty target.
bool CopyFileWhole(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // the new copy takes the old one's place only once it is whole
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 kBlock = 4 * 1024 * 1024;
    while (!in.atEnd()) {
        const QByteArray block = in.read(kBlock);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        // A short write, as on a full disk, counts as failure, so a truncated copy is not
        // committed.
        if (out.write(block) != block.size())
            return false;
    }
    return out.commit();
}

CDialogFileManage::CDialogFileManage(const QString& billFolder, QWidget* parent)
    : QDialog(parent), serverFolder(QStringLiteral("\\BillInfo\\") + billFolder),
      localFolder(AppPath(QStringLiteral("BillInfo/") + billFolder))
{
    setWindowTitle(QStringLiteral("文档管理"));
    resize(420, 360);
    auto* outer = new QVBoxLayout(this);
    auto* layout = new QHBoxLayout;
    outer->addLayout(layout, 1);
    fullNote = new QLabel(FolderListingFullText(), this);
    leftOutNote = new QLabel(this);
    for (QLabel* note : {fullNote, leftOutNote}) {
        note->setWordWrap(true);
        note->hide();
        outer->addWidget(note);
    }
    stateLabel = new QLabel(this);
    outer->addWidget(stateLabel);
    fileList = new CStripeListCtrl(this);
    fileList->InsertColumn(0, QStringLiteral("名称"), Qt::AlignLeft, 200);
    fileList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    fileList->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(fileList, 1);
    auto* side = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    auto* remove = new QPushButton(QStringLiteral("删除"), this);
    auto* download = new QPushButton(QStringLiteral("下载"), this);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton* b : {add, remove, download})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(close);
    layout->addLayout(side);
    connect(add, &QPushButton::clicked, this, &CDialogFileManage::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CDialogFileManage::OnDelete);
    connect(download, &QPushButton::clicked, this, &CDialogFileManage::OnDownload);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(fileList, &QAbstractItemView::doubleClicked, this, &CDialogFileManage::OnShowPictures);
    // The close button is left out, so it still works while the worker runs and can cancel it.
    m_commands = {add, remove, download};
    m_worker = new CWorkerThread(this);
    connect(m_worker, &CWorkerThread::finished, this, &CDialogFileManage::OnWorkerFinished);
}

CDialogFileManage::~CDialogFileManage()
{
    // The worker is stopped while the dialog's members still exist, since the follow-up in m_then
    // works on them.
    m_worker->Stop();
}

bool CDialogFileManage::IsBusy() const
{
    return m_worker->IsRunning();
}

// An empty state means idle: it clears the label and enables the command buttons, while any other
// text disables them.
void CDialogFileManage::SetBusy(const QString& state)
{
    stateLabel->setText(state);
    for (QPushButton* b : m_commands)
        b->setEnabled(state.isEmpty());
}

void CDialogFileManage::OnWorkerFinished()
{
    // Comes before the follow-up, so that a text it puts in stateLabel, such as the reason a
    // listing failed, is not wiped.
    SetBusy({});
    // Taken out of the member before it runs, so a follow-up could store a new one. The explicit
    // null is needed because a moved-from std::function is not guaranteed to be empty.
    std::function<void()> then = std::move(m_then);
    m_then = nullptr;
    // A close that was waiting wins over the follow-up. The test is >= 0 because QDialog::Rejected
    // is 0, so only -1 can mean that no close is pending.
    if (m_closeResult >= 0) {
        QDialog::done(m_closeResult);
        return;
    }
    if (then && !m_worker->IsCancelled())
        then();
}

// While the worker runs, this only notes the result and asks for cancellation; OnWorkerFinished
// closes the window later. Closing again in the meantime just replaces the noted result.
void CDialogFileManage::done(int result)
{
    if (IsBusy()) {
        // closes once the worker has seen the cancel flag
        m_closeResult = result;
        stateLabel->setText(QStringLiteral("正在停止…"));
        m_worker->Cancel();
        return;
    }
    QDialog::done(result);
}

void CDialogFileManage::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogFileManage::OnInitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    // Names already present appear at once; the listing is merged in when it arrives.
    Refill();
    // Shared ownership keeps both objects alive after this method returns: the worker writes them,
    // and the follow-up reads them once the worker has finished.
    auto entries = std::make_shared<std::vector<RemoteFileEntry>>();
    auto listing = std::make_shared<FileServerResult>();
    m_then = [this, entries, listing] {
        // a folder the server did not list is not an empty one: the window says why it shows none
        if (!listing->ok) {
            stateLabel->setText(listing->message);
            return;
        }
        // the files past a full listing are not named: the user is told why one is missing
        fullNote->setVisible(listing->full);
        // and so are the files whose names cannot travel: the user is told how many there are
        leftOutNote->setText(FolderListingLeftOutText(listing->leftOut));
        leftOutNote->setVisible(listing->leftOut > 0);
        QStringList listed;
        listed.reserve(qsizetype(entries->size()));
        for (const RemoteFileEntry& e : *entries)
            listed << e.name;
        AddNewNames(listed);
        Refill();
    };
    SetBusy(QStringLiteral("正在读取文件列表…"));
    // The job captures a copy of the folder and not the dialog, so labels and names are touched
    // only in the follow-up.
    m_worker->Start([folder = serverFolder, entries, listing](const std::atomic_bool& cancel) {
        *listing = g_fileServer.ListServerFolder(folder, entries.get(), &cancel);
    });
}

// With a, b shown, adding b, c, c leaves a, b, c: each accepted name also goes into the set, so
// repeats within the new names are dropped too.
void CDialogFileManage::AddNewNames(const QStringList& more)
{
    // a folder may hold tens of thousands of files: each name is looked up once, not in the list
    QSet<QString> shown(names.cbegin(), names.cend());
    for (const QString& name : more)
        if (!shown.contains(name)) {
            shown.insert(name);
            names << name;
        }
}

void CDialogFileManage::Refill()
{
    fileList->DeleteAllItems();
    // The cell holds the display form of the name, so other methods take the real name from names
    // by row number, not from the cell.
    for (const QString& name : names)
        fileList->InsertItem(fileList->GetItemCount(), VisibleFileName(name));
}

void CDialogFileManage::OnShowPictures()
{
    const int row = SelectedRow(fileList);
    if (row < 0 || row >= names.size())
        return;
    QDir().mkpath(localFolder);
    CDialogPicShow viewer(this);
    viewer.showFolder = localFolder;
    viewer.fileName = names.value(row);
    viewer.serverFolder = serverFolder;
    viewer.downloadMissing = 1;
    viewer.expectedNames = names;
    ExecModal(&viewer);
}

void CDialogFileManage::OnAdd()
{
    if (IsBusy())
        return;
    QString refused;
    const QStringList paths =
        UploadableFiles(PickOpenFiles(QStringLiteral("打开"), QStringLiteral("All Files (*)")), &refused);
    if (!refused.isEmpty())
        ShowMessage(refused);
    std::vector<UploadFileInfo> uploads;
    for (const QString& path : paths) {
        UploadFileInfo info;
        info.filetype = serverFolder;
        info.serverfolder = serverFolder;
        info.filename = path;
        // filename keeps the full local path for reading, while bareName is its last part:
        // "D:/docs/a.pdf" gives "a.pdf", used for the local copy and the list.
        info.bareName = QFileInfo(path).fileName();
        uploads.push_back(info);
    }
    if (uploads.empty())
        return;
    CDialogUpFileStatus status(this);
    status.uploadList = uploads;
    status.statusText = statusText;
    ExecModal(&status);
    QDir().mkpath(localFolder);
    QStringList uploaded;
    // Goes through the files the dialog reports as uploaded, not those chosen, so one that failed
    // gets neither a copy nor a row.
    for (const UploadFileInfo& f : status.uploaded) {
        // a copy that cannot be made is skipped: the server holds the file, and the viewer fetches it
        CopyFileWhole(f.filename, QDir(localFolder).filePath(f.bareName));
        uploaded << f.bareName;
    }
    // Uploading a name that is already listed does not add a second row.
    AddNewNames(uploaded);
    Refill();
}

void CDialogFileManage::OnDelete()
{
    if (IsBusy())
        return;
    const int row = SelectedRow(fileList);
    if (row < 0 || row >= names.size()) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const QString name = names[row];
    auto result = std::make_shared<FileServerResult>();
    m_then = [this, name, result] {
        // The server comes first: if it refuses, the local copy and the row both stay.
        if (!result->ok) {
            ShowMessage(result->message.isEmpty() ? QStringLiteral("删除失败") : result->message);
            return;
        }
        const QString copy = QDir(localFolder).filePath(name);
        // A local copy that cannot be removed is reported, but the name still leaves the list
        // because the server has deleted the file.
        if (QFile::exists(copy) && !QFile::remove(copy))
            ShowMessage(QStringLiteral("本地文件%1无法删除").arg(VisibleFileName(copy)));
        names.removeAll(name);
        Refill();
    };
    SetBusy(QStringLiteral("正在删除%1…").arg(VisibleFileName(name)));
    m_worker->Start([folder = serverFolder, name, result](const std::atomic_bool& cancel) {
        *result = g_fileServer.Delete(folder, name, &cancel);
    });
}

void CDialogFileManage::OnDownload()
{
    std::vector<FileInfo> files;
    const std::vector<int> rows = fileList->GetSelectedRows();
    // Files are queued in the reverse of the order GetSelectedRows returns.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        FileInfo f;
        f.filename = names.value(*it);
        f.filetype = serverFolder;
        f.serverfolder = serverFolder;
        files.push_back(f);
    }
    // With no selection the dialog still opens, and its OnOK turns the empty list away.
    CDialogDownFile dialog(this);
    dialog.downloadList = files;
    ExecModal(&dialog);
}
