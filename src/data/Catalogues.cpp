/*
 * Reads the column catalogues and category values from the local database, builds the compiled-in
 * column lists and writes changed catalogue settings back. The loaders hand LoadRows a query and a
 * callback that copies the named columns of a row into a struct. The Build functions touch no
 * database; they turn constant tables into the same structs and append numbered spare columns, and
 * in some lists the order is part of the result. The FieldCatalogueTable descriptions hold the
 * column names that differ between tables, so the reading of products and orders and
 * SaveFieldCatalogue agree on them.
 */
#include "data/Catalogues.h"

#include "data/LocalDatabase.h"
#include "data/RowIo.h"

using rowio::Int;
using rowio::LoadRows;
using rowio::Text;

// ---------------------------------------------------------------- loaders

namespace {
// Shared by the four treeparametes loaders, so they fill a TreeParamInfo alike whatever their
// where clause. Int and Text take only a column name; the row they read is the one LoadRows is
// delivering, so call this only as its callback.
void ReadTreeParam(TreeParamInfo& row)
{
    row.treeparametersid = Int(QStringLiteral("treeparametersid"));
    // The link to the parent is text, not an id; an empty parentname marks a root, which is what
    // LoadTreeRootParameters filters on.
    row.parentname = Text(QStringLiteral("parentname"));
    row.name = Text(QStringLiteral("name"));
    row.dbname = Text(QStringLiteral("dbname"));
    row.treetype = Int(QStringLiteral("treetype"));
}
} // namespace

// Reads the flags that BuildCustomerColumns also presets (shown, query shown, unique, required),
// so a stored row can replace each of them.
std::vector<CustomerColumnInfo> LoadListCtrlColumns()
{
    return LoadRows<CustomerColumnInfo>(
        QStringLiteral("select * from listctrlcolumns"), {}, [](CustomerColumnInfo& row) {
            row.listctrlcolumnsid = Int(QStringLiteral("listctrlcolumnsid"));
            row.isshow = Int(QStringLiteral("isshow"));
            row.listctrlcolumnname = Text(QStringLiteral("listctrlcolumnname"));
            row.databasecolumnname = Text(QStringLiteral("databasecolumnname"));
            row.columntype = Int(QStringLiteral("columntype"));
            row.isuniq = Int(QStringLiteral("isuniq"));
            row.isforce = Int(QStringLiteral("isforce"));
            row.isqueryshow = Int(QStringLiteral("isqueryshow"));
            row.listorigname = Text(QStringLiteral("listorigname"));
        });
}

// This table is read for four columns only; type, unique and required flags are not part of a
// contract column here.
std::vector<ContractColumnInfo> LoadDeclareContactColumns()
{
    return LoadRows<ContractColumnInfo>(
        QStringLiteral("select * from declarecontactcolumn"), {}, [](ContractColumnInfo& row) {
            row.listctrlcolumnsid = Int(QStringLiteral("listctrlcolumnsid"));
            row.isshow = Int(QStringLiteral("isshow"));
            row.listctrlcolumnname = Text(QStringLiteral("listctrlcolumnname"));
            row.databasecolumnname = Text(QStringLiteral("databasecolumnname"));
        });
}

// Besides the usual flags this reads the pair that links a field to a customer column.
// BuildContactRecordColumns presets asscustomerdbname for two of its entries, and a stored row
// carries its own value for it.
std::vector<ContactRecordColumnInfo> LoadContactRecordColumns()
{
    return LoadRows<ContactRecordColumnInfo>(
        QStringLiteral("select * from contactrecordcolumn"), {}, [](ContactRecordColumnInfo& row) {
            row.contactrecordcolumnid = Int(QStringLiteral("contactrecordcolumnid"));
            row.isshow = Int(QStringLiteral("isshow"));
            row.listctrlcolumnname = Text(QStringLiteral("listctrlcolumnname"));
            row.databasecolumnname = Text(QStringLiteral("databasecolumnname"));
            row.columntype = Int(QStringLiteral("columntype"));
            row.isuniq = Int(QStringLiteral("isuniq"));
            row.isforce = Int(QStringLiteral("isforce"));
            row.origname = Text(QStringLiteral("origname"));
            row.asscustomerdbname = Text(QStringLiteral("asscustomerdbname"));
            row.asscustomername = Text(QStringLiteral("asscustomername"));
        });
}

namespace {
// The columns both form catalogues (productcolumn, tradecolumns) hold, under the table's names.
void ReadFieldCatalogueRow(ColumnFieldInfo& row, const FieldCatalogueTable& table)
{
    // The key, caption and database column have different names in the two tables, for example
    // productcolumnid against listctrlcolumnsid, so they come from the description. The names
    // given as literals must exist in both tables.
    row.id = Int(QLatin1String(table.key));
    row.isshow = Int(QStringLiteral("isshow"));
    row.columntype = Int(QStringLiteral("columntype"));
    row.isuniq = Int(QStringLiteral("isuniq"));
    row.isforce = Int(QStringLiteral("isforce"));
    row.instoragefill = Int(QStringLiteral("instoragefill"));
    row.caption = Text(QLatin1String(table.caption));
    row.dbname = Text(QLatin1String(table.dbname));
    row.origcolumnname = Text(QStringLiteral("origcolumnname"));
}
} // namespace

// The linked customer column is read here but not written by SaveFieldCatalogue, because the
// product description leaves both link columns null.
std::vector<ColumnFieldInfo> LoadProductColumns()
{
    return LoadRows<ColumnFieldInfo>(QStringLiteral("select * from productcolumn"), {},
                                     [](ColumnFieldInfo& row) {
                                         ReadFieldCatalogueRow(row, ProductCatalogueTable());
                                         // The product catalogue keeps the linked customer column under the
                                         // name asscustomer.
                                         row.assdbcustomer = Text(QStringLiteral("asscustomer"));
                                     });
}

// Unlike the product catalogue, this table has separate columns for the link's two parts, and each
// goes into the member of the same name.
std::vector<ColumnFieldInfo> LoadTradeColumns()
{
    return LoadRows<ColumnFieldInfo>(QStringLiteral("select * from tradecolumns"), {},
                                     [](ColumnFieldInfo& row) {
                                         ReadFieldCatalogueRow(row, TradeCatalogueTable());
                                         row.asscustomer = Text(QStringLiteral("asscustomer"));
                                         row.assdbcustomer = Text(QStringLiteral("assdbcustomer"));
                                     });
}

// Fills five members only; type, flags and links keep the defaults of ColumnFieldInfo. The names
// are written out because no FieldCatalogueTable describes this table.
std::vector<ColumnFieldInfo> LoadTradeProductColumns()
{
    return LoadRows<ColumnFieldInfo>(QStringLiteral("select * from tradeproductcolumn"), {},
                                     [](ColumnFieldInfo& row) {
                                         row.id = Int(QStringLiteral("tradeproductcolumnid"));
                                         row.isshow = Int(QStringLiteral("isshow"));
                                         row.caption = Text(QStringLiteral("columnname"));
                                         row.origcolumnname = Text(QStringLiteral("origcolumnname"));
                                         row.dbname = Text(QStringLiteral("dbname"));
                                     });
}

std::vector<TreeParamInfo> LoadAllTreeParameters()
{
    return LoadRows<TreeParamInfo>(QStringLiteral("select * from treeparametes"), {}, ReadTreeParam);
}

// Returns roots and children of the type together; parentname tells them apart.
std::vector<TreeParamInfo> LoadTreeParametersByType(int treetype)
{
    return LoadRows<TreeParamInfo>(QStringLiteral("select * from treeparametes where treetype = ?"),
                                   {treetype}, ReadTreeParam);
}

// The comparison is with an empty string, so a row whose parentname is NULL would not be returned
// as a root.
std::vector<TreeParamInfo> LoadTreeRootParameters(int treetype)
{
    return LoadRows<TreeParamInfo>(
        QStringLiteral("select * from treeparametes where treetype = ? and parentname = ''"), {treetype},
        ReadTreeParam);
}

// Uses the same pair of keys, treetype and dbname, by which SaveFieldCatalogue deletes the values
// of a hidden choice column.
std::vector<TreeParamInfo> LoadTreeParameters(int treetype, const QString& dbname)
{
    return LoadRows<TreeParamInfo>(
        QStringLiteral("select * from treeparametes where treetype = ? and dbname = ?"), {treetype, dbname},
        ReadTreeParam);
}

// ---------------------------------------------------------------- spare captions

QString SpareTextCaption(int n)
{
    // The number is the caption's, counted from 1, while the matching database column often counts
    // from 0: in the contact record list selfdeftext0 gets caption number 1.
    return QStringLiteral("自定义字符%1").arg(n);
}

QString SpareChoiceCaption(int n)
{
    return QStringLiteral("自定义选择框%1").arg(n);
}

QString SpareTimeCaption(int n)
{
    return QStringLiteral("自定义时间%1").arg(n);
}

QString SpareIncomeCaption(int n)
{
    return QStringLiteral("自定义收入%1").arg(n);
}

// ---------------------------------------------------------------- built-in lists

namespace {
// One row of a constant list. It holds plain char16_t pointers rather than QString so that the
// tables can be constexpr; Str makes the QString when a list is built.
struct Named
{
    const char16_t* caption;
    const char16_t* column;
    // The spare columns show the values in use: 0 for text, 1 for a choice box, 2 for a time.
    // SaveFieldCatalogue relies on 1 meaning a choice list.
    int type;
    int flag; // isuniq for customers, isshow for the other lists
};

// The text must end in a zero character, since no length is passed; the u"" literals of the tables
// do.
QString Str(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Numbered spare columns: prefix0 .. prefix(count-1), with the caption maker or none.
template <class Add> void AddSpares(const char16_t* prefix, int count, Add add)
{
    // Passes the column name with its 0-based number and, beside it, the 1-based number for the
    // caption. With prefix selfcomb and count 4 the calls are (selfcomb0, 1) to (selfcomb3, 4).
    for (int i = 0; i < count; ++i)
        add(Str(prefix) + QString::number(i), i + 1);
}

// Sets caption and origcolumnname to the same text, so the built-in name is still known after a
// form replaces the caption. Members not set here, such as isforce and instoragefill, keep their
// defaults, and callers set them afterwards where needed.
ColumnFieldInfo Field(const QString& caption, const QString& column, int type, int isshow)
{
    ColumnFieldInfo f;
    f.isshow = isshow;
    f.caption = caption;
    f.origcolumnname = caption;
    f.dbname = column;
    f.columntype = type;
    return f;
}
} // namespace

// The position in this list is the result that matters: itemIndex is taken from it and names the
// cell in the customer row record. Inserting, removing or moving an entry shifts the index of
// those after it, so the table and the three spare groups must stay in step with that record.
std::vector<CustomerColumnInfo> BuildCustomerColumns()
{
    static constexpr Named kNamed[] = {
        {u"联系人姓名", u"contactor", 0, 0},
        {u"单位名称", u"companyname", 0, 1},
        {u"防撞单关键字", u"protectkeywords", 0, 1},
        {u"热点客户", u"hotcustomer", 1, 0},
        {u"客户类型", u"customertype", 1, 0},
        {u"客户状态", u"customerstate", 1, 0},
        {u"客户来源", u"fromwhere", 1, 0},
        {u"总积分", u"totalinteg", 0, 0},
        {u"价值评估", u"valueeval", 1, 0},
        {u"共享给", u"isshare", 0, 0},
        {u"最后操作员", u"processor", 0, 0},
        {u"领用人", u"seller", 0, 0},
        {u"电话", u"phone", 0, 1},
        {u"传真", u"fax", 0, 0},
        {u"电子邮件", u"email", 0, 0},
        {u"添加时间", u"addtime", 0, 0},
        {u"领用时间", u"begowntime", 0, 0},
        {u"地址", u"address", 0, 0},
        {u"邮编", u"zip", 0, 0},
        {u"行业", u"industry", 0, 0},
        {u"所在地区", u"area", 1, 0},
        {u"客户网站", u"netaddr", 0, 0},
        {u"客户开户行", u"bank", 0, 0},
        {u"客户银行账号", u"bankaccount", 0, 0},
        {u"预付款余额", u"accbalance", 0, 0},
        {u"备注", u"summary", 0, 0},
    };
    std::vector<CustomerColumnInfo> list;
    // Reads the list before appending to it: an empty list marks the first entry, contactor, as
    // the one required column, and the current size becomes the new entry's index. Both must
    // therefore be taken before push_back.
    auto add = [&list](const QString& caption, const QString& column, int type, int isuniq, int shown) {
        CustomerColumnInfo c;
        c.isshow = shown;
        c.isqueryshow = shown;
        c.listctrlcolumnname = caption;
        c.databasecolumnname = column;
        c.columntype = type;
        c.isuniq = isuniq;
        c.isforce = list.empty() ? 1 : 0;
        c.itemIndex = int(list.size());
        list.push_back(c);
    };
    // The 26 named columns take indexes 0 to 25 and start out shown, both in the list and in
    // queries.
    for (const Named& n : kNamed)
        add(Str(n.caption), Str(n.column), n.type, n.flag, 1);
    // The spares start hidden and without a caption; the 1-based number is ignored. These eight
    // take indexes 26 to 33.
    AddSpares(u"selfdef", 8, [&](const QString& column, int) { add({}, column, 0, 0, 0); });
    // Six choice columns follow at indexes 34 to 39.
    AddSpares(u"selfdefcombox", 6, [&](const QString& column, int) { add({}, column, 1, 0, 0); });
    // Four time columns close the list at indexes 40 to 43, which makes 44 entries.
    AddSpares(u"selfdeftime", 4, [&](const QString& column, int) { add({}, column, 2, 0, 0); });
    return list;
}

// Returns a list although there is a single entry, so it has the same type as the result of
// LoadDeclareContactColumns.
std::vector<ContractColumnInfo> BuildContractColumns()
{
    ContractColumnInfo c;
    c.listctrlcolumnsid = 0;
    c.isshow = 1;
    c.listctrlcolumnname = QStringLiteral("合同编号");
    c.databasecolumnname = QStringLiteral("contactno");
    return {c};
}

// Builds 12 named columns, which start out shown, then 13 hidden spares, then four hidden extra
// columns. Unlike the customer list, the spares get a numbered caption at once and no position is
// stored in the entries.
std::vector<ContactRecordColumnInfo> BuildContactRecordColumns()
{
    static constexpr Named kNamed[] = {
        {u"联系时间", u"contacttime", 2, 1},         {u"业务员", u"member", 0, 1},
        {u"联系人姓名", u"contactorname", 1, 1},     {u"单位名称", u"compname", 0, 1},
        {u"产品名称", u"productname", 0, 1},         {u"联系方式", u"contactmethod", 1, 1},
        {u"联系内容", u"contactcontent", 0, 1},      {u"联系结果", u"contactresult", 0, 1},
        {u"下次回访时间", u"nextcontacttime", 2, 1}, {u"审核内容", u"auditcontent", 0, 1},
        {u"审核人", u"auditpersion", 0, 1},          {u"客户类型", u"customertype", 1, 1},
    };
    std::vector<ContactRecordColumnInfo> list;
    // Keeps the caption a second time in origname, so the built-in name survives a change of
    // caption. Entries other than the two linked ones below leave asscustomerdbname at its
    // default.
    auto add = [&list](const QString& caption, const QString& column, int type, int isshow) {
        ContactRecordColumnInfo c;
        c.isshow = isshow;
        c.listctrlcolumnname = caption;
        c.origname = caption;
        c.databasecolumnname = column;
        c.columntype = type;
        // The contact name and company fields take their value from the chosen customer.
        if (column == QLatin1String("contactorname"))
            c.asscustomerdbname = QStringLiteral("contactor");
        else if (column == QLatin1String("compname"))
            c.asscustomerdbname = QStringLiteral("companyname");
        list.push_back(c);
    };
    for (const Named& n : kNamed)
        add(Str(n.caption), Str(n.column), n.type, n.flag);
    // The prefix differs for each kind of spare, so every group counts its columns from 0 again:
    // selfdeftext0 to 4, selfcomb0 to 3 and selftime0 to 3.
    AddSpares(u"selfdeftext", 5,
              [&](const QString& column, int n) { add(SpareTextCaption(n), column, 0, 0); });
    AddSpares(u"selfcomb", 4,
              [&](const QString& column, int n) { add(SpareChoiceCaption(n), column, 1, 0); });
    AddSpares(u"selftime", 4, [&](const QString& column, int n) { add(SpareTimeCaption(n), column, 2, 0); });
    // Three columns of the record that get an entry but no caption, so a form has no text to show
    // for them unless a stored row brings one.
    add({}, QStringLiteral("contactrecordid"), 0, 0);
    add({}, QStringLiteral("customerid"), 0, 0);
    add({}, QStringLiteral("remind"), 0, 0);
    add(QStringLiteral("添加时间"), QStringLiteral("addtime"), 0, 0);
    return list;
}

// Here all spares share the single prefix selfdef, and their number decides the kind: 0 serial
// number, 1 to 5 text, 6 to 8 choice, 9 expiry date, 10 and 11 time. The loops below turn a
// caption number into that column number, so a change to one group's size moves the offsets of the
// later ones.
std::vector<ColumnFieldInfo> BuildProductColumns()
{
    static constexpr Named kNamed[] = {
        {u"图片", u"productpic", 0, 1},
        {u"库存数目", u"curstorage", 0, 1},
        {u"产品名称", u"productname", 0, 1},
        {u"产品编号", u"productno", 0, 1},
        {u"规格", u"specs", 0, 1},
        {u"型号", u"producttype", 0, 1},
        {u"度量单位", u"unit", 0, 1},
        {u"成本价", u"costprice", 0, 1},
        {u"报价", u"declareprice", 0, 1},
        {u"产品状态", u"isused", 0, 1},
        {u"库存下限提醒", u"remindmin", 0, 1},
        {u"库存下限", u"minnum", 0, 1},
        {u"库存上限提醒", u"remindmax", 0, 1},
        {u"库存上限", u"maxnum", 0, 1},
    };
    std::vector<ColumnFieldInfo> list;
    for (const Named& n : kNamed)
        list.push_back(Field(Str(n.caption), Str(n.column), n.type, n.flag));
    // The index is the place of productname in the table above, counted from 0; a row inserted
    // before it would move the required flag to another column.
    list[2].isforce = 1; // the product name is required

    // selfdef0 carries the serial number and selfdef9 the expiry date; both are filled in per
    // line of an in-storage bill.
    ColumnFieldInfo serial = Field(QStringLiteral("序列号"), QStringLiteral("selfdef0"), 0, 0);
    serial.instoragefill = 1;
    list.push_back(serial);
    // Caption and column number agree in this group because selfdef0 is already used by the serial
    // number.
    for (int n = 1; n <= 5; ++n)
        list.push_back(Field(SpareTextCaption(n), QStringLiteral("selfdef%1").arg(n), 0, 0));
    // The offset 5 skips the text columns: caption 1 belongs to selfdef6, caption 3 to selfdef8.
    for (int n = 1; n <= 3; ++n)
        list.push_back(Field(SpareChoiceCaption(n), QStringLiteral("selfdef%1").arg(n + 5), 1, 0));
    ColumnFieldInfo expiry = Field(QStringLiteral("到期时间"), QStringLiteral("selfdef9"), 2, 0);
    expiry.instoragefill = 1;
    list.push_back(expiry);
    // The offset 9 skips the expiry date as well: captions 1 and 2 belong to selfdef10 and
    // selfdef11.
    for (int n = 1; n <= 2; ++n)
        list.push_back(Field(SpareTimeCaption(n), QStringLiteral("selfdef%1").arg(n + 9), 2, 0));
    return list;
}

// The named entries all carry type 0, donetime and recordtime included; type 2 is used only for
// the two spare times. All named entries start out shown except the two invoice amounts,
// checkedmoney and needcheckmoney.
std::vector<ColumnFieldInfo> BuildTransactionColumns()
{
    static constexpr Named kNamed[] = {
        {u"成交时间", u"donetime", 0, 1},
        {u"销售主题", u"selltitle", 0, 1},
        {u"订单编号", u"sellno", 0, 1},
        {u"是否发货", u"isdelivery", 0, 1},
        {u"是否付款", u"ispaid", 0, 1},
        {u"审核状态", u"aftersellday", 0, 1},
        {u"成交总额", u"doneprice", 0, 1},
        {u"回款金额", u"areadyrecvprice", 0, 1},
        {u"未付金额", u"yingshouprice", 0, 1},
        {u"毛利", u"totalprofits", 0, 1},
        {u"订单状态", u"tradestatus", 0, 1},
        {u"联系人姓名", u"contactorname", 0, 1},
        {u"单位名称", u"compname", 0, 1},
        {u"联系电话", u"compphone", 0, 1},
        {u"传真", u"fax", 0, 1},
        {u"地址", u"addr", 0, 1},
        {u"数目", u"productnum", 0, 1},
        {u"已开票金额", u"checkedmoney", 0, 0},
        {u"未开票金额", u"needcheckmoney", 0, 0},
        {u"登记时间", u"recordtime", 0, 1},
        {u"是否退货", u"isreturn", 0, 1},
        {u"销售人员", u"seller", 0, 1},
        {u"登记人员", u"recorder", 0, 1},
        {u"备注", u"summary", 0, 1},
    };
    std::vector<ColumnFieldInfo> list;
    for (const Named& n : kNamed)
        list.push_back(Field(Str(n.caption), Str(n.column), n.type, n.flag));
    // Caption numbers 1 to 4 map to selfdef0 to selfdef3, one lower than in the product list,
    // where selfdef0 has a use of its own.
    for (int n = 1; n <= 4; ++n)
        list.push_back(Field(SpareTextCaption(n), QStringLiteral("selfdef%1").arg(n - 1), 0, 0));
    // Time captions 1 and 2 continue the same numbering at selfdef4 and selfdef5.
    for (int n = 1; n <= 2; ++n)
        list.push_back(Field(SpareTimeCaption(n), QStringLiteral("selfdef%1").arg(n + 3), 2, 0));
    return list;
}

// Gives 12 entries, costs first and incomes after them, all shown. The costs have fixed captions
// and the incomes numbered ones.
std::vector<ColumnFieldInfo> BuildOtherCostColumns()
{
    static constexpr const char16_t* kCosts[] = {u"税费", u"运费", u"人工费", u"提成", u"回扣", u"其他支出"};
    std::vector<ColumnFieldInfo> list;
    int i = 0;
    // The position of a caption in kCosts is its column number, so 税费 is selfcost0 and 其他支出 is
    // selfcost5. Reordering the captions would attach them to other stored amounts.
    for (const char16_t* caption : kCosts)
        list.push_back(Field(Str(caption), QStringLiteral("selfcost%1").arg(i++), 0, 1));
    for (int n = 1; n <= 6; ++n)
        list.push_back(Field(SpareIncomeCaption(n), QStringLiteral("selfrecv%1").arg(n - 1), 0, 1));
    return list;
}

// The description is a function-local static, built on the first call, so the returned reference
// stays valid until the program ends.
const FieldCatalogueTable& ProductCatalogueTable()
{
    // The values follow the member order of FieldCatalogueTable. The two nulls stand for the link
    // columns and are needed to reach instoragefill, the last member.
    static const FieldCatalogueTable t{"productcolumn", "productcolumnid", "columnname",   "dbcolumnname", 9,
                                       nullptr,         nullptr,           "instoragefill"};
    return t;
}

const FieldCatalogueTable& TradeCatalogueTable()
{
    static const FieldCatalogueTable t{
        "tradecolumns", "listctrlcolumnsid", "listctrlcolumnname", "databasecolumnname", 11,
        "asscustomer",  "assdbcustomer",     "instoragefill"};
    return t;
}

const FieldCatalogueTable& ContactRecordCatalogueTable()
{
    // The last member, instoragefill, is left out and so stays null, which makes
    // SaveFieldCatalogue skip it for this table.
    static const FieldCatalogueTable t{
        "contactrecordcolumn", "contactrecordcolumnid", "listctrlcolumnname", "databasecolumnname", 10,
        "asscustomername",     "asscustomerdbname"};
    return t;
}

// Builds one update per row, because the set of columns depends on the table and on whether the
// row is shown. The column type and original name are not saved. Each failure returns before
// Commit, so earlier rows of the same call are not kept on their own.
bool SaveFieldCatalogue(const FieldCatalogueTable& table, const std::vector<ColumnFieldInfo>& rows)
{
    DbTransaction transaction;
    if (!transaction.ok())
        return false;
    for (const ColumnFieldInfo& c : rows) {
        if (c.id == 0)
            continue;
        // The lists columns and values grow in step: the n-th value is bound to the n-th
        // placeholder, so each name added needs its value added at the same point.
        QStringList columns{QStringLiteral("isshow"), QLatin1String(table.dbname), QStringLiteral("isuniq"),
                            QStringLiteral("isforce")};
        QVariantList values{c.isshow, c.dbname, c.isuniq, c.isforce};
        if (c.isshow != 0) {
            columns << QLatin1String(table.caption);
            values << c.caption;
        }
        // Pairs each column the table may lack with its value; a null name drops the pair. For
        // products only instoragefill remains, for contact records only the two link columns.
        const std::pair<const char*, QVariant> optional[] = {{table.asscustomer, c.asscustomer},
                                                             {table.assdbcustomer, c.assdbcustomer},
                                                             {table.instoragefill, c.instoragefill}};
        for (const auto& [column, value] : optional) {
            if (column) {
                columns << QLatin1String(column);
                values << value;
            }
        }
        // The id comes last because its placeholder stands in the where clause, after those of the
        // set list.
        values << c.id;
        // The join puts " = ?, " between the names and the pattern supplies the last " = ?". For a
        // hidden product row this gives: update productcolumn set isshow = ?, dbcolumnname = ?,
        // isuniq = ?, isforce = ?, instoragefill = ? where productcolumnid = ?.
        const QString sql = QStringLiteral("update %1 set %2 = ? where %3 = ?")
                                .arg(QLatin1String(table.table), columns.join(QStringLiteral(" = ?, ")),
                                     QLatin1String(table.key));
        if (!g_localDb.Execute(sql, values))
            return false;
        // Only a hidden choice column loses its values; hiding a text or time column deletes
        // nothing. The delete runs in the same transaction as the update, so the column is not
        // hidden with its values left behind.
        if (c.isshow == 0 && c.columntype == 1 &&
            !g_localDb.Execute(QStringLiteral("delete from treeparametes where treetype = ? and dbname = ?"),
                               {table.treetype, c.dbname}))
            return false;
    }
    return transaction.Commit();
}
