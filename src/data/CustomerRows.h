#pragma once

#include <QString>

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

// A control rectangle of a laid-out form: left, top, right, bottom in client pixels.
struct LayoutRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One listctrlcolumns row or built-in customer column, with the layout data the customer
// editor gives it at run time.
struct CustomerColumnInfo
{
    int listctrlcolumnsid = 0;
    int isshow = 0;
    QString listctrlcolumnname;
    QString databasecolumnname;
    int columntype = 0; // 0 text, 1 choice, 2 date
    int isuniq = 0;
    int isforce = 0;
    // Only in memory: the position in the built-in catalogue (and of the cell in the customer
    // list's row records), and the form's control ids and rectangles.
    int itemIndex = 0;
    int labelId = 0;
    int contentId = 0;
    int thirdId = 0;
    LayoutRect labelRect;
    LayoutRect contentRect;
    LayoutRect thirdRect;
    int isqueryshow = 0;
    QString listorigname;
};

// One configurable field of a form or list: a row of productcolumn, tradecolumns or
// tradeproductcolumn, or a built-in column.
struct ColumnFieldInfo
{
    int id = 0; // row id in its catalogue table
    int isshow = 0;
    QString origcolumnname; // the built-in caption
    QString caption;
    QString dbname;     // the database column of the field
    int columntype = 0; // 0 text, 1 choice, 2 date
    int isuniq = 0;
    int isforce = 0;
    // Only in memory: as in CustomerColumnInfo.
    int itemIndex = 0;
    int labelId = 0;
    int contentId = 0;
    int thirdId = 0;
    LayoutRect labelRect;
    LayoutRect contentRect;
    LayoutRect thirdRect;
    QString asscustomer;   // caption of the linked customer field
    QString assdbcustomer; // its database column
    int instoragefill = 0; // 1: filled in at stock-in
    QString category;      // "成本" or "收入" for the cost and income columns of a transaction
};
