#include "data/CustomerHelpers.h"

#include "data/LocalDatabase.h"
#include "data/SqlWrite.h"

namespace {

// Deal customers never count towards a protection limit.
const QString& DealState()
{
    static const QString s = QStringLiteral("成交客户");
    return s;
}

} // namespace

// Every column of a customer row but its id, as both the insert and the update write it.
static std::vector<SqlField> CustomerFields(const CustomerInfo& c)
{
    return {{"contactor", c.contactor},
            {"companyname", c.companyname},
            {"protectkeywords", c.protectkeywords},
            {"seller", c.seller},
            {"customertype", c.customertype},
            {"customerstate", c.customerstate},
            {"totalinteg", c.totalinteg},
            {"valueeval", c.valueeval},
            {"isshare", c.isshare},
            {"processor", c.processor},
            {"phone", c.phone},
            {"fax", c.fax},
            {"email", c.email},
            {"address", c.address},
            {"zip", c.zip},
            {"industry", c.industry},
            {"area", c.area},
            {"fromwhere", c.fromwhere},
            {"netaddr", c.netaddr},
            {"bank", c.bank},
            {"bankaccount", c.bankaccount},
            {"accbalance", Amount(c.accbalance)},
            {"recentcontent", c.recentcontent},
            {"recentresult", c.recentresult},
            {"summary", c.summary},
            {"addtime", c.addtime},
            {"begowntime", c.begowntime},
            {"selfdef0", c.selfdef0},
            {"selfdef1", c.selfdef1},
            {"selfdef2", c.selfdef2},
            {"selfdef3", c.selfdef3},
            {"selfdef4", c.selfdef4},
            {"selfdef5", c.selfdef5},
            {"selfdef6", c.selfdef6},
            {"selfdef7", c.selfdef7},
            {"hotcustomer", c.hotcustomer},
            {"selfdefcombox0", c.selfdefcombox0},
            {"selfdefcombox1", c.selfdefcombox1},
            {"selfdefcombox2", c.selfdefcombox2},
            {"selfdefcombox3", c.selfdefcombox3},
            {"selfdefcombox4", c.selfdefcombox4},
            {"selfdefcombox5", c.selfdefcombox5},
            {"selfdeftime0", c.selfdeftime0},
            {"selfdeftime1", c.selfdeftime1},
            {"selfdeftime2", c.selfdeftime2},
            {"selfdeftime3", c.selfdeftime3}};
}

int InsertCustomer(const CustomerInfo& c)
{
    return InsertRow("customers", CustomerFields(c));
}

int UpdateCustomer(const CustomerInfo& c)
{
    return UpdateRow("customers", CustomerFields(c), "customerid", c.customerid);
}

int DeleteCustomer(int customerid)
{
    return g_localDb.ExecSql(QStringLiteral("delete from customers where customerid = ?"), {customerid});
}

int InsertContactor(const ContactorInfo& c)
{
    return InsertRow("contactor", {{"customerid", c.customerid},
                                   {"isprimary", c.isprimary},
                                   {"contactorname", c.contactorname},
                                   {"sex", c.sex},
                                   {"birthday", c.birthday},
                                   {"department", c.department},
                                   {"position", c.position},
                                   {"phone", c.phone},
                                   {"mobilephone", c.mobilephone},
                                   {"email", c.email},
                                   {"qq", c.qq},
                                   {"msn", c.msn},
                                   {"homeaddr", c.homeaddr},
                                   {"zip", c.zip},
                                   {"favorite", c.favorite},
                                   {"summary", c.summary}});
}

int GetMemberRightByName(const QString& name)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select memberright from members where name = ?"), {name}))
        return 0;
    if (g_localDb.GetRowCount() != 1)
        return 0;
    int right = 0;
    g_localDb.GetIntField(QStringLiteral("memberright"), &right);
    return right;
}

QString GetRightName(int rightid)
{
    if (!g_localDb.ExecQuery(QStringLiteral("select rightname from MemberRights where rightid = ?"),
                             {rightid}))
        return {};
    if (g_localDb.GetRowCount() != 1)
        return {};
    QString name;
    g_localDb.GetStringField(QStringLiteral("rightname"), &name);
    return name;
}

int CountProtectedCustomers(const QString& customertype, int excludeOwnAdded, const QString& seller,
                            const QString& excludedState)
{
    QString sql =
        QStringLiteral("select count(*) as customernumcont from customers where customerstate != ?");
    QVariantList params{DealState()};
    if (!excludedState.isEmpty()) {
        sql += QStringLiteral(" and customerstate != ?");
        params << excludedState;
    }
    sql += QStringLiteral(" and customertype = ? and seller = ?");
    params << customertype << seller;
    if (excludeOwnAdded) {
        sql += QStringLiteral(" and processor != ?");
        params << seller;
    }
    if (!g_localDb.ExecQuery(sql, params) || g_localDb.GetRowCount() < 1)
        return 0;
    int count = 0;
    g_localDb.GetIntField(QStringLiteral("customernumcont"), &count);
    return count;
}

ProtectDayInfo LoadProtectCustomerDay(const QString& customertype)
{
    ProtectDayInfo rule;
    if (!g_localDb.ExecQuery(QStringLiteral("select * from protectcustomerday where customertype = ?"),
                             {customertype}))
        return rule;
    if (g_localDb.GetRowCount() < 1)
        return rule;
    g_localDb.GetIntField(QStringLiteral("protectcustomerdayid"), &rule.protectcustomerdayid);
    g_localDb.GetStringField(QStringLiteral("customertype"), &rule.customertype);
    g_localDb.GetIntField(QStringLiteral("protectday"), &rule.protectday);
    g_localDb.GetIntField(QStringLiteral("expireto"), &rule.expireto);
    g_localDb.GetIntField(QStringLiteral("protectdowncustomer"), &rule.protectdowncustomer);
    g_localDb.GetIntField(QStringLiteral("protectselfadd"), &rule.protectselfadd);
    g_localDb.GetIntField(QStringLiteral("buffertime"), &rule.buffertime);
    g_localDb.GetStringField(QStringLiteral("bufferstatus"), &rule.bufferstatus);
    return rule;
}
