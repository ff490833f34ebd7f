/*
 * Builds the starting rows of the settings tables in memory and writes them out. The catalogue
 * builders begin with the built-in column lists and adapt them: they name spare columns, append
 * custom ones, fix the order or fill in the customer fields that a column is linked to. The
 * category values and navigation items come from literal tables kept here instead. Each catalogue
 * seeder hands its builder's rows to SeedRows with a lambda that maps one row to the columns of
 * its table, and SeedRows runs the inserts as one transaction; the single global settings row is
 * inserted directly.
 */
#include "data/DefaultRows.h"

#include "data/Catalogues.h"
#include "data/RowIo.h"

#include <QHash>

using rowio::InsertRowReturningId;

namespace {
QString Text16(const char16_t* s)
{
    // No length is passed, so the text is read up to its terminating zero; the u"" literals of the
    // tables below have one. An empty literal becomes an empty string, which the builders use for
    // "no linked column" and "no parent".
    return QString::fromUtf16(s);
}

// The caption of a customer column as the built-in list gives it (linked fields name it).
QString CustomerCaption(const QString& column)
{
    // The built-in list is built anew on each call and searched from the front, so the first
    // column with that name decides. That is cheap enough for a few linked fields, but not meant
    // for a lookup per customer.
    for (const CustomerColumnInfo& c : BuildCustomerColumns()) {
        if (c.databasecolumnname == column)
            return c.listctrlcolumnname;
    }
    // An unknown column gives an empty caption, not an error. A built-in column without a caption
    // gives the same result, because the spare captions are added in DefaultListCtrlColumns and
    // not in the list searched here.
    return {};
}

// Inserts every row inside one transaction; on the first failed insert nothing is kept.
template <class Row, class Insert> int SeedRows(const std::vector<Row>& rows, Insert insert)
{
    // Declared before the loop so that it spans every insert. The early returns below leave
    // without Commit, and that is what drops the rows inserted up to then.
    DbTransaction transaction;
    if (!transaction.ok())
        return 0;
    for (const Row& row : rows) {
        // The insert callback returns the new row's id, and 0 stands for failure. A callback
        // written for another table has to keep to that convention.
        if (insert(row) == 0)
            return 0;
    }
    // The rows count as seeded once the commit itself succeeds, so a failed commit also returns 0.
    // An empty list would commit nothing and return 1.
    return transaction.Commit() ? 1 : 0;
}
} // namespace

// ---------------------------------------------------------------- builders

std::vector<CustomerColumnInfo> DefaultListCtrlColumns()
{
    std::vector<CustomerColumnInfo> rows = BuildCustomerColumns();
    // Indexed directly by columntype, so the types must stay within 0 to 2. A new column type
    // needs a larger array as well as its own branch in the caption choice below.
    int spare[3] = {0, 0, 0}; // spares seen so far per column type
    for (CustomerColumnInfo& c : rows) {
        if (c.listctrlcolumnname.isEmpty()) {
            // Incremented before use, so numbering starts at 1 and runs separately for each type.
            // For example, if the unnamed columns come as text, choice, text, they get
            // SpareTextCaption(1), SpareChoiceCaption(1) and SpareTimeCaption is not used; the
            // last one gets SpareTextCaption(2).
            const int n = ++spare[c.columntype];
            c.listctrlcolumnname = c.columntype == 0   ? SpareTextCaption(n)
                                   : c.columntype == 1 ? SpareChoiceCaption(n)
                                                       : SpareTimeCaption(n);
        }
        // Has to follow the caption step: a spare column then records its generated caption as its
        // original name, where an earlier copy would store an empty one.
        c.listorigname = c.listctrlcolumnname;
        c.itemIndex = 0; // a cell position, not stored
    }
    return rows;
}

std::vector<ContractColumnInfo> DefaultDeclareContactColumns()
{
    std::vector<ContractColumnInfo> rows = BuildContractColumns();
    // Appends selfdef0 to selfdef6 after the built-in columns. They are hidden and have no
    // caption, so listctrlcolumnname is stored empty for them.
    for (int i = 0; i < 7; ++i) {
        ContractColumnInfo c;
        c.isshow = 0;
        c.databasecolumnname = QStringLiteral("selfdef%1").arg(i);
        rows.push_back(c);
    }
    return rows;
}

std::vector<ContactRecordColumnInfo> DefaultContactRecordColumns()
{
    std::vector<ContactRecordColumnInfo> rows = BuildContactRecordColumns();
    // Taken by reference because the rows are changed in place. The linked caption is looked up
    // from the linked column's name, so the two cannot disagree; rows without a link keep what the
    // built-in list gave them.
    for (ContactRecordColumnInfo& c : rows) {
        if (!c.asscustomerdbname.isEmpty())
            c.asscustomername = CustomerCaption(c.asscustomerdbname);
    }
    return rows;
}

std::vector<ColumnFieldInfo> DefaultProductColumns()
{
    return BuildProductColumns();
}

std::vector<ColumnFieldInfo> DefaultTradeColumns()
{
    // The order of the stored catalogue and the customer fields that fill linked columns.
    struct Entry
    {
        const char16_t* column;
        int isshow;
        // Column of customers that fills this field; empty when the field is not linked.
        const char16_t* customerColumn;
    };
    // The order here is the order of the rows returned and inserted. Caption, type and the other
    // properties are not repeated, as they are taken from the built-in transaction columns by
    // name; this table decides order, visibility and links.
    static constexpr Entry kEntries[] = {
        {u"donetime", 1, u""},
        {u"selltitle", 1, u""},
        {u"sellno", 1, u""},
        {u"tradestatus", 1, u""},
        {u"contactorname", 1, u"contactor"},
        {u"compname", 1, u"companyname"},
        {u"compphone", 1, u"phone"},
        {u"fax", 1, u"fax"},
        {u"addr", 1, u"address"},
        {u"productnum", 1, u""},
        {u"doneprice", 1, u""},
        {u"checkedmoney", 1, u""},
        {u"needcheckmoney", 1, u""},
        {u"isdelivery", 1, u""},
        {u"ispaid", 1, u""},
        {u"areadyrecvprice", 1, u""},
        {u"yingshouprice", 1, u""},
        {u"totalprofits", 1, u""},
        {u"recordtime", 1, u""},
        {u"isreturn", 1, u""},
        {u"seller", 1, u""},
        {u"recorder", 1, u""},
        {u"summary", 1, u""},
        {u"selfdef0", 0, u""},
        {u"selfdef1", 0, u""},
        {u"selfdef2", 0, u""},
        {u"selfdef3", 0, u""},
        {u"selfdef4", 0, u""},
        {u"selfdef5", 0, u""},
    };
    // Keyed by database column, so that the built-in columns can be picked in the order of
    // kEntries. If two had the same dbname, the later one would replace the earlier.
    QHash<QString, ColumnFieldInfo> builtIn;
    for (const ColumnFieldInfo& f : BuildTransactionColumns())
        builtIn.insert(f.dbname, f);

    std::vector<ColumnFieldInfo> rows;
    for (const Entry& e : kEntries) {
        // Each name in kEntries must exist among the built-in transaction columns. For a name that
        // is missing, value() returns a default-constructed field, and the row would go on with an
        // empty dbname and caption.
        ColumnFieldInfo f = builtIn.value(Text16(e.column));
        f.isshow = e.isshow;
        // Replaces whatever link the built-in column carried, also with an empty one. For example,
        // compname gets assdbcustomer "companyname", and asscustomer then becomes the caption of
        // that customer column.
        f.assdbcustomer = Text16(e.customerColumn);
        if (!f.assdbcustomer.isEmpty())
            f.asscustomer = CustomerCaption(f.assdbcustomer);
        rows.push_back(f);
    }
    return rows;
}

std::vector<ColumnFieldInfo> DefaultTradeProductColumns()
{
    std::vector<ColumnFieldInfo> rows = BuildOtherCostColumns();
    for (ColumnFieldInfo& f : rows)
        f.isshow = 0; // each cost or income column is switched on when a user names it
    return rows;
}

std::vector<TreeParamInfo> DefaultTreeParameters()
{
    struct Group
    {
        // Separates lists that share a dbname: yingshoutype occurs under 3 and 4, prepayshoutype
        // under 7 and 8.
        int treetype;
        const char16_t* dbname;
        const char16_t* caption;
        // An initializer_list does not own its elements. The arrays behind these lists live as
        // long as the static table does, so a Group should not be built as a temporary and kept.
        std::initializer_list<const char16_t*> values;
    };
    // Choice lists: a root row with the group caption, then one row per value.
    static const Group kGroups[] = {
        {0,
         u"customerstate",
         u"客户状态",
         {u"潜在客户", u"兴趣客户", u"意向客户", u"成交客户", u"无购买意向客户"}},
        {0, u"hotcustomer", u"热点客户", {u"是", u"否"}},
        {0, u"customertype", u"客户类型", {u"普通客户", u"VIP客户", u"代理商", u"供应商"}},
        {0, u"valueeval", u"价值评估", {u"未知", u"很高", u"高", u"一般", u"低"}},
        {0,
         u"fromwhere",
         u"客户来源",
         {u"陌生开发", u"主动上门", u"广告宣传", u"营销活动", u"朋友介绍", u"其他途径"}},
        {0, u"area", u"所在地区", {u"未知", u"杭州", u"成都", u"北京", u"上海"}},
        {1, u"feetype", u"费用类型", {u"差旅费", u"餐饮费", u"广告费"}},
        {1, u"feestatus", u"费用状态", {u"审核中", u"已报销"}},
        {2, u"filetype", u"文档分类", {u"合同管理", u"产品资料", u"知识库", u"其它信息"}},
        {3, u"yingshoutype", u"收入", {u"销售收入", u"利息收入", u"罚款收入", u"其他收入"}},
        {4, u"yingshoutype", u"支出", {u"货款", u"工资", u"差旅费", u"水电费", u"预收款抵扣", u"其他支出"}},
        {5, u"paymethod", u"付款方式", {u"银行转账", u"现金", u"支付宝", u"支票", u"其他"}},
        {6,
         u"checkstatus",
         u"发票状态",
         {u"无需发票", u"已开国税发票", u"已开地税发票", u"未开发票", u"已收国税发票", u"已收地税发票",
          u"未收发票"}},
        {7, u"prepayshoutype", u"预收款", {u"预收货款", u"保证金"}},
        {8, u"prepayshoutype", u"预付款", {u"采购货款", u"差旅费", u"租金", u"活动经费"}},
        {10, u"contactmethod", u"联系方式", {u"电话联系", u"面谈", u"QQ联系", u"邮件联系", u"短信联系"}},
        // A value list of its own; no table has this column.
        {13, u"afterserver", u"服务类型", {u"售后安装", u"售后回访", u"回款提醒"}},
    };

    // Navigation items, level by level (treetype 14 modules, 15, 16 and 17 the levels below):
    // a parent caption followed by its children.
    struct Level
    {
        int treetype;
        // Caption of the parent item, empty for the top modules. Items are tied to their parent by
        // this text and not by an id, so renaming an item means renaming it here too wherever it
        // is a parent.
        const char16_t* parent;
        std::initializer_list<const char16_t*> items;
    };
    // Each parent appears as an item in an earlier entry, one treetype lower, so a parent's row
    // comes before those of its children. The caption alone does not identify an item: "未完成"
    // stands under several parents.
    static const Level kLevels[] = {
        {14,
         u"",
         {u"客户管理", u"客户跟进管理", u"销售管理", u"售后管理", u"办公管理", u"财务管理", u"文档管理",
          u"团队管理", u"产品/仓库管理", u"统计分析", u"设置"}},
        {15, u"客户管理", {u"客户池", u"公共客户池", u"共享客户", u"客户报备保护设置", u"客户生日提醒"}},
        {15, u"客户跟进管理", {u"客户联系记录", u"最近未联系客户", u"日程/回访安排", u"工作报告"}},
        {15, u"销售管理", {u"成交记录", u"交易明细", u"发货管理", u"竞争对手管理", u"快递管理", u"报价管理"}},
        {15,
         u"售后管理",
         {u"售后服务", u"售后服务预约/提醒", u"售后回访提醒", u"客户投诉", u"退货管理", u"退货明细"}},
        {15, u"办公管理", {u"待办记事", u"我的公告", u"审核管理"}},
        {15, u"财务管理", {u"收支流水", u"应收账款", u"应付账款", u"预收预付", u"资金账户"}},
        {15, u"团队管理", {u"成员管理", u"部门管理"}},
        {15, u"产品/仓库管理", {u"仓库管理", u"采购管理"}},
        {15, u"统计分析", {u"综合分析", u"销售分析", u"产品统计", u"客户分析"}},
        {16, u"共享客户", {u"共享给别人的客户", u"别人共享给自己的客户"}},
        {16,
         u"日程/回访安排",
         {u"逾期未完成日程/回访", u"本日日程/回访", u"本周日程/回访", u"本月日程/回访"}},
        {16, u"工作报告", {u"日报", u"周报", u"月报", u"提交状态"}},
        {16, u"发货管理", {u"已发货物", u"已发明细", u"待发货物", u"待发明细"}},
        {16, u"审核管理", {u"我提交的", u"我审核的", u"审核设置"}},
        {16, u"资金账户", {u"账户明细", u"账户流水", u"账间转账"}},
        {16, u"成员管理", {u"所有成员", u"成员权限设置", u"考核管理"}},
        {16, u"部门管理", {u"新建部门"}},
        {16,
         u"仓库管理",
         {u"入库单", u"出库单", u"库存流水", u"库存台账", u"库存盘点", u"库存提醒", u"仓库设置", u"产品组装",
          u"组装出入库"}},
        {16, u"采购管理", {u"采购单", u"采购明细", u"供应商管理"}},
        {17, u"我提交的", {u"未完成", u"已完成"}},
        {17, u"我审核的", {u"未完成", u"已完成"}},
        // The receivable plans by state and the receipts list, under the office's to-do notes.
        {16, u"待办记事", {u"回款计划", u"收款记录"}},
        {17, u"回款计划", {u"未完成", u"已完成", u"逾期应收款"}},
    };

    std::vector<TreeParamInfo> rows;
    // Captures rows by reference, so each call appends to the result directly. Fields not set here
    // keep their defaults.
    auto add = [&rows](const QString& parent, const QString& name, const QString& dbname, int treetype) {
        TreeParamInfo t;
        t.parentname = parent;
        t.name = name;
        t.dbname = dbname;
        t.treetype = treetype;
        rows.push_back(t);
    };
    for (const Group& g : kGroups) {
        // The root row has no parent and carries the group's dbname and treetype, as its values
        // do. The group hotcustomer, for instance, yields three rows: the root "热点客户", then "是"
        // and "否" with "热点客户" as parentname.
        add({}, Text16(g.caption), Text16(g.dbname), g.treetype);
        for (const char16_t* value : g.values)
            add(Text16(g.caption), Text16(value), Text16(g.dbname), g.treetype);
    }
    for (const Level& l : kLevels) {
        // Navigation rows get an empty dbname, since they stand for no database column. No root
        // row is added here, because the parent is itself an item of the level above.
        for (const char16_t* item : l.items)
            add(Text16(l.parent), Text16(item), {}, l.treetype);
    }
    return rows;
}

// ---------------------------------------------------------------- seeders

int SeedGloabset()
{
    // A single insert is complete or absent by itself, so no transaction is opened. The new id is
    // turned into the 1 or 0 that the other seeders return.
    return InsertRowReturningId(QStringLiteral("gloabset"), {{u"querycusttype", 0}}) > 0 ? 1 : 0;
}

int SeedListCtrlColumns()
{
    return SeedRows(DefaultListCtrlColumns(), [](const CustomerColumnInfo& c) {
        // The layout fields and itemIndex are left out, as they exist in memory only. A field
        // added to the table has to be added to this list too, or new databases get the column's
        // default.
        return InsertRowReturningId(QStringLiteral("listctrlcolumns"),
                                    {{u"isshow", c.isshow},
                                     {u"listctrlcolumnname", c.listctrlcolumnname},
                                     {u"databasecolumnname", c.databasecolumnname},
                                     {u"columntype", c.columntype},
                                     {u"isuniq", c.isuniq},
                                     {u"isforce", c.isforce},
                                     {u"isqueryshow", c.isqueryshow},
                                     {u"listorigname", c.listorigname}});
    });
}

int SeedDeclareContactColumns()
{
    return SeedRows(DefaultDeclareContactColumns(), [](const ContractColumnInfo& c) {
        return InsertRowReturningId(QStringLiteral("declarecontactcolumn"),
                                    {{u"isshow", c.isshow},
                                     {u"listctrlcolumnname", c.listctrlcolumnname},
                                     {u"databasecolumnname", c.databasecolumnname}});
    });
}

int SeedContactRecordColumns()
{
    return SeedRows(DefaultContactRecordColumns(), [](const ContactRecordColumnInfo& c) {
        // Stores both halves of the link, the customer column and the caption resolved by the
        // builder. The caption is a copy made at seeding time.
        return InsertRowReturningId(QStringLiteral("contactrecordcolumn"),
                                    {{u"isshow", c.isshow},
                                     {u"listctrlcolumnname", c.listctrlcolumnname},
                                     {u"databasecolumnname", c.databasecolumnname},
                                     {u"columntype", c.columntype},
                                     {u"isuniq", c.isuniq},
                                     {u"isforce", c.isforce},
                                     {u"origname", c.origname},
                                     {u"asscustomerdbname", c.asscustomerdbname},
                                     {u"asscustomername", c.asscustomername}});
    });
}

int SeedProductColumns()
{
    return SeedRows(DefaultProductColumns(), [](const ColumnFieldInfo& f) {
        // The product catalogue stores the linked customer column under the name asscustomer.
        return InsertRowReturningId(QStringLiteral("productcolumn"), {{u"isshow", f.isshow},
                                                                      {u"columnname", f.caption},
                                                                      {u"dbcolumnname", f.dbname},
                                                                      {u"columntype", f.columntype},
                                                                      {u"isuniq", f.isuniq},
                                                                      {u"isforce", f.isforce},
                                                                      {u"instoragefill", f.instoragefill},
                                                                      {u"asscustomer", f.assdbcustomer},
                                                                      {u"origcolumnname", f.origcolumnname}});
    });
}

int SeedTradeColumns()
{
    return SeedRows(DefaultTradeColumns(), [](const ColumnFieldInfo& f) {
        // Unlike in the product catalogue, asscustomer holds the caption of the linked customer
        // field here, and assdbcustomer holds its column. Swapping the two would still insert
        // without complaint, as both are text.
        return InsertRowReturningId(QStringLiteral("tradecolumns"), {{u"isshow", f.isshow},
                                                                     {u"listctrlcolumnname", f.caption},
                                                                     {u"databasecolumnname", f.dbname},
                                                                     {u"columntype", f.columntype},
                                                                     {u"isuniq", f.isuniq},
                                                                     {u"isforce", f.isforce},
                                                                     {u"instoragefill", f.instoragefill},
                                                                     {u"asscustomer", f.asscustomer},
                                                                     {u"origcolumnname", f.origcolumnname},
                                                                     {u"assdbcustomer", f.assdbcustomer}});
    });
}

int SeedTradeProductColumns()
{
    return SeedRows(DefaultTradeProductColumns(), [](const ColumnFieldInfo& f) {
        // Writes four fields; the type and the other flags of ColumnFieldInfo are not stored for
        // this catalogue. Every row goes in with isshow 0, as set by the builder.
        return InsertRowReturningId(QStringLiteral("tradeproductcolumn"),
                                    {{u"isshow", f.isshow},
                                     {u"dbname", f.dbname},
                                     {u"columnname", f.caption},
                                     {u"origcolumnname", f.origcolumnname}});
    });
}

int SeedTreeParameters()
{
    return SeedRows(DefaultTreeParameters(), [](const TreeParamInfo& t) {
        // Values and navigation items share this one table, and treetype tells them apart. The
        // parent is stored as its caption, so no id of an earlier insert is needed.
        return InsertRowReturningId(QStringLiteral("treeparametes"), {{u"parentname", t.parentname},
                                                                      {u"name", t.name},
                                                                      {u"dbname", t.dbname},
                                                                      {u"treetype", t.treetype}});
    });
}
