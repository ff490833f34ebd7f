/*
 * Shows the pictures in a product's local folder and keeps that folder and the file server in
 * step. LoadLocalPictures empties the list, raises m_generation and restarts the thumbnail worker,
 * whose queued signals then bring the rows and afterwards their icons. A finished upload, server
 * delete or fetch leads back to the same reload. The list rows, m_fileNames and m_diskNames match
 * by index, so whatever removes one entry must remove all three. Once StopWorkers has set
 * m_stopping no new listing starts, and workersStopped follows when the last background job has
 * ended.
 */
#include "products/PageProductPic.h"
#include "lists/ListTexts.h"

#include "common/DialogPicShow.h"
#include "common/DialogUpFileStatus.h"
#include "common/PictureLoading.h"
#include "data/ProductHelpers.h"
#include "platform/Dialogs.h"
#include "platform/WorkerThread.h"
#include "platform/fileserver/FileServerClient.h"
#include "products/DialogProduct.h"
#include "products/ProductPictures.h"
#include "products/ProductTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

CPageProductPic::CPageProductPic(QWidget* parent) : QWidget(parent)
{
    auto* upload = new QPushButton(QStringLiteral("上传图片"), this);
    auto* remove = new QPushButton(QStringLiteral("删除图片"), this);
    auto* setMain = new QPushButton(QStringLiteral("设为主图片"), this);
    m_listPictures = new QListWidget(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(upload);
    buttons->addWidget(remove);
    buttons->addWidget(setMain);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 10, 5, 0);
    layout->setSpacing(12);
    layout->addLayout(buttons);
    layout->addWidget(m_listPictures, 1);
    m_listPictures->setViewMode(QListView::IconMode);
    m_listPictures->setIconSize(QSize(CDialogPicShow::thumbWidth, CDialogPicShow::thumbHeight));
    m_listPictures->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listPictures->setMovement(QListView::Static);
    m_listPictures->setResizeMode(QListView::Adjust);
    m_listPictures->setUniformItemSizes(true);
    m_download = new CTransferTask(this);
    m_delete = new CTransferTask(this);
    connect(upload, &QPushButton::clicked, this, &CPageProductPic::OnUploadPictures);
    connect(remove, &QPushButton::clicked, this, &CPageProductPic::OnDeletePicture);
    connect(setMain, &QPushButton::clicked, this, &CPageProductPic::OnSetMainPicture);
    connect(m_listPictures, &QListWidget::currentRowChanged, this, &CPageProductPic::OnPictureItemChanged);
    connect(m_listPictures, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnPictureDblClk(m_listPictures->row(item)); });
    // Both signals are emitted from the worker's function, while their slots touch widgets and so
    // must run on the GUI thread.
    connect(this, &CPageProductPic::picturesListed, this, &CPageProductPic::OnPicturesListed,
            Qt::QueuedConnection);
    connect(this, &CPageProductPic::thumbnailReady, this, &CPageProductPic::OnThumbnailReady,
            Qt::QueuedConnection);
    m_thumbWorker = new CWorkerThread(this);
    connect(m_thumbWorker, &CWorkerThread::finished, this, &CPageProductPic::OnThumbnailsEnded);
    connect(m_download, &CTransferTask::finished, this, &CPageProductPic::OnDownloadFinished);
    connect(m_delete, &CTransferTask::finished, this, &CPageProductPic::OnDeleteFinished);
}

CPageProductPic::~CPageProductPic()
{
    // the owner waits for workersStopped; the thumbnail worker signals this page, so what still
    // runs is stopped here, before the page is gone
    m_thumbWorker->Stop();
}

void CPageProductPic::showEvent(QShowEvent* event)
{
    // Only the first show sets the page up, so m_productInfo has to be filled in by then; later
    // shows keep the list as it is.
    if (!m_layoutReady)
        OnInitDialog();
    QWidget::showEvent(event);
}

void CPageProductPic::OnInitDialog()
{
    m_layoutReady = 1;
    m_productFolder = LocalPictureFolder(m_productInfo.productid);
    LoadLocalPictures(m_productFolder);
    // The local pictures are listed first, so the tab has content while the fetch is still
    // running. The id is copied for the task, which then need not read m_productInfo from its own
    // thread. A product without an id has nothing to fetch.
    const int productid = m_productInfo.productid;
    if (productid > 0)
        m_download->Start(
            [productid](const std::atomic_bool& stop) { return SyncProductPictures(productid, stop); });
}

void CPageProductPic::LoadLocalPictures(const QString& folder)
{
    m_shownFolder = folder;
    m_fileNames.clear();
    m_diskNames.clear();
    {
        // Clearing changes the current row; with the signals held back OnPictureItemChanged does
        // not run in the middle of a reload.
        QSignalBlocker block(m_listPictures);
        m_listPictures->clear();
    }
    // Raised before the check for stopping, so that results of the earlier listing are dropped
    // even when no new one starts. If thumbnails of listing 3 are still queued when listing 4
    // begins, they arrive carrying 3 and are ignored.
    ++m_generation;
    if (m_stopping)
        return;
    // a worker still busy with an earlier listing stops at its next picture; this listing starts
    // when it has ended
    m_thumbWorker->Restart(
        [this, folder = m_shownFolder, generation = m_generation](const std::atomic_bool& stop) {
            // listing checks every file's content: on the worker, so a big folder keeps the window live
            const QStringList names = LocalPictureNames(folder);
            // The names go out before any thumbnail: queued signals to one receiver arrive in
            // order, so the rows exist by the time their icons come.
            Q_EMIT picturesListed(generation, names);
            const QSize thumbSize(CDialogPicShow::thumbWidth, CDialogPicShow::thumbHeight);
            for (int i = 0; i < names.size() && !stop.load(); ++i) {
                const LoadedPicture loaded = LoadPicture(QDir(folder).filePath(names[i]), thumbSize);
                Q_EMIT thumbnailReady(generation, i,
                                      loaded.verdict == PictureVerdict::Shown
                                          ? CDialogPicShow::MakeThumbnail(loaded.image)
                                          : VerdictThumbnail(loaded.verdict, thumbSize));
            }
        });
}

void CPageProductPic::OnThumbnailsEnded(bool ok)
{
    // During a stop a failure is kept quiet, since a message box would hold up the owner that is
    // waiting for the workers.
    if (!ok && !m_stopping)
        ShowMessage(m_thumbWorker->Failure());
    m_listPictures->viewport()->update();
    CheckStopped();
}

bool CPageProductPic::IsThumbnailWorkerRunning() const
{
    return m_thumbWorker->IsRunning();
}

void CPageProductPic::OnPicturesListed(int generation, const QStringList& diskNames)
{
    if (generation != m_generation)
        return;
    m_diskNames = diskNames;
    // Each row starts with a white picture of full thumbnail size. The view measures one item for
    // all because of setUniformItemSizes, so the placeholder must be as big as the thumbnail that
    // replaces it.
    QPixmap blank(CDialogPicShow::thumbWidth, CDialogPicShow::thumbHeight);
    blank.fill(Qt::white);
    const QIcon blankIcon(blank);
    QSignalBlocker block(m_listPictures);
    m_listPictures->setUpdatesEnabled(false);
    for (const QString& name : diskNames) {
        m_fileNames << name; // as typed: the file system tells case apart
        // The item adds itself to the list given as its parent, and the list owns it from then on.
        new QListWidgetItem(blankIcon, VisibleFileName(m_fileNames.last()), m_listPictures);
    }
    m_listPictures->setUpdatesEnabled(true);
}

void CPageProductPic::OnThumbnailReady(int generation, int index, const QImage& thumbnail)
{
    // The generation alone is not enough: deleting a picture takes a row away without raising it,
    // so an index may lie past the end.
    if (generation != m_generation || index < 0 || index >= m_listPictures->count())
        return;
    m_listPictures->item(index)->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
}

void CPageProductPic::ReloadLocalPictures()
{
    LoadLocalPictures(m_productFolder);
}

// An index outside the list gives an empty name.
QString CPageProductPic::DiskName(int index) const
{
    return index >= 0 && index < m_diskNames.size() ? m_diskNames[index] : QString();
}

// The main picture's name is held in this page's m_productInfo and in two fields of the owner
// besides the place SetProductPicture writes to; all are set here so that they agree. An empty
// name means no main picture. The result of SetProductPicture is passed back unchanged.
int CPageProductPic::SetMainPicture(const QString& name)
{
    const int changed = SetProductPicture(m_productInfo.productid, name);
    m_productInfo.productpic = name;
    if (m_owner) {
        m_owner->m_productInfo.productpic = name;
        m_owner->m_productPic = name;
    }
    return changed;
}

void CPageProductPic::OnPictureItemChanged(int index)
{
    // The row is -1 when nothing is current; the name chosen last is then kept.
    if (index < 0 || index >= m_fileNames.size())
        return;
    m_selectedName = m_fileNames[index];
}

void CPageProductPic::OnPictureDblClk(int index)
{
    if (index < 0)
        return;
    CDialogPicShow viewer(this);
    viewer.showFolder = m_shownFolder;
    viewer.fileName = m_selectedName;
    // A double click makes its row current first, so m_selectedName and this index mean the same
    // picture.
    viewer.firstIndex = index;
    viewer.serverFolder = ServerPictureFolder(m_productInfo.productid);
    viewer.downloadMissing = 0;
    ExecModal(&viewer);
}

void CPageProductPic::OnSetMainPicture()
{
    if (!CheckProductEditRight())
        return;
    const int current = m_listPictures->currentRow(); // row i shows picture i
    if (current >= 0 && current < m_fileNames.size())
        SetMainPicture(m_fileNames[current]);
}

void CPageProductPic::OnDeletePicture()
{
    // the picture leaves this machine and the file server at once
    if (!CheckProductEditRight())
        return;
    const int current = m_listPictures->currentRow(); // row i shows picture i
    if (current < 0) {
        ShowMessage(PleaseSelectText());
        return;
    }
    if (current < m_fileNames.size()) {
        const QString diskName = DiskName(current);
        const QString path = QDir(m_productFolder).filePath(diskName);
        // The local file goes first. If it cannot be removed, the list, the main picture and the
        // server are all left as they were.
        if (!QFile::remove(path)) {
            ShowMessage(QStringLiteral("删除文件: %1失败").arg(path));
            return;
        }
        // This has to be asked while m_diskNames still holds the picture. The index is then
        // limited to what remains: of A, B and C with C deleted, current is 2 and two names are
        // left, so min(2, 1) picks B; with A deleted, index 0 is B too.
        const bool wasMain = MainPictureName(m_productInfo.productpic, m_diskNames) == diskName;
        m_fileNames.removeAt(current);
        m_diskNames.removeAt(current);
        // takeItem gives the item up to the caller, hence the delete.
        delete m_listPictures->takeItem(current);
        // the main picture goes with its file: the next picture takes its place
        if (wasMain && !m_fileNames.isEmpty())
            SetMainPicture(m_fileNames[std::min<int>(current, m_fileNames.size() - 1)]);
        // The id and the name are copied into the task because the members may change while it
        // runs.
        const int productid = m_productInfo.productid;
        m_delete->Start([productid, diskName](const std::atomic_bool&) {
            return DeleteServerPicture(productid, diskName);
        });
    }
    // With the last picture gone there is no successor, a case the branch above passes over, so
    // the selection and the main picture are cleared here.
    if (m_fileNames.isEmpty()) {
        m_selectedName.clear();
        SetMainPicture(QString());
    }
}

void CPageProductPic::OnDeleteFinished(bool ok, int, const QString& message)
{
    if (m_stopping) {
        CheckStopped();
        return;
    }
    // By now the local file and its row are gone already; a refusal by the server is only reported
    // and the list is not read again.
    if (!ok) {
        ShowMessage(message);
        return;
    }
    ReloadLocalPictures();
}

void CPageProductPic::OnUploadPictures()
{
    if (!CheckProductEditRight())
        return;
    // The server folder is derived from the product's id, so there is nowhere to upload to before
    // the product has one.
    if (m_productInfo.productid <= 0) {
        ShowMessage(QStringLiteral("请先保存产品再上传图片"));
        return;
    }
    m_uploadList.clear();
    QString refused;
    const QStringList paths =
        UploadableFiles(PickOpenFiles(QStringLiteral("上传图片"), QStringLiteral("All Files (*)")), &refused);
    // Refused files do not stop the others; the accepted ones still go up.
    if (!refused.isEmpty())
        ShowMessage(refused);
    for (const QString& path : paths) {
        UploadFileInfo entry;
        entry.filename = path;
        entry.filetype = ServerPictureFolder(m_productInfo.productid);
        entry.bareName = QFileInfo(path).fileName();
        m_uploadList.push_back(entry);
    }
    if (m_uploadList.empty())
        return;
    CDialogUpFileStatus status(this);
    status.uploadList = m_uploadList;
    status.statusText = QStringLiteral("为产品: %1上传图片").arg(m_productInfo.productname);
    ExecModal(&status);
    // Only files listed as uploaded are copied into the local folder, so one that failed does not
    // appear here as if it were on the server.
    for (const UploadFileInfo& done : status.uploaded)
        CopyPictureToFolder(done.filename, m_productFolder, done.bareName);
    if (status.uploaded.empty())
        return;
    ReloadLocalPictures();
    // The first upload becomes the main picture only if none was set; a name of blanks counts as
    // none.
    if (m_productInfo.productpic.trimmed().isEmpty())
        SetMainPicture(status.uploaded.front().bareName);
}

void CPageProductPic::OnDownloadFinished(bool ok, int count, const QString& message)
{
    m_downloadComplete = ok ? 1 : 0;
    m_statusText = ok ? QStringLiteral("下载完成") : message;
    if (m_stopping) {
        CheckStopped();
        return;
    }
    // A fetch that brought nothing leaves the list alone, which spares making all thumbnails
    // again.
    if (ok && count > 0)
        ReloadLocalPictures();
    // the pictures the server would not give, passed over
    if (ok && !message.isEmpty())
        ShowMessage(message);
}

bool CPageProductPic::IsDownloadRunning() const
{
    return m_download->IsRunning();
}

bool CPageProductPic::IsBusy() const
{
    // The delete task counts as well, so a stop also waits for a delete that it did not cancel.
    return m_thumbWorker->IsRunning() || m_download->IsRunning() || m_delete->IsRunning();
}

// m_stopping is set before the cancels because the handlers of the finished signals test it. If
// nothing is running, workersStopped is emitted before this returns, so the owner must be
// connected before calling.
void CPageProductPic::StopWorkers()
{
    m_stopping = true;
    m_thumbWorker->Cancel();
    m_download->Cancel();
    // a delete already sent is let finish: its answer says whether the picture left the server
    CheckStopped();
}

// Each of the three finished handlers ends up here during a stop, and the one whose job ends last
// finds IsBusy false and emits. This relies on a job no longer counting as running when its
// finished signal is handled.
void CPageProductPic::CheckStopped()
{
    if (!m_stopping)
        return;
    if (!IsBusy())
        Q_EMIT workersStopped();
}
