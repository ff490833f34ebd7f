#pragma once

#include "data/CustomerRows.h"
#include "data/FollowupRows.h"
#include "lists/ReportColumnInfo.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <vector>

class CMyReport;
class ICustomerEditorContext;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class ReportRecord;

// "联系记录", the customer editor's tab of the customer's contact records: the list (columns from
// the field catalogue, the company hidden at first: every row is this customer's), their count,
// add, modify, delete and Excel export. A record added here leaves its summary with the editor,
// which finishes a schedule opened from the customer's link with it.
class CPageDialogContactRecord : public QWidget
{
    Q_OBJECT

public:
    CPageDialogContactRecord(ICustomerEditorContext& editor, QWidget* parent = nullptr);
    ~CPageDialogContactRecord() override;

    QDateTime fromDate; // the two pickers; no query reads them
    QDateTime toDate;
    QString countText;
    std::vector<ContactRecordInfo> records; // as loaded
    int initialised = 0;
    CustomerInfo customer;
    std::vector<ContactRecordColumnInfo> catalogue;
    std::vector<ReportColumnInfo> columns;
    int wordWrap = 0;

    CMyReport* list = nullptr;
    QDateEdit* fromEdit = nullptr;
    QDateEdit* toEdit = nullptr;
    QPushButton* queryButton = nullptr;
    QLabel* countLabel = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* settingsButton = nullptr; // hidden: nothing shows it
    QCheckBox* wrapCheck = nullptr;

    // The customer whose records the page lists: the editor's, so that a customer stored early
    // (to add a record under it) is found by the next "查询".
    int CustomerId() const;

    void OnInitDialog();
    void OnQuery();
    void OnAddRecord();
    void OnDelete();
    void OnExport();
    void OnColumnSettings();
    void OnWordWrap();
    void OnRowDblClick(ReportRecord* record, int itemIndex);

    void CreateColumns();
    void SetupReportColumns();
    bool LoadRecords();
    void FillList();
    void RefreshCount();
    int DeleteContactRecord(int contactrecordid);
    void SaveColumnLayout();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();
    ICustomerEditorContext& m_editor;
};
