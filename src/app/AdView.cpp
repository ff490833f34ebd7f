#include "app/AdView.h"
#include "lists/ListTexts.h"

#include "app/MainFrame.h"
#include "common/RecordEvents.h"
#include "common/hooks/TeamDialogs.h"
#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// The six reminder categories in row order, and the navigation item each row's double-click
// selects.
struct ReminderKind
{
    const char16_t* name;
    const char16_t* navigation;
};
const ReminderKind kReminderKinds[] = {
    {u"本日日程/回访", u"本日日程/回访"}, {u"客户生日提醒", u"客户生日提醒"},
    {u"应收账款", u"回款计划"},           {u"到货提醒", u"已发货物"},
    {u"待发货物", u"待发货物"},           {u"售后回访提醒", u"售后回访提醒"},
};
constexpr int kReminderCount = 6;

// A list with its columns (left-aligned), full-row select, header drag-and-drop and grid lines.
CStripeListCtrl* NewList(QWidget* parent, const QStringList& headers, const QList<int>& widths)
{
    auto* list = new CStripeListCtrl(parent);
    for (int i = 0; i < headers.size(); ++i)
        list->InsertColumn(i, headers[i], Qt::AlignLeft, widths[i]);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP |
                           LVS_EX_GRIDLINES);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    return list;
}

// Appends a row of texts.
void AddRow(CStripeListCtrl* list, const QStringList& texts)
{
    const int row = list->InsertItem(list->GetItemCount(), texts.value(0));
    for (int c = 1; c < texts.size(); ++c)
        list->SetItemText(row, c, texts[c]);
}

// Reads one integer column of the current result, the last row winning.
int ReadLastInt(const QString& column)
{
    int value = 0;
    if (g_localDb.GetRowCount() == 0)
        return 0;
    while (!g_localDb.IsEof()) {
        g_localDb.GetIntField(column, &value);
        g_localDb.NextRow();
    }
    return value;
}

} // namespace

CAdView::CAdView(CMainFrame* mainFrame, QWidget* parent) : QWidget(parent), frame(mainFrame)
{
    for (const ReminderKind& kind : kReminderKinds)
        reminders.push_back({QString::fromUtf16(kind.name), 0});
    layoutFile = ConfigPath(QStringLiteral("adplan.ini"));

    reminderList = NewList(this, {QStringLiteral("类别"), QStringLiteral("数目")}, {100, 80});
    announcementList = NewList(
        this, {QStringLiteral("时间"), QStringLiteral("内容"), QStringLiteral("公告人")}, {100, 100, 100});
    targetList = NewList(this,
                         {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("销售额"),
                          QStringLiteral("计划销售额"), QStringLiteral("销售完成比例"),
                          QStringLiteral("成交客户数"), QStringLiteral("计划成交客户数"),
                          QStringLiteral("成交客户完成比例"), QStringLiteral("发展新客户"),
                          QStringLiteral("计划发展新客户"), QStringLiteral("发展新客户完成比例")},
                         {40, 100, 60, 80, 80, 80, 100, 80, 80, 100, 80});
    // Only the target list sorts; the other two keep their order and show no sort mark.
    for (CStripeListCtrl* fixed : {reminderList, announcementList})
        fixed->horizontalHeader()->setSectionsClickable(false);
    reminderLabel = new QLabel(QStringLiteral("今日提醒："), this);
    announcementLabel = new QLabel(QStringLiteral("公告："), this);
    targetLabel = new QLabel(QStringLiteral("本月目标考核"), this);
    setTargetButton = new QPushButton(QStringLiteral("设置目标"), this);
    // The targets take what the two fixed columns on the right leave.
    auto* targetHead = new QHBoxLayout;
    targetHead->setSpacing(10);
    targetHead->addWidget(targetLabel);
    targetHead->addWidget(setTargetButton);
    targetHead->addStretch(1);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(5, 0, 10, 5);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(2);
    grid->addLayout(targetHead, 0, 0);
    grid->addWidget(reminderLabel, 0, 1);
    grid->addWidget(announcementLabel, 0, 2);
    grid->addWidget(targetList, 1, 0);
    grid->addWidget(reminderList, 1, 1);
    grid->addWidget(announcementList, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnMinimumWidth(1, 205);
    grid->setColumnMinimumWidth(2, 305);
    grid->setRowStretch(1, 1);
    reminderList->setFixedWidth(205);
    announcementList->setFixedWidth(305);
    targetList->setMinimumWidth(0);

    connect(reminderList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        ShowRefreshMenu(reminderList, pos, [this] {
            CountReminders();
            RaiseReminderPopups();
        });
    });
    connect(announcementList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        ShowRefreshMenu(announcementList, pos, [this] {
            LoadAnnouncements();
            FillAnnouncementList();
        });
    });
    connect(targetList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowRefreshMenu(targetList, pos, [this] { RefreshTargets(); }); });
    connect(reminderList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDblclkReminderList(index.row()); });
    connect(announcementList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDblclkAnnouncementList(index.row()); });
    connect(targetList, &CStripeListCtrl::columnClick, this, &CAdView::OnTargetHeaderClicked);
    connect(setTargetButton, &QPushButton::clicked, this, &CAdView::OnSetTarget);
    // A saved order, return, customer or contact record changes the month's figures: the targets follow,
    // once per turn of the event loop however many records were saved in it. Cleared data leave
    // nothing to remind of or announce either (and no popup to raise).
    connect(&RecordEvents(), &CRecordEvents::recordSaved, this, [this](SavedRecordKind kind) {
        if (kind == SavedRecordKind::AllData && layoutReady) {
            CountReminders();
            FillReminderList();
            LoadAnnouncements();
            FillAnnouncementList();
        }
        if (targetsRefreshPending)
            return;
        targetsRefreshPending = true;
        QTimer::singleShot(0, this, [this] {
            targetsRefreshPending = false;
            if (layoutReady)
                RefreshTargets();
        });
    });
}

CAdView::~CAdView()
{
    if (layoutReady)
        SaveTargetListLayout();
}

void CAdView::ShowRefreshMenu(QAbstractItemView* list, const QPoint& pos, std::function<void()> refresh)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("刷新"), this, std::move(refresh));
    ExecMenu(&menu, list->viewport()->mapToGlobal(pos));
}

void CAdView::OnInitialUpdate()
{
    layoutReady = 1;
    CountReminders();
    RaiseReminderPopups();
    LoadTargetListLayout();
    if (targetColumnCount > 0) {
        QHeaderView* header = targetList->horizontalHeader();
        for (int visual = 0; visual < targetColumnCount && visual < header->count(); ++visual) {
            const int logical = targetColumnOrder[static_cast<size_t>(visual)];
            if (logical >= 0 && logical < header->count())
                header->moveSection(header->visualIndex(logical), visual);
        }
    }
    SortTargets(sortColumn, sortFlag);
    LoadAnnouncements();
    FillAnnouncementList();
    RefreshTargets();
}

int CAdView::CountReminders()
{
    const QString today = TodayText();
    const QString user = g_currentUser.name;
    for (ReminderCountInfo& r : reminders)
        r.count = 0;
    if (!g_localDb.IsOpen())
        return 1;
    if (g_localDb.ExecQuery(QStringLiteral("select count(timescheduleid) as countundo from timeschedule "
                                           "where finishstatus = 0 and procpersion = ? "
                                           "and (datediff('day', scheduletime, ?) = 0)"),
                            {user, today}))
        reminders[0].count = ReadLastInt(QStringLiteral("countundo"));
    CountBirthdays(&reminders[1].count);
    if (g_localDb.ExecQuery(
            QStringLiteral("select * from yingshou where isyingshoufinish = 0 "
                           "and responspersion = ? and (datediff('day', expectrecvtime, ?) = 0)"),
            {user, today}))
        reminders[2].count = g_localDb.GetRowCount();
    if (g_localDb.ExecQuery(
            QStringLiteral("select count(deliveryid) as totalarrive from delivery "
                           "where deliverypersion = ? and (datediff('day', expectarrivetime, ?) = 0)"),
            {user, today}))
        reminders[3].count = ReadLastInt(QStringLiteral("totalarrive"));
    if (g_localDb.ExecQuery(QStringLiteral("select count(deliveryid) as totaldelivery from delivery "
                                           "where deliverytime = '' and deliverypersion = ? "
                                           "and (datediff('day', expectdeliverytime, ?) >= 0)"),
                            {user, today}))
        reminders[4].count = ReadLastInt(QStringLiteral("totaldelivery"));
    if (g_localDb.ExecQuery(QStringLiteral("select count(aftersellreturnplanid) as totalafterreturn "
                                           "from aftersellreturnplan where status = 0 and appointpersion = ? "
                                           "and (datediff('day', plantime, ?) >= 0)"),
                            {user, today}))
        reminders[5].count = ReadLastInt(QStringLiteral("totalafterreturn"));
    return 1;
}

int CAdView::CountBirthdays(int* count)
{
    *count = 0;
    // A birthday recurs every year: month and day are compared, not the year of birth.
    if (!g_localDb.IsOpen() ||
        !g_localDb.ExecQuery(QStringLiteral("select count(contactorid) as contactorcount from contactor "
                                            "where birthday != '' and substr(birthday, 6, 5) = ?"),
                             {Today().toString(QStringLiteral("MM-dd"))}))
        return 0;
    *count = ReadLastInt(QStringLiteral("contactorcount"));
    return 1;
}

void CAdView::FillReminderList()
{
    reminderList->DeleteAllItems();
    for (const ReminderCountInfo& r : reminders)
        AddRow(reminderList, {r.name, QString::number(r.count)});
}

void CAdView::RaiseReminderPopups()
{
    FillReminderList();
    for (const ReminderCountInfo& r : reminders) {
        if (r.count >= 1 && frame)
            frame->ShowPopup(QStringLiteral("今日提醒"), QStringLiteral("%1: %2").arg(r.name).arg(r.count),
                             QString(), r.name);
    }
}

QString CAdView::ReminderNavigationCaption(int row)
{
    if (row < 0 || row >= kReminderCount)
        return {};
    return QString::fromUtf16(kReminderKinds[row].navigation);
}

void CAdView::SelectNavigationItem(int row)
{
    const QString caption = ReminderNavigationCaption(row);
    if (caption.isEmpty() || !frame)
        return;
    // A row whose item the tree does not have goes where its popup goes: the row's own caption.
    if (!frame->SelectNavigationItem(caption) && caption != reminders[static_cast<size_t>(row)].name)
        frame->SelectNavigationItem(reminders[static_cast<size_t>(row)].name);
}

void CAdView::OnDblclkReminderList(int row)
{
    if (row < 0) {
        ShowMessage(PleaseSelectText());
        return;
    }
    SelectNavigationItem(row);
}

int CAdView::LoadAnnouncements()
{
    if (!g_currentUser.loggedIn)
        return 1;
    announcements.clear();
    if (!g_localDb.ExecQuery(QStringLiteral("select * from annoucement where annstatus = 1")))
        return 0;
    if (g_localDb.GetRowCount() == 0)
        return 1;
    while (!g_localDb.IsEof()) {
        AnnouncementInfo a;
        g_localDb.GetIntField(QStringLiteral("annoucementid"), &a.annoucementid);
        g_localDb.GetStringField(QStringLiteral("annname"), &a.annname);
        g_localDb.GetStringField(QStringLiteral("anncontent"), &a.anncontent);
        g_localDb.GetIntField(QStringLiteral("annstatus"), &a.annstatus);
        g_localDb.GetStringField(QStringLiteral("anntime"), &a.anntime);
        g_localDb.GetStringField(QStringLiteral("annpersion"), &a.annpersion);
        announcements.push_back(a);
        g_localDb.NextRow();
    }
    return 1;
}

void CAdView::FillAnnouncementList()
{
    announcementList->DeleteAllItems();
    // Newest first; times that do not read as a date and time go last.
    std::stable_sort(announcements.begin(), announcements.end(),
                     [](const AnnouncementInfo& a, const AnnouncementInfo& b) {
                         const QDateTime ta = ParseStoredDateTime(a.anntime);
                         const QDateTime tb = ParseStoredDateTime(b.anntime);
                         if (ta.isValid() != tb.isValid())
                             return ta.isValid();
                         return ta.isValid() && ta > tb;
                     });
    for (const AnnouncementInfo& a : announcements)
        AddRow(announcementList, {a.anntime, a.anncontent, a.annpersion});
}

void CAdView::OnDblclkAnnouncementList(int row)
{
    if (row < 0 || row >= static_cast<int>(announcements.size())) {
        ShowMessage(PleaseSelectText());
        return;
    }
    const AnnouncementInfo a = announcements[static_cast<size_t>(row)];
    // Until the team module serves the announcement dialog, the text is shown as a message.
    if (AnnouncementDialog().IsInstalled())
        AnnouncementDialog().Open(a);
    else
        ShowMessage(a.annname + QStringLiteral("\n\n") + a.anncontent);
}

void CAdView::OnSetTarget()
{
    TargetSettingsDialog().Open();
    // targets set in the dialog count in this month's figures at once
    RefreshTargets();
}
