#pragma once

#include "data/MessagingRows.h"

#include <QDate>
#include <QWidget>

#include <vector>

class CStripeListCtrl;
class CWorkerThread;
class ICustomerEditorContext;
class QDateEdit;
class QPushButton;
class QRadioButton;

// "合同/文档记录", the customer editor's tab of the files linked to the customer: all of them or
// those uploaded in a period, each only when the member may see it in the file library. Uploads
// files for the customer, downloads, opens and deletes them.
class CPageDialogCustomerFiles : public QWidget
{
    Q_OBJECT

public:
    CPageDialogCustomerFiles(ICustomerEditorContext& editor, QWidget* parent = nullptr);
    ~CPageDialogCustomerFiles() override;

    // The customer's visible files, or those of the period. 1, or 0 after the failure message.
    int LoadCustomerFiles();
    int LoadCustomerFilesInPeriod(const QDate& from, const QDate& to);
    void FillList();

    void OnQuery();
    void OnUpload();
    void OnDownload();
    void OnOpen();
    void OnDelete();
    void OnListMenu(const QPoint& at);

    // The column layout file under config.
    static QString LayoutFileName() { return QStringLiteral("PageDialogPurchase.ini"); }
    void SaveLayout() const;
    // The file a one-file command acts on: the list's selected row; none when nothing is selected.
    const FileInfo* SelectedFile() const;

    std::vector<FileInfo> files;
    int sortedColumn = 0;
    bool sortDescending = false; // the layout file's, once read
    int customerId = 0;          // the id the editor had when the tab was made

    CStripeListCtrl* list = nullptr;
    QRadioButton* allRadio = nullptr;
    QRadioButton* periodRadio = nullptr;
    QDateEdit* fromEdit = nullptr;
    QDateEdit* toEdit = nullptr;
    QPushButton* uploadButton = nullptr;
    QPushButton* deleteButton = nullptr;

private:
    ICustomerEditorContext& m_editor;
    CWorkerThread* m_fetch = nullptr;
};
