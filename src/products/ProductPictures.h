#pragma once

#include "data/ProductRows.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

class CWorkerThread;

// Product pictures: one folder per product on the file server ("ProductImage\Product_<id>") and
// its mirror on this machine (<program folder>/ProductImage/Product_<id>). productpic of the
// product names its main picture in that folder.

QString ServerPictureFolder(int productid);
QString LocalPictureFolder(int productid);
// The local file of the product's main picture (empty when it has none): the file of its name, or
// when none has that very name, one whose name differs in letter case alone (earlier builds stored
// the name lower-cased).
QString MainPicturePath(const ProductInfo& product);
// Of the names given, the one a stored main picture names: the same name, or when none is that, the
// first that differs from it in letter case alone; empty when none does.
QString MainPictureName(const QString& stored, const QStringList& names);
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

// The transfers of the product pictures. They run on workers, use the one file-server
// client (which serialises every exchange) and stop within a tenth of a second of a raised stop
// flag. They touch no widget and no database.
//
// Fetches the pictures in order, creating missing local folders; the first failure ends it.
TransferOutcome FetchPictures(const std::vector<PictureFetch>& fetches, const std::atomic_bool& stop);
// Brings the product's local folder up to the server's: every server file but a known kind of
// document comes under its own name, whatever it is (what reads as a picture by its content shows):
// fetched when no local file has its content, copied from the local file that has it otherwise; so
// a film or a file of an unknown kind is fetched once. A file the server would not give is passed over:
// the run is done, and its message names it.
TransferOutcome SyncProductPictures(int productid, const std::atomic_bool& stop);
// Deletes one picture of the product on the server and reads the answer: "删除失败" when the
// server refused, "网络中断" when it could not be reached or did not answer.
TransferOutcome DeleteServerPicture(int productid, const QString& name);

// Runs one transfer at a time on a worker (CWorkerThread) and reports its end through the signal
// finished, on the GUI thread, once the worker has ended: the task counts as running until then.
// A transfer the worker could not finish because of an unexpected error ends as a failure with
// the worker's message.
class CTransferTask : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<TransferOutcome(const std::atomic_bool& stop)>;

    explicit CTransferTask(QObject* parent = nullptr);
    // Stops the worker: the last resort when the owner did not wait for finished.
    ~CTransferTask() override;

    // Starts the work. A run still going is cancelled and the work starts when it has ended; only
    // the last run's end is reported.
    void Start(Work work);
    // Raises the stop flag of the run going (its end is still reported) and drops a waiting one.
    void Cancel();
    bool IsRunning() const;

Q_SIGNALS:
    void finished(bool ok, int count, const QString& message);

private:
    void OnWorkerEnded(bool ok);

    CWorkerThread* m_worker = nullptr;
    TransferOutcome m_outcome; // written by the worker, read once it has ended
};
