#include "products/ProductPictures.h"

#include "common/DialogPicShow.h"
#include "data/Md5.h"
#include "platform/AppPaths.h"
#include "platform/WorkerThread.h"
#include "platform/fileserver/FileServerClient.h"
#include "platform/report/ReportMarkup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

constexpr qint64 kCopyChunk = 4194304;

} // namespace

QString ServerPictureFolder(int productid)
{
    return QStringLiteral("ProductImage\\Product_%1").arg(productid);
}

QString LocalPictureFolder(int productid)
{
    return AppPath(QStringLiteral("ProductImage/Product_%1").arg(productid));
}

QString MainPictureName(const QString& stored, const QStringList& names)
{
    const QString name = stored.trimmed();
    if (name.isEmpty())
        return {};
    if (names.contains(name))
        return name;
    for (const QString& candidate : names)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    return {};
}

QString MainPicturePath(const ProductInfo& product)
{
    const QString name = product.productpic.trimmed();
    if (name.isEmpty() || !IsSafeRemoteName(name))
        return {};
    const QString folder = LocalPictureFolder(product.productid);
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QString found = MainPictureName(name, QDir(folder).entryList(QDir::Files | QDir::Hidden));
    return found.isEmpty() ? exact : folder + QLatin1Char('/') + found;
}

QString BuildPictureMarkup(const ProductInfo& product)
{
    return QStringLiteral("<StackPanel><TextBlock><Hyperlink TextDecorations=\"\"><Image Stretch=\"Uniform\" "
                          "MaxWidth=\"150\" MaxHeight=\"150\" Source=\"file://%1\"/></Hyperlink></TextBlock>"
                          "</StackPanel>")
        .arg(ReportMarkup::Escape(MainPicturePath(product)));
}

bool IsLoadablePicture(const QString& path)
{
    return CDialogPicShow::IsPictureFile(path);
}

QStringList LocalPictureNames(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (IsLoadablePicture(info.absoluteFilePath()))
            names << info.fileName();
    return names;
}

std::vector<RemoteFileEntry> ListLocalPictures(const QString& folder)
{
    std::vector<RemoteFileEntry> entries;
    for (const QString& name : LocalPictureNames(folder)) {
        RemoteFileEntry e;
        e.name = name;
        e.digest = GetFileMd5(QDir(folder).filePath(name));
        entries.push_back(e);
    }
    return entries;
}

bool CopyPictureToFolder(const QString& source, const QString& folder, const QString& bareName)
{
    if (!IsSafeRemoteName(bareName))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    if (!QDir().mkpath(folder))
        return false;
    const QString target = QDir(folder).filePath(bareName);
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return true; // uploaded from the product's own folder
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return out.flush();
}

TransferOutcome FetchPictures(const std::vector<PictureFetch>& fetches, const std::atomic_bool& stop)
{
    TransferOutcome outcome;
    outcome.count = static_cast<int>(fetches.size());
    for (const PictureFetch& f : fetches) {
        if (stop.load())
            return outcome;
        // the local folder is missing on a machine that never uploaded a picture of the product
        if (!QDir().mkpath(QFileInfo(f.localPath).absolutePath()))
            return outcome;
        FileServerResult r = g_fileServer.Download(f.serverFolder, f.name, f.localPath,
                                                   DownloadMode::ReplacePicture, {}, &stop);
        if (r.gone && !stop.load()) {
            // a main picture an earlier build named lower-cased: the server's file of that name
            // in another letter case comes under its own name
            std::vector<RemoteFileEntry> listed;
            QStringList names;
            if (g_fileServer.ListServerFolder(f.serverFolder, &listed).ok)
                for (const RemoteFileEntry& e : listed)
                    names << e.name;
            if (const QString found = MainPictureName(f.name, names); !found.isEmpty() && found != f.name)
                r = g_fileServer.Download(f.serverFolder, found, QFileInfo(f.localPath).dir().filePath(found),
                                          DownloadMode::ReplacePicture, {}, &stop);
        }
        if (!r.ok) {
            outcome.message = r.message;
            return outcome;
        }
    }
    outcome.ok = true;
    return outcome;
}

TransferOutcome SyncProductPictures(int productid, const std::atomic_bool& stop)
{
    const QString folder = LocalPictureFolder(productid);
    const QString server = ServerPictureFolder(productid);
    std::vector<RemoteFileEntry> listed;
    const FileServerResult listing = g_fileServer.ListServerFolder(server, &listed);
    if (!listing.ok)
        return {false, 0, listing.message};
    // Known documents are no pictures, as in the viewer; any other file may be one, which its content
    // tells once it is here.
    std::erase_if(listed, [](const RemoteFileEntry& e) { return CDialogPicShow::IsDocumentName(e.name); });
    // A file whose content is here already is not fetched again, a picture or not (a film fetched
    // once): it is copied here under the server's name. A file the server no longer has is passed over.
    const std::vector<RemoteFileEntry> local =
        listed.empty() ? std::vector<RemoteFileEntry>() : CDialogPicShow::LocalFileDigests(folder, &stop);
    const CDialogPicShow::FolderPlan plan = CDialogPicShow::PlanFolder(listed, local);
    const CDialogPicShow::FolderUpdate update =
        CDialogPicShow::UpdateFolder(server, folder, plan, local, stop);
    // a picture the server would not give is passed over and named beside the others
    if (update.complete && !stop.load())
        return {true, update.brought, CDialogPicShow::MissingPicturesText({}, {}, {}, update.refused)};
    return {false, update.brought, update.failure};
}

TransferOutcome DeleteServerPicture(int productid, const QString& name)
{
    const FileServerResult r = g_fileServer.Delete(ServerPictureFolder(productid), name);
    if (r.ok)
        return {true, 1, {}};
    // the server's refusal is "删除失败"; no connection or no answer is "网络中断"
    const bool refused = r.message == QStringLiteral("删除文件失败");
    return {false, 1, refused ? QStringLiteral("删除失败") : QStringLiteral("网络中断")};
}

CTransferTask::CTransferTask(QObject* parent) : QObject(parent)
{
    m_worker = new CWorkerThread(this);
    connect(m_worker, &CWorkerThread::finished, this, &CTransferTask::OnWorkerEnded);
}

CTransferTask::~CTransferTask()
{
    // the worker writes m_outcome: it ends before the task does
    m_worker->Stop();
}

bool CTransferTask::IsRunning() const
{
    return m_worker->IsRunning();
}

void CTransferTask::Cancel()
{
    m_worker->Cancel();
}

void CTransferTask::Start(Work work)
{
    // a run still going is stopped for this one and not reported
    m_worker->Restart([this, work = std::move(work)](const std::atomic_bool& stop) {
        m_outcome = {};
        m_outcome = work(stop);
    });
}

void CTransferTask::OnWorkerEnded(bool ok)
{
    if (!ok)
        m_outcome = {false, m_outcome.count, m_worker->Failure()};
    Q_EMIT finished(m_outcome.ok, m_outcome.count, m_outcome.message);
}
