#include "customers/CustomerExcel.h"

#include "customers/CustomerEditRules.h"
#include "customers/CustomerListLoads.h"
#include "customers/CustomerListTexts.h"
#include "customers/CustomerOwnership.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"
#include "data/CustomerHelpers.h"
#include "data/CustomerListHelpers.h"
#include "data/FieldChecks.h"
#include "data/Loaders.h"
#include "data/Money.h"
#include "data/RowTables.h"
#include "data/SteppedText.h"
#include "lists/ExcelExport.h"
#include "lists/MessageRecord.h"
#include "lists/MessageRecordCustomer.h"
#include "platform/Clock.h"
#include "platform/report/ReportRecord.h"

#include <QDate>

#include <algorithm>
#include <iterator>

#include <memory>

namespace {

// Positions of the customer catalogue with a rule of their own.
constexpr int kSharePosition = 9;
constexpr int kAddTimePosition = 15;
constexpr int kOwnTimePosition = 16;
constexpr int kBalancePosition = 24;
constexpr int kFirstDatePosition = 40;
constexpr int kLastDatePosition = 43;
constexpr int kPhonePosition = 12;
constexpr int kFaxPosition = 13;

QString CustomerInsertFailedText()
{
    return QStringLiteral("插入客户到数据库中失败");
}

// A failed write or look-up of the import: its own text, then why the database failed it
// ("数据库正忙，请稍后再试（…）" when another program held data.db).
QString WithDatabaseReason(const QString& text)
{
    const QString& reason = g_localDb.LastError();
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

QString NotInProgramText(int column, const QString& header)
{
    return QStringLiteral("Excel所给的第%1 列：%2在程序中不存在").arg(column).arg(header);
}

// Maps each header cell, trimmed, to its position: `positionOf` gives it (or -1, with a refusal
// of its own in *error or none). A cell that fits nowhere, or a second cell for a position that
// one has already (whose cells would overwrite the first one's, an empty second 单位名称 leaving
// the customers without names), refuses the sheet with its message.
template <class PositionOf>
bool MapHeader(const QStringList& header, PositionOf positionOf, std::map<int, int>* map, QString* error)
{
    std::map<int, int> columnOf; // position -> the sheet column (0-based) that has it
    for (int k = 0; k < header.size(); ++k) {
        const QString text = header[k].trimmed();
        const int position = positionOf(text, error);
        if (position < 0) {
            if (error->isEmpty())
                *error = NotInProgramText(k + 1, text);
            return false;
        }
        const auto [first, isFirst] = columnOf.emplace(position, k);
        if (!isFirst) {
            *error = QStringLiteral("Excel所给的第%1 列：%2与第%3 列重复,请删除其中一列")
                         .arg(k + 1)
                         .arg(text)
                         .arg(first->second + 1);
            return false;
        }
        (*map)[k] = position;
    }
    return true;
}

// Sets the customer field of a catalogue position from a cell, by the position's rule.
bool SetCustomerField(CustomerInfo* c, int position, const QString& cell)
{
    if (position == kAddTimePosition || position == kOwnTimePosition)
        return true;
    static const std::vector<CustomerColumnInfo> catalogue = BuildCustomerColumns();
    if (position < 0 || position >= static_cast<int>(catalogue.size()))
        return true;
    QString value = cell;
    // The export shows an empty share list as "未被共享": read back, that is no member.
    if (position == kSharePosition)
        value = ShareListFromShownText(value);
    if (position == kPhonePosition || position == kFaxPosition)
        value = TrimNumberTail(value);
    if (position >= kFirstDatePosition && position <= kLastDatePosition) {
        QString date;
        ConvertExcelDate(value, &date);
        value = date;
    }
    // The member of each catalogue position, matched once: every cell of an import comes here.
    using Binding = ColumnBinding<CustomerInfo>;
    static const std::vector<const Binding*> bindings = [] {
        std::vector<const Binding*> found(catalogue.size(), nullptr);
        const RowTable<CustomerInfo>& table = TableOf<CustomerInfo>();
        for (size_t p = 0; p < catalogue.size(); ++p)
            for (const Binding& binding : table.Columns())
                if (catalogue[p].databasecolumnname.compare(QLatin1String(binding.column),
                                                            Qt::CaseInsensitive) == 0) {
                    found[p] = &binding;
                    break;
                }
        return found;
    }();
    const Binding* binding = bindings[static_cast<size_t>(position)];
    if (!binding)
        return true;
    if (position == kBalancePosition)
        // the amount the cell begins with ("12.5abc" is 12.5), 0 when none; CheckBalanceCells
        // has refused the sheet for a cell that gives none
        RowTable<CustomerInfo>::SetMember(c, binding->member,
                                          Money::FromLeadingText(value).value_or(Money()).ToDouble());
    else
        RowTable<CustomerInfo>::SetMember(c, binding->member, value);
    return true;
}

// The row of the spreadsheet that rows[r] of an import stands in.
int SheetRowOf(const std::vector<int>& sheetRows, size_t r)
{
    return r < sheetRows.size() ? sheetRows[r] : static_cast<int>(r) + 1;
}

// The balance cells of a customer sheet, each read as the amount it begins with: a cell that
// gives none ("inf") or holds one too large to keep ("99999999999999999999", "1e20") refuses the
// whole sheet before a row is written, naming its row and column, as a heading that maps to
// nothing does.
bool CheckBalanceCells(const std::vector<QStringList>& rows, const std::vector<int>& sheetRows,
                       const std::map<int, int>& map, QString* error)
{
    for (const auto& [column, position] : map) {
        if (position != kBalancePosition)
            continue;
        for (size_t r = 1; r < rows.size(); ++r) {
            if (column >= rows[r].size())
                continue;
            NumberRefusal refusal = NumberRefusal::NotANumber;
            if (Money::FromLeadingText(rows[r][column], &refusal))
                continue;
            *error = TypedAmountRefusedText(
                QStringLiteral("Excel所给的第%1 行第%2 列").arg(SheetRowOf(sheetRows, r)).arg(column + 1),
                rows[r][column], refusal);
            return false;
        }
    }
    return true;
}

// One customer row; false with the error when it stops the run. *written tells whether a
// customer was inserted (a row without company and contact is skipped).
bool ImportCustomerRow(const std::map<int, int>& map, const QStringList& cells,
                       std::map<QString, std::unique_ptr<CProtectionLimit>>* limits, CustomerInfo* out,
                       bool* written, QString* error)
{
    *written = false;
    if (map.empty() || cells.isEmpty()) {
        *error = QStringLiteral("数据为空");
        return false;
    }
    CustomerInfo c;
    for (int k = 0; k < cells.size(); ++k) {
        const auto it = map.find(k);
        if (it != map.end())
            SetCustomerField(&c, it->second, cells[k]);
    }
    c.addtime = NowText();
    if (c.companyname.isEmpty() && c.contactor.isEmpty())
        return true;
    // The company name is unique among the customers (a row without one is not looked up).
    const FieldCheckResult company = CheckRequiredAndUnique<CustomerInfo>(
        {{QStringLiteral("公司名称"), QStringLiteral("companyname"), c.companyname, false, true}}, 0);
    if (!company.Passed()) {
        *error = company.Message(WithDatabaseReason(CustomerQueryFailedText()));
        return false;
    }
    if (!c.seller.isEmpty()) {
        // An owner must be a member, and his protection limit holds as when he is assigned.
        bool ok = false;
        if (!MemberNameExists(c.seller, &ok)) {
            *error = ok ? QStringLiteral("领用人: %1 不是系统中的成员").arg(c.seller)
                        : WithDatabaseReason(MembersQueryFailedText());
            return false;
        }
        std::unique_ptr<CProtectionLimit>& limit = (*limits)[c.seller];
        if (!limit)
            limit = std::make_unique<CProtectionLimit>(c.seller);
        if (!limit->Allows(c.customertype)) {
            *error = ProtectionExceededText();
            return false;
        }
        c.begowntime = TodayText();
    }
    if (InsertCustomer(c) != 1) {
        *error = WithDatabaseReason(CustomerInsertFailedText());
        return false;
    }
    c.customerid = static_cast<int>(GetLastInsertId());
    ContactorInfo primary;
    primary.customerid = c.customerid;
    primary.isprimary = 1;
    primary.contactorname = c.contactor;
    if (InsertContactor(primary) != 1) {
        *error = WithDatabaseReason(CustomerInsertFailedText());
        return false;
    }
    *out = std::move(c);
    *written = true;
    return true;
}

bool ImportContactorRow(const std::map<int, int>& map, const QStringList& cells, bool* written,
                        QString* error)
{
    *written = false;
    if (map.empty() || cells.isEmpty()) {
        *error = QStringLiteral("数据为空");
        return false;
    }
    ContactorInfo c;
    QString company;
    QString birthday;
    QString ContactorInfo::*const fields[] = {nullptr,
                                              &ContactorInfo::contactorname,
                                              &ContactorInfo::sex,
                                              nullptr,
                                              &ContactorInfo::department,
                                              &ContactorInfo::position,
                                              &ContactorInfo::phone,
                                              &ContactorInfo::mobilephone,
                                              &ContactorInfo::email,
                                              &ContactorInfo::qq,
                                              &ContactorInfo::msn,
                                              &ContactorInfo::homeaddr,
                                              &ContactorInfo::zip,
                                              &ContactorInfo::favorite,
                                              &ContactorInfo::summary};
    for (int k = 0; k < cells.size(); ++k) {
        const auto it = map.find(k);
        if (it == map.end())
            continue;
        const int position = it->second;
        if (position == 0)
            company = cells[k];
        else if (position == 3)
            birthday = cells[k];
        else if (position == 6 || position == 7)
            c.*fields[position] = TrimNumberTail(cells[k]);
        else if (position > 0 && position < 15)
            c.*fields[position] = cells[k];
    }
    if (!birthday.isEmpty()) {
        QString date;
        // A birthday must be a date: a text that is none is refused, never made 1899-12-30.
        if (!ConvertExcelDate(birthday, &date) || !ParseStoredDateTime(date).isValid()) {
            *error = QStringLiteral("联系人: %1, 单位名称: %2生日: %3不正确")
                         .arg(c.contactorname, company, birthday);
            return false;
        }
        c.birthday = date;
    }
    if (company.isEmpty()) {
        *error = QStringLiteral("%1的单位名称为空").arg(c.contactorname);
        return false;
    }
    int customerid = 0;
    QString seller;
    if (!FindCustomerIdByCompany(company, &customerid, &seller)) {
        *error = WithDatabaseReason(CustomerQueryFailedText());
        return false;
    }
    if (customerid <= 0) {
        *error = QStringLiteral("数据库中没有单位名称为: %1， 联系人: %2").arg(company, c.contactorname);
        return false;
    }
    c.customerid = customerid;
    QStringList names;
    if (!LoadContactorNames(customerid, &names)) {
        *error = WithDatabaseReason(QStringLiteral("查询数据库 Contactor失败"));
        return false;
    }
    if (names.contains(c.contactorname, Qt::CaseInsensitive))
        return true;
    if (c.contactorname.isEmpty()) {
        *error = QStringLiteral("%1, 联系人为空").arg(company);
        return false;
    }
    // A new contact person changes his customer: another member's customer (or one of the
    // public pool) takes the right to change it, as in the customer editor. One already there
    // was skipped above: nothing is written for it.
    if (!MayModifyCustomer(seller)) {
        *error = ModifyCustomerRefusedText(seller);
        return false;
    }
    if (InsertContactor(c) != 1) {
        *error = WithDatabaseReason(QStringLiteral("插入联系人到数据库中失败"));
        return false;
    }
    *written = true;
    return true;
}

// Runs every data row of a sheet through `row` in one transaction; rows before a failing row
// stay written, while the failing row leaves nothing of itself (a customer without its primary
// contact person, say): each row is a savepoint of its own.
template <class RowImport>
ImportOutcome RunImport(const std::vector<QStringList>& rows, const std::vector<int>& sheetRows,
                        ImportOutcome outcome, RowImport row)
{
    outcome.started = true;
    DbTransaction transaction;
    if (!transaction.ok()) {
        outcome.stoppedAtRow = 2;
        outcome.error = g_localDb.LastError();
        return outcome;
    }
    for (size_t r = 1; r < rows.size(); ++r) {
        bool written = false;
        DbTransaction rowTransaction;
        bool stored = rowTransaction.ok() && row(rows[r], &written, &outcome.error);
        if (stored && !rowTransaction.Commit()) {
            stored = false;
            outcome.error = g_localDb.LastError();
        }
        if (!stored) {
            if (outcome.error.isEmpty())
                outcome.error = g_localDb.LastError();
            outcome.stoppedAtRow = SheetRowOf(sheetRows, r);
            break;
        }
        if (written)
            ++outcome.written;
    }
    if (!transaction.Commit()) {
        outcome.written = 0;
        if (outcome.error.isEmpty())
            outcome.error = g_localDb.LastError();
        outcome.stoppedAtRow = std::max(outcome.stoppedAtRow, 2);
    }
    return outcome;
}

} // namespace

QString CustomerSheetName()
{
    return QStringLiteral("客户");
}

QString ContactorSheetName()
{
    return QStringLiteral("联系人");
}

const QStringList& ContactorSheetCaptions()
{
    static const QStringList captions = {
        QStringLiteral("单位名称"), QStringLiteral("联系人姓名"), QStringLiteral("性别"),
        QStringLiteral("生日"),     QStringLiteral("所在部门"),   QStringLiteral("职位"),
        QStringLiteral("电话"),     QStringLiteral("手机"),       QStringLiteral("电子邮件"),
        QStringLiteral("QQ"),       QStringLiteral("MSN"),        QStringLiteral("家庭地址"),
        QStringLiteral("邮编"),     QStringLiteral("爱好"),       QStringLiteral("备注")};
    return captions;
}

QString TrimNumberTail(const QString& value)
{
    const int point = value.indexOf(QLatin1Char('.'));
    if (point >= 1 && point == value.size() - 2 && value.endsWith(QLatin1Char('0')))
        return value.left(point);
    return value;
}

bool ConvertExcelDate(const QString& value, QString* date)
{
    if (value.contains(QLatin1Char('-'))) {
        *date = value;
        return true;
    }
    const QString t = value.trimmed();
    int digits = 0;
    while (digits < t.size() && t[digits].isDigit())
        ++digits;
    bool ok = false;
    const qint64 day = t.left(digits).toLongLong(&ok);
    const QDate d = ok ? QDate(1899, 12, 30).addDays(day) : QDate();
    if (!d.isValid()) {
        date->clear();
        return false;
    }
    *date = d.toString(QStringLiteral("yyyy-MM-dd"));
    return true;
}

ImportOutcome ImportCustomerSheet(const std::vector<QStringList>& rows,
                                  const std::vector<ReportColumnInfo>& applied,
                                  std::vector<CustomerInfo>* added, const std::vector<int>& sheetRows)
{
    ImportOutcome outcome;
    if (rows.size() < 2) {
        outcome.error = QStringLiteral("数据为空,不能导入");
        return outcome;
    }
    std::map<int, int> map;
    const auto positionOf = [&applied](const QString& text, QString* refusal) {
        int position = -1;
        for (size_t i = 0; i < applied.size(); ++i) {
            const ReportColumnInfo& c = applied[i];
            if (c.shown && !c.caption.isEmpty() && c.caption.compare(text, Qt::CaseInsensitive) == 0) {
                position = c.itemIndex >= 0 ? c.itemIndex : static_cast<int>(i);
                break;
            }
        }
        if (position >= 0 && text == QStringLiteral("添加时间")) {
            *refusal = QStringLiteral("Excel列中不能包含“添加时间”，若有则需删除");
            return -1;
        }
        if (position >= 0 && text == QStringLiteral("领用时间")) {
            *refusal = QStringLiteral("Excel列中不能包含“领用时间”，若有则需要删除");
            return -1;
        }
        return position;
    };
    if (!MapHeader(rows.front(), positionOf, &map, &outcome.error) ||
        !CheckBalanceCells(rows, sheetRows, map, &outcome.error))
        return outcome;
    std::map<QString, std::unique_ptr<CProtectionLimit>> limits;
    // Customers are big records: each is moved, never copied, from its row to the list.
    std::vector<CustomerInfo> stored;
    stored.reserve(rows.size() - 1);
    AdviseLargePages(stored.data(), stored.capacity() * sizeof(CustomerInfo));
    outcome =
        RunImport(rows, sheetRows, outcome, [&](const QStringList& cells, bool* written, QString* error) {
            CustomerInfo c;
            if (!ImportCustomerRow(map, cells, &limits, &c, written, error))
                return false;
            if (*written)
                stored.push_back(std::move(c));
            return true;
        });
    // Only what the run kept reaches the list (nothing when its commit failed).
    stored.resize(std::min(stored.size(), static_cast<size_t>(outcome.written)));
    if (added->empty())
        *added = std::move(stored);
    else
        added->insert(added->end(), std::make_move_iterator(stored.begin()),
                      std::make_move_iterator(stored.end()));
    return outcome;
}

ImportOutcome ImportContactorSheet(const std::vector<QStringList>& rows, const std::vector<int>& sheetRows)
{
    ImportOutcome outcome;
    if (rows.size() < 2) {
        outcome.error = QStringLiteral("数据为空,不能导入");
        return outcome;
    }
    std::map<int, int> map;
    const auto positionOf = [](const QString& text, QString*) {
        const QStringList& captions = ContactorSheetCaptions();
        const auto match = std::find_if(captions.begin(), captions.end(), [&](const QString& caption) {
            return caption.compare(text, Qt::CaseInsensitive) == 0;
        });
        return match == captions.end() ? -1 : static_cast<int>(match - captions.begin());
    };
    if (!MapHeader(rows.front(), positionOf, &map, &outcome.error))
        return outcome;
    const bool hasCompany =
        std::any_of(map.begin(), map.end(), [](const std::pair<const int, int>& m) { return m.second == 0; });
    if (!hasCompany) {
        outcome.error = QStringLiteral("必须要包含'单位名称'");
        return outcome;
    }
    return RunImport(rows, sheetRows, outcome, [&](const QStringList& cells, bool* written, QString* error) {
        return ImportContactorRow(map, cells, written, error);
    });
}

QString ImportStoppedText(const ImportOutcome& outcome)
{
    return outcome.error +
           QStringLiteral("\n导入在第%1行停止，已导入%2行").arg(outcome.stoppedAtRow).arg(outcome.written);
}

std::vector<int> CustomerExportColumns(const std::vector<ReportColumnInfo>& applied, QStringList* captions)
{
    std::vector<int> items;
    for (size_t i = 0; i < applied.size(); ++i) {
        if (!applied[i].shown || applied[i].caption.isEmpty())
            continue;
        captions->append(applied[i].caption);
        items.push_back(applied[i].itemIndex >= 0 ? applied[i].itemIndex : static_cast<int>(i));
    }
    return items;
}

void CustomerExportRows(const std::vector<ReportRecord*>& records,
                        const std::vector<ReportColumnInfo>& applied, QStringList* captions,
                        std::vector<QStringList>* rows)
{
    const std::vector<int> items = CustomerExportColumns(applied, captions);
    rows->reserve(rows->size() + records.size());
    for (const ReportRecord* record : records)
        rows->push_back(RecordExportTexts(record, items));
}

void ContactorExportRows(const std::vector<CustomerInfo>& customers, std::vector<QStringList>* rows)
{
    ForEachContactorOf(customers, [rows](const CustomerInfo& customer, const ContactorInfo& c) {
        rows->push_back({customer.companyname, c.contactorname, c.sex, c.birthday, c.department, c.position,
                         c.phone, c.mobilephone, c.email, c.qq, c.msn, c.homeaddr, c.zip, c.favorite,
                         c.summary});
    });
}
