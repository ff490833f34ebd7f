#pragma once

#include "data/MessagingRows.h"
#include "messaging/fileserver/FileBatchDialog.h"

#include <vector>

class QLineEdit;
class QPushButton;

// "下载文件": downloads the listed shared files into one folder the user picks (remembered in
// config/FileDownPath.ini, section "Dir", key "dirpath"). A file already in the folder is never
// replaced, and a failed file leaves nothing behind.
class CDialogDownFile : public CFileBatchDialog
{
    Q_OBJECT

public:
    explicit CDialogDownFile(QWidget* parent = nullptr);

    std::vector<FileInfo> downloadList; // set before opening
    QString settingsFile;

    QLineEdit* folderEdit = nullptr;
    QPushButton* browseButton = nullptr;

    void OnInitDialog();
    void OnBrowse();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
    void OnFileDone(int index) override;
    void SetBusy(bool busy) override;

private:
    bool m_initialised = false;
};
