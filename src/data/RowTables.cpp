#include "data/RowTables.h"

namespace {

// A line keeps its own copy of the product it was made for: every line table holds these.
template <class Row> ColumnList<Row> ProductSnapshotColumns()
{
    return {BIND_COLUMN(productid),  BIND_COLUMN(productno),   BIND_COLUMN(productname),
            BIND_COLUMN(specs),      BIND_COLUMN(producttype), BIND_COLUMN(unit),
            BIND_COLUMN(perprice),   BIND_EXACT(num),          BIND_EXACT(discount),
            BIND_COLUMN(totalprice), BIND_COLUMN(includetax),  BIND_COLUMN(summary)};
}

// The picture and the unit a line was counted in (unitpercent base units per unit).
template <class Row> ColumnList<Row> ProductUnitColumns()
{
    return {BIND_COLUMN(picpath), BIND_COLUMN(unitid), BIND_COLUMN(multunit), BIND_COLUMN(multspecs),
            BIND_EXACT(unitpercent)};
}

// What came back of an order, delivery or purchase line.
template <class Row> ColumnList<Row> LineReturnColumns()
{
    return {BIND_COLUMN(type), BIND_EXACT(returnnum), BIND_COLUMN(returnperprice), BIND_EXACT(returndiscount),
            BIND_COLUMN(returntotalprice)};
}

// The user-defined fields selfdef0 to selfdef7, and to selfdef11.
template <class Row> ColumnList<Row> SelfDef8Columns()
{
    return {BIND_COLUMN(selfdef0), BIND_COLUMN(selfdef1), BIND_COLUMN(selfdef2), BIND_COLUMN(selfdef3),
            BIND_COLUMN(selfdef4), BIND_COLUMN(selfdef5), BIND_COLUMN(selfdef6), BIND_COLUMN(selfdef7)};
}

template <class Row> ColumnList<Row> SelfDef12Columns()
{
    return JoinColumns(SelfDef8Columns<Row>(),
                       ColumnList<Row>{BIND_COLUMN(selfdef8), BIND_COLUMN(selfdef9), BIND_COLUMN(selfdef10),
                                       BIND_COLUMN(selfdef11)});
}

} // namespace

// ---------------------------------------------------------------- customers

template <> const RowTable<CustomerInfo>& TableOf<CustomerInfo>()
{
    using Row = CustomerInfo;
    static const RowTable<Row> table(
        "customers", BIND_COLUMN(customerid),
        JoinColumns(
            ColumnList<Row>{BIND_COLUMN(contactor),  BIND_COLUMN(companyname),   BIND_COLUMN(protectkeywords),
                            BIND_COLUMN(seller),     BIND_COLUMN(customertype),  BIND_COLUMN(customerstate),
                            BIND_COLUMN(totalinteg), BIND_COLUMN(valueeval),     BIND_COLUMN(isshare),
                            BIND_COLUMN(processor),  BIND_COLUMN(phone),         BIND_COLUMN(fax),
                            BIND_COLUMN(email),      BIND_COLUMN(address),       BIND_COLUMN(zip),
                            BIND_COLUMN(industry),   BIND_COLUMN(area),          BIND_COLUMN(fromwhere),
                            BIND_COLUMN(netaddr),    BIND_COLUMN(bank),          BIND_COLUMN(bankaccount),
                            BIND_COLUMN(accbalance), BIND_COLUMN(recentcontent), BIND_COLUMN(recentresult),
                            BIND_COLUMN(summary),    BIND_COLUMN(addtime),       BIND_COLUMN(begowntime)},
            SelfDef8Columns<Row>(),
            ColumnList<Row>{BIND_COLUMN(hotcustomer), BIND_COLUMN(selfdefcombox0),
                            BIND_COLUMN(selfdefcombox1), BIND_COLUMN(selfdefcombox2),
                            BIND_COLUMN(selfdefcombox3), BIND_COLUMN(selfdefcombox4),
                            BIND_COLUMN(selfdefcombox5), BIND_COLUMN(selfdeftime0), BIND_COLUMN(selfdeftime1),
                            BIND_COLUMN(selfdeftime2), BIND_COLUMN(selfdeftime3)}));
    return table;
}

template <> const RowTable<ContactorInfo>& TableOf<ContactorInfo>()
{
    using Row = ContactorInfo;
    static const RowTable<Row> table(
        "contactor", BIND_COLUMN(contactorid),
        {BIND_COLUMN(customerid), BIND_COLUMN(isprimary), BIND_COLUMN(contactorname), BIND_COLUMN(sex),
         BIND_COLUMN(birthday), BIND_COLUMN(department), BIND_COLUMN(position), BIND_COLUMN(phone),
         BIND_COLUMN(mobilephone), BIND_COLUMN(email), BIND_COLUMN(qq), BIND_COLUMN(msn),
         BIND_COLUMN(homeaddr), BIND_COLUMN(zip), BIND_COLUMN(favorite), BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<CustomerColumnInfo>& TableOf<CustomerColumnInfo>()
{
    using Row = CustomerColumnInfo;
    static const RowTable<Row> table(
        "listctrlcolumns", BIND_COLUMN(listctrlcolumnsid),
        {BIND_COLUMN(isshow), BIND_COLUMN(listctrlcolumnname), BIND_COLUMN(databasecolumnname),
         BIND_COLUMN(columntype), BIND_COLUMN(isuniq), BIND_COLUMN(isforce),
         BIND_COLUMN_USE(isqueryshow, InsertReadUse), BIND_COLUMN_USE(listorigname, InsertReadUse)});
    return table;
}

template <> const RowTable<ProtectDayInfo>& TableOf<ProtectDayInfo>()
{
    using Row = ProtectDayInfo;
    static const RowTable<Row> table("protectcustomerday", BIND_COLUMN(protectcustomerdayid),
                                     {BIND_COLUMN(customertype), BIND_COLUMN(protectday),
                                      BIND_COLUMN(expireto), BIND_COLUMN(protectdowncustomer),
                                      BIND_COLUMN(protectselfadd), BIND_COLUMN(buffertime),
                                      BIND_COLUMN(bufferstatus)});
    return table;
}

template <> const RowTable<ProtectNumInfo>& TableOf<ProtectNumInfo>()
{
    using Row = ProtectNumInfo;
    static const RowTable<Row> table(
        "protectcustomernum", BIND_COLUMN(protectcustomernumid),
        {BIND_COLUMN(rightid), BIND_COLUMN(protectnum), BIND_COLUMN(customertype)});
    return table;
}

// ---------------------------------------------------------------- follow-up, team and files

template <> const RowTable<ContactRecordInfo>& TableOf<ContactRecordInfo>()
{
    using Row = ContactRecordInfo;
    // The customer, add time and member stay what they were when the record was added.
    static const RowTable<Row> table("contactrecord", BIND_COLUMN(contactrecordid),
                                     {BIND_COLUMN_USE(customerid, InsertReadUse),
                                      BIND_COLUMN(contactorname),
                                      BIND_COLUMN(compname),
                                      BIND_COLUMN(productname),
                                      BIND_COLUMN(contactmethod),
                                      BIND_COLUMN(contactcontent),
                                      BIND_COLUMN(contactresult),
                                      BIND_COLUMN(contacttime),
                                      BIND_COLUMN(nextcontacttime),
                                      BIND_COLUMN(remind),
                                      BIND_COLUMN_USE(addtime, InsertReadUse),
                                      BIND_COLUMN_USE(member, InsertReadUse),
                                      BIND_COLUMN(auditcontent),
                                      BIND_COLUMN(auditpersion),
                                      BIND_COLUMN(customertype),
                                      BIND_COLUMN(selfdeftext0),
                                      BIND_COLUMN(selfdeftext1),
                                      BIND_COLUMN(selfdeftext2),
                                      BIND_COLUMN(selfdeftext3),
                                      BIND_COLUMN(selfdeftext4),
                                      BIND_COLUMN(selfcomb0),
                                      BIND_COLUMN(selfcomb1),
                                      BIND_COLUMN(selfcomb2),
                                      BIND_COLUMN(selfcomb3),
                                      BIND_COLUMN(selftime0),
                                      BIND_COLUMN(selftime1),
                                      BIND_COLUMN(selftime2),
                                      BIND_COLUMN(selftime3)});
    return table;
}

template <> const RowTable<TimeScheduleInfo>& TableOf<TimeScheduleInfo>()
{
    using Row = TimeScheduleInfo;
    static const RowTable<Row> table(
        "timeschedule", BIND_COLUMN(timescheduleid),
        {BIND_COLUMN(scheduletime), BIND_COLUMN(procpersion), BIND_COLUMN(content), BIND_COLUMN(finishstatus),
         BIND_COLUMN(contentresult), BIND_COLUMN(comment), BIND_COLUMN(addpersion), BIND_COLUMN(customerid),
         BIND_COLUMN(asscustomer), BIND_COLUMN(scheduletitle), BIND_COLUMN(type),
         ColumnBinding<Row>{"typeid", &Row::typeId}});
    return table;
}

template <> const RowTable<PlanAndSummaryInfo>& TableOf<PlanAndSummaryInfo>()
{
    using Row = PlanAndSummaryInfo;
    static const RowTable<Row> table("planandsummary", BIND_COLUMN(planandsummaryid),
                                     {BIND_COLUMN(asstime), BIND_COLUMN(timetype), BIND_COLUMN(contenttype),
                                      BIND_COLUMN(content), BIND_COLUMN(issubmit), BIND_COLUMN(comment),
                                      BIND_COLUMN(procpersion)});
    return table;
}

template <> const RowTable<ReplyReportInfo>& TableOf<ReplyReportInfo>()
{
    using Row = ReplyReportInfo;
    static const RowTable<Row> table("replyreport", BIND_COLUMN(replyreportid),
                                     {BIND_COLUMN(memberreportid), BIND_COLUMN(replycontent),
                                      BIND_COLUMN(replypersion), BIND_COLUMN(addtime)});
    return table;
}

template <> const RowTable<MemberReportInfo>& TableOf<MemberReportInfo>()
{
    using Row = MemberReportInfo;
    static const RowTable<Row> table(
        "memberreport", BIND_COLUMN(memberreportid),
        {BIND_COLUMN(reporttype), BIND_COLUMN(begtime), BIND_COLUMN(timeperiode), BIND_COLUMN(summary),
         BIND_COLUMN(nextplan), BIND_COLUMN(addtime), BIND_COLUMN(newcustomer), BIND_COLUMN(donecustomer),
         BIND_COLUMN(donemoney), BIND_COLUMN(addpersion), BIND_COLUMN(reportstatus),
         BIND_COLUMN(nextplanbegtime), BIND_COLUMN(contactcustomer)});
    return table;
}

template <> const RowTable<AuditInfo>& TableOf<AuditInfo>()
{
    using Row = AuditInfo;
    static const RowTable<Row> table("audit", BIND_COLUMN(auditid),
                                     {BIND_COLUMN(type), BIND_COLUMN(typedbid), BIND_COLUMN(submitpersion),
                                      BIND_COLUMN(auditpersion), BIND_COLUMN(status),
                                      BIND_COLUMN(submittime)});
    return table;
}

template <> const RowTable<RightSetInfo>& TableOf<RightSetInfo>()
{
    using Row = RightSetInfo;
    static const RowTable<Row> table("rightset", BIND_COLUMN(rightsetid),
                                     {BIND_COLUMN(rightid), BIND_COLUMN(righttype), BIND_COLUMN(rightvalue)});
    return table;
}

template <> const RowTable<FileInfo>& TableOf<FileInfo>()
{
    using Row = FileInfo;
    static const RowTable<Row> table("filemanage", BIND_COLUMN(filemanageid),
                                     {BIND_COLUMN(customerid), BIND_COLUMN(customercomp),
                                      BIND_COLUMN(filename), BIND_COLUMN(fileright), BIND_COLUMN(uppersion),
                                      BIND_COLUMN(uptime), BIND_COLUMN(filetype), BIND_COLUMN(fileattribute),
                                      BIND_COLUMN(filestatus), BIND_COLUMN(serverfolder)});
    return table;
}

// ---------------------------------------------------------------- quotations, transactions, returns

template <> const RowTable<DeclarePriceInfo>& TableOf<DeclarePriceInfo>()
{
    using Row = DeclarePriceInfo;
    static const RowTable<Row> table(
        "declareprice", BIND_COLUMN(declarepriceid),
        {BIND_COLUMN(customerid), BIND_COLUMN(declarepriceno), BIND_COLUMN(contactorname),
         BIND_COLUMN(compname), BIND_COLUMN(phone), BIND_COLUMN(customertype), BIND_COLUMN(declaretime),
         BIND_COLUMN(declareendtime), BIND_COLUMN(declarepersion), BIND_COLUMN(addpersion),
         BIND_COLUMN(summary), BIND_COLUMN(declaretitle), BIND_COLUMN(declaretotalprice)});
    return table;
}

template <> const RowTable<DeclareProductInfo>& TableOf<DeclareProductInfo>()
{
    using Row = DeclareProductInfo;
    static const RowTable<Row> table(
        "declareproduct", BIND_COLUMN(declareproductid),
        JoinColumns(
            ColumnList<Row>{BIND_COLUMN(declarepriceid), BIND_COLUMN(customerid)},
            ProductSnapshotColumns<Row>(),
            ColumnList<Row>{BIND_COLUMN(compname), BIND_COLUMN(contactorname), BIND_COLUMN(declaretime),
                            BIND_COLUMN(declarepersion), BIND_COLUMN(declareproductself0),
                            BIND_COLUMN(declareproductself1), BIND_COLUMN(declareproductself2),
                            BIND_COLUMN(declareproductself3), BIND_COLUMN(declareproductself4),
                            BIND_COLUMN(declareproductself5), BIND_COLUMN(declareproductself6),
                            BIND_COLUMN(declareproductself7), BIND_COLUMN(declareproductself8),
                            BIND_COLUMN(declareproductself9), BIND_COLUMN(declareproductself10),
                            BIND_COLUMN(declareproductself11)},
            ProductUnitColumns<Row>(),
            ColumnList<Row>{BIND_COLUMN(declareno), BIND_COLUMN(declaretitle), BIND_COLUMN(costprice)}));
    return table;
}

template <> const RowTable<TransactionInfo>& TableOf<TransactionInfo>()
{
    using Row = TransactionInfo;
    static const RowTable<Row> table(
        "transactionlog", BIND_COLUMN(transactionid),
        JoinColumns(
            ColumnList<Row>{
                BIND_COLUMN(customerid),       BIND_COLUMN(contactorname), BIND_COLUMN(compname),
                BIND_COLUMN(compphone),        BIND_COLUMN(fax),           BIND_COLUMN(addr),
                BIND_COLUMN(productcontentid), BIND_COLUMN(productname),   BIND_COLUMN(producttable),
                BIND_COLUMN(isreturn),         BIND_COLUMN(contactneed),   BIND_COLUMN(contactstatus),
                BIND_EXACT(productnum),        BIND_COLUMN(doneprice),     BIND_COLUMN(isdelivery),
                BIND_COLUMN(ispaid),           BIND_COLUMN(yingshouprice), BIND_COLUMN(donetime),
                BIND_COLUMN(seller),           BIND_EXACT(integ),          BIND_COLUMN(processor),
                BIND_COLUMN(summary)},
            SelfDef8Columns<Row>(),
            ColumnList<Row>{BIND_COLUMN(aftersell), BIND_COLUMN(aftersellday), BIND_COLUMN(totalprofits),
                            BIND_COLUMN(expectdeliverytime), BIND_COLUMN(checkedmoney),
                            BIND_COLUMN(needcheckmoney), BIND_COLUMN(areadyrecvprice),
                            BIND_COLUMN(recordtime), BIND_COLUMN(selltitle), BIND_COLUMN(sellno),
                            BIND_COLUMN(tradestatus), BIND_COLUMN(returnmonery)}));
    return table;
}

template <> const RowTable<TransactionProductInfo>& TableOf<TransactionProductInfo>()
{
    using Row = TransactionProductInfo;
    // The line's copies of its bill's title, number, company, contact and time serve the lists
    // that show lines on their own (交易明细), so they are read back with the line.
    static const RowTable<Row> table(
        "transactionproduct", BIND_COLUMN(transactionproductid),
        JoinColumns(ColumnList<Row>{BIND_COLUMN(tradeid), BIND_COLUMN(customerid)},
                    ProductSnapshotColumns<Row>(),
                    ColumnList<Row>{BIND_COLUMN(profits), BIND_COLUMN(selltitle), BIND_COLUMN(sellno),
                                    BIND_COLUMN(compname), BIND_COLUMN(contactor), BIND_COLUMN(area),
                                    BIND_COLUMN(sellor), BIND_COLUMN(selltime), BIND_EXACT(tichengpercent),
                                    BIND_COLUMN(pricename)},
                    SelfDef12Columns<Row>(), ProductUnitColumns<Row>(), LineReturnColumns<Row>(),
                    ColumnList<Row>{BIND_COLUMN(selfcost0), BIND_COLUMN(selfcost1), BIND_COLUMN(selfcost2),
                                    BIND_COLUMN(selfcost3), BIND_COLUMN(selfcost4), BIND_COLUMN(selfcost5),
                                    BIND_COLUMN(selfrecv0), BIND_COLUMN(selfrecv1), BIND_COLUMN(selfrecv2),
                                    BIND_COLUMN(selfrecv3), BIND_COLUMN(selfrecv4), BIND_COLUMN(selfrecv5),
                                    BIND_COLUMN(basecost0)}));
    return table;
}

template <> const RowTable<ReturnGoodsInfo>& TableOf<ReturnGoodsInfo>()
{
    using Row = ReturnGoodsInfo;
    static const RowTable<Row> table(
        "returngoods", BIND_COLUMN(returngoodsid),
        {BIND_COLUMN(customerid), BIND_COLUMN(tradeid), BIND_COLUMN(returnproductstatus),
         BIND_COLUMN(contactorname), BIND_COLUMN(compname), BIND_COLUMN(compphone), BIND_COLUMN(compfax),
         BIND_COLUMN(returnreason), BIND_COLUMN(returnmoney), BIND_COLUMN(returnmoneymethod),
         BIND_COLUMN(returngoodsaddr), BIND_COLUMN(returngoodsmethod), BIND_COLUMN(returntime),
         BIND_COLUMN(addperson), BIND_COLUMN(sellor), BIND_COLUMN(asstrade), BIND_COLUMN(returnno),
         BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<ReturnProductInfo>& TableOf<ReturnProductInfo>()
{
    using Row = ReturnProductInfo;
    // The person who added the returned line is written with it and never read back.
    static const RowTable<Row> table(
        "returnproduct", BIND_COLUMN(returnproductid),
        JoinColumns(ColumnList<Row>{BIND_COLUMN(returngoodid), BIND_COLUMN(tradeid), BIND_COLUMN(customerid)},
                    ProductSnapshotColumns<Row>(),
                    ColumnList<Row>{BIND_COLUMN(compname), BIND_COLUMN(contactorname),
                                    BIND_COLUMN(returntime), BIND_COLUMN(returnpersion),
                                    BIND_COLUMN(asstrade), BIND_COLUMN_USE(addpersion, WriteUse),
                                    BIND_COLUMN(returnproductself0), BIND_COLUMN(returnproductself1),
                                    BIND_COLUMN(returnproductself2), BIND_COLUMN(returnproductself3),
                                    BIND_COLUMN(returnproductself4), BIND_COLUMN(returnproductself5),
                                    BIND_COLUMN(returnproductself6), BIND_COLUMN(returnproductself7),
                                    BIND_COLUMN(returnproductself8), BIND_COLUMN(returnproductself9),
                                    BIND_COLUMN(returnproductself10), BIND_COLUMN(returnproductself11),
                                    BIND_EXACT(unitpercent)}));
    return table;
}

template <> const RowTable<TransactionBriefInfo>& TableOf<TransactionBriefInfo>()
{
    using Row = TransactionBriefInfo;
    static const RowTable<Row> table(
        "transactionlog", BIND_COLUMN(transactionid),
        {BIND_COLUMN_USE(selltitle, ReadUse), BIND_COLUMN_USE(sellno, ReadUse),
         BIND_COLUMN_USE(customerid, ReadUse), BIND_COLUMN_USE(donetime, ReadUse),
         BIND_COLUMN_USE(seller, ReadUse), BIND_COLUMN_USE(doneprice, ReadUse),
         BIND_COLUMN_USE(areadyrecvprice, ReadUse), BIND_COLUMN_USE(ispaid, ReadUse),
         BIND_COLUMN_USE(isdelivery, ReadUse)});
    return table;
}

// ---------------------------------------------------------------- deliveries and after-sales

template <> const RowTable<DeliveryInfo>& TableOf<DeliveryInfo>()
{
    using Row = DeliveryInfo;
    static const RowTable<Row> table("delivery", BIND_COLUMN(deliveryid),
                                     {BIND_COLUMN(customerid),
                                      BIND_COLUMN(tradeid),
                                      BIND_COLUMN(expresscompname),
                                      BIND_COLUMN(fax),
                                      BIND_COLUMN(deliveryphone),
                                      BIND_COLUMN(recvname),
                                      BIND_COLUMN(recvaddr),
                                      BIND_COLUMN(contactorname),
                                      BIND_COLUMN(contactorphone),
                                      BIND_COLUMN(deliverypersion),
                                      BIND_COLUMN(deliverytime),
                                      BIND_COLUMN(deliverno),
                                      BIND_COLUMN(fees),
                                      BIND_COLUMN(arrivetime),
                                      BIND_COLUMN(summary),
                                      BIND_COLUMN(deliverymethod),
                                      BIND_COLUMN(sendno),
                                      BIND_COLUMN(deliveryproductvalue),
                                      BIND_EXACT(deliveryproductnum),
                                      BIND_COLUMN(addpersion),
                                      BIND_COLUMN(asstradetitle),
                                      BIND_COLUMN(expectarrivetime),
                                      BIND_COLUMN(expectdeliverytime)});
    return table;
}

template <> const RowTable<DeliveryProductInfo>& TableOf<DeliveryProductInfo>()
{
    using Row = DeliveryProductInfo;
    static const RowTable<Row> table(
        "deliveryproduct", BIND_COLUMN(deliveryproductid),
        JoinColumns(ColumnList<Row>{BIND_COLUMN(tradeid), BIND_COLUMN(customerid), BIND_COLUMN(deliveryid)},
                    ProductSnapshotColumns<Row>(),
                    ColumnList<Row>{BIND_COLUMN(compname), BIND_COLUMN(contactorname),
                                    BIND_COLUMN(deliverytime), BIND_COLUMN(asstrade),
                                    BIND_COLUMN(deliverypersion), BIND_COLUMN(isarrived),
                                    BIND_COLUMN(arrivetime), BIND_COLUMN(expressno), BIND_COLUMN(comphone),
                                    BIND_COLUMN(sellorpersion), BIND_COLUMN(expectdeliverytime)},
                    SelfDef12Columns<Row>(), ProductUnitColumns<Row>(), LineReturnColumns<Row>()));
    return table;
}

template <> const RowTable<ExpressInfo>& TableOf<ExpressInfo>()
{
    using Row = ExpressInfo;
    static const RowTable<Row> table("expresscomp", BIND_COLUMN(expressid),
                                     {BIND_COLUMN(expresscompname), BIND_COLUMN(contactorname),
                                      BIND_COLUMN(contactorphone), BIND_COLUMN(expressprice),
                                      BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<AfterMarketInfo>& TableOf<AfterMarketInfo>()
{
    using Row = AfterMarketInfo;
    static const RowTable<Row> table("aftermarket", BIND_COLUMN(aftermarketid),
                                     {BIND_COLUMN(customerid), BIND_COLUMN(contactorname),
                                      BIND_COLUMN(compname), BIND_COLUMN(donepers), BIND_COLUMN(type),
                                      BIND_COLUMN(status), BIND_COLUMN(time), BIND_COLUMN(mergedep),
                                      BIND_COLUMN(member), BIND_COLUMN(reason), BIND_COLUMN(donesuggest),
                                      BIND_COLUMN(doneresult), BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<AfterSellPlanInfo>& TableOf<AfterSellPlanInfo>()
{
    using Row = AfterSellPlanInfo;
    static const RowTable<Row> table(
        "aftersellreturnplan", BIND_COLUMN(aftersellreturnplanid),
        {BIND_COLUMN(customerid), BIND_COLUMN(tradeid), BIND_COLUMN(contactorname), BIND_COLUMN(compname),
         BIND_COLUMN(phone), BIND_COLUMN(plantime), BIND_COLUMN(addtime), BIND_COLUMN(status),
         BIND_COLUMN(addpersion), BIND_COLUMN(appointpersion), BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<AfterSellReturnInfo>& TableOf<AfterSellReturnInfo>()
{
    using Row = AfterSellReturnInfo;
    static const RowTable<Row> table(
        "aftersellreturn", BIND_COLUMN(aftersellreturnid),
        {BIND_COLUMN(customerid), BIND_COLUMN(tradeid), BIND_COLUMN(contactorname), BIND_COLUMN(compname),
         BIND_COLUMN(phone), BIND_COLUMN(addr), BIND_COLUMN(productpacket), BIND_COLUMN(productprotect),
         BIND_COLUMN(productstais), BIND_COLUMN(delevery), BIND_COLUMN(service), BIND_COLUMN(question),
         BIND_COLUMN(customersuggest), BIND_COLUMN(compsuggest), BIND_COLUMN(returntime),
         BIND_COLUMN(addpersion), BIND_COLUMN(nextcontact), BIND_COLUMN(nextcontacttime),
         BIND_COLUMN(summary)});
    return table;
}

// ---------------------------------------------------------------- products and inventory

template <> const RowTable<ProductInfo>& TableOf<ProductInfo>()
{
    using Row = ProductInfo;
    static const RowTable<Row> table(
        "product", BIND_COLUMN(productid),
        JoinColumns(ColumnList<Row>{BIND_COLUMN(productname), BIND_COLUMN(unit), BIND_COLUMN(costprice),
                                    BIND_COLUMN(declareprice), BIND_COLUMN(remindmin), BIND_EXACT(minnum),
                                    BIND_COLUMN(remindmax), BIND_EXACT(maxnum), BIND_COLUMN(productcontent),
                                    BIND_COLUMN(productno), BIND_COLUMN(specs), BIND_COLUMN(producttype)},
                    SelfDef12Columns<Row>(),
                    ColumnList<Row>{BIND_COLUMN(productpic), BIND_COLUMN(isused),
                                    // the stock operations keep it: an edited product never writes it back
                                    BIND_COLUMN_USE(curstoragenum, InsertReadUse | ExactUse),
                                    BIND_COLUMN(unitid), BIND_COLUMN(multunit), BIND_COLUMN(multprice),
                                    BIND_COLUMN(multspecs), BIND_COLUMN(usedstorage)}));
    return table;
}

template <> const RowTable<InStorageInfo>& TableOf<InStorageInfo>()
{
    using Row = InStorageInfo;
    static const RowTable<Row> table("instorage", BIND_COLUMN(instorageid),
                                     {BIND_COLUMN(productid),
                                      BIND_COLUMN(productname),
                                      BIND_COLUMN(productno),
                                      BIND_COLUMN(specs),
                                      BIND_COLUMN(producttype),
                                      BIND_COLUMN(storagename),
                                      BIND_EXACT(innum),
                                      BIND_COLUMN(intime),
                                      BIND_COLUMN(procpersion),
                                      BIND_COLUMN(addpersion),
                                      BIND_COLUMN(summary),
                                      BIND_COLUMN(instoragebillid),
                                      BIND_COLUMN(type),
                                      BIND_COLUMN(productunit),
                                      BIND_COLUMN(supplierorcustomer),
                                      BIND_COLUMN(isproc),
                                      BIND_COLUMN(inproductselfdef0),
                                      BIND_COLUMN(inproductselfdef1),
                                      BIND_COLUMN(inproductselfdef2),
                                      BIND_COLUMN(inproductselfdef3),
                                      BIND_COLUMN(inproductselfdef4),
                                      BIND_COLUMN(inproductselfdef5),
                                      BIND_COLUMN(inproductselfdef6),
                                      BIND_COLUMN(inproductselfdef7),
                                      BIND_COLUMN(inproductselfdef8),
                                      BIND_COLUMN(inproductselfdef9),
                                      BIND_COLUMN(inproductselfdef10),
                                      BIND_COLUMN(inproductselfdef11),
                                      BIND_COLUMN(billname),
                                      BIND_COLUMN(productpic),
                                      BIND_EXACT(outnum),
                                      BIND_COLUMN(unitid),
                                      BIND_COLUMN(multspecs),
                                      BIND_COLUMN(multunit),
                                      BIND_EXACT(unitpercent),
                                      BIND_COLUMN(puchaseid),
                                      BIND_COLUMN(tradepurchaseno),
                                      BIND_COLUMN(customersupplyerid),
                                      BIND_EXACT(discount),
                                      BIND_COLUMN(perprice),
                                      BIND_COLUMN(totalprice)});
    return table;
}

template <> const RowTable<InStorageBillInfo>& TableOf<InStorageBillInfo>()
{
    using Row = InStorageBillInfo;
    static const RowTable<Row> table(
        "instoragebill", BIND_COLUMN(instoragebillid),
        {BIND_COLUMN(instoragestatus), BIND_COLUMN(asspurchaseid), BIND_COLUMN(assreturngoodsid),
         BIND_COLUMN(instoragetitle), BIND_COLUMN(instorageno), BIND_COLUMN(storagename),
         BIND_COLUMN(addpersion), BIND_COLUMN(asspurchase), BIND_COLUMN(assreturngoods), BIND_COLUMN(intime),
         BIND_COLUMN(inpersion), BIND_COLUMN(addtime), BIND_COLUMN(summary), BIND_COLUMN(intype),
         BIND_COLUMN(supplyerid), BIND_COLUMN(supplyername)});
    return table;
}

template <> const RowTable<OutStorageBillInfo>& TableOf<OutStorageBillInfo>()
{
    using Row = OutStorageBillInfo;
    static const RowTable<Row> table(
        "outstoragebill", BIND_COLUMN(outstoragebillid),
        {BIND_COLUMN(outstoragestatus), BIND_COLUMN(asstradeid), BIND_COLUMN(outstoragetitle),
         BIND_COLUMN(outstorageno), BIND_COLUMN(storagename), BIND_COLUMN(addpersion),
         BIND_COLUMN(asstradetitle), BIND_COLUMN(outtime), BIND_COLUMN(outpersion), BIND_COLUMN(addtime),
         BIND_COLUMN(summary), BIND_COLUMN(outtype), BIND_COLUMN(customerid), BIND_COLUMN(customername)});
    return table;
}

template <> const RowTable<StorageNameInfo>& TableOf<StorageNameInfo>()
{
    using Row = StorageNameInfo;
    static const RowTable<Row> table("storage", BIND_COLUMN(storageid),
                                     {BIND_COLUMN(storagename), BIND_COLUMN(canprocpersion)});
    return table;
}

template <> const RowTable<ProductCheckInfo>& TableOf<ProductCheckInfo>()
{
    using Row = ProductCheckInfo;
    static const RowTable<Row> table("productcheck", BIND_COLUMN(productcheckid),
                                     {BIND_COLUMN(checkstorageid), BIND_COLUMN(productid),
                                      BIND_COLUMN(productinfo), BIND_EXACT(accnum), BIND_EXACT(actualnum),
                                      BIND_EXACT(disnum), BIND_COLUMN(perprice), BIND_COLUMN(totalprice),
                                      BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<StorageCheckInfo>& TableOf<StorageCheckInfo>()
{
    using Row = StorageCheckInfo;
    static const RowTable<Row> table("storagecheck", BIND_COLUMN(storagecheckid),
                                     {BIND_COLUMN(checktitle), BIND_COLUMN(checktime),
                                      BIND_COLUMN(storagename), BIND_COLUMN(checkpersion),
                                      BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<StepPriceInfo>& TableOf<StepPriceInfo>()
{
    using Row = StepPriceInfo;
    static const RowTable<Row> table("stepprice", BIND_COLUMN(steppriceid),
                                     {BIND_COLUMN(type), ColumnBinding<Row>{"typename", &Row::typeName},
                                      BIND_COLUMN(productid), BIND_COLUMN(price), BIND_COLUMN(pricename)});
    return table;
}

template <> const RowTable<ProductUnitInfo>& TableOf<ProductUnitInfo>()
{
    using Row = ProductUnitInfo;
    static const RowTable<Row> table("productunit", BIND_COLUMN(productunitid),
                                     {BIND_COLUMN(groupnameid), BIND_COLUMN(groupname), BIND_COLUMN(unit),
                                      BIND_COLUMN(baseunit), BIND_EXACT(unitpercent),
                                      BIND_COLUMN(isbaseunit)});
    return table;
}

template <> const RowTable<ProductContentInfo>& TableOf<ProductContentInfo>()
{
    using Row = ProductContentInfo;
    static const RowTable<Row> table("ProductContent", BIND_COLUMN(productcontentid),
                                     {BIND_COLUMN(contentname), BIND_COLUMN(parentname)});
    return table;
}

// ---------------------------------------------------------------- purchase and finance

template <> const RowTable<PurchaseInfo>& TableOf<PurchaseInfo>()
{
    using Row = PurchaseInfo;
    static const RowTable<Row> table("purchase", BIND_COLUMN(purchaseid),
                                     {BIND_COLUMN(customerid),
                                      BIND_COLUMN(supplier),
                                      BIND_COLUMN(contactor),
                                      BIND_COLUMN(phone),
                                      BIND_COLUMN(fax),
                                      BIND_COLUMN(purchasenum),
                                      BIND_COLUMN(purchaseacc),
                                      BIND_COLUMN(purchasetime),
                                      BIND_COLUMN(purchasestatus),
                                      BIND_COLUMN(donetime),
                                      BIND_COLUMN(purchasepersion),
                                      BIND_COLUMN(addpersion),
                                      BIND_COLUMN(summary),
                                      BIND_COLUMN(needpay),
                                      BIND_COLUMN(haspaid),
                                      BIND_COLUMN(purchasetilte),
                                      BIND_COLUMN(purchaseno),
                                      BIND_COLUMN(instoragename),
                                      BIND_COLUMN(needinstorage),
                                      BIND_COLUMN(asscustomerid),
                                      BIND_COLUMN(asstradeid),
                                      BIND_COLUMN(asscustomername),
                                      BIND_COLUMN(asstradeno),
                                      BIND_COLUMN(purchasetype),
                                      BIND_COLUMN(returnpurchasemoney)});
    return table;
}

template <> const RowTable<PurchaseProductInfo>& TableOf<PurchaseProductInfo>()
{
    using Row = PurchaseProductInfo;
    static const RowTable<Row> table(
        "purchaseproduct", BIND_COLUMN(purchaseproductid),
        JoinColumns(ColumnList<Row>{BIND_COLUMN(purchaseid), BIND_COLUMN(customerid)},
                    ProductSnapshotColumns<Row>(),
                    ColumnList<Row>{BIND_EXACT(innum), BIND_EXACT(uninnum), BIND_COLUMN(purchasepersion),
                                    BIND_COLUMN(purchasetitle), BIND_COLUMN(purchaseno),
                                    BIND_COLUMN(supplier), BIND_COLUMN(purchasetime)},
                    SelfDef12Columns<Row>(), ProductUnitColumns<Row>(), LineReturnColumns<Row>()));
    return table;
}

template <> const RowTable<SupplyProductInfo>& TableOf<SupplyProductInfo>()
{
    using Row = SupplyProductInfo;
    static const RowTable<Row> table("supplyproduct", BIND_COLUMN(supplyproductid),
                                     {BIND_COLUMN(productid), BIND_COLUMN(supplyerid), BIND_COLUMN(supplyer),
                                      BIND_COLUMN(contactor), BIND_COLUMN(phone), BIND_COLUMN(productname),
                                      BIND_COLUMN(productspecs), BIND_COLUMN(producttype),
                                      BIND_COLUMN(productno), BIND_COLUMN(supplycostprice),
                                      BIND_COLUMN(sellprice), BIND_COLUMN(otherinfo), BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<PayPlanInfo>& TableOf<PayPlanInfo>()
{
    using Row = PayPlanInfo;
    static const RowTable<Row> table(
        "planpay", BIND_COLUMN(planpayid),
        {BIND_COLUMN(planpaytime), BIND_COLUMN(supplyerid), BIND_COLUMN(periode), BIND_COLUMN(paymoney),
         BIND_COLUMN(responpersion), BIND_COLUMN(addpersion), BIND_COLUMN(purchaseid), BIND_COLUMN(supplyer),
         BIND_COLUMN(purchasetitle), BIND_COLUMN(paystatus), BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<YingShouPlanInfo>& TableOf<YingShouPlanInfo>()
{
    using Row = YingShouPlanInfo;
    static const RowTable<Row> table(
        "yingshou", BIND_COLUMN(yingshouid),
        {BIND_COLUMN(customerid), BIND_COLUMN(tradeid), BIND_COLUMN(contactname), BIND_COLUMN(compname),
         BIND_COLUMN(compphone), BIND_COLUMN(yinshouprice), BIND_COLUMN(owetime), BIND_COLUMN(expectrecvtime),
         BIND_COLUMN(isyingshoufinish), BIND_COLUMN(addtime), BIND_COLUMN(responspersion),
         BIND_COLUMN(addpersion), BIND_COLUMN(summary), BIND_EXACT(expireday), BIND_COLUMN(expirefees),
         BIND_COLUMN(sellno), BIND_COLUMN(selltitle), BIND_COLUMN(yingshouplancount)});
    return table;
}

template <> const RowTable<YingShouRecordInfo>& TableOf<YingShouRecordInfo>()
{
    using Row = YingShouRecordInfo;
    static const RowTable<Row> table(
        "yingshourecord", BIND_COLUMN(yingshourecordid),
        {BIND_COLUMN(yingshouinfoid), BIND_COLUMN(customerid),   BIND_COLUMN(tradeid),
         BIND_COLUMN(sellno),         BIND_COLUMN(paymethod),    BIND_COLUMN(checkstatus),
         BIND_COLUMN(checkhead),      BIND_COLUMN(compname),     BIND_COLUMN(inmoneyrecord),
         BIND_COLUMN(outmoneyrecord), BIND_COLUMN(owetime),      BIND_COLUMN(addtime),
         BIND_COLUMN(responspersion), BIND_COLUMN(addpersion),   BIND_COLUMN(summary),
         BIND_COLUMN(prepayrecordid), BIND_COLUMN(yingshoutype), BIND_COLUMN(recvno),
         BIND_COLUMN(recvbankacc),    BIND_COLUMN(recvbankid),   BIND_COLUMN(type),
         BIND_COLUMN(decpremoney),    BIND_COLUMN(yewutype),     BIND_COLUMN(inbankmoney),
         BIND_COLUMN(outbankmoney)});
    return table;
}

template <> const RowTable<FeeInfo>& TableOf<FeeInfo>()
{
    using Row = FeeInfo;
    static const RowTable<Row> table(
        "fees", BIND_COLUMN(feeid),
        {BIND_COLUMN(customerid), BIND_COLUMN(contactorname), BIND_COLUMN(compname), BIND_COLUMN(feetype),
         BIND_COLUMN(fee), BIND_COLUMN(feestatus), BIND_COLUMN(feetime), BIND_COLUMN(sellpersion),
         BIND_COLUMN(donepersion), BIND_COLUMN(addpersion), BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<BankAccInfo>& TableOf<BankAccInfo>()
{
    using Row = BankAccInfo;
    static const RowTable<Row> table("bankaccinfo", BIND_COLUMN(bankaccinfoid),
                                     {BIND_COLUMN(accname), BIND_COLUMN(bankpersion), BIND_COLUMN(bankname),
                                      BIND_COLUMN(bankacc), BIND_COLUMN(childdepartment),
                                      BIND_COLUMN(moneytype), BIND_COLUMN(lookpersion),
                                      BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<BankAccDetailInfo>& TableOf<BankAccDetailInfo>()
{
    using Row = BankAccDetailInfo;
    static const RowTable<Row> table("bankproclist", BIND_COLUMN(bankproclistid),
                                     {BIND_COLUMN(inmoneynum), BIND_COLUMN(outmoneynum),
                                      BIND_COLUMN(bankaccname), BIND_COLUMN(bankaccid),
                                      BIND_COLUMN(addpersion), BIND_COLUMN(proctime), BIND_COLUMN(proctype),
                                      BIND_COLUMN(summary), BIND_COLUMN(genid)});
    return table;
}

template <> const RowTable<BankAccChangeInfo>& TableOf<BankAccChangeInfo>()
{
    using Row = BankAccChangeInfo;
    static const RowTable<Row> table(
        "bankaccchange", BIND_COLUMN(bankaccchangeid),
        {BIND_COLUMN(chanagemoney), BIND_COLUMN(inbankid), BIND_COLUMN(inbankaccname), BIND_COLUMN(outbankid),
         BIND_COLUMN(outbankaccname), BIND_COLUMN(addpersion), BIND_COLUMN(proctime), BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<PrePayShouInfo>& TableOf<PrePayShouInfo>()
{
    using Row = PrePayShouInfo;
    static const RowTable<Row> table(
        "prepayshou", BIND_COLUMN(prepayshouid),
        {BIND_COLUMN(customerid),   BIND_COLUMN(tradeid),      BIND_COLUMN(sellno),
         BIND_COLUMN(paymethod),    BIND_COLUMN(checkstatus),  BIND_COLUMN(checkhead),
         BIND_COLUMN(compname),     BIND_COLUMN(preshoumoney), BIND_COLUMN(prepaymoney),
         BIND_COLUMN(owetime),      BIND_COLUMN(addtime),      BIND_COLUMN(responspersion),
         BIND_COLUMN(addpersion),   BIND_COLUMN(summary),      BIND_COLUMN(prepayshoutype),
         BIND_COLUMN(prepayshouno), BIND_COLUMN(assbankacc),   BIND_COLUMN(assbankid),
         BIND_COLUMN(inouttype),    BIND_COLUMN(yewutype)});
    return table;
}
