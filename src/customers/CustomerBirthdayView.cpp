/*
 * Lists contact persons whose birthday comes up within a chosen number of days. LoadRows reads the
 * contacts that have a birthday and that the user may see into m_candidates. FillList narrows them
 * to m_shownRows with the number in the spin box and rebuilds the list, so a new number needs no
 * new query. The number is read from birthday.ini on opening and written back on closing.
 */
#include "customers/CustomerBirthdayView.h"

#include "data/CurrentUser.h"
#include "data/LocalDatabase.h"
#include "data/RowTables.h"
#include "lists/StripeListCtrl.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Profile.h"

#include <QCloseEvent>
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
    // The text up to the first space is the day: "1990/5/3 00:00:00" gives "1990/5/3".
    const QString day = text.trimmed().section(QLatin1Char(' '), 0, 0);
    // The formats are tried in turn and the first valid date wins: "1990-5-3" fails "yyyy-MM-dd",
    // which wants two digits, and is read by "yyyy-M-d".
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy/MM/dd"}) {
        const QDate d = QDate::fromString(day, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

} // namespace

CCustomerBirthdayView::CCustomerBirthdayView(QWidget* parent) : CListPage(parent)
{
    ListPageDecl decl;
    decl.rightsKey = QStringLiteral("CCustomerBirthdayView");
    decl.listKind = ListKind::Plain;
    decl.strip = {StripLabel(QStringLiteral("提前")),
                  FilterItem(CustomFilter(0,
                                          [this](QWidget* host) {
                                              m_daysEdit = new QSpinBox(host);
                                              // A negative number can be entered; BirthdayInWindow
                                              // then accepts nobody and the list is empty.
                                              m_daysEdit->setRange(-100, 100);
                                              return m_daysEdit;
                                          })),
                  StripLabel(QStringLiteral("天提醒")),
                  StripButton({QStringLiteral("确定"), ListCommand::None, [this] { OnConfirm(); }})};
    // The columns go in after Build, since PlainList() has a list only from then on.
    Build(std::move(decl));
    const char16_t* captions[4] = {u"姓名", u"公司名称", u"生日", u"手机"};
    for (int i = 0; i < 4; ++i)
        PlainList()->InsertColumn(i, QString::fromUtf16(captions[i]), Qt::AlignLeft, i == 2 ? 140 : 100);
    PlainList()->SetExtendedStyle(PlainList()->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                                  LVS_EX_HEADERDRAGDROP);
    OnInitialUpdate();
}

void CCustomerBirthdayView::closeEvent(QCloseEvent* event)
{
    // The number is written when the page closes; pressing 确定 only applies it to the list.
    SaveRemindDays();
    CListPage::closeEvent(event);
}

void CCustomerBirthdayView::OnOpening()
{
    // Without a stored number the page starts with 3 days.
    m_daysEdit->setValue(
        GetProfileInt(BirthdayIniPath(), QStringLiteral("baseinfo"), QStringLiteral("day"), 3));
}

bool CCustomerBirthdayView::LoadRows()
{
    // The old contacts go first, so neither a logged-out user nor a failed query leaves earlier
    // ones to be shown.
    m_candidates.clear();
    if (!g_currentUser.loggedIn)
        return true;
    // The visibility condition brings its own parameters, so its text and where.params have to
    // reach the query together.
    const SqlCondition where = SqlCondition{QStringLiteral("contactor.birthday != ''"), {}} && VisibleRows();
    // The inner join leaves out contacts whose customer no longer exists. The alias gives the
    // company a name of its own beside the columns of contactor.*.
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
        m_candidates.push_back(c);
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
    // The window can run into the next year, so the birthday is tried in each year it touches.
    // From 2024-12-30 with 5 days it ends on 2025-01-04: a birthday on 2 January is too early as
    // 2024-01-02 but fits as 2025-01-02.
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
    m_shownRows.clear();
    const QDate today = Now().date();
    for (const ContactorCompanyInfo& c : m_candidates) {
        QDate day;
        // The day is set only when the function returns true, so it is not used for a skipped
        // contact.
        if (!BirthdayInWindow(c.contactor.birthday, today, m_daysEdit->value(), &day))
            continue;
        BirthdayRowInfo row;
        row.contactorid = c.contactor.contactorid;
        row.contactorname = c.contactor.contactorname;
        row.companyname = c.companyname;
        // The row shows the coming birthday, not the date of birth: someone born on 1990-01-02
        // appears as 2025-01-02 in a window around that day.
        row.birthday = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        row.mobilephone = c.contactor.mobilephone;
        m_shownRows.push_back(row);
    }
}

void CCustomerBirthdayView::FillList()
{
    // The window is worked out at each fill with the current date and number, which is why
    // OnConfirm needs no more than a refill.
    FilterBirthdays();
    CStripeListCtrl* list = PlainList();
    list->DeleteAllItems();
    for (size_t i = 0; i < m_shownRows.size(); ++i) {
        const BirthdayRowInfo& r = m_shownRows[i];
        // The other cells are set on the row number that InsertItem returns.
        const int row = list->InsertItem(static_cast<int>(i), r.contactorname);
        list->SetItemText(row, 1, r.companyname);
        list->SetItemText(row, 2, r.birthday);
        list->SetItemText(row, 3, r.mobilephone);
    }
}

void CCustomerBirthdayView::OnConfirm()
{
    FillList();
}

void CCustomerBirthdayView::SaveRemindDays()
{
    WriteProfileInt(BirthdayIniPath(), QStringLiteral("baseinfo"), QStringLiteral("day"),
                    m_daysEdit->value());
}
