/*
 * Sends uploadList to the file server one file after another and shows the progress of each in a
 * report row. The first show fills the rows and starts the worker, which reports back by signals
 * carrying the file's index; the handlers then update the rows, the uploaded list and the outcome.
 * That index serves as row number and as position in uploadList, so the list must stay unchanged
 * during a run. A close during the run is held in m_pendingResult until the worker has ended.
 */
#include "common/DialogUpFileStatus.h"

#include "lists/MessageRecordDelivery.h"
#include "lists/MyReport.h"
#include "platform/Dialogs.h"
#include "platform/WorkerThread.h"
#include "platform/fileserver/FileServerClient.h"
#include "platform/report/ReportRecords.h"

#include <QLabel>
#include <QVBoxLayout>

CDialogUpFileStatus::CDialogUpFileStatus(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("文件传输状态"));
    resize(460, 300);
    auto* layout = new QVBoxLayout(this);
    statusLabel = new QLabel(this);
    statusLabel->setWordWrap(true);
    layout->addWidget(statusLabel);
    fileList = new CMyReport(this);
    layout->addWidget(fileList);
    // Emitted on the worker's thread; queuing makes the handlers run on the dialog's thread, the
    // only one that may touch widgets.
    connect(this, &CDialogUpFileStatus::fileProgress, this, &CDialogUpFileStatus::OnFileProgress,
            Qt::QueuedConnection);
    connect(this, &CDialogUpFileStatus::fileUploaded, this, &CDialogUpFileStatus::OnFileUploaded,
            Qt::QueuedConnection);
    connect(this, &CDialogUpFileStatus::batchFinished, this, &CDialogUpFileStatus::OnBatchFinished,
            Qt::QueuedConnection);
    m_worker = new CWorkerThread(this);
    connect(m_worker, &CWorkerThread::finished, this, &CDialogUpFileStatus::OnWorkerEnded);
}

CDialogUpFileStatus::~CDialogUpFileStatus()
{
    // The worker signals this dialog: it ends before the dialog does.
    m_worker->Stop();
}

bool CDialogUpFileStatus::IsWorkerRunning() const
{
    return m_worker->IsRunning();
}

void CDialogUpFileStatus::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

void CDialogUpFileStatus::OnInitDialog()
{
    // A batch starts once per dialog, however often it is shown.
    if (m_initialised)
        return;
    m_initialised = true;
    std::vector<ReportColumnInfo> columns(2);
    columns[0].fieldName = QStringLiteral("filename");
    columns[0].caption = QStringLiteral("文件名称");
    columns[0].width = 300;
    columns[0].itemIndex = 0;
    columns[1].fieldName = QStringLiteral("finishpercent");
    columns[1].caption = QStringLiteral("完成比例");
    columns[1].itemIndex = 1;
    fileList->RebuildColumns(columns);
    fileList->ApplyColumnLayout(columns);
    for (const UploadFileInfo& f : uploadList)
        fileList->AddRecord(
            new CMessageRecordFileUpDownStatus(FileUpStatusInfo{VisibleFileName(f.bareName)}));
    fileList->Populate();
    statusLabel->setText(statusText);
    // With nothing to send no worker starts, and doneFlag keeps its initial true.
    if (uploadList.empty())
        return;

    doneFlag = false;
    m_worker->Start([this, files = uploadList](const std::atomic_bool& stop) {
        // the worker only reads its copy of the list and signals; the dialog owns the rows
        for (size_t i = 0; i < files.size(); ++i) {
            const int index = static_cast<int>(i);
            const FileServerResult r = g_fileServer.Upload(
                files[i].filename, files[i].filetype, files[i].bareName,
                [this, index](double percent) { Q_EMIT fileProgress(index, percent); }, &stop);
            // The first failure ends the batch: if the second of three files fails, uploaded holds
            // the first and the third is not tried.
            if (!r.ok) {
                Q_EMIT batchFinished(false, r.message);
                return;
            }
            Q_EMIT fileUploaded(index);
        }
        Q_EMIT batchFinished(true, QString());
    });
}

void CDialogUpFileStatus::OnFileProgress(int index, double percent)
{
    ReportRecords* records = fileList->GetRecords();
    if (index < 0 || index >= records->GetCount())
        return;
    // Cell 1 is the percentage column set up in OnInitDialog.
    if (auto* record = dynamic_cast<CMessageRecord*>(records->GetAt(index)))
        record->SetCellText(1, FormatTransferPercent(percent));
    fileList->viewport()->update();
}

void CDialogUpFileStatus::OnFileUploaded(int index)
{
    if (index >= 0 && index < static_cast<int>(uploadList.size()))
        uploaded.push_back(uploadList[static_cast<size_t>(index)]);
    // Brings the row to 100 even if the last progress reported was lower.
    OnFileProgress(index, 100.0);
}

void CDialogUpFileStatus::OnBatchFinished(bool complete, const QString& message)
{
    doneFlag = complete;
    messageText = message;
}

void CDialogUpFileStatus::OnWorkerEnded(bool ok)
{
    // The worker ended without finishing its job normally, so its own failure text replaces what
    // the batch reported.
    if (!ok) {
        doneFlag = false;
        messageText = m_worker->Failure();
    }
    // -1 means no close is waiting; dialog results such as Rejected (0) and Accepted (1) are not
    // negative. A waiting close takes effect without showing a message.
    if (m_pendingResult >= 0) {
        const int result = m_pendingResult;
        m_pendingResult = -1;
        QDialog::done(result);
        return;
    }
    // A complete batch leaves messageText empty and shows nothing.
    if (!m_worker->IsCancelled() && !messageText.isEmpty())
        ShowMessage(messageText);
}

void CDialogUpFileStatus::done(int result)
{
    if (m_worker->IsRunning()) {
        // the window closes once the worker has seen the stop request (within its current exchange)
        m_worker->Cancel();
        // OnWorkerEnded closes with this result; closing again meanwhile replaces it.
        m_pendingResult = result;
        return;
    }
    QDialog::done(result);
}
