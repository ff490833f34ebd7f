#pragma once

#include "data/MessagingRows.h"
#include "data/ProductRows.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <vector>

class CDialogProduct;
class CTransferTask;
class CWorkerThread;
class QListWidget;

// "图片信息", the product editor's fourth tab: the product's pictures as 100 x 90 thumbnails, the
// fetch of the pictures that are on the file server and missing here, upload, delete, the
// picture viewer and the choice of the main picture.
//
// The folder is listed and the thumbnails are made on a worker (each picture read at the thumbnail's
// size; one too large to draw, remembered as it is, shows "图片过大"); the fetch runs on another. Both
// only signal: this page fills its list on the GUI thread. Choosing a picture reads nothing. Before the page
// may go, its owner asks StopWorkers() and waits for workersStopped (or IsBusy() false).
class CPageProductPic : public QWidget
{
    Q_OBJECT

public:
    explicit CPageProductPic(QWidget* parent = nullptr);
    ~CPageProductPic() override;

    ProductInfo m_productInfo; // set by the editor before the tab is shown
    int m_layoutReady = 0;
    QListWidget* m_listPictures = nullptr;
    QStringList m_fileNames; // the shown pictures' names as on disk; list row i is name i
    QString m_selectedName;
    QString m_shownFolder;
    std::vector<UploadFileInfo> m_uploadList;
    QString m_productFolder;
    QString m_statusText;
    int m_downloadComplete = 0;
    CDialogProduct* m_owner = nullptr;

    void OnInitDialog();
    void LoadLocalPictures(const QString& folder);
    void ReloadLocalPictures();
    int SetMainPicture(const QString& name);
    void OnPictureItemChanged(int index);
    void OnPictureDblClk(int index);
    void OnSetMainPicture();
    void OnDeletePicture();
    void OnUploadPictures();

    // Workers.
    bool IsThumbnailWorkerRunning() const;
    bool IsDownloadRunning() const;
    bool IsBusy() const;
    void StopWorkers();

Q_SIGNALS:
    // From the thumbnail worker (queued).
    void picturesListed(int generation, const QStringList& diskNames);
    void thumbnailReady(int generation, int index, const QImage& thumbnail);
    // Both workers have ended after StopWorkers().
    void workersStopped();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnPicturesListed(int generation, const QStringList& diskNames);
    void OnThumbnailReady(int generation, int index, const QImage& thumbnail);
    void OnDownloadFinished(bool ok, int count, const QString& message);
    void OnDeleteFinished(bool ok, int count, const QString& message);
    void OnThumbnailsEnded(bool ok);
    void CheckStopped();
    QString DiskName(int index) const;

    QStringList m_diskNames; // the names as on disk, row for row
    CTransferTask* m_download = nullptr;
    CTransferTask* m_delete = nullptr;
    CWorkerThread* m_thumbWorker = nullptr;
    int m_generation = 0; // of the listing shown; late signals of earlier ones are dropped
    bool m_stopping = false;
};
