#include "common/DialogPicShow.h"

#include "common/PictureHeader.h"

#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/WorkerThread.h"
#include "platform/fileserver/FileServerClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

// Paints the shown picture stretched to its rectangle (the layout keeps its proportions).
class CDialogPicShow::Canvas : public QWidget
{
public:
    explicit Canvas(CDialogPicShow* owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("Image Preview Canvas"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!m_owner->shownPicture.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(rect(), m_owner->shownPicture);
        }
    }

private:
    CDialogPicShow* m_owner;
};

CDialogPicShow::CDialogPicShow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("图片显示"));
    setSizeGripEnabled(true);
    resize(800, 600);
    canvas = new Canvas(this);
    pictureList = new QListWidget(this);
    pictureList->setViewMode(QListView::IconMode);
    pictureList->setIconSize(QSize(thumbWidth, thumbHeight));
    pictureList->setSelectionMode(QAbstractItemView::SingleSelection);
    pictureList->setMovement(QListView::Static);
    pictureList->setFlow(QListView::LeftToRight);
    pictureList->setWrapping(false);
    auto* rotate = new QPushButton(QStringLiteral("旋转"), this);
    auto* saveAs = new QPushButton(QStringLiteral("另存为"), this);
    rotate->setObjectName(QStringLiteral("rotate"));
    saveAs->setObjectName(QStringLiteral("saveAs"));
    rotate->setGeometry(QRect(QPoint(10, 2), rotate->sizeHint()));
    saveAs->setGeometry(QRect(QPoint(100, 2), saveAs->sizeHint()));
    progressLabel = new QLabel(this);
    progressLabel->setObjectName(QStringLiteral("progress"));
    progressLabel->hide();
    pictureState = new QLabel(this);
    pictureState->setObjectName(QStringLiteral("pictureState"));
    pictureState->setAlignment(Qt::AlignCenter);
    pictureState->hide();
    connect(rotate, &QPushButton::clicked, this, &CDialogPicShow::OnRotate);
    connect(saveAs, &QPushButton::clicked, this, &CDialogPicShow::OnSaveAs);
    connect(pictureList, &QListWidget::currentRowChanged, this, &CDialogPicShow::ShowPicture);
    connect(this, &CDialogPicShow::thumbnailReady, this, &CDialogPicShow::OnThumbnailReady,
            Qt::QueuedConnection);
    connect(
        this, &CDialogPicShow::thumbnailsDone, this,
        [this](int generation) {
            if (generation == m_generation.load())
                pictureList->viewport()->update();
        },
        Qt::QueuedConnection);
    connect(this, &CDialogPicShow::pictureLoaded, this, &CDialogPicShow::OnPictureLoaded,
            Qt::QueuedConnection);
    connect(this, &CDialogPicShow::downloadProgress, this, &CDialogPicShow::OnDownloadProgress,
            Qt::QueuedConnection);
    connect(this, &CDialogPicShow::downloadsFinished, this, &CDialogPicShow::OnDownloadsFinished,
            Qt::QueuedConnection);
    m_thumbWorker = new CWorkerThread(this);
    m_downloadWorker = new CWorkerThread(this);
    m_pictureWorker = new CWorkerThread(this);
    for (const CWorkerThread* worker : {m_thumbWorker, m_downloadWorker, m_pictureWorker})
        connect(worker, &CWorkerThread::finished, this,
                [this, worker](bool ok) { OnWorkerEnded(worker, ok); });
}

CDialogPicShow::~CDialogPicShow()
{
    OnDestroy();
}

void CDialogPicShow::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogPicShow::OnInitDialog()
{
    m_initialised = true;
    m_layoutReady = true;
    if (!showFolder.isEmpty()) {
        LoadFolder(showFolder);
        if (firstIndex >= 0) {
            ShowPicture(firstIndex);
            pictureList->setCurrentRow(firstIndex);
        }
    }
    Relayout();
    if (!downloadMissing)
        return;
    localFolder = LocalFolderFor(serverFolder);
    StartDownloads();
}

QString CDialogPicShow::LocalFolderFor(const QString& folder)
{
    QStringList parts;
    for (const QString& part :
         folder.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts))
        if (part != QLatin1String(".") && part != QLatin1String(".."))
            parts << part;
    return AppPath(parts.join(QLatin1Char('/')));
}

bool CDialogPicShow::IsDocumentName(const QString& name)
{
    // documents, mail, archives, programs, sound and film a bill's folder holds beside its pictures
    static const QSet<QString> documents = [] {
        QSet<QString> set;
        for (const char* extension :
             {"pdf",  "doc",  "docx", "docm",  "dot",  "dotx", "rtf",  "wps", "wpt", "odt", "xls",
              "xlsx", "xlsm", "xlsb", "xlt",   "xltx", "et",   "ett",  "ods", "csv", "ppt", "pptx",
              "pps",  "ppsx", "pot",  "potx",  "dps",  "odp",  "txt",  "log", "md",  "xml", "json",
              "htm",  "html", "mht",  "mhtml", "ini",  "eml",  "msg",  "zip", "rar", "7z",  "tar",
              "gz",   "tgz",  "bz2",  "xz",    "cab",  "iso",  "exe",  "dll", "msi", "bat", "cmd",
              "dwg",  "dxf",  "mp3",  "wav",   "wma",  "aac",  "flac", "m4a", "ogg", "mp4", "avi",
              "mov",  "wmv",  "mkv",  "flv",   "rm",   "rmvb", "3gp",  "mpg", "mpeg"})
            set.insert(QString::fromLatin1(extension));
        return set;
    }();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && documents.contains(name.mid(dot + 1).toLower());
}

bool CDialogPicShow::IsPictureFile(const QString& path)
{
    return IsPictureByHeader(path);
}

QImage CDialogPicShow::MakeThumbnail(const QImage& source)
{
    QImage thumb(thumbWidth, thumbHeight, QImage::Format_RGB32);
    thumb.fill(Qt::white);
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return thumb;
    const double sx = double(thumbWidth) / source.width();
    const double sy = double(thumbHeight) / source.height();
    const double s = std::min(sx, sy);
    const int w = int(source.width() * s);
    const int h = int(source.height() * s);
    const int left = sy < sx ? int((thumbWidth - source.width() * s) / 2) : 0;
    const int top = sy < sx ? 0 : int((thumbHeight - source.height() * s) / 2);
    QPainter p(&thumb);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(left, top, w, h), source);
    return thumb;
}

QStringList CDialogPicShow::PicturesOf(const QString& folder)
{
    QStringList files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (IsPictureFile(info.absoluteFilePath()))
            files << info.fileName();
    return files;
}

void CDialogPicShow::LoadFolder(const QString& folder)
{
    ShowPictures(folder, PicturesOf(folder));
}

void CDialogPicShow::ShowPictures(const QString& folder, const QStringList& files)
{
    showFolder = folder;
    pictureNames.clear();
    pictureFiles.clear();
    shownPicture = QImage();
    shownIndex = -1;
    m_settledTicket = ++m_pictureTicket; // a reading still under way shows nothing
    ++m_generation;
    QSignalBlocker block(pictureList);
    pictureList->clear();
    const QDir dir(folder);
    QStringList paths;
    // one white place for every thumbnail still to come
    QPixmap blankPixmap(thumbWidth, thumbHeight);
    blankPixmap.fill(Qt::white);
    const QIcon blank(blankPixmap);
    for (const QString& file : files) {
        pictureNames << file;
        pictureFiles << file;
        paths << dir.filePath(file);
        new QListWidgetItem(blank, VisibleFileName(pictureNames.last()), pictureList);
    }
    Relayout();
    if (m_closeResult)
        return;
    // A worker still busy with an earlier listing stops at its next picture; this listing's
    // thumbnails are made when it has ended (its late ones carry an old generation).
    const int generation = m_generation.load();
    m_thumbWorker->Restart([this, paths, generation](const std::atomic_bool& cancel) {
        const QSize thumbSize(thumbWidth, thumbHeight);
        for (int i = 0; i < paths.size() && !cancel.load(); ++i) {
            const LoadedPicture loaded = LoadPicture(paths[i], thumbSize);
            Q_EMIT thumbnailReady(generation, i,
                                  loaded.verdict == PictureVerdict::Shown
                                      ? MakeThumbnail(loaded.image)
                                      : VerdictThumbnail(loaded.verdict, thumbSize));
        }
        Q_EMIT thumbnailsDone(generation);
    });
}

bool CDialogPicShow::IsThumbnailWorkerRunning() const
{
    return m_thumbWorker->IsRunning();
}

bool CDialogPicShow::IsDownloadWorkerRunning() const
{
    return m_downloadWorker->IsRunning();
}

bool CDialogPicShow::IsPictureWorkerRunning() const
{
    return m_pictureWorker->IsRunning();
}

bool CDialogPicShow::IsPictureSettled() const
{
    return m_settledTicket == m_pictureTicket;
}

void CDialogPicShow::OnThumbnailReady(int generation, int index, const QImage& thumbnail)
{
    if (generation != m_generation.load() || index < 0 || index >= pictureList->count())
        return;
    pictureList->item(index)->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
}

void CDialogPicShow::ShowPicture(int index)
{
    if (index == shownIndex)
        return;
    shownIndex = index;
    shownPicture = QImage();
    m_quarterTurns = 0;
    m_shownScaled = false;
    pictureState->clear();
    if (index < 0 || index >= pictureNames.size()) {
        m_settledTicket = ++m_pictureTicket;
        Relayout();
        return;
    }
    fileName = pictureNames[index];
    LoadShown(false);
}

// A reading the window may wait a moment for.
struct CDialogPicShow::PictureHandoff
{
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    LoadedPicture picture;
    bool Done()
    {
        std::lock_guard lock(mutex);
        return done;
    }
};

QSize CDialogPicShow::ShownBound() const
{
    // the band the picture is shown in, in the screen's pixels; turned with the picture
    const QSize client = size();
    QSize band(std::max(client.width(), 1), std::max(client.height() - 260, 1));
    if (m_quarterTurns % 2 != 0)
        band.transpose();
    return band * devicePixelRatioF();
}

void CDialogPicShow::LoadShown(bool again)
{
    const QString path = QDir(showFolder).filePath(pictureFiles[shownIndex]);
    const QSize bound = ShownBound();
    m_loadedBound = bound;
    const int ticket = ++m_pictureTicket;
    // A reading that has ended, whose end the event loop has not delivered yet, is let end here: the
    // next one starts at once.
    if (m_pictureWorker->IsRunning() && m_lastHandoff && m_lastHandoff->Done()) {
        const QDeadlineTimer deadline(100);
        while (m_pictureWorker->IsRunning() && !deadline.hasExpired()) {
            QCoreApplication::sendPostedEvents(m_pictureWorker, QEvent::MetaCall);
            QThread::yieldCurrentThread();
        }
    }
    // A picture that reads in a moment is waited for, a moment at most: it shows at once, as a
    // picture of the folder did when it was read here. Any other is read while the window goes on.
    const bool wait = !m_pictureWorker->IsRunning() && IsQuickPicture(path);
    auto handoff = std::make_shared<PictureHandoff>();
    m_lastHandoff = handoff;
    m_pictureWorker->Restart([this, path, bound, ticket, handoff](const std::atomic_bool& cancel) {
        if (cancel.load())
            return;
        const LoadedPicture loaded = LoadPicture(path, bound);
        {
            std::lock_guard lock(handoff->mutex);
            handoff->picture = loaded;
            handoff->done = true;
        }
        handoff->ready.notify_all();
        Q_EMIT pictureLoaded(ticket, loaded.image, int(loaded.verdict), loaded.scaled);
    });
    if (wait) {
        std::unique_lock lock(handoff->mutex);
        if (handoff->ready.wait_for(lock, std::chrono::milliseconds(400), [&] { return handoff->done; })) {
            const LoadedPicture loaded = handoff->picture;
            lock.unlock();
            OnPictureLoaded(ticket, loaded.image, int(loaded.verdict), loaded.scaled);
            return;
        }
    }
    if (!again || shownPicture.isNull()) {
        shownPicture = QImage();
        pictureState->setText(PictureLoadingText());
    }
    Relayout();
}

void CDialogPicShow::OnPictureLoaded(int ticket, const QImage& image, int verdict, bool scaled)
{
    if (ticket != m_pictureTicket || ticket == m_settledTicket)
        return;
    m_settledTicket = ticket;
    m_shownScaled = scaled;
    shownPicture = m_quarterTurns == 0 ? image : image.transformed(QTransform().rotate(90 * m_quarterTurns));
    pictureState->setText(PictureVerdictText(PictureVerdict(verdict)));
    Relayout();
}

QRect CDialogPicShow::CanvasRect(const QSize& client, const QSize& picture)
{
    if (picture.isEmpty())
        return {};
    const int W = client.width();
    const int H = client.height() - 260;
    if (W <= 0 || H <= 0)
        return {};
    const qint64 w = picture.width(), h = picture.height();
    if (h * W > H * w) { // taller than the band
        const int width = int(qint64(H) * w / h);
        return QRect((W - width) / 2, 30, width, H);
    }
    const int height = int(qint64(W) * h / w);
    return QRect(0, 30 + (H - height) / 2, W, height);
}

void CDialogPicShow::Relayout()
{
    if (!m_layoutReady)
        return;
    const QRect r = rect();
    pictureList->setGeometry(r.left(), r.bottom() + 1 - 185, r.width(), 150);
    // beside the two buttons in the band above the picture
    const int left = findChild<QPushButton*>(QStringLiteral("saveAs"))->geometry().right() + 20;
    progressLabel->setGeometry(left, 2, std::max(0, r.width() - left - 10), 26);
    const QRect c = CanvasRect(r.size(), shownPicture.isNull() ? QSize() : shownPicture.size());
    canvas->setGeometry(c);
    canvas->setVisible(!c.isEmpty());
    canvas->update();
    // in the picture's place: that it is being read, or why it does not show
    pictureState->setGeometry(0, 30, r.width(), std::max(0, r.height() - 260));
    pictureState->setVisible(c.isEmpty() && shownIndex >= 0 && !pictureState->text().isEmpty());
}

void CDialogPicShow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Relayout();
    // a picture read smaller than it is is read again for a larger pane
    const QSize bound = ShownBound();
    if (m_initialised && m_shownScaled && shownIndex >= 0 && shownIndex < pictureFiles.size() &&
        (bound.width() > m_loadedBound.width() || bound.height() > m_loadedBound.height()))
        LoadShown(true);
}

void CDialogPicShow::OnRotate()
{
    if (shownPicture.isNull())
        return;
    shownPicture = shownPicture.transformed(QTransform().rotate(90));
    m_quarterTurns = (m_quarterTurns + 1) % 4;
    Relayout();
}

QString CDialogPicShow::GetMimeTypeForFile(const QString& path)
{
    if (path.size() <= 3)
        return QStringLiteral("image/bmp");
    const QString tail = path.right(4).toLower();
    if (tail == u".png")
        return QStringLiteral("image/png");
    if (tail == u".jpg")
        return QStringLiteral("image/jpeg");
    if (tail == u".gif")
        return QStringLiteral("image/gif");
    return QStringLiteral("image/bmp");
}

void CDialogPicShow::OnSaveAs()
{
    if (shownPicture.isNull())
        return;
    const QString path = PickSaveFile(QStringLiteral("另存为"), QStringLiteral("All Files (*)"), fileName);
    if (path.isEmpty())
        return;
    const QByteArray mime = GetMimeTypeForFile(path).toLatin1();
    QImageWriter writer(path);
    bool found = false;
    for (const QByteArray& m : QImageWriter::supportedMimeTypes()) {
        if (m.compare(mime, Qt::CaseInsensitive) == 0) {
            found = true;
            break;
        }
    }
    if (!found) {
        ShowMessage(QStringLiteral("不支持保存为该格式"));
        return;
    }
    writer.setFormat(mime.mid(mime.indexOf('/') + 1));
    // a picture shown smaller than it is is saved as it is, turned as shown
    QImage whole = shownPicture;
    if (m_shownScaled) {
        const LoadedPicture loaded =
            LoadPicture(QDir(showFolder).filePath(pictureFiles.value(shownIndex)), QSize());
        if (loaded.verdict != PictureVerdict::Shown) {
            ShowMessage(QStringLiteral("%1，不能另存为").arg(PictureVerdictText(loaded.verdict)));
            return;
        }
        whole = loaded.image.transformed(QTransform().rotate(90 * m_quarterTurns));
    }
    if (!writer.write(whole))
        ShowMessage(QStringLiteral("图片保存失败"));
}

QString CDialogPicShow::MissingPicturesText(const QStringList& gone, const QStringList& unfetched,
                                            const QString& failure, const QStringList& refused)
{
    // a message box fits the screen: a long run of names is cut short and counted, two runs or more
    // sooner
    const int runs = int(!gone.isEmpty()) + int(!unfetched.isEmpty()) + int(!refused.isEmpty());
    const int named = runs <= 1 ? 20 : 10;
    const auto run = [named](const QString& head, const QStringList& names) -> QString {
        QStringList shown;
        for (const QString& name : names)
            shown << VisibleFileName(name);
        return head + NamesAtMost(shown, named);
    };
    QStringList parts;
    if (!gone.isEmpty())
        parts << run(QStringLiteral("服务端已没有以下图片，未能下载：\n"), gone);
    if (!refused.isEmpty())
        parts << run(QStringLiteral("服务端未能提供以下图片（已删除或无法读取），未能下载：\n"), refused);
    if (!unfetched.isEmpty())
        parts << run(failure.isEmpty() ? QStringLiteral("以下文件未能下载：\n")
                                       : QStringLiteral("以下文件未能下载（%1）：\n").arg(failure),
                     unfetched);
    return parts.join(QStringLiteral("\n\n"));
}

namespace {

// The names of the caller's list that a run accounts for beside those its listing chose by content.
struct ListedBesides
{
    std::vector<RemoteFileEntry> askByName; // past a full listing: asked for by their names
    QStringList gone;                       // a whole listing no longer names them
    QStringList unlisted;                   // the listing failed: none of them can come
};

// A name held here as a file is present; one the listing names was weighed by its content. Of the
// others, a listing that holds all it carries may have left them out, and a whole one shows that
// the server no longer has them (deleted since the caller's list was read).
ListedBesides NamesBesidesTheListing(const QStringList& expected, const FileServerResult& listing,
                                     const std::vector<RemoteFileEntry>& entries, const QDir& target)
{
    ListedBesides besides;
    QSet<QString> seen;
    for (const RemoteFileEntry& e : entries)
        seen.insert(e.name);
    for (const QString& name : expected) {
        // the viewer shows pictures only: the bill's documents are none of its business
        if (seen.contains(name) || !IsSafeRemoteName(name) || CDialogPicShow::IsDocumentName(name))
            continue;
        seen.insert(name);
        if (QFileInfo(target.filePath(name)).isFile())
            continue;
        if (!listing.ok)
            besides.unlisted << name;
        else if (listing.full)
            besides.askByName.push_back(RemoteFileEntry{name, {}});
        else
            besides.gone << name;
    }
    return besides;
}

// The names in the order of the caller's list; those it does not name follow in their own order.
void InListOrder(QStringList* names, const QStringList& expected)
{
    QHash<QString, int> place;
    for (int i = expected.size() - 1; i >= 0; --i)
        place.insert(expected[i], i);
    std::stable_sort(names->begin(), names->end(), [&place](const QString& a, const QString& b) {
        return place.value(a, INT_MAX) < place.value(b, INT_MAX);
    });
}

} // namespace

void CDialogPicShow::StartDownloads()
{
    downloadsComplete = false;
    progressLabel->setText(QStringLiteral("正在查找需要下载的图片…"));
    progressLabel->show();
    // A viewer opened on no folder shows the mirrored one whatever the run brings; one that shows
    // pictures already lists them again when new ones came.
    const bool listAlways = showFolder.isEmpty();
    m_downloadWorker->Start([this, folder = serverFolder, target = localFolder, listAlways,
                             expected = expectedNames](const std::atomic_bool& cancel) {
        // The worker never touches widgets: it reports through queued signals. The server is
        // asked first, so that a folder it cannot list costs no reading of local pictures.
        std::vector<RemoteFileEntry> entries;
        const FileServerResult listing = g_fileServer.ListServerFolder(folder, &entries);
        bool complete = listing.ok;
        QString failure = listing.message;
        // any file but a known kind of document may be a picture, whatever its name: its content
        // tells once it is here
        std::vector<RemoteFileEntry> mayBePictures;
        std::copy_if(entries.cbegin(), entries.cend(), std::back_inserter(mayBePictures),
                     [](const RemoteFileEntry& e) { return !IsDocumentName(e.name); });
        // a file whose content is here already is not fetched again, a picture or not: it is copied
        // here under the server's name
        std::vector<RemoteFileEntry> local;
        if (complete && !mayBePictures.empty())
            local = LocalFileDigests(target, &cancel);
        FolderPlan plan;
        if (complete)
            plan = PlanFolder(mayBePictures, local);
        const ListedBesides besides = NamesBesidesTheListing(expected, listing, entries, QDir(target));
        plan.fetch.insert(plan.fetch.end(), besides.askByName.begin(), besides.askByName.end());
        QStringList missing = besides.gone;
        QStringList unfetched = besides.unlisted;
        QStringList refused;
        int fetched = 0;
        if (complete) {
            const FolderUpdate update =
                UpdateFolder(folder, target, plan, local, cancel,
                             [this](int done, int total) { Q_EMIT downloadProgress(done, total); });
            complete = update.complete;
            fetched = update.brought;
            missing += update.gone;
            refused = update.refused;
            unfetched += update.unfetched;
            if (!update.failure.isEmpty())
                failure = update.failure;
        }
        complete = complete && !cancel.load();
        if (cancel.load())
            unfetched.clear(); // the window is closing: nobody is told
        InListOrder(&missing, expected);
        // The folder's pictures are told from its other files here, not on the window's thread:
        // they may be many thousands. Those that came before a failure show beside its message.
        QStringList pictures;
        const bool listed = !cancel.load() && (listAlways || fetched > 0);
        if (listed)
            pictures = PicturesOf(target);
        Q_EMIT downloadsFinished(complete, fetched, missing, listed, pictures, unfetched, failure, refused);
        // A folder the server would not list is no empty one: unless the message names what could
        // not come for it, the job ends as failed, which the user is told once the local pictures
        // show. Other failures that leave nothing of the caller's list behind end the run silently.
        if (!listing.ok && listing.refused && unfetched.isEmpty())
            throw std::runtime_error(listing.message.toStdString());
    });
}

void CDialogPicShow::OnDownloadProgress(int done, int total)
{
    progressLabel->setText(QStringLiteral("正在下载图片：%1/%2").arg(done).arg(total));
}

void CDialogPicShow::OnDownloadsFinished(bool complete, int /*fetched*/, const QStringList& missing,
                                         bool listed, const QStringList& pictures,
                                         const QStringList& unfetched, const QString& failure,
                                         const QStringList& refused)
{
    downloadsComplete = complete;
    progressLabel->hide();
    if (m_closeResult)
        return;
    // The new pictures appear. A viewer opened on no folder shows the mirrored one, with what it
    // holds when the run failed.
    if (listed)
        ShowPictures(localFolder, pictures);
    const QString text = MissingPicturesText(missing, unfetched, failure, refused);
    if (!text.isEmpty())
        ShowMessage(text);
    else if (complete && pictureNames.isEmpty())
        ShowMessage(QStringLiteral("没有可以显示的图片"));
}

void CDialogPicShow::OnWorkerEnded(const CWorkerThread* worker, bool ok)
{
    if (!ok && !m_closeResult)
        ShowMessage(worker->Failure());
    if (m_closeResult && !m_thumbWorker->IsRunning() && !m_downloadWorker->IsRunning() &&
        !m_pictureWorker->IsRunning())
        QDialog::done(*std::exchange(m_closeResult, std::nullopt));
}

void CDialogPicShow::OnDestroy()
{
    m_downloadWorker->Stop();
    m_thumbWorker->Stop();
    m_pictureWorker->Stop();
}

void CDialogPicShow::done(int result)
{
    // The workers stop at their next step; the dialog closes when both have ended, without
    // holding up the event loop meanwhile.
    m_thumbWorker->Cancel();
    m_downloadWorker->Cancel();
    m_pictureWorker->Cancel();
    if (m_thumbWorker->IsRunning() || m_downloadWorker->IsRunning() || m_pictureWorker->IsRunning()) {
        m_closeResult = result;
        return;
    }
    m_closeResult.reset();
    QDialog::done(result);
}
