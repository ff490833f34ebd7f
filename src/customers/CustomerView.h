#pragma once

#include "common/ViewRegistry.h"
#include "common/hooks/DialogHook.h"
#include "common/listpage/ListPage.h"
#include "customers/CustomerListLoads.h"

#include <QStringList>

#include <functional>
#include <vector>

class CCustomerList;
class QMenu;
class QPushButton;
class ReportRecord;

// The customer list of the working pane ("客户管理", "客户池", the category values below them,
// "共享客户" and its two children, "公共客户池"): the customers the current user may see, a
// column of command buttons on the right and a strip of query controls above the list.
class CCustomerView final : public CListPage, public INavigationTarget
{
    Q_OBJECT

public:
    explicit CCustomerView(QWidget* parent = nullptr);
    ~CCustomerView() override;

    // The controls of the form, by their command ids (1002 "添加新客户" ... 1320 "领用公共客户").
    enum ControlId
    {
        IDC_ADD = 1002,
        IDC_MODIFY = 1003,
        IDC_DELETE = 1004,
        IDC_IMPORT = 1001,
        IDC_EXPORT = 1005,
        IDC_ASSIGN = 1210,
        IDC_CONTACT_PLAN = 1316,
        IDC_SET_PUBLIC = 1317,
        IDC_SEND_SMS = 1318,
        IDC_SEND_MAIL = 1319,
        IDC_TAKE_PUBLIC = 1320,
        // The query strip.
        IDC_PERIOD = 1248,
        IDC_OWNER = 1312,
    };
    // Commands of the right-click menu and the view's menu.
    enum Command
    {
        ID_CUSTOMER_DETAILS = 32777,
        ID_FIND_CUSTOMER = 32778,
        ID_VIEW_CONTACTS = 32779,
        ID_POPUP_SETTINGS = 32781,
        ID_SHARE = 32836,
        ID_EXPORT_SELECTED = 32873,
        ID_MENU_DELETE = 32893,
        ID_MENU_EXPORT = 32895,
        ID_MENU_MODIFY = 32898,
        ID_MENU_MAIL = 32932,
        ID_MENU_ASSIGN = 32933,
        kBatchCommandBase = 6000,
    };

    CCustomerList* Customers() const { return m_list; }
    QPushButton* Button(int id) const;
    using CListPage::Button;
    // The query strip as last read from its controls.
    const CustomerQueryStrip& QueryStrip() const { return m_strip; }
    // The remembered value query of the last category load (cleared by every other load).
    const QString& ValueColumn() const { return m_valueColumn; }
    const QStringList& Values() const { return m_values; }

    void ApplyNavigation(const NavigationEntry& entry) final override;

    // The six loads: true when the load ran (or nobody is logged in), false after
    // "查询数据库 customers失败" with the rows as they were.
    bool QueryCustomers(const SqlCondition& extra = {});
    bool QueryCustomersByValues(const QString& column, const QStringList& valueList);
    bool ShowSharedCustomers();
    bool ShowCustomersSharedByMe();
    bool ShowCustomersSharedWithMe();
    bool ShowPublicPool();
    void FillReport();
    void RefreshCountLine();
    void FillSellerCombo();
    void ReloadColumns();
    // Reads the query strip's controls.
    void ReadStrip();

    // Commands of the form.
    void OnAddCustomer();
    void OnModifyCustomer();
    void OnDeleteCustomer();
    void OnMoreConditions();
    void OnFindCustomer();
    void OnCustomerDetails();
    void OnViewContacts();
    void OnReportDblClick(ReportRecord* record, int itemIndex);

    // The right-click menu; RunPopupCommand carries out one of its commands.
    QMenu* BuildPopupMenu(QWidget* parent);
    void OnReportRightClick(const QPoint& globalPos);
    void RunPopupCommand(int command);
    void OnBatchModifyColumn(const QString& value, const QString& column);
    void OnPopupMenuSettings();

    // Ownership, sharing and the public pool.
    void OnAssignOwner();
    void OnShareCustomers();
    void OnSetPublic();
    void OnTakePublicCustomer();

    // Excel.
    void OnImportExcel();
    void OnExportExcel();
    void OnExportSelectedToExcel();

    // Mass SMS and e-mail.
    void OnSendSms();
    void OnSendMail();

    // Where the view keeps its layout: config/cusview.ini.
    static QString LayoutFile();

protected:
    bool LoadRows() final override;
    // A failed query leaves the list as it was (the load said why).
    void LoadFailed() final override;
    void FillList() final override;
    void ColumnsApplied() final override;
    void RowsChanged() final override;
    void showEvent(QShowEvent* event) final override;

private:
    bool RunLoad(const SqlCondition& where);
    void ClearValueQuery();
    // The columns the user showed through 设置 although the column catalogue hides them stay
    // shown: the layout file names them in a section of the view's own.
    std::vector<ReportColumnInfo> WithColumnsShownBySettings(std::vector<ReportColumnInfo> infos) const;
    void RememberColumnsShownBySettings() const;
    // The selected customers in ascending row order (the customers read from their rows); false
    // after a message when nothing is selected or the test refused one.
    bool SelectedCustomers(std::vector<ReportRecord*>* records,
                           const std::function<bool(const CustomerInfo&)>& test = {});
    // Writes the owner of the records in row order, within the protection limit of the owner
    // when limited; false when the limit stopped it.
    bool WriteOwners(const std::vector<ReportRecord*>& records, const QString& owner, bool limited);

    CCustomerList* m_list = nullptr;
    CustomerQueryStrip m_strip;
    QString m_valueColumn;
    QStringList m_values;
    bool m_loadedOnce = false;
};

// Dialogs of the customer search that the view opens; the search installs them
// (RegisterCustomerSearchWindows).
// "更多...": the more-conditions query; true with its condition.
DialogHook<bool(QWidget* parent, SqlCondition& condition)>& CustomerMoreConditionDialog();
// "查找客户": the customer search, browse only.
DialogHook<void(QWidget* parent)>& FindCustomerDialog();
