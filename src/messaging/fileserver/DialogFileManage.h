#pragma once

#include <QDialog>
#include <QStringList>

class CStripeListCtrl;

// "文档管理" of a finance bill: the bill's attachments in a folder of their own on the file server
// ("\BillInfo\PayRecord_<id>" or "\BillInfo\ShouRecord_<id>") with a local copy under the
// program's folder. Lists the server folder, adds files (uploaded, then copied locally), shows
// them in the picture viewer, downloads chosen ones and deletes single files.
class CDialogFileManage : public QDialog
{
    Q_OBJECT

public:
    // billFolder: "PayRecord_<id>" or "ShouRecord_<id>".
    explicit CDialogFileManage(const QString& billFolder, QWidget* parent = nullptr);

    QString serverFolder;
    QString localFolder;
    QString statusText = QStringLiteral("付款票据信息");
    QStringList names; // the files shown, list row i is name i
    int lastRow = -1;

    CStripeListCtrl* fileList = nullptr;

    void OnInitDialog();
    void OnAdd();
    void OnDelete();
    void OnDownload();
    void OnShowPictures();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refill();
    bool m_initialised = false;
};

// Copies a file whole over any file of the target's name; false when the copy could not be made
// (the target is then left as it was).
bool CopyFileWhole(const QString& source, const QString& target);
