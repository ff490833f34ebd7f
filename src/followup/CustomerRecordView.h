#pragma once

#include "data/FollowupRows.h"
#include "data/LocalDatabase.h"
#include "lists/ReportColumnInfo.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <vector>

class CMyReport;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class ReportRecord;

// "客户联系记录": the contact records of a period, an owner and a free-text condition that the user
// may see, in a list whose columns follow the field catalogue and whose contact names open the
// customer. Add, modify, delete, Excel export, column show/hide and word wrap. A record with a
// reminder gets its return visit in the schedule.
class CCustomerRecordView : public QWidget
{
    Q_OBJECT

public:
    explicit CCustomerRecordView(QWidget* parent = nullptr);

    std::vector<ContactRecordInfo> rows; // the last successful load
    QString iniPath;
    QString searchText;
    int useTimeRange = 1;
    QDateTime fromDate;
    QDateTime toDate;
    int useSeller = 1;
    int useSearch = 0;
    QString countText;
    std::vector<ContactRecordColumnInfo> catalogue;
    std::vector<ReportColumnInfo> columns;
    int wordWrap = 0;
    int initialised = 0;

    CMyReport* list = nullptr;
    QPushButton* addButton = nullptr;      // 1012
    QPushButton* modifyButton = nullptr;   // 1015
    QPushButton* deleteButton = nullptr;   // 1016
    QCheckBox* timeCheck = nullptr;        // 1288
    QDateEdit* fromEdit = nullptr;         // 1383
    QDateEdit* toEdit = nullptr;           // 1384
    QCheckBox* sellerCheck = nullptr;      // 1312
    QComboBox* sellerCombo = nullptr;      // 1034
    QCheckBox* searchCheck = nullptr;      // 1255
    QComboBox* searchFieldCombo = nullptr; // 1705
    QLineEdit* searchEdit = nullptr;       // 1742
    QPushButton* queryButton = nullptr;    // 1124
    QLabel* countLabel = nullptr;          // 1454
    QPushButton* exportButton = nullptr;   // 1005
    QCheckBox* wrapCheck = nullptr;        // 1289
    QPushButton* settingsButton = nullptr; // 1843

    void OnInitialUpdate();
    void OnAddContactRecord();
    void OnModifyContactRecord();
    void OnListDblClk(ReportRecord* record, int itemIndex);
    void OnDeleteContactRecords();
    void OnQuery();
    void OnExport();
    void OnColumnSettings();
    void OnWordWrap();
    void OnContactLinkClick(ReportRecord* record, int itemIndex);

    bool LoadRecords();
    SqlCondition BuildSearchCondition();
    void FillList();
    void RefreshLinks();
    void FillSellerList();
    void DefineColumns();
    // Rebuilds the catalogue and the columns from the database (also after the editor's column
    // settings).
    void SetupColumns();
    int DeleteRecordRow(int contactrecordid);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeControls();
    void ShowControls();
    void LayoutControls();
    void MarkLink(ReportRecord* record);
};
