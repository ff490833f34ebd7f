#pragma once

#include "data/MessagingRows.h"
#include "messaging/fileserver/FileBatchDialog.h"

#include <vector>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

// "上传/下载文件": the user collects files with a category, a linked customer and a visibility,
// and uploads them to the file server, each into the folder of its category. The result is the
// list of the files the server confirmed, which the caller records.
class CDialogUpDownFile : public CFileBatchDialog
{
    Q_OBJECT

public:
    explicit CDialogUpDownFile(QWidget* parent = nullptr);

    // The linked customer, preset by the customer files tab.
    int customerId = 0;
    QString customerName;

    std::vector<UploadFileInfo> uploadList;
    std::vector<UploadFileInfo> uploaded; // the result, in upload order

    QComboBox* categoryCombo = nullptr;
    QLineEdit* customerEdit = nullptr;
    QButtonGroup* rightGroup = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QPushButton* uploadButton = nullptr;
    QPushButton* categoryButton = nullptr;
    QPushButton* customerButton = nullptr;

    void OnInitDialog();
    void FillCategories();
    void OnEditCategories();
    void OnChooseCustomer();
    void OnAddFiles();
    // Adds one local file with the category and customer in force now.
    void AddFile(const QString& path);
    void OnRemoveFile();
    void OnUpload();

protected:
    void showEvent(QShowEvent* event) override;
    void OnFileDone(int index) override;
    void SetBusy(bool busy) override;

private:
    void RefillFileList();
    bool m_initialised = false;
};
