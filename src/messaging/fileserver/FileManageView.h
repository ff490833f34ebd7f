#pragma once

#include "common/ViewRegistry.h"
#include "data/MessagingRows.h"

#include <QWidget>

#include <vector>

class CStripeListCtrl;
class CWorkerThread;
class QPushButton;

// "文档管理": the shared file library. Lists the stored files the member may see (all, or one
// category's), and uploads, downloads, deletes and opens them, sets their visibility and submits
// them for audit. The navigation tree keeps one view and refills it for each file item.
class CFileManageView : public QWidget, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CFileManageView(QWidget* parent = nullptr);
    ~CFileManageView() override;

    void ApplyNavigation(const NavigationEntry& entry) override;

    // The column layout file under config.
    static QString LayoutFileName() { return QStringLiteral("FileManageView.ini"); }
    void SaveLayout() const;

    // Loads the visible files, of the category `value` when column is "filetype" and the trimmed
    // value is not empty. 1, or 0 after the failure message.
    int LoadFiles(const QString& column, const QString& value);
    void FillList();
    void SortList(int column, bool descending);

    void OnUpload();
    void OnDownload();
    void OnDelete();
    void OnSetRight();
    void OnSubmitAudit();
    void OnOpenFile();

    std::vector<FileInfo> files;
    QString categoryValue;
    int sortedColumn = 0;
    bool sortDescending = false; // the layout file's, once read

    CStripeListCtrl* list = nullptr;
    QPushButton* buttons[6] = {};

private:
    std::vector<FileInfo> SelectedFiles() const;
    CWorkerThread* m_fetch = nullptr;
};
