#pragma once

#include "data/MessagingRows.h"

#include <QDialog>

#include <vector>

class CMyReport;
class CWorkerThread;
class QLabel;

// "文件传输状态": uploads a list prepared by its caller to the file server as soon as it opens,
// one row per file with its share sent, and keeps the files the server confirmed. The upload
// runs on a worker thread through the one file-server client; the worker only signals, the
// dialog fills its rows. A failure (also one the worker did not expect) ends the batch with one
// message. Closing before the end cancels the worker and closes once it has stopped, without
// holding up the window.
class CDialogUpFileStatus : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogUpFileStatus(QWidget* parent = nullptr);
    ~CDialogUpFileStatus() override;

    // Set before the run: filename the local path, filetype the server folder, bareName the name
    // on the server; the text shown above the list.
    std::vector<UploadFileInfo> uploadList;
    QString statusText;

    // After the run: the files the server confirmed, in upload order.
    std::vector<UploadFileInfo> uploaded;
    QString messageText;  // the failure's text, empty after a complete batch
    bool doneFlag = true; // false while files remain to be sent

    CMyReport* fileList = nullptr;
    QLabel* statusLabel = nullptr;

    void OnInitDialog();
    bool IsWorkerRunning() const;

Q_SIGNALS:
    // From the worker, queued to the dialog.
    void fileProgress(int index, double percent);
    void fileUploaded(int index);
    void batchFinished(bool complete, const QString& message);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void OnFileProgress(int index, double percent);
    void OnFileUploaded(int index);
    void OnBatchFinished(bool complete, const QString& message);
    void OnWorkerEnded(bool ok);

    bool m_initialised = false;
    int m_pendingResult = -1; // a close waiting for the worker to stop
    CWorkerThread* m_worker = nullptr;
};
