/*
 * Runs a batch of file jobs on one worker thread and shows its progress in the list. StartBatch
 * resets the outcome and starts the loop; the worker reports only through queued signals, which
 * OnFileProgress, OnFileDone and OnBatchEnded handle on the GUI thread. OnWorkerEnded comes last
 * and reads the doneFlag and messageText that OnBatchEnded stored, then shows the message or
 * finishes a close that was waiting. A derived dialog calls SetUpFileList before adding rows and
 * must keep the rows in job order while a batch runs.
 */
#include "messaging/fileserver/FileBatchDialog.h"

#include "lists/ListTexts.h"
#include "lists/StripeListCtrl.h"
#include "platform/Dialogs.h"
#include "platform/WorkerThread.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CFileBatchDialog::CFileBatchDialog(const QString& statusCaption, const QString& closeQuestion,
                                   QWidget* parent)
    : QDialog(parent), m_statusCaption(statusCaption), m_closeQuestion(closeQuestion)
{
    fileList = new CStripeListCtrl(this);
    m_worker = new CWorkerThread(this);
    connect(m_worker, &CWorkerThread::finished, this, &CFileBatchDialog::OnWorkerEnded);
    // The signals are emitted on the worker thread while their handlers touch widgets, so the
    // connections are queued. Queued calls to one receiver also keep their order: a file's
    // progress arrives before its fileDone, and batchEnded after both.
    connect(this, &CFileBatchDialog::fileProgress, this, &CFileBatchDialog::OnFileProgress,
            Qt::QueuedConnection);
    connect(
        this, &CFileBatchDialog::fileDone, this, [this](int index) { OnFileDone(index); },
        Qt::QueuedConnection);
    connect(this, &CFileBatchDialog::batchEnded, this, &CFileBatchDialog::OnBatchEnded, Qt::QueuedConnection);
}

CFileBatchDialog::~CFileBatchDialog()
{
    // the worker signals this dialog: it ends first
    m_worker->Stop();
}

QString CFileBatchDialog::StoppingText()
{
    return QStringLiteral("（正在停止…）");
}

bool CFileBatchDialog::IsWorkerRunning() const
{
    return m_worker->IsRunning();
}

void CFileBatchDialog::SetUpFileList()
{
    fileList->InsertColumn(0, QStringLiteral("文件名称"), Qt::AlignLeft, 250);
    fileList->InsertColumn(1, QStringLiteral("文件类型"), Qt::AlignLeft, 100);
    fileList->InsertColumn(2, QStringLiteral("关联客户"), Qt::AlignLeft, 100);
    fileList->InsertColumn(3, m_statusCaption, Qt::AlignLeft, 100);
    fileList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
}

QVBoxLayout* CFileBatchDialog::ListLayout(const QString& label)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(label, this));
    fileList->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(fileList, 1);
    return layout;
}

void CFileBatchDialog::AddOkCancel(QVBoxLayout* layout, const std::function<void()>& onOk)
{
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("确定"), this);
    cancelButton = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, onOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void CFileBatchDialog::SetBusy(bool busy)
{
    // The buttons are null in a dialog that never calls AddOkCancel.
    for (QPushButton* b : {okButton, cancelButton})
        if (b)
            b->setEnabled(!busy);
}

void CFileBatchDialog::AddFileRow(const QString& name, const QString& type, const QString& customer)
{
    // a name shows every character it holds, one that draws nothing as a mark
    const int row = fileList->InsertItem(fileList->GetItemCount(), VisibleFileName(name));
    fileList->SetItemText(row, 1, type);
    fileList->SetItemText(row, 2, customer);
}

void CFileBatchDialog::StartBatch(int count, FileJob job, const QString& completeText)
{
    // The outcome of an earlier batch is cleared before the worker starts, so that it cannot be
    // taken for this one's.
    messageText.clear();
    doneFlag = false;
    SetBusy(true);
    // Everything but this is captured by value, since the function returns while the worker is
    // still running. The pointer to the dialog holds because the destructor stops the worker
    // first.
    m_worker->Start([this, count, job = std::move(job), completeText](const std::atomic_bool& cancel) {
        // the worker only signals; the dialog owns its lists and rows
        QString last;
        for (int i = 0; i < count; ++i) {
            // after a cancel no further file goes to the server
            if (cancel) {
                g_fileServer.Disconnect();
                Q_EMIT batchEnded(false, {});
                return;
            }
            const FileServerResult r = job(
                i, [this, i](double percent) { Q_EMIT fileProgress(i, percent); }, cancel);
            // The first failure ends the batch. With five files and a failure at index 2, fileDone
            // has gone out for 0 and 1, and 3 and 4 are not tried. Each way out of the loop
            // disconnects first and emits batchEnded once.
            if (!r.ok) {
                g_fileServer.Disconnect();
                Q_EMIT batchEnded(false, r.message);
                return;
            }
            last = r.message;
            Q_EMIT fileDone(i);
        }
        g_fileServer.Disconnect();
        Q_EMIT batchEnded(true, completeText.isEmpty() ? last : completeText);
    });
}

void CFileBatchDialog::OnFileProgress(int index, double percent)
{
    if (index >= 0 && index < fileList->GetItemCount())
        fileList->SetItemText(index, 3, FormatTransferPercent(percent));
}

void CFileBatchDialog::OnBatchEnded(bool complete, const QString& message)
{
    doneFlag = complete;
    messageText = message;
}

void CFileBatchDialog::OnWorkerEnded(bool ok)
{
    // When the worker itself failed, its own text replaces whatever the batch reported, and the
    // batch counts as incomplete.
    if (!ok) {
        doneFlag = false;
        messageText = m_worker->Failure();
    }
    // A close was waiting for the worker. The base done is called directly, as the question has
    // already been answered, and no message or OnBatchFinished follows.
    if (m_pendingResult >= 0) {
        const int result = m_pendingResult;
        m_pendingResult = -1;
        QDialog::done(result);
        return;
    }
    SetBusy(false);
    // After a cancel the buttons come back, but the user is told nothing about a stop they asked
    // for.
    if (m_worker->IsCancelled())
        return;
    if (!messageText.isEmpty())
        ShowMessage(messageText);
    OnBatchFinished(doneFlag);
}

// Accept, reject and the window's close button all end up here, so this one override covers every
// way of closing. Results are 0 or greater, which leaves -1 in m_pendingResult to mean that no
// close is waiting; a further attempt while one waits is ignored without asking again.
void CFileBatchDialog::done(int result)
{
    if (m_worker->IsRunning()) {
        if (m_pendingResult >= 0 ||
            ShowMessage(m_closeQuestion, MB_OKCANCEL | MB_ICONQUESTION, PromptCaption()) != IDOK)
            return;
        // closes once the worker has seen the cancel flag (within its current exchange)
        m_pendingResult = result;
        SetBusy(true);
        setWindowTitle(windowTitle() + StoppingText());
        m_worker->Cancel();
        return;
    }
    QDialog::done(result);
}
