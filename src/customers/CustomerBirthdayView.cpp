#include "customers/CustomerBirthdayView.h"

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "data/SharedHelpers.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

QString BirthdayIniPath()
{
    return ConfigPath(QStringLiteral("birthday.ini"));
}

// The date of a stored birthday: "yyyy-MM-dd" with or without a time, or with '/' and
// one-digit months and days.
QDate ParseBirthdayDate(const QString& text)
{
    const QString day = text.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy/MM/dd"}) {
        const QDate d = QDate::fromString(day, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

CCustomerBirthdayView::CCustomerBirthdayView(QWidget* parent) : QWidget(parent)
{
    auto* before = new QLabel(QStringLiteral("提前"), this);
    daysEdit = new QSpinBox(this);
    daysEdit->setRange(-100, 100);
    auto* after = new QLabel(QStringLiteral("天提醒"), this);
    confirmButton = new QPushButton(QStringLiteral("确定"), this);
    before->setGeometry(5, 4, before->sizeHint().width(), 22);
    daysEdit->setGeometry(before->geometry().right() + 4, 3, 60, 24);
    after->setGeometry(daysEdit->geometry().right() + 4, 4, after->sizeHint().width(), 22);
    confirmButton->setGeometry(after->geometry().right() + 10, 2, confirmButton->sizeHint().width(), 26);
    list = new CStripeListCtrl(this);
    const char16_t* captions[4] = {u"姓名", u"公司名称", u"生日", u"手机"};
    for (int i = 0; i < 4; ++i)
        list->InsertColumn(i, QString::fromUtf16(captions[i]), Qt::AlignLeft, i == 2 ? 140 : 100);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                           LVS_EX_HEADERDRAGDROP);
    connect(confirmButton, &QPushButton::clicked, this, &CCustomerBirthdayView::OnConfirm);
    OnInitialUpdate();
}

void CCustomerBirthdayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect r = rect();
    list->setGeometry(r.left() + 5, r.top() + 30, std::max(0, r.width() - 10), std::max(0, r.height() - 40));
}

void CCustomerBirthdayView::closeEvent(QCloseEvent* event)
{
    SaveRemindDays();
    QWidget::closeEvent(event);
}

void CCustomerBirthdayView::OnInitialUpdate()
{
    remindDays = GetProfileInt(BirthdayIniPath(), QStringLiteral("baseinfo"), QStringLiteral("day"), 3);
    daysEdit->setValue(remindDays);
    LoadBirthdayContactors();
    FilterBirthdays();
    FillBirthdayList();
}

bool CCustomerBirthdayView::LoadBirthdayContactors()
{
    candidates.clear();
    if (!g_currentUser.loggedIn)
        return true;
    // The customers the user may see, his own and those shared with him, in one query.
    SqlCondition visible =
        BuildVisibleRowsFilter(QStringLiteral("customers.seller"), g_currentUser.rights.viewAllCustomers != 0,
                               g_currentUser.rights.viewDeptCustomers != 0);
    if (!visible.isEmpty())
        visible = visible || BuildShareListCondition(QStringLiteral("customers.isshare"), g_currentUser.name);
    const SqlCondition where = SqlCondition{QStringLiteral("contactor.birthday != ''"), {}} && visible;
    const QString sql =
        QStringLiteral("select contactor.*, customers.companyname as birthdaycompany from contactor "
                       "join customers on customers.customerid = contactor.customerid where ") +
        where.sql + QStringLiteral(" order by customers.customerid, contactor.contactorid");
    if (!g_localDb.ExecQuery(sql, where.params)) {
        ShowMessage(QStringLiteral("查询数据库 Contactor失败"));
        return false;
    }
    while (!g_localDb.IsEof()) {
        ContactorCompanyInfo c;
        ReadRow(&c.contactor);
        g_localDb.GetStringField(QStringLiteral("birthdaycompany"), &c.companyname);
        candidates.push_back(c);
        g_localDb.NextRow();
    }
    return true;
}

bool CCustomerBirthdayView::BirthdayInWindow(const QString& birthday, const QDate& today, int days,
                                             QDate* shown)
{
    const QDate born = ParseBirthdayDate(birthday);
    if (!born.isValid() || days < 0)
        return false;
    const QDate last = today.addDays(days);
    for (int year = today.year(); year <= last.year(); ++year) {
        QDate d(year, born.month(), born.day());
        if (!d.isValid()) // 29 February in a common year
            d = QDate(year, 2, 28);
        if (d >= today && d <= last) {
            *shown = d;
            return true;
        }
    }
    return false;
}

void CCustomerBirthdayView::FilterBirthdays()
{
    remindDays = daysEdit->value();
    shownRows.clear();
    const QDate today = Now().date();
    for (const ContactorCompanyInfo& c : candidates) {
        QDate day;
        if (!BirthdayInWindow(c.contactor.birthday, today, remindDays, &day))
            continue;
        BirthdayRowInfo row;
        row.contactorid = c.contactor.contactorid;
        row.contactorname = c.contactor.contactorname;
        row.companyname = c.companyname;
        row.birthday = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        row.mobilephone = c.contactor.mobilephone;
        shownRows.push_back(row);
    }
}

void CCustomerBirthdayView::FillBirthdayList()
{
    list->DeleteAllItems();
    for (size_t i = 0; i < shownRows.size(); ++i) {
        const BirthdayRowInfo& r = shownRows[i];
        const int row = list->InsertItem(static_cast<int>(i), r.contactorname);
        list->SetItemText(row, 1, r.companyname);
        list->SetItemText(row, 2, r.birthday);
        list->SetItemText(row, 3, r.mobilephone);
    }
}

void CCustomerBirthdayView::OnConfirm()
{
    FilterBirthdays();
    FillBirthdayList();
}

void CCustomerBirthdayView::SaveRemindDays()
{
    remindDays = daysEdit->value();
    WriteProfileInt(BirthdayIniPath(), QStringLiteral("baseinfo"), QStringLiteral("day"), remindDays);
}
