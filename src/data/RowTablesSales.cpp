/*
 * Describes how the sales-side row structs map to database tables, so code that has only a struct
 * type can find its table name, key and columns. Each TableOf specialization builds one RowTable
 * as a function-local static on its first call and returns that object by const reference
 * afterwards. Columns are read and written by default; a use flag narrows a binding to one
 * direction. Wide line tables splice shared column groups between their own columns with
 * JoinColumns. The transactionlog table is described twice, once in full and once as a read-only
 * short form.
 */
#include "data/RowTables.h"

#include "data/RowColumnGroups.h"
#include "data/SalesHelpers.h"

// ---------------------------------------------------------------- quotations, transactions, returns

template <> const RowTable<DeclarePriceInfo>& TableOf<DeclarePriceInfo>()
{
    using Row = DeclarePriceInfo;
    // The key binding is passed apart from the other columns. BIND_COLUMN takes a single name that
    // serves as both struct member and database column, so renaming a member here also changes the
    // SQL, and the database column must be renamed with it. The static is initialised once, even
    // when several threads make the first call together.
    static const RowTable<Row> table(
        "declareprice", BIND_COLUMN(declarepriceid),
        {BIND_COLUMN(customerid), BIND_COLUMN(declarepriceno), BIND_COLUMN(contactorname),
         BIND_COLUMN(compname), BIND_COLUMN(phone), BIND_COLUMN(customertype), BIND_COLUMN(declaretime),
         BIND_COLUMN(declareendtime), BIND_COLUMN(declarepersion), BIND_COLUMN(addpersion),
         BIND_COLUMN(summary), BIND_COLUMN(declaretitle), BIND_COLUMN(declaretotalprice)});
    // The table has static storage, so callers can keep this reference and need no copy of the
    // column list.
    return table;
}

// A quotation line carries declarepriceid, the key of the quotation above. It also holds its own
// customerid, compname, contactorname, declaretime, declarepersion and declaretitle. Nothing in
// the mapping keeps these equal to the quotation's values, so code that changes them there must
// update the lines too.
template <> const RowTable<DeclareProductInfo>& TableOf<DeclareProductInfo>()
{
    using Row = DeclareProductInfo;
    // The group helpers are instantiated with Row, so this struct must have the members that each
    // group binds. The twelve custom fields, 0 to 11, are listed by hand because their names start
    // with declareproductself and belong to this table alone.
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

// The quantity productnum and the integ column use BIND_EXACT, while the money columns, such as
// doneprice and totalprofits, use BIND_COLUMN. Keep that split when adding a column: a new
// quantity belongs with the first kind and a new amount with the second.
template <> const RowTable<TransactionInfo>& TableOf<TransactionInfo>()
{
    using Row = TransactionInfo;
    // The last argument adds a value that is not a plain column: received is filled from the SQL
    // expression made by OrderReceivedSql. It is ReadUse because there is no stored column to
    // write it to. The table name appears twice, as the RowTable name and as the argument of that
    // expression, and the two must stay the same or the expression would refer to a table the
    // query does not select from.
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
                            BIND_COLUMN(tradestatus), BIND_COLUMN(returnmonery)}),
        {{OrderReceivedSql(QStringLiteral("transactionlog")), BIND_COLUMN_USE(received, ReadUse)}});
    return table;
}

// This line table uses the twelve-field custom group, while its bill uses the eight-field one, so
// the custom fields of the two do not match one for one. Names differ as well: the contact is
// contactorname on the bill and contactor here, so copying bill values to a line must be done
// member by member. Six selfcost and six selfrecv columns, each numbered 0 to 5, are stored per
// line.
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
    // No shared group fits this table, so a plain braced list is enough and JoinColumns is not
    // needed. The key returngoodsid is what a returned line refers to, under a slightly different
    // name.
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

// The line points to its return through returngoodid, without the s that the key returngoodsid
// has, so a join must use both spellings. After a load, addpersion does not hold the stored value,
// and code that needs it must get it another way. Only unitpercent is bound for units here; the
// full ProductUnitColumns group is not part of this table.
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
    // These nine columns are also bound by TransactionInfo, so a column renamed in transactionlog
    // must be changed in both places. Every one is ReadUse, which keeps a partly filled brief row
    // from being written over a full order. The computed received value is not included;
    // areadyrecvprice here is the stored column.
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
    // The express company is held as the text expresscompname, with no expressid beside it.
    // Renaming a company in expresscomp therefore leaves earlier deliveries with the old name. The
    // count deliveryproductnum is bound with BIND_EXACT, its value and the fees are not.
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
    // Each line names both its order, through tradeid, and its delivery, through deliveryid, so
    // lines can be selected by either one without a join. The snapshot, custom, unit and return
    // groups are shared with other line tables: adding a column to a group adds it to this table's
    // SQL as well, and the database needs it in all of them.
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
    // Deliveries match this table by expresscompname, not by expressid, so two companies with the
    // same name could not be told apart from a delivery row.
    static const RowTable<Row> table("expresscomp", BIND_COLUMN(expressid),
                                     {BIND_COLUMN(expresscompname), BIND_COLUMN(contactorname),
                                      BIND_COLUMN(contactorphone), BIND_COLUMN(expressprice),
                                      BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<AfterMarketInfo>& TableOf<AfterMarketInfo>()
{
    using Row = AfterMarketInfo;
    // The record is tied to a customer only and has no tradeid. Names such as type, status and
    // time are short and general, so a join with another table that has them must qualify them.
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
    // A plan and a finished return visit are separate rows in separate tables. Neither table binds
    // the other's key, so the two can be related only through shared values such as customerid and
    // tradeid.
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
    // The next contact is stored on the return row itself, in nextcontact and nextcontacttime.
    // Saving a return does not by itself create a row in aftersellreturnplan, as this mapping
    // covers one table only.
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
