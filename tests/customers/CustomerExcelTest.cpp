/*
 * Tests the way of customers and contact persons between worksheets and the database. A test
 * writes a small xlsx file, runs the view's import command on it, and compares the message log
 * with the rows that were stored; the export test goes the other way and reads the written files
 * back. Row numbers in messages count as the spreadsheet does, with the heading as row 1. Checks
 * of headings and amounts refuse a sheet before anything is written, while a row that fails during
 * the run stops it and keeps the rows before it.
 */
#include "CustomerListFixture.h"

#include "customers/CustomerExcel.h"
#include "customers/DialogExportImportType.h"
#include "platform/Workbook.h"

namespace {

// Adds to the list fixture a fixed clock, a member who can own imported customers, and an open
// view through which the imports run.
class CustomerExcelTest : public CustomerListTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the member and the view depend on what it prepares. The
        // clock is fixed before either is created, and 张三 exists before any sheet names him as
        // owner.
        CustomerListTest::SetUp();
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
        AddMember(u"张三"_s, 2);
        OpenView();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so real time is back before the base cleans
        // up.
        clock.reset();
        CustomerListTest::TearDown();
    }

    // Writes one sheet and returns its path. A failed write is reported with EXPECT, since ASSERT
    // cannot be used in a function that returns a value.
    QString Sheet(const QString& sheet, const QStringList& header, const std::vector<QStringList>& rows)
    {
        // The counter gives each call its own file, in1.xlsx, then in2.xlsx, so two sheets of one
        // test never overwrite each other.
        const QString path = AppDir() + u"/in%1.xlsx"_s.arg(++files);
        WorkbookError error = WorkbookError::None;
        EXPECT_TRUE(WriteXlsxSheet(path, sheet, header, rows, &error));
        return path;
    }

    // Runs the import command of the kind (0 customers, 1 contact persons) on the file.
    void Import(int kind, const QString& path) { ImportThroughView(*view, kind, path); }

    std::unique_ptr<FixedClock> clock;
    int files = 0;
};

TEST_F(CustomerExcelTest, ACustomerSheetIsImportedWithItsRules)
{
    MessageLog log;
    // Three rows for three outcomes: a full one, one with only a company, and one with neither
    // company nor contact person, which is passed over without a message.
    Import(0,
           Sheet(u"客户"_s, {u"单位名称"_s, u"联系人姓名"_s, u"电话"_s, u"传真"_s, u"领用人"_s, u"共享给"_s},
                 {{u"甲公司"_s, u"老王"_s, u"123.0"_s, u"12.50"_s, u"张三"_s, u"李四;王五;"_s},
                  {u"乙公司"_s, QString(), QString(), QString(), QString(), QString()},
                  {QString(), QString(), u"999"_s, QString(), QString(), QString()}}));
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    EXPECT_EQ(Count(u"select count(*) as n from customers"_s), 2); // the row without names is skipped
    // A whole number read from a cell can arrive as 123.0 and loses that tail, while 12.50 is left
    // as it stands because its decimals are not just a zero.
    EXPECT_EQ(Column(u"甲公司"_s, u"phone"_s), u"123"_s);
    EXPECT_EQ(Column(u"甲公司"_s, u"fax"_s), u"12.50"_s);
    EXPECT_EQ(Column(u"甲公司"_s, u"seller"_s), u"张三"_s);
    // Comes from the fixed clock, as a date without the time, whereas addtime below keeps both.
    EXPECT_EQ(Column(u"甲公司"_s, u"begowntime"_s), u"2026-12-10"_s);
    EXPECT_EQ(Column(u"甲公司"_s, u"isshare"_s), u"李四;王五;"_s);
    EXPECT_EQ(Column(u"甲公司"_s, u"addtime"_s), u"2026-12-10 09:30:00"_s);
    EXPECT_EQ(Column(u"乙公司"_s, u"seller"_s), QString()); // no owner: the public pool
    // The contact name in a customer row also creates a contact person, marked as the primary one.
    EXPECT_EQ(Count(u"select count(*) as n from contactor where isprimary = 1 and contactorname = '老王'"_s),
              1);
    EXPECT_EQ(Shown().size(), 2);
    EXPECT_EQ(CountLine(), u"数目: 2"_s);
}

// A balance cell is the amount it begins with, to the cent, 0 when it begins with none.
TEST_F(CustomerExcelTest, ABalanceCellIsTheNumberItBeginsWith)
{
    // An exponent belongs to the number, so 1.5E+3元 gives 1500 and only 元 is dropped. 12.345 is
    // rounded to 12.35. 9e16 lies just below the largest amount and has to pass.
    const std::pair<QString, double> cases[] = {
        {u"12.5abc"_s, 12.5}, {u"1.5E+3元"_s, 1500}, {u"-20"_s, -20},
        {u"abc"_s, 0},        {u"12.345"_s, 12.35},  {u"9e16"_s, 9e16},
    };
    std::vector<QStringList> rows;
    // The index goes into the company name, so each amount can be found again without relying on
    // the order of the rows.
    for (size_t i = 0; i < std::size(cases); ++i)
        rows.push_back({u"公司%1"_s.arg(i), cases[i].first});
    MessageLog log;
    Import(0, Sheet(u"客户"_s, {u"单位名称"_s, u"预付款余额"_s}, rows));
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Column(u"公司%1"_s.arg(i), u"accbalance"_s).toDouble(), cases[i].second)
            << cases[i].first.toStdString();
}

// A balance cell that gives no amount to keep refuses the whole sheet, naming its row and column,
// before any row is written: nothing is kept as the largest amount, nor as 0.
TEST_F(CustomerExcelTest, ABalanceTooLargeToKeepRefusesTheSheet)
{
    // The limit in hundredths is 9223372036854775807, the largest signed 64-bit integer.
    const QString tooLarge = u"超出了金额的范围，金额最大为92233720368547758.07"_s;
    const struct
    {
        QString cell;
        int emptyAbove; // empty sheet rows between 甲公司 and the row of the cell
        QString message;
    } cases[] = {
        {u"99999999999999999999"_s, 0, u"Excel所给的第3 行第3 列：“99999999999999999999”"_s + tooLarge},
        {u"1e20"_s, 0, u"Excel所给的第3 行第3 列：“1e20”"_s + tooLarge},
        {u"-1E+20元"_s, 0, u"Excel所给的第3 行第3 列：“-1E+20元”"_s + tooLarge},
        {u"1e309"_s, 0, u"Excel所给的第3 行第3 列：“1e309”"_s + tooLarge},
        {u"inf"_s, 0, u"Excel所给的第3 行第3 列：“inf”不是有效的数字"_s},
        // The row as the spreadsheet shows it, though empty rows are no rows of the import.
        {u"1e20"_s, 2, u"Excel所给的第5 行第3 列：“1e20”"_s + tooLarge},
    };
    for (const auto& [cell, emptyAbove, message] : cases) {
        SCOPED_TRACE(cell.toStdString());
        // This row is valid and stands before the bad one, so finding no customers afterwards
        // proves that all amounts are checked before the first insert.
        std::vector<QStringList> rows{{u"甲公司"_s, u"1"_s, u"10"_s}};
        // resize appends empty rows. The heading is row 1 and 甲公司 row 2, so with none added the
        // cell is in row 3, and with two added it is in row 5.
        rows.resize(rows.size() + static_cast<size_t>(emptyAbove));
        rows.push_back({u"乙公司"_s, u"2"_s, cell});
        rows.push_back({u"丙公司"_s, u"3"_s, u"5"_s});
        MessageLog log;
        Import(0, Sheet(u"客户"_s, {u"单位名称"_s, u"电话"_s, u"预付款余额"_s}, rows));
        // The whole list is compared: one message for the sheet, with no second one from a later
        // step.
        EXPECT_EQ(log.Texts(), QStringList{message});
        EXPECT_EQ(Count(u"select count(*) as n from customers"_s), 0);
        EXPECT_EQ(Count(u"select count(*) as n from contactor"_s), 0);
        EXPECT_EQ(Shown().size(), 0);
    }
}

TEST_F(CustomerExcelTest, RefusedHeadersWriteNothing)
{
    // 传真 hidden from the list by the stored column settings.
    ASSERT_EQ(
        g_localDb.ExecSql(u"insert into listctrlcolumns (isshow, listctrlcolumnname, databasecolumnname) "
                          u"values (0, '传真', 'fax')"_s),
        1);
    // The view was opened in SetUp, before this setting was stored, and has to read the columns
    // again to know that 传真 is hidden.
    view->ReloadColumns();
    struct Case
    {
        int kind;
        QString sheet;
        QStringList header;
        QString message;
    };
    // A hidden column is refused with the same words as an unknown one. Duplicates are found after
    // trimming and without regard to case, so qq and QQ collide, and the message gives both
    // positions.
    const Case cases[] = {
        {0, u"客户"_s, {u"单位名称"_s, u"传真"_s}, u"Excel所给的第2 列：传真在程序中不存在"_s},
        {0, u"客户"_s, {u"单位名称"_s, u"无此列"_s}, u"Excel所给的第2 列：无此列在程序中不存在"_s},
        {0, u"客户"_s, {u"单位名称"_s, u"添加时间"_s}, u"Excel列中不能包含“添加时间”，若有则需删除"_s},
        {1, u"联系人"_s, {u"联系人姓名"_s, u"手机"_s}, u"必须要包含'单位名称'"_s},
        // A column named twice: the second (empty, say) must not overwrite the first.
        {0,
         u"客户"_s,
         {u"单位名称"_s, u"电话"_s, u" 单位名称"_s},
         u"Excel所给的第3 列：单位名称与第1 列重复,请删除其中一列"_s},
        {0,
         u"客户"_s,
         {u"电话"_s, u"单位名称"_s, u"电话"_s},
         u"Excel所给的第3 列：电话与第1 列重复,请删除其中一列"_s},
        {1,
         u"联系人"_s,
         {u"单位名称"_s, u"qq"_s, u"QQ"_s},
         u"Excel所给的第3 列：QQ与第2 列重复,请删除其中一列"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        MessageLog log;
        // The row holds data on purpose, so the refusal can only come from the heading and not
        // from an empty sheet.
        Import(c.kind, Sheet(c.sheet, c.header, {{u"x"_s, u"y"_s}}));
        EXPECT_EQ(log.Last(), c.message);
        EXPECT_EQ(Count(u"select count(*) as n from customers"_s), 0);
        EXPECT_EQ(Count(u"select count(*) as n from contactor"_s), 0);
    }
    // A header without a data row.
    MessageLog log;
    Import(0, Sheet(u"客户"_s, {u"单位名称"_s}, {}));
    EXPECT_EQ(log.Last(), u"数据为空,不能导入"_s);
}

TEST_F(CustomerExcelTest, HeadingsAreMatchedWithoutTheBlanksAroundThem)
{
    MessageLog log;
    // Spaces and a tab around the headings must neither make a column unknown nor leave its values
    // unassigned.
    Import(0, Sheet(u"客户"_s, {u" 单位名称 "_s, u"电话\t"_s, u"  共享给"_s},
                    {{u"甲公司"_s, u"139"_s, u"张三"_s}}));
    // Needs the import before it: contact persons are added only to a company that is already
    // stored.
    Import(1, Sheet(u"联系人"_s, {u"单位名称 "_s, u" 联系人姓名"_s}, {{u"甲公司"_s, u"小李"_s}}));
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    EXPECT_EQ(Column(u"甲公司"_s, u"phone"_s), u"139"_s);
    EXPECT_EQ(Column(u"甲公司"_s, u"isshare"_s), u"张三"_s);
    EXPECT_EQ(Count(u"select count(*) as n from contactor where contactorname = '小李'"_s), 1);
}

TEST_F(CustomerExcelTest, TheExportedNotSharedLabelIsReadBackAsNoShare)
{
    // The export shows an empty share list as "未被共享" (ExportedSheetsReadBack); a sheet made
    // from it must not share its customers with a member of that name.
    MessageLog log;
    // The second customer is the counterpart: a real share list in the same column still has to be
    // kept as written.
    Import(0, Sheet(u"客户"_s, {u"单位名称"_s, u"共享给"_s},
                    {{u"甲公司"_s, u"未被共享"_s}, {u"乙公司"_s, u"张三;"_s}}));
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    EXPECT_EQ(Column(u"甲公司"_s, u"isshare"_s), QString());
    EXPECT_EQ(Column(u"乙公司"_s, u"isshare"_s), u"张三;"_s);
    // Asks through the SQL function that reads share lists, so the label is not found as a member
    // there either.
    EXPECT_EQ(Count(u"select count(*) as n from customers where sharedwith(isshare, '未被共享')"_s), 0);
}

TEST_F(CustomerExcelTest, ABusyDatabaseIsNamedBesideTheFailedWrite)
{
    // Gives the contact sheet a company to refer to, and leaves one customer and one contact
    // person as the counts expected at the end.
    const int id = AddCustomer({.company = u"甲公司"_s});
    AddContactor(id, u"老王"_s, QString());
    const QString busy = u"数据库正忙，请稍后再试（SQLITE_BUSY[5]: database is locked）"_s;
    const struct
    {
        int kind;
        QString sheet;
        QStringList header;
        QStringList row;
        QString message;
    } cases[] = {
        {0, u"客户"_s, {u"单位名称"_s}, {u"乙公司"_s}, u"插入客户到数据库中失败\n"_s + busy},
        {1,
         u"联系人"_s,
         {u"单位名称"_s, u"联系人姓名"_s},
         {u"甲公司"_s, u"小李"_s},
         u"插入联系人到数据库中失败\n"_s + busy},
    };
    // Another program writes data.db and holds it.
    CSqliteDatabase other;
    other.Open(g_localDb.Path());
    // An immediate transaction takes SQLite's write lock at once. Other connections can still
    // read, so the import gets through its lookups and fails only when it inserts.
    other.ExecDml(u"begin immediate"_s);
    for (const auto& c : cases) {
        MessageLog log;
        Import(c.kind, Sheet(c.sheet, c.header, {c.row}));
        // The first data row is row 2 of the sheet, and it fails, so the run stops there with 0
        // rows imported.
        EXPECT_EQ(log.Last(), QString(c.message + u"\n导入在第2行停止，已导入0行"_s));
    }
    // Ends the lock before the counts, which then show that neither import left anything behind.
    other.ExecDml(u"commit"_s);
    EXPECT_EQ(Count(u"select count(*) as n from customers"_s), 1);
    EXPECT_EQ(Count(u"select count(*) as n from contactor"_s), 1);
}

// Importing customers needs no special right, but a contact person changes an existing customer
// and follows the same rules as editing that customer.
TEST_F(CustomerExcelTest, AnyMemberImportsCustomersButContactPersonsOnlyForCustomersHeMayChange)
{
    AddMember(u"李四"_s, 2);
    AddCustomer({.company = u"自己的"_s, .seller = u"张三"_s});
    AddContactor(AddCustomer({.company = u"李四的"_s, .seller = u"李四"_s}), u"老王"_s, QString());
    AddCustomer({.company = u"公共的"_s});
    LoginAs(u"张三"_s, 2); // no right at all
    MessageLog log;
    Import(0, Sheet(u"客户"_s, {u"单位名称"_s, u"领用人"_s}, {{u"新客户"_s, u"张三"_s}}));
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    EXPECT_EQ(Column(u"新客户"_s, u"seller"_s), u"张三"_s);

    const QStringList header{u"单位名称"_s, u"联系人姓名"_s};
    // The order matters. 小赵 is refused for 李四的 first and must be absent; the last case allows the
    // same person, who from then on is stored.
    const struct
    {
        QString company;
        QString contact;
        bool modifyOthers;
        QString message; // empty: the contact person is there afterwards, once
    } cases[] = {
        {u"自己的"_s, u"小赵"_s, false, QString()},
        {u"李四的"_s, u"小赵"_s, false, u"你没有权限修改他人的客户数据\n导入在第2行停止，已导入0行"_s},
        {u"公共的"_s, u"小赵"_s, false, u"只有管理员有权修改共享客户\n导入在第2行停止，已导入0行"_s},
        {u"李四的"_s, u"老王"_s, false, QString()}, // already there: skipped, nothing written
        {u"李四的"_s, u"小赵"_s, true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.company + c.contact).toStdString());
        g_currentUser.rights.modifyOthersCustomer = c.modifyOthers ? 1 : 0;
        // One log serves all cases, so it is emptied before each; a success is recognised by
        // Last() being empty.
        log.Clear();
        Import(1, Sheet(u"联系人"_s, header, {{c.company, c.contact}}));
        EXPECT_EQ(log.Last(), c.message);
        // The count is taken for the pair of company and person. For 老王, who was there before, 1
        // means that the import did not add him again.
        EXPECT_EQ(
            Count(u"select count(*) as n from contactor c join customers u on u.customerid = c.customerid "
                  u"where u.companyname = ? and c.contactorname = ?"_s,
                  {c.company, c.contact}),
            c.message.isEmpty() ? 1 : 0);
    }
}

// Unlike a refused heading, a failing row does not undo the ones before it. The cases share one
// database, so what each of them keeps is still there for the list at the end.
TEST_F(CustomerExcelTest, ARowThatStopsTheRunSaysWhereAndKeepsTheRowsBefore)
{
    AddCustomer({.company = u"老客户"_s});
    struct Case
    {
        std::vector<QStringList> rows;
        QString message;
    };
    // In the last case 新五 is row 2, two empty rows are 3 and 4, and 老客户 is row 5. The message says
    // row 5 but counts only 1 imported row.
    const Case cases[] = {
        {{{u"新一"_s, QString()}, {u"老客户"_s, QString()}, {u"新二"_s, QString()}},
         u"公司名称：老客户，已经存在数据库中,\r\n为了防止重复添加请核查\n导入在第3行停止，已导入1行"_s},
        {{{u"新三"_s, QString()}, {u"新四"_s, u"不是成员"_s}},
         u"领用人: 不是成员 不是系统中的成员\n导入在第3行停止，已导入1行"_s},
        // Empty rows are no rows of the import; the row that stopped it is named as the sheet shows it.
        {{{u"新五"_s, QString()}, {}, {QString(), u" "_s}, {u"老客户"_s, QString()}},
         u"公司名称：老客户，已经存在数据库中,\r\n为了防止重复添加请核查\n导入在第5行停止，已导入1行"_s},
    };
    for (const Case& c : cases) {
        MessageLog log;
        Import(0, Sheet(u"客户"_s, {u"单位名称"_s, u"领用人"_s}, c.rows));
        EXPECT_EQ(log.Last(), c.message);
    }
    QStringList stored;
    // Ordered by id, which here is the order of insertion. 新二 is missing because it came after the
    // stopping row, 新四 because it was that row itself.
    ASSERT_TRUE(g_localDb.ExecQuery(u"select companyname from customers order by customerid"_s));
    while (!g_localDb.IsEof()) {
        QString name;
        g_localDb.GetStringField(u"companyname"_s, &name);
        stored << name;
        g_localDb.NextRow();
    }
    EXPECT_EQ(stored, (QStringList{u"老客户"_s, u"新一"_s, u"新三"_s, u"新五"_s}));
}

TEST_F(CustomerExcelTest, AnImportedOwnerKeepsToHisProtectionLimit)
{
    MessageLog log;
    // Members with right 2, as 张三 was given in SetUp, may hold one customer of the type VIP.
    ASSERT_EQ(g_localDb.ExecSql(u"insert into protectcustomernum (rightid, protectnum, customertype) "
                                u"values (2, 1, 'VIP')"_s),
              1);
    // The first row uses up the limit of 1. The second would make it two and stops the run in row
    // 3, so rows imported earlier in the same sheet count towards the limit.
    Import(0, Sheet(u"客户"_s, {u"单位名称"_s, u"领用人"_s, u"客户类型"_s},
                    {{u"一"_s, u"张三"_s, u"VIP"_s}, {u"二"_s, u"张三"_s, u"VIP"_s}}));
    EXPECT_EQ(log.Last(), u"超过了保护数目\n导入在第3行停止，已导入1行"_s);
    EXPECT_EQ(Count(u"select count(*) as n from customers"_s), 1);
}

// A contact person is attached by company name and skipped if the company already has that person.
// Dates may come as text or as the serial number a spreadsheet stores.
TEST_F(CustomerExcelTest, ContactPersonsGoUnderTheirCompanyOnce)
{
    const int id = AddCustomer({.company = u"甲公司"_s});
    const QStringList header{u"单位名称"_s, u"联系人姓名"_s, u"生日"_s, u"手机"_s};
    // 41400 counts days from 1899-12-30 and gives 2013-05-06, the same day that the second row
    // writes as text.
    const QString good = Sheet(u"联系人"_s, header,
                               {{u"甲公司"_s, u"小李"_s, u"41400"_s, u"13800000000.0"_s},
                                {u"甲公司"_s, u"小赵"_s, u"2013-05-06"_s, QString()}});
    MessageLog log;
    Import(1, good);
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Last().toStdString();
    ASSERT_TRUE(
        g_localDb.ExecQuery(u"select birthday, mobilephone from contactor where contactorname = '小李'"_s));
    QString birthday;
    QString mobile;
    g_localDb.GetStringField(u"birthday"_s, &birthday);
    g_localDb.GetStringField(u"mobilephone"_s, &mobile);
    EXPECT_EQ(birthday, u"2013-05-06"_s);
    EXPECT_EQ(mobile, u"13800000000"_s);
    Import(1, good); // the same sheet again adds nothing
    EXPECT_EQ(Count(u"select count(*) as n from contactor where customerid = ?"_s, {id}), 2);

    struct Bad
    {
        QStringList row;
        QString message;
    };
    const Bad bad[] = {
        // A birthday that is no date is refused, never stored as 1899-12-30.
        {{u"甲公司"_s, u"小钱"_s, u"abc"_s, QString()}, u"联系人: 小钱, 单位名称: 甲公司生日: abc不正确"_s},
        {{u"乙公司"_s, u"小孙"_s, QString(), QString()}, u"数据库中没有单位名称为: 乙公司， 联系人: 小孙"_s},
        {{QString(), u"小周"_s, QString(), QString()}, u"小周的单位名称为空"_s},
    };
    for (const Bad& b : bad) {
        log.Clear();
        Import(1, Sheet(u"联系人"_s, header, {b.row}));
        // Only the beginning is compared; the rest of the message is left open here and printed if
        // the check fails.
        EXPECT_TRUE(log.Last().startsWith(b.message)) << log.Last().toStdString();
    }
    // The two persons of the good sheet remain, and none of the refused rows added a third.
    EXPECT_EQ(Count(u"select count(*) as n from contactor"_s), 2);
}

TEST_F(CustomerExcelTest, ExportedSheetsReadBack)
{
    MessageLog log;
    const int id = AddCustomer({.company = u"甲公司"_s, .seller = u"张三"_s, .contactor = u"老王"_s});
    AddCustomer({.company = u"乙公司"_s});
    AddContactor(id, u"老王"_s, u"139"_s);
    AddContactor(id, u"小李"_s, u"138"_s);
    // The view was opened before these customers existed, so it has to query and fill its list
    // again before the export.
    ASSERT_TRUE(view->QueryCustomers());
    view->FillReport();

    const QString customers = AppDir() + u"/out.xlsx"_s;
    {
        DialogScript script;
        // The handler chooses the kind of export and the picker stub supplies the file name. Both
        // are set up before the command, which asks for them while it runs.
        script.Next<CDialogExportImportType>([](CDialogExportImportType* d) {
            d->kind = 0;
            return IDOK;
        });
        PickerStub picker;
        picker.Push(customers);
        view->OnExportExcel();
    }
    std::vector<QStringList> rows;
    WorkbookError error = WorkbookError::None;
    ASSERT_TRUE(ReadWorkbookSheet(customers, u"客户"_s, &rows, &error)) << log.Last().toStdString();
    // One heading row and two customers.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].mid(0, 3), (QStringList{u"联系人姓名"_s, u"单位名称"_s, u"防撞单关键字"_s}));
    EXPECT_EQ(rows[1].mid(0, 2), (QStringList{u"老王"_s, u"甲公司"_s}));
    // The column is looked up by its heading, so this holds wherever the export places it.
    EXPECT_EQ(rows[1][rows[0].indexOf(u"领用人"_s)], u"张三"_s);
    EXPECT_EQ(rows[2][rows[0].indexOf(u"共享给"_s)], u"未被共享"_s); // read back as no share

    const QString contacts = AppDir() + u"/contacts.xlsx"_s;
    {
        DialogScript script;
        script.Next<CDialogExportImportType>([](CDialogExportImportType* d) {
            d->kind = 1;
            return IDOK;
        });
        PickerStub picker;
        picker.Push(contacts);
        view->OnExportExcel();
    }
    // The vector still holds the customer sheet and is emptied before it is used again.
    rows.clear();
    ASSERT_TRUE(ReadWorkbookSheet(contacts, u"联系人"_s, &rows, &error));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], ContactorSheetCaptions());
    EXPECT_EQ(rows[1].mid(0, 2), (QStringList{u"甲公司"_s, u"老王"_s}));
    EXPECT_EQ(rows[2][7], u"138"_s);

    // Without the right nothing is asked.
    LoginAs(u"张三"_s, 2);
    // This script has no handler, and its count of 0 shows that the refusal came before the
    // question of what to export.
    DialogScript script;
    view->OnExportExcel();
    EXPECT_EQ(log.Last(), u"你没有权限导出客户数据到Excel"_s);
    EXPECT_EQ(script.Count(), 0);
}

// Tests the two conversions by themselves, without a view or a database.
TEST(CustomerExcelValues, NumberTailsAndDates)
{
    EXPECT_EQ(TrimNumberTail(u"123.0"_s), u"123"_s);
    // Only a tail that adds nothing is cut. 12.50 keeps its zero, and a phone number with a dash
    // is no number at all and stays whole.
    EXPECT_EQ(TrimNumberTail(u"12.50"_s), u"12.50"_s);
    EXPECT_EQ(TrimNumberTail(u"0755-1234"_s), u"0755-1234"_s);
    const struct
    {
        QString cell;
        bool ok;
        QString date;
    } cases[] = {
        {u"2013-05-06"_s, true, u"2013-05-06"_s},
        {u"41400"_s, true, u"2013-05-06"_s},
        {u"abc"_s, false, QString()},
    };
    for (const auto& c : cases) {
        QString date;
        // The return value tells whether the cell is a date. For abc it is false and the output is
        // still empty, so no default date can slip through.
        EXPECT_EQ(ConvertExcelDate(c.cell, &date), c.ok) << c.cell.toStdString();
        EXPECT_EQ(date, c.date);
    }
}

} // namespace
