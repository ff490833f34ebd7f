#pragma once

#include "data/ProductRows.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Product pictures: one folder per product on the file server ("ProductImage\Product_<id>") and
// its mirror on this machine (<program folder>/ProductImage/Product_<id>). productpic of the
// product names its main picture in that folder.

QString ServerPictureFolder(int productid);
QString LocalPictureFolder(int productid);
// The local file of the product's main picture (empty when it has none).
QString MainPicturePath(const ProductInfo& product);
// The list cell that shows the main picture (a link around the image, at most 150 x 150).
QString BuildPictureMarkup(const ProductInfo& product);

// Whether the file opens as a picture.
bool IsLoadablePicture(const QString& path);
// The pictures of a local folder (other files are left out), in name order, each with the MD5 of
// its content; an empty list for a missing folder.
std::vector<RemoteFileEntry> ListLocalPictures(const QString& folder);
// The names of the local pictures, in the order ListLocalPictures gives them.
QStringList LocalPictureNames(const QString& folder);

// Copies an uploaded file into the product's local folder under its bare name, replacing a file
// of that name, in chunks of 4 MiB. False when the source cannot be read or the copy written.
bool CopyPictureToFolder(const QString& source, const QString& folder, const QString& bareName);

// One picture to fetch: where it lies on the server and where it goes.
struct PictureFetch
{
    QString serverFolder;
    QString name;
    QString localPath;
};

// How a transfer on a worker ended: ok when all of it was done; count the pictures it concerned;
// message the text to show (empty when there is none).
struct TransferOutcome
{
    bool ok = false;
    int count = 0;
    QString message;
};

// The transfers of the product pictures. They run on worker threads, use the one file-server
// client (which serialises every exchange) and stop within a tenth of a second of a raised stop
// flag. They touch no widget and no database.
//
// Fetches the pictures in order, creating missing local folders; the first failure ends it.
TransferOutcome FetchPictures(const std::vector<PictureFetch>& fetches, const std::atomic_bool& stop);
// Brings the product's local folder up to the server's: every server picture whose content no
// local picture has is fetched. Names play no part.
TransferOutcome SyncProductPictures(int productid, const std::atomic_bool& stop);
// Deletes one picture of the product on the server and reads the answer: "删除失败" when the
// server refused, "网络中断" when it could not be reached or did not answer.
TransferOutcome DeleteServerPicture(int productid, const QString& name);

// Runs one transfer at a time on a worker thread and reports its end through the signal
// finished, in the thread the task lives in (the GUI thread), after the worker was joined: the
// task counts as running until then. Cancel() raises the stop flag; the destructor cancels and
// joins.
class CTransferTask : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<TransferOutcome(const std::atomic_bool& stop)>;

    explicit CTransferTask(QObject* parent = nullptr);
    ~CTransferTask() override;

    // Starts the work; a run still going is cancelled and waited for first.
    void Start(Work work);
    void Cancel();
    bool IsRunning() const { return m_running.load(); }
    // Waits for the worker to end (call after Cancel, or once finished arrived).
    void Join();

Q_SIGNALS:
    void finished(bool ok, int count, const QString& message);
    // From the worker, queued to the task's thread.
    void workerEnded(int run, bool ok, int count, const QString& message);

private:
    std::thread m_thread;
    std::atomic_bool m_stop{false};
    std::atomic_bool m_running{false};
    int m_run = 0; // a report of an earlier run is dropped
};
