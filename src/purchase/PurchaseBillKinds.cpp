/*
 * Describes the purchase bill to the print kit: its kind number, its names and the header fields a
 * printout can use.
 */
#include "purchase/PurchaseBillKinds.h"

#include "common/BillKinds.h"

void RegisterPurchaseBillKinds()
{
    BillKind k;
    k.Name(kPrintPurchase, QStringLiteral("purchase"), QStringLiteral("采购单"), QStringLiteral("purchase"),
           QStringLiteral("采购单"));
    // Only purchasetime is given a format, Day; the other fields take the default one.
    k.fields = {{"contactor", u"联系人"},
                {"supplier", u"供应商"},
                {"phone", u"电话"},
                {"fax", u"传真"},
                {"purchasetime", u"采购时间", BillFieldFormat::Day},
                {"purchasepersion", u"采购人"},
                {"addpersion", u"添加人"},
                {"summary", u"备注"},
                {"purchaseno", u"采购单号"},
                {"purchasetilte", u"采购主题"}};
    RegisterBillKind(k);
}
