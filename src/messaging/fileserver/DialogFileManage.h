#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>
#include <vector>

class CStripeListCtrl;
class CWorkerThread;
class QLabel;
class QPushButton;

// "文档管理" of a finance bill: the bill's attachments in a folder of their own on the file server
// ("\BillInfo\PayRecord_<id>" or "\BillInfo\ShouRecord_<id>") with a local copy under the
// program's folder. Lists the server folder, adds files (uploaded, then copied locally), shows
// them in the picture viewer, downloads chosen ones and deletes single files. A listing carries at
// most 65,535 files: when it is full, a line under the list says that the list stops there; when it
// left files out whose names cannot travel, a line says how many. The listing and
// the deletion talk to the server on a worker while the window stays usable; closing it meanwhile stops them.
class CDialogFileManage : public QDialog
{
    Q_OBJECT

public:
    // billFolder: "PayRecord_<id>" or "ShouRecord_<id>".
    explicit CDialogFileManage(const QString& billFolder, QWidget* parent = nullptr);
    ~CDialogFileManage() override;

    QString serverFolder;
    QString localFolder;
    QString statusText = QStringLiteral("付款票据信息");
    QStringList names; // the files shown, list row i is name i

    CStripeListCtrl* fileList = nullptr;
    QLabel* stateLabel = nullptr;  // what the window is waiting for, or why the listing failed
    QLabel* fullNote = nullptr;    // shown under a listing that holds all a listing carries
    QLabel* leftOutNote = nullptr; // shown under a listing that left files out for their names

    void OnInitDialog();
    void OnAdd();
    void OnDelete();
    void OnDownload();
    void OnShowPictures();

    // Whether the server is being asked.
    bool IsBusy() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // Appends the names not shown yet, in their order.
    void AddNewNames(const QStringList& more);
    void Refill();
    void SetBusy(const QString& state);
    void OnWorkerFinished();

    CWorkerThread* m_worker = nullptr;
    std::vector<QPushButton*> m_commands; // off while the server is asked
    std::function<void()> m_then;         // runs on this thread when the worker has finished
    int m_closeResult = -1;
    bool m_initialised = false;
};

// Copies a file whole over any file of the target's name; false when the copy could not be made
// (the target is then left as it was).
bool CopyFileWhole(const QString& source, const QString& target);
