#pragma once

#include "data/MessagingRows.h"
#include "messaging/fileserver/FileBatchDialog.h"

#include <functional>
#include <vector>

// "删除文件": deletes the listed files on the file server, one after the other, and hands back
// those the server confirmed; the caller removes exactly their rows, each as soon as the server
// confirmed it (fileDeleted). "确定" after a batch that stopped goes on with the files not yet
// deleted; once every file is deleted the dialog closes by itself.
class CDialogDeleteFile : public CFileBatchDialog
{
    Q_OBJECT

public:
    explicit CDialogDeleteFile(QWidget* parent = nullptr);

    std::vector<FileInfo> deleteList; // set before opening
    std::vector<FileInfo> deleted;    // the result

    void OnInitDialog();
    void OnOK();

Q_SIGNALS:
    // The server deleted this file of the list (on the GUI thread, while the dialog is open).
    void fileDeleted(const FileInfo& file);

protected:
    void showEvent(QShowEvent* event) override;
    void OnFileDone(int index) override;
    void OnBatchFinished(bool complete) override;

private:
    bool m_initialised = false;
    std::vector<size_t> m_batch; // the entries of deleteList the running batch deletes, in order
    std::vector<bool> m_gone;    // per entry of deleteList: the server deleted it
};

// "删除文件" over `toDelete`, opened modally from a list of `files`: each file the server deleted
// leaves filemanage and `files` at once, and `refill` redraws the list. A row that cannot be
// deleted stays, and "删除文件记录失败" is said once the dialog closed.
void DeleteFilesWithTheirRows(QWidget* parent, const std::vector<FileInfo>& toDelete,
                              std::vector<FileInfo>* files, const std::function<void()>& refill);
