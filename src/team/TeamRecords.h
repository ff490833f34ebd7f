#pragma once

#include <QString>

#include <vector>

// One row of members. The password column holds the MD5 hex digest, never the password.
struct MemberInfo
{
    int memberid = 0;
    QString account;
    QString password;
    QString name;
    QString nickname; // "admin" marks the administrator row
    int isonline = 0;
    QString lastip;
    int department = 0; // 0 none, -1 "不指定部门"
    QString position;
    int memberright = 0; // 0 none, -1 administrator
    QString phone;
    QString email;
    QString qq;
    QString msn;
    QString sex;
    QString summary;
    QString idcard;
    QString collage;
    QString curaddr;
    QString origaddr;
    QString degree;
    QString intime;
    QString expiretime;
    QString leavetime;
    QString skill;
    QString experice;
    QString financial;
};

// One row of Department; the tree is linked by parent name, not by id.
struct DepartmentInfo
{
    int departmentid = 0;
    QString departmentname;
    QString parentname;
};

// One entry of the current user's member lists: the member's department, then the member.
struct DeptMemberInfo : DepartmentInfo
{
    QString name;
    int memberid = 0;
};

// One row of rightset: the bit mask of one permission category of one right.
struct RightSetInfo
{
    int rightsetid = 0;
    int rightid = 0;
    int righttype = 0;
    int rightvalue = 0;
};

// One right (role) with its stored permission rows in table order.
struct MemberRightWithSetInfo
{
    int rightid = 0;
    QString rightname;
    std::vector<RightSetInfo> rightSets;
};

// One row of treeguidshow: a navigation module a right may see.
struct ModuleShowInfo
{
    int treeguidshowid = 0;
    int rightid = 0;
    int treeid = 0;
    int isshow = 1;
};
