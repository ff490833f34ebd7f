#pragma once

#include <QString>
#include <QStringList>

// Rows of the customer tables: customers, contactor, the protection rules and the column
// catalogues of customer forms. Every field bears the name of the column it mirrors.

// One customers row.
struct CustomerInfo
{
    int customerid = 0;
    QString contactor;
    QString companyname;
    QString customertype;
    QString customerstate;
    QString fromwhere;
    QString totalinteg;
    QString valueeval;
    QString isshare; // member names each followed by ';' (empty: not shared)
    QString processor;
    QString seller;
    QString phone;
    QString email;
    QString address;
    QString zip;
    QString industry;
    QString area;
    QString netaddr;
    QString bank;
    QString bankaccount;
    QString summary;
    QString addtime;
    QString begowntime;
    QString selfdef0;
    QString selfdef1;
    QString selfdef2;
    QString selfdef3;
    QString selfdef4;
    QString selfdef5;
    QString selfdef6;
    QString selfdef7;
    QString recentcontent;
    QString recentresult;
    QString fax;
    QString protectkeywords;
    double accbalance = 0.0;
    QString hotcustomer;
    QString selfdefcombox0;
    QString selfdefcombox1;
    QString selfdefcombox2;
    QString selfdefcombox3;
    QString selfdefcombox4;
    QString selfdefcombox5;
    QString selfdeftime0;
    QString selfdeftime1;
    QString selfdeftime2;
    QString selfdeftime3;
};

// One contactor row (a contact person of a customer).
struct ContactorInfo
{
    int contactorid = 0;
    int customerid = 0;
    int isprimary = 0; // 1: the primary contact, whose name mirrors the customer's contactor
    QString contactorname;
    QString sex;
    QString birthday;
    QString department;
    QString position;
    QString phone;
    QString mobilephone;
    QString email;
    QString qq;
    QString msn;
    QString homeaddr;
    QString zip;
    QString favorite;
    QString summary;
};

// One protectcustomerday rule: how long a customer of a type stays protected.
struct ProtectDayInfo
{
    int protectcustomerdayid = 0;
    QString customertype;
    int protectday = 0;
    int expireto = 0;
    int protectdowncustomer = 1;
    int protectselfadd = 1;
    int buffertime = 0;
    QString bufferstatus;
};

// One protectcustomernum rule: how many customers of a type a right may hold.
struct ProtectNumInfo
{
    int protectcustomernumid = 0;
    int rightid = 0;
    int protectnum = 0;
    QString customertype;
};

// One listctrlcolumns row or built-in customer column.
struct CustomerColumnInfo
{
    int listctrlcolumnsid = 0;
    int isshow = 0;
    QString listctrlcolumnname;
    QString databasecolumnname;
    int columntype = 0;
    int isuniq = 0;
    int isforce = 0;
    int itemindex = 0; // position of the column's cell in the customer row record; no column
    int isqueryshow = 0;
    QString listorigname;
};

// One configurable field of a form or list (a productcolumn, tradecolumns or
// tradeproductcolumn row, or a built-in column).
struct ColumnFieldInfo
{
    int columnid = 0;
    int isshow = 0;
    QString origcolumnname;
    QString columnname;
    QString dbcolumnname;
    int columntype = 0; // 0 text, 1 choice, 2 date
    int isuniq = 0;
    int isforce = 0;
    QString asscustomer;   // caption of the linked customer field
    QString assdbcustomer; // its database column
    int instoragefill = 0;
    QStringList valueList; // the choices of a choice field
    QString category;      // "成本" or "收入" for the cost and income columns of a transaction
};
