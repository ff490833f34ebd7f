#pragma once

#include "data/MessagingRows.h"
#include "messaging/fileserver/FileBatchDialog.h"

#include <vector>

// "删除文件": deletes the listed files on the file server, one after the other, and hands back
// those the server confirmed; the caller then removes exactly their rows.
class CDialogDeleteFile : public CFileBatchDialog
{
    Q_OBJECT

public:
    explicit CDialogDeleteFile(QWidget* parent = nullptr);

    std::vector<FileInfo> deleteList; // set before opening
    std::vector<FileInfo> deleted;    // the result

    void OnInitDialog();
    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
    void OnFileDone(int index) override;

private:
    bool m_initialised = false;
};
