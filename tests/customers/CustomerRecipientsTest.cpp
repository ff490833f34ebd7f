/*
 * Checks which recipients the mass message commands hand over for the selected customers, and what
 * they report when nothing is selected or no messaging dialog is installed. The installed
 * functions stand in for the dialogs and keep a copy of the list they receive.
 */
#include "CustomerListFixture.h"

namespace {

// SMS yields one recipient per contact person, so A gives two, B none and C one. Mail yields one
// per customer, B included although it has no address.
TEST_F(CustomerListTest, MassMessagesGetTheRecipientsOfTheSelectedCustomersInRowOrder)
{
    const int a = AddCustomer({.company = u"A"_s, .contactor = u"甲"_s});
    AddCustomer({.company = u"B"_s, .contactor = u"乙"_s}); // no contact persons, no address
    const int c = AddCustomer({.company = u"C"_s, .contactor = u"丙"_s});
    ASSERT_EQ(g_localDb.ExecSql(u"update customers set email = 'a@x.cn' where customerid = ?"_s, {a}), 1);
    AddContactor(a, u"甲"_s, u"139"_s);
    AddContactor(a, u"甲二"_s, QString()); // handed over without a number too
    AddContactor(c, u"丙"_s, u"137"_s);
    OpenView();
    ASSERT_TRUE(view->QueryCustomers());
    view->FillReport();

    std::vector<SmsRecipientInfo> sms;
    std::vector<MailRecipientInfo> mail;
    MassSmsDialog().Install([&sms](const std::vector<SmsRecipientInfo>& r) { sms = r; });
    MassMailDialog().Install([&mail](const std::vector<MailRecipientInfo>& r) { mail = r; });
    // Selected in reverse, so that the expected order A, B, C can only come from the rows.
    Select({u"C"_s, u"B"_s, u"A"_s});
    view->OnSendSms();
    view->OnSendMail();

    // Stops here on a wrong count, because the loop indexes expected by the same position.
    ASSERT_EQ(sms.size(), 3u);
    const QStringList expected[] = {
        {u"139"_s, u"A"_s, u"甲"_s}, {QString(), u"A"_s, u"甲二"_s}, {u"137"_s, u"C"_s, u"丙"_s}};
    for (size_t i = 0; i < sms.size(); ++i) {
        EXPECT_EQ((QStringList{sms[i].mobile, sms[i].company, sms[i].contactName}), expected[i]);
        EXPECT_EQ(sms[i].status, u"未发送"_s);
        EXPECT_TRUE(sms[i].content.isEmpty());
    }
    ASSERT_EQ(mail.size(), 3u);
    EXPECT_EQ(mail[0].address, u"a@x.cn"_s);
    EXPECT_EQ(mail[1].company, u"B"_s);
    EXPECT_EQ(mail[1].contactName, u"乙"_s);
    EXPECT_TRUE(mail[1].address.isEmpty());
    EXPECT_EQ(mail[2].status, u"未发送"_s);
}

TEST_F(CustomerListTest, MassMessagesWithoutTheMessagingModuleSaySo)
{
    MessageLog log;
    AddCustomer({.company = u"A"_s});
    OpenView();
    ASSERT_TRUE(view->QueryCustomers());
    view->FillReport();
    // The empty selection is reported first, before the absent dialog matters.
    view->Customers()->clearSelection();
    view->OnSendSms();
    EXPECT_EQ(log.Last(), u"请选择"_s);
    Select({u"A"_s});
    view->OnSendMail();
    EXPECT_TRUE(log.Last().contains(u"尚未完成"_s)) << log.Last().toStdString();
}

} // namespace
