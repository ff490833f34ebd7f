#pragma once

#include "data/Money.h"
#include "data/StoredAmountSum.h"
#include "data/TeamRows.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class CMainFrame;
class CStripeListCtrl;
class QAbstractItemView;
class QLabel;
class QPushButton;

// One category of today's reminders: its row text (also the popup's navigation caption) and count.
struct ReminderCountInfo
{
    QString name;
    int count = 0;
};

// One member's month targets against what the member reached this month.
struct TargetProgressInfo
{
    QString department;
    QString memberName;
    MoneySum actualSales;        // the month's deals less its returns, each as its row shows it
    StoredAmountSum targetSales; // the member's month targets, each as its row shows it
    double salesRatio = 0.0;
    int actualDeals = 0;
    int targetDeals = 0;
    double dealRatio = 0.0;
    int actualNewCustomers = 0;
    int targetNewCustomers = 0;
    double newCustomerRatio = 0.0;
};

// The home dashboard above the working pane: the month target appraisal of the members the
// user may appraise, today's reminders (each count also raised as a popup) and the announcements
// for the home page. Each list has a "刷新" command; the targets also refresh when an order, a
// customer or a contact record is saved, and every list when all data were cleared.
class CAdView : public QWidget
{
    Q_OBJECT

public:
    explicit CAdView(CMainFrame* frame, QWidget* parent = nullptr);
    ~CAdView() override;

    // Columns, layout, the first counts and popups, the announcements and the targets.
    void OnInitialUpdate();

    // Today's reminders.
    int CountReminders();
    int CountBirthdays(int* count);
    // The reminder list from the counts; RaiseReminderPopups also raises the popups.
    void FillReminderList();
    void RaiseReminderPopups();
    void SelectNavigationItem(int row);
    void OnDblclkReminderList(int row);
    // The navigation caption a reminder row selects.
    static QString ReminderNavigationCaption(int row);

    // Announcements.
    int LoadAnnouncements();
    void FillAnnouncementList();
    void OnDblclkAnnouncementList(int row);

    // Month targets.
    void LoadTargets();
    void ComputeTargetActuals(TargetProgressInfo& row);
    void RefreshTargets();
    void FillTargetList();
    void SortTargets(int column, bool flag);
    void OnTargetHeaderClicked(int column);
    void LoadTargetListLayout();
    void SaveTargetListLayout();
    void OnSetTarget();

    std::vector<ReminderCountInfo> reminders;
    std::vector<AnnouncementInfo> announcements;
    std::vector<TargetProgressInfo> targetRows;
    int targetColumnCount = 0;
    std::vector<int> targetColumnOrder;
    int sortColumn = 2;
    bool sortFlag = true;
    QString layoutFile;

    CStripeListCtrl* reminderList = nullptr;
    CStripeListCtrl* announcementList = nullptr;
    CStripeListCtrl* targetList = nullptr; // ratio cells coloured through its colour table
    QPushButton* setTargetButton = nullptr;

private:
    void ShowRefreshMenu(QAbstractItemView* list, const QPoint& pos, std::function<void()> refresh);

    CMainFrame* frame = nullptr;
    QLabel* reminderLabel = nullptr;
    QLabel* announcementLabel = nullptr;
    QLabel* targetLabel = nullptr;
    int layoutReady = 0;
    bool targetsRefreshPending = false;
};
