/*
 * Gives search tests a small set of customers with known owners and shares, a choice of three
 * logins, and helpers that run a condition and return what it finds. SetUp stores the customers; a
 * test then calls LogIn and passes its condition to Found or FoundIds.
 */
#pragma once

#include "CustomerListFixture.h"

#include "customers/CustomersModule.h"
#include "data/CustomerListHelpers.h"
#include "data/Seeding.h"

#include <map>
#include <vector>

// A seeded catalogue, the customers module and members 张三 and 李四 of department 1, 王五 of 2.
class CustomerSearchTest : public CustomerListTest
{
protected:
    void SetUp() override
    {
        CustomerListTest::SetUp();
        ASSERT_EQ(SeedConfigTables(), 1);
        RegisterCustomersModule();
        // Covers the forms a share list takes: a single name in B, names with separators in C. E
        // holds 张三X, which a plain substring search for 张三 would wrongly match; D has no owner.
        const Customer rows[] = {
            {.company = u"A"_s, .seller = u"张三"_s},
            {.company = u"B"_s, .seller = u"李四"_s, .isshare = u"张三"_s},
            {.company = u"C"_s, .seller = u"王五"_s, .isshare = u"李四;张三;"_s},
            {.company = u"D"_s},
            {.company = u"E"_s, .seller = u"王五"_s, .isshare = u"张三X"_s},
            {.company = u"H"_s, .seller = u"李四"_s},
        };
        for (const Customer& c : rows)
            ids[c.company] = AddCustomer(c);
    }

    static void AddDeptMember(std::vector<DeptMemberInfo>* list, const QString& name, int dept)
    {
        DeptMemberInfo m;
        m.name = name;
        m.departmentid = dept;
        list->push_back(m);
    }

    // Logs in as the administrator, a department head of department 1 or a plain member.
    static void LogIn(int who)
    {
        // 0 is the administrator; any other value logs in 张三, and only 1 makes him a department
        // head.
        LoginAs(who == 0 ? u"管理员"_s : u"张三"_s, who == 0 ? -1 : 2);
        AddDeptMember(&g_currentUser.allMembers, u"张三"_s, 1);
        AddDeptMember(&g_currentUser.allMembers, u"李四"_s, 1);
        AddDeptMember(&g_currentUser.allMembers, u"王五"_s, 2);
        // 王五 is left out of visibleMembers, being in department 2.
        if (who == 1) {
            g_currentUser.departmentId = 1;
            g_currentUser.rights.viewDeptCustomers = 1;
            AddDeptMember(&g_currentUser.visibleMembers, u"张三"_s, 1);
            AddDeptMember(&g_currentUser.visibleMembers, u"李四"_s, 1);
        }
    }

    static QStringList Companies(const std::vector<CustomerInfo>& rows)
    {
        QStringList names;
        for (const CustomerInfo& c : rows)
            names << c.companyname;
        // Sorted so that expectations need not know the load order.
        names.sort();
        return names;
    }

    // A failed query marks the test as failed, prints its SQL and still returns a list.
    static QStringList Found(const SqlCondition& where)
    {
        std::vector<CustomerInfo> rows;
        EXPECT_TRUE(LoadCustomersWhere(where, &rows)) << where.sql.toStdString();
        return Companies(rows);
    }

    // Keeps the order of loading, unlike Found.
    static std::vector<int> FoundIds(const SqlCondition& where)
    {
        std::vector<CustomerInfo> rows;
        EXPECT_TRUE(LoadCustomersWhere(where, &rows)) << where.sql.toStdString();
        std::vector<int> found;
        for (const CustomerInfo& c : rows)
            found.push_back(c.customerid);
        return found;
    }

    // Customer ids by company name, filled in SetUp.
    std::map<QString, int> ids;
};
