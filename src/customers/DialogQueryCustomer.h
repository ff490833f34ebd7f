#pragma once

#include "data/CustomerRows.h"
#include "data/LocalDatabase.h"

#include <QDialog>

#include <vector>

class CCustomerList;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class ReportRecord;

// "查找客户": the one window through which the program finds a customer. A search on one field
// (or the advanced query) fills a customer list that offers the customer list's row commands;
// in chooser mode 确定 or a double-click hands the picked customer back.
class CDialogQueryCustomer : public QDialog
{
    Q_OBJECT

public:
    explicit CDialogQueryCustomer(QWidget* parent = nullptr);
    ~CDialogQueryCustomer() override;

    // Commands of the right-click menu.
    enum Command
    {
        ID_MENU_DELETE = 32893,
        ID_MENU_EXPORT = 32895,
        ID_MENU_MODIFY = 32898,
        ID_MENU_ASSIGN = 32933,
        kBatchCommandBase = 6000,
    };

    // Set by the caller before OnInitDialog: browse only disables 确定; chooser mode makes a
    // double-click pick.
    int browseOnly = 0;
    int chooserMode = 0;
    // The picked row, valid after IDOK.
    CustomerInfo pickedCustomer;

    // The fields box 1214 offers, in its order.
    std::vector<CustomerColumnInfo> queryFields;
    int chosenFieldIndex = 0;

    QComboBox* fieldBox = nullptr;
    QLineEdit* conditionEdit = nullptr;
    QPushButton* queryButton = nullptr;
    QPushButton* confirmButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* advancedButton = nullptr;
    QPushButton* settingsButton = nullptr;
    QLabel* countLabel = nullptr;
    QCheckBox* wrapCheck = nullptr;
    CCustomerList* list = nullptr;

    void OnInitDialog();
    void OnQuery();
    // The search of the field and text: false after "查询数据库 customers失败" (rows emptied).
    bool RunQuery();
    SqlCondition BuildFieldCondition() const;
    void FillReport();
    void RefreshCountLine();
    void ReloadColumns();
    void OnConfirm();
    void OnAddCustomer();
    void OnModifyCustomer();
    void OnAdvancedQuery();
    void OnQuerySettings();
    void OnWordWrap();
    void OnClose();
    void OnReportDblClick(ReportRecord* record, int itemIndex);
    QMenu* BuildPopupMenu(QWidget* parent);
    void RunPopupCommand(int command);
    // Every row of the list to Excel.
    void OnExportExcel();

    // Where the window keeps its layout and chosen field: config/queryview.ini.
    static QString LayoutFile();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool QueryAll() const;
    void ApplyQueryShownColumns();
};
