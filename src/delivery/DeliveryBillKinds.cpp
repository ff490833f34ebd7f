/*
 * Builds the descriptions of two printable bills, the delivery bill and the complaint bill, and
 * hands them to the print kit. Each builder returns a BillKind by value, holding its names and a
 * list of fields given as key, caption and optional format. Registration passes both straight on,
 * so no state stays here.
 */
#include "delivery/DeliveryBillKinds.h"

#include "common/BillKinds.h"

namespace {

using F = BillFieldFormat;

BillKind DeliveryKind()
{
    BillKind k;
    k.Name(kPrintDelivery, QStringLiteral("delivery"), QStringLiteral("发货单"), QStringLiteral("delivery"),
           QStringLiteral("发货单"));
    // The last two fields carry no caption: expectarrivetime gives its key alone, while
    // expectdeliverytime needs nullptr in the caption's place to reach the format behind it.
    k.fields = {{"recvname", u"收货单位"},
                {"contactorname", u"联系人"},
                {"contactorphone", u"联系电话"},
                {"fax", u"传真"},
                {"recvaddr", u"收货地址"},
                {"deliverypersion", u"发货人"},
                {"deliveryphone", u"发货人电话"},
                {"deliverytime", u"发货时间"},
                {"deliverymethod", u"发货方式"},
                {"sendno", u"发货编号"},
                {"expresscompname", u"物流公司"},
                {"deliverno", u"物流单号"},
                {"fees", u"邮寄费用", F::Amount},
                {"arrivetime", u"实际到货时间"},
                {"summary", u"备注"},
                {"expectarrivetime"},
                {"expectdeliverytime", nullptr, F::Day}};
    return k;
}

BillKind ComplaintKind()
{
    BillKind k;
    k.Name(kPrintAftermarket, QStringLiteral("aftermarket"), QStringLiteral("投诉单"),
           QStringLiteral("complaint"), QStringLiteral("投诉处理单"));
    // The texts of mergedep go by position after an empty first one: 一般 stands at 1, 紧急 at 2, 非常紧急
    // at 3. Inserting a text shifts those behind it.
    k.fields = {{"contactorname", u"联系人"},
                {"compname", u"单位名称"},
                {"donepers", u"处理人"},
                {"status", u"处理状态"},
                {"time", u"处理时间"},
                {"mergedep",
                 u"紧急程度",
                 F::Choice,
                 {QString(), QStringLiteral("一般"), QStringLiteral("紧急"), QStringLiteral("非常紧急")}},
                {"reason", u"投诉原因"},
                {"donesuggest", u"处理意见"},
                {"doneresult", u"处理结果"},
                {"summary", u"备注"}};
    k.hasLines = false;
    return k;
}

} // namespace

void RegisterDeliveryBillKinds()
{
    RegisterBillKind(DeliveryKind());
    RegisterBillKind(ComplaintKind());
}
