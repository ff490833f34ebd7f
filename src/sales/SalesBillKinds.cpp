/*
 * Describes the order, quotation, contract and return as printable bill kinds and registers them.
 * Each builder names its kind, lists the fields a template may use and tells which field holds the
 * agreed total. The contract starts as a copy of the quotation, so a change to the quotation
 * reaches it unless it is overwritten there. Order and contract also carry a catalogue function
 * that reads the column settings when called, not at registration.
 */
#include "sales/SalesBillKinds.h"

#include "common/BillKinds.h"
#include "common/ContractColumnInfo.h"
#include "data/Catalogues.h"
#include "data/CurrentUser.h"

namespace {

using F = BillFieldFormat;

// Kept apart from QuotationKind because the contract's catalogue needs the same list once more.
std::vector<BillFieldDef> QuotationFields()
{
    return {{"declarepriceno", u"报价单号"},
            {"contactorname", u"客户联系人"},
            {"compname", u"客户名称"},
            {"phone", u"客户电话"},
            {"customertype", u"客户类型"},
            {"declaretime", u"报价日期", F::Day},
            {"declareendtime", u"报价有效截止日期", F::Day},
            {"declarepersion", u"报价人"},
            {"summary", u"备注"}};
}

// Sets the caption and the field only; the other members keep their defaults.
PrintParameterInfo CatalogueEntry(const QString& caption, const QString& field)
{
    PrintParameterInfo p;
    p.caption = caption;
    p.billField = field;
    return p;
}

BillKind OrderKind()
{
    BillKind k;
    k.Name(kPrintTransaction, QStringLiteral("transaction"), QStringLiteral("订单"), QStringLiteral("order"),
           QStringLiteral("销售订单"));
    // These fields have no captions here; the catalogue below takes them from the user's trade
    // columns.
    k.fields = {{"sellno"}, {"contactorname"}, {"compname"}, {"compphone"},
                {"fax"},    {"addr"},          {"donetime"}, {"doneprice", nullptr, F::Amount},
                {"seller"}, {"processor"},     {"summary"}};
    // Adds selfdef0 to selfdef7.
    for (int i = 0; i < 8; ++i)
        k.fields.emplace_back(QStringLiteral("selfdef%1").arg(i));
    k.fields.emplace_back("contactneed", nullptr, F::Choice,
                          QStringList{QStringLiteral("不需要"), QStringLiteral("需要")});
    k.fields.emplace_back("integ", nullptr, F::Amount);
    // The order fields the user shows, in their order and under their captions.
    k.catalogue = [] {
        std::vector<PrintParameterInfo> out;
        // The columns are loaded at each call, so a changed caption or shown flag counts without
        // registering the kind again.
        for (const ColumnFieldInfo& c : LoadTradeColumns())
            if (c.isshow != 0)
                out.push_back(CatalogueEntry(c.caption, c.dbname));
        return out;
    };
    k.agreedTotalField = QStringLiteral("doneprice");
    k.agreedCaption = QStringLiteral("订单金额");
    // Names the member of the rights, not its current value, so registration does not depend on
    // who is logged in.
    k.printRight = &RightsInfo::printTransactions;
    k.printRefusedText = QStringLiteral("你没有权限打印订单");
    return k;
}

BillKind QuotationKind()
{
    BillKind k;
    k.Name(kPrintDeclare, QStringLiteral("declare"), QStringLiteral("报价单"), QStringLiteral("quotation"),
           QStringLiteral("报价单"));
    k.fields = QuotationFields();
    k.agreedTotalField = QStringLiteral("declaretotalprice");
    k.agreedCaption = QStringLiteral("报价总额");
    k.lineColumns.customPrefix = QStringLiteral("declareproductself");
    return k;
}

// The contract has no folder of its own in the settings; its templates get one beside the others.
BillKind ContractKind()
{
    // The copy brings the quotation's fields, agreed total and custom line columns; Name then
    // replaces the quotation's identity, without which both would register under the same kind.
    BillKind k = QuotationKind();
    k.Name(kPrintContract, QStringLiteral("contact"), QStringLiteral("合同"), QStringLiteral("contract"),
           QStringLiteral("销售合同"));
    k.fields.emplace_back("contactno");
    // Adds selfdef0 to selfdef6, one fewer than the order has.
    for (int i = 0; i < 7; ++i)
        k.fields.emplace_back(QStringLiteral("selfdef%1").arg(i));
    // The contract's own fields the user shows come first, then the quotation's.
    k.catalogue = [] {
        std::vector<PrintParameterInfo> out;
        for (const ContractColumnInfo& c : LoadDeclareContactColumns())
            if (c.isshow != 0)
                out.push_back(CatalogueEntry(c.listctrlcolumnname, c.databasecolumnname));
        // Built from QuotationFields and not from k.fields, so contactno and the selfdef fields
        // enter the catalogue only through the user's shown columns.
        const std::vector<PrintParameterInfo> quotation = BillFieldCatalogue(QuotationFields());
        out.insert(out.end(), quotation.begin(), quotation.end());
        return out;
    };
    return k;
}

// Needs no catalogue function of its own, since each field brings its caption.
BillKind ReturnKind()
{
    BillKind k;
    k.Name(kPrintReturnGoods, QStringLiteral("returngoods"), QStringLiteral("退货单"),
           QStringLiteral("return"), QStringLiteral("退货单"));
    k.fields = {{"contactorname", u"联系人"},
                {"compname", u"单位名称"},
                {"compphone", u"联系电话"},
                {"compfax", u"传真"},
                {"returnmoney", u"退款金额", F::Amount},
                {"returnmoneymethod", u"退款方式"},
                {"returnreason", u"退货原因"},
                {"returngoodsaddr", u"退货地址"},
                {"returngoodsmethod", u"退货方式"},
                {"returntime", u"退货时间", F::Day},
                {"addperson", u"添加人"},
                {"sellor", u"销售人员"},
                {"summary", u"备注"},
                {"asstrade", u"关联订单"},
                {"returnno", u"退货单号"}};
    k.agreedTotalField = QStringLiteral("returnmoney");
    k.agreedCaption = QStringLiteral("退款金额");
    k.lineColumns.customPrefix = QStringLiteral("returnproductself");
    return k;
}

} // namespace

void RegisterSalesBillKinds()
{
    RegisterBillKind(OrderKind());
    RegisterBillKind(QuotationKind());
    RegisterBillKind(ContractKind());
    RegisterBillKind(ReturnKind());
}
