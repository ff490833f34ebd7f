#pragma once

#include "platform/fileserver/FileServerClient.h"

#include <QDialog>

#include <atomic>
#include <functional>

class CStripeListCtrl;
class QPushButton;
class QVBoxLayout;
class CWorkerThread;

// What the transfer dialogs (upload, download, delete) share: the file list with its four
// columns, one worker that runs one file-server exchange per file through g_fileServer and stops
// at the first failure, one message at the end (unless the user cancelled), and a close that
// asks while files remain and then waits for the worker without holding up the window.
class CFileBatchDialog : public QDialog
{
    Q_OBJECT

public:
    ~CFileBatchDialog() override;

    QString messageText;
    bool doneFlag = true; // false while a batch has files left

    CStripeListCtrl* fileList = nullptr;
    QPushButton* okButton = nullptr; // "确定" and "取消" of the dialogs that have them
    QPushButton* cancelButton = nullptr;

    bool IsWorkerRunning() const;
    // Added to the caption once the user chose to stop a batch, until the worker has stopped.
    static QString StoppingText();

Q_SIGNALS:
    // From the worker, queued to the dialog.
    void fileProgress(int index, double percent);
    void fileDone(int index);
    void batchEnded(bool complete, const QString& message);

protected:
    // statusCaption heads the fourth column; closeQuestion is asked when closing mid-batch.
    CFileBatchDialog(const QString& statusCaption, const QString& closeQuestion, QWidget* parent);

    void SetUpFileList();
    // The dialog's layout with the label above the file list; AddOkCancel ends it with "确定",
    // which runs onOk, and "取消".
    QVBoxLayout* ListLayout(const QString& label);
    void AddOkCancel(QVBoxLayout* layout, const std::function<void()>& onOk);
    void AddFileRow(const QString& name, const QString& type, const QString& customer);

    using FileJob = std::function<FileServerResult(int index, const CFileServerClient::Progress& progress,
                                                   const std::atomic_bool& cancel)>;
    // Runs job for the files 0 .. count-1 on the worker. completeText is the message of a complete
    // batch; empty: the last exchange's own text.
    void StartBatch(int count, FileJob job, const QString& completeText);

    // The server took file `index`; on the GUI thread.
    virtual void OnFileDone(int index) = 0;
    // Buttons off while a batch runs, on again after it ("确定" and "取消" by default).
    virtual void SetBusy(bool busy);
    // After a batch the user did not stop, once its message was shown; complete: every file went
    // through.
    virtual void OnBatchFinished(bool /*complete*/) {}

    void done(int result) override;

private:
    void OnFileProgress(int index, double percent);
    void OnBatchEnded(bool complete, const QString& message);
    void OnWorkerEnded(bool ok);

    QString m_statusCaption;
    QString m_closeQuestion;
    CWorkerThread* m_worker = nullptr;
    int m_pendingResult = -1;
};
