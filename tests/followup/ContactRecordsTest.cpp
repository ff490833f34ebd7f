/*
 * Stores contact records and checks the return visit that goes with a reminder, a timeschedule row
 * with type 0 whose typeid is the record's id. The tests save through the store functions and read
 * the visit back from the shared g_localDb, which holds the result of a query while its fields are
 * fetched. The remaining tests cover the summary text and the column catalogue built from stored
 * rows.
 */
#include "FollowupFixture.h"

#include "data/DefaultRows.h"
#include "data/FollowupHelpers.h"
#include "followup/ContactRecords.h"

namespace {

// The defaults describe a record without a visit: no rows, no time, and -1 so that a missing visit
// can't be taken for an open one, whose status is 0.
struct VisitRow
{
    int count = 0;
    QString time;
    int finished = -1;
};

// Time and status come from the first row found, with no ordering, so they are conclusive only
// when count is 1.
VisitRow ReturnVisitOf(int contactrecordid)
{
    VisitRow v;
    v.count = CountReturnVisits(contactrecordid);
    if (g_localDb.ExecQuery(
            u"select scheduletime, finishstatus from timeschedule where type = 0 and typeid = ?"_s,
            {contactrecordid}) &&
        g_localDb.GetRowCount() > 0) {
        g_localDb.GetStringField(u"scheduletime"_s, &v.time);
        g_localDb.GetIntField(u"finishstatus"_s, &v.finished);
    }
    return v;
}

} // namespace

TEST_F(FollowupTest, NewRecordStoresOneReturnVisitOnlyWithAReminder)
{
    ContactRecordInfo r;
    r.customerid = 7;
    r.compname = u"甲公司"_s;
    r.contactorname = u"王经理"_s;
    r.contactcontent = u"报价"_s;
    r.member = u"张三"_s;
    // The store function writes the new id back into the record, which is how the visit can be
    // looked up afterwards.
    ASSERT_TRUE(StoreNewContactRecord(&r));
    EXPECT_GT(r.contactrecordid, 0);
    EXPECT_EQ(ReturnVisitOf(r.contactrecordid).count, 0);

    ContactRecordInfo reminded = r;
    reminded.contactrecordid = 0;
    reminded.remind = 1;
    reminded.nextcontacttime = u"2026-12-20"_s;
    ASSERT_TRUE(StoreNewContactRecord(&reminded));
    ASSERT_EQ(ReturnVisitOf(reminded.contactrecordid).count, 1);

    ASSERT_TRUE(g_localDb.ExecQuery(u"select * from timeschedule"_s));
    QString title, customer, time, executor, content;
    int customerid = 0;
    g_localDb.GetStringField(u"scheduletitle"_s, &title);
    g_localDb.GetStringField(u"asscustomer"_s, &customer);
    g_localDb.GetStringField(u"scheduletime"_s, &time);
    g_localDb.GetStringField(u"procpersion"_s, &executor);
    g_localDb.GetStringField(u"content"_s, &content);
    g_localDb.GetIntField(u"customerid"_s, &customerid);
    EXPECT_EQ(title, u"客户回访"_s);
    EXPECT_EQ(customer, u"单位: 甲公司 联系人: 王经理"_s);
    EXPECT_EQ(time, u"2026-12-20"_s);
    EXPECT_EQ(executor, u"张三"_s);
    EXPECT_EQ(content, u"添加客户跟进记录生成的回访计划"_s);
    EXPECT_EQ(customerid, 7);
}

TEST_F(FollowupTest, ChangedRecordMovesItsReturnVisitWithoutDoubling)
{
    struct Case
    {
        const char* name;
        int remindBefore;
        int remindAfter;
        const char* nextBefore;
        const char* nextAfter;
        bool finishedBefore; // the existing visit was finished
        int visits;          // return visits afterwards
        const char* time;    // their time
        int finished;        // and status
    };
    // A visit finished for 2026-12-20 stays finished while the date is the same; a new date of
    // 2026-12-24 changes that same row and sets its status from 1 back to 0. Switching the
    // reminder off leaves the visit at its old date. The last case expects the VisitRow defaults.
    const Case cases[] = {
        {"unchanged reminder writes nothing", 1, 1, "2026-12-20", "2026-12-20", true, 1, "2026-12-20", 1},
        {"new date moves and reopens", 1, 1, "2026-12-20", "2026-12-24", true, 1, "2026-12-24", 0},
        {"reminder switched on adds one", 0, 1, "", "2026-12-22", false, 1, "2026-12-22", 0},
        {"reminder switched off keeps the visit", 1, 0, "2026-12-20", "", false, 1, "2026-12-20", 0},
        {"no reminder at all", 0, 0, "", "", false, 0, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Visits of the previous case have to go first, because the update below has no where
        // clause and must hit exactly one row. Zero deleted rows is fine on the first pass.
        ASSERT_TRUE(g_localDb.ExecSql(u"delete from timeschedule"_s) >= 0);
        ContactRecordInfo before;
        before.customerid = 3;
        before.member = u"张三"_s;
        before.contactcontent = u"初次"_s;
        before.remind = c.remindBefore;
        before.nextcontacttime = QString::fromUtf8(c.nextBefore);
        ASSERT_TRUE(StoreNewContactRecord(&before));
        if (c.finishedBefore) {
            ASSERT_EQ(g_localDb.ExecSql(u"update timeschedule set finishstatus = 1"_s), 1);
        }

        ContactRecordInfo after = before;
        after.contactcontent = u"再次"_s;
        after.remind = c.remindAfter;
        after.nextcontacttime = QString::fromUtf8(c.nextAfter);
        ASSERT_TRUE(StoreChangedContactRecord(before, after));
        // Saving the same record again changes nothing more.
        ASSERT_TRUE(StoreChangedContactRecord(after, after));

        const VisitRow v = ReturnVisitOf(before.contactrecordid);
        EXPECT_EQ(v.count, c.visits);
        EXPECT_EQ(v.time, QString::fromUtf8(c.time));
        EXPECT_EQ(v.finished, c.finished);
        EXPECT_EQ(LoadContactRecord(before.contactrecordid).contactcontent, u"再次"_s);
    }
}

TEST_F(FollowupTest, ReminderSwitchedOnAgainMovesTheEarlierVisit)
{
    ContactRecordInfo r;
    r.remind = 1;
    r.nextcontacttime = u"2026-12-20"_s;
    ASSERT_TRUE(StoreNewContactRecord(&r));
    ContactRecordInfo off = r;
    off.remind = 0;
    off.nextcontacttime.clear();
    ASSERT_TRUE(StoreChangedContactRecord(r, off));
    ContactRecordInfo on = off;
    on.remind = 1;
    on.nextcontacttime = u"2026-12-28"_s;
    // Switching off left the visit of 2026-12-20 in place, so this save has to find it by record
    // and move it; inserting without looking would give a count of 2.
    ASSERT_TRUE(StoreChangedContactRecord(off, on));
    const VisitRow v = ReturnVisitOf(r.contactrecordid);
    EXPECT_EQ(v.count, 1);
    EXPECT_EQ(v.time, u"2026-12-28"_s);
}

TEST(ContactSummary, JoinsTrimmedContentAndResult)
{
    struct Case
    {
        const char16_t* content;
        const char16_t* result;
        const char16_t* summary;
    };
    // Each part is trimmed and gets its label only if something is left, and the line break
    // appears only between two parts. Blanks and a tab alone give an empty summary, not bare
    // labels.
    const Case cases[] = {
        {u" 谈价格 ", u"", u"内容: 谈价格"},
        {u"", u"同意\n", u"结果: 同意"},
        {u"谈价格", u"同意", u"内容: 谈价格\r\n结果: 同意"},
        {u"  ", u"\t", u""},
    };
    for (const Case& c : cases) {
        ContactRecordInfo r;
        r.contactcontent = QString::fromUtf16(c.content);
        r.contactresult = QString::fromUtf16(c.result);
        EXPECT_EQ(ContactSummaryText(r), QString::fromUtf16(c.summary));
    }
}

TEST_F(FollowupTest, ListCatalogueTakesTheLastStoredRowOfAColumn)
{
    ASSERT_GT(SeedContactRecordColumns(), 0);
    ASSERT_EQ(g_localDb.ExecSql(u"update contactrecordcolumn set listctrlcolumnname = '产品' where "
                                "databasecolumnname = 'productname'"_s),
              1);
    // A stored row naming the column in another letter case, after the seeded one: it wins.
    ASSERT_EQ(
        g_localDb.ExecSql(u"insert into contactrecordcolumn (isshow, listctrlcolumnname, databasecolumnname) "
                          "values(0, '产品B', 'PRODUCTNAME')"_s),
        1);
    // A row for a column the catalogue doesn't know must not add an entry, which the size of 29
    // below confirms.
    ASSERT_EQ(
        g_localDb.ExecSql(u"insert into contactrecordcolumn (isshow, listctrlcolumnname, databasecolumnname) "
                          "values(1, '无此列', 'nosuchcolumn')"_s),
        1);
    const std::vector<ContactRecordColumnInfo> rows = ContactRecordListCatalogue();
    ASSERT_EQ(rows.size(), 29u);
    EXPECT_EQ(rows[4].listctrlcolumnname, u"产品B"_s);
    EXPECT_EQ(rows[4].isshow, 0);
    // Letter case is ignored when a stored row is matched to its column, but the definition
    // carries the name as the winning row spells it.
    const std::vector<ReportColumnInfo> defs = ContactRecordColumnDefinitions(rows);
    EXPECT_EQ(defs[4].itemIndex, 4);
    EXPECT_EQ(defs[4].fieldName, u"PRODUCTNAME"_s);
    EXPECT_EQ(defs[0].caption, u"联系时间"_s);
}
