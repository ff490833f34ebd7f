/*
 * Maps the stock, purchase and finance row structs to their database tables, giving for each the
 * table name, the key and the other columns. Every TableOf specialization creates its RowTable
 * once, on the first call, and hands out the same const object from then on. Rows refer to one
 * another by plain id columns and often hold a copy of the other row's name as well; the mappings
 * do nothing to keep such copies in step. Two bindings depart from the usual macros: the product's
 * current stock, which edits must not overwrite, and a column named after a C++ keyword.
 */
#include "data/RowTables.h"

#include "data/RowColumnGroups.h"

// ---------------------------------------------------------------- products and inventory

template <> const RowTable<ProductInfo>& TableOf<ProductInfo>()
{
    using Row = ProductInfo;
    // The insert-and-read use of curstoragenum protects stock that changes while a product is
    // being edited. Say the form loads 10 and a stock operation then brings it to 7: saving the
    // form leaves 7, whereas a plain BIND_COLUMN would put 10 back. The first insert still writes
    // the opening value. ExactUse is added by hand so that the quantity is treated like minnum and
    // maxnum beside it.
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
    // Each row keeps the product's name, number, specs, type and unit next to productid, so a
    // later edit of the product does not change what was recorded. Both innum and outnum sit on
    // the same row and are bound exactly. The twelve custom fields have the prefix
    // inproductselfdef, so they are listed here and not taken from SelfDef12Columns. The purchase
    // id is spelled puchaseid in this table but purchaseid in purchase, which matters in a join.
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
    // The sources of a bill are held in pairs: asspurchaseid with asspurchase, and
    // assreturngoodsid with assreturngoods. Set both halves together, or the text shown and the
    // row referred to will disagree. The bill also has two separate times, intime and addtime, so
    // sorting by one does not give the order of the other.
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
    // The outgoing bill mirrors the incoming one but has its own column names, such as outtime for
    // intime and customerid for supplyerid. Because of these prefixes the two lists share no
    // group, and a column added to both kinds of bill must be added in both lists.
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
    // Stock rows, both kinds of bill and stock checks hold storagename, not storageid. A rename in
    // this table alone would leave those rows under the old name, so they have to be updated in
    // the same step.
    static const RowTable<Row> table("storage", BIND_COLUMN(storageid),
                                     {BIND_COLUMN(storagename), BIND_COLUMN(canprocpersion)});
    return table;
}

template <> const RowTable<ProductCheckInfo>& TableOf<ProductCheckInfo>()
{
    using Row = ProductCheckInfo;
    // The difference disnum is a stored column, as are accnum, actualnum and totalprice. Changing
    // a counted number therefore means writing the dependent values too, since reading the row
    // does not work them out again. Take care with checkstorageid: it is a different name from
    // storagecheckid, the key of the storagecheck table.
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
    // This is the head of a stock check and holds no quantities; the numbers are in productcheck,
    // one row per product checked. The storage is given by name, so it must match the storagename
    // used by the stock rows.
    static const RowTable<Row> table("storagecheck", BIND_COLUMN(storagecheckid),
                                     {BIND_COLUMN(checktitle), BIND_COLUMN(checktime),
                                      BIND_COLUMN(storagename), BIND_COLUMN(checkpersion),
                                      BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<StepPriceInfo>& TableOf<StepPriceInfo>()
{
    using Row = StepPriceInfo;
    // The column is called typename, which is a reserved word in C++ and cannot be a member name.
    // The binding is therefore written out in full, joining the column "typename" to the member
    // typeName. Here the two names are independent: renaming the member leaves the SQL unchanged,
    // unlike with BIND_COLUMN.
    static const RowTable<Row> table("stepprice", BIND_COLUMN(steppriceid),
                                     {BIND_COLUMN(type), ColumnBinding<Row>{"typename", &Row::typeName},
                                      BIND_COLUMN(productid), BIND_COLUMN(price), BIND_COLUMN(pricename)});
    return table;
}

template <> const RowTable<ProductUnitInfo>& TableOf<ProductUnitInfo>()
{
    using Row = ProductUnitInfo;
    // Units belong together through groupnameid, and groupname is repeated on each row of the
    // group, so renaming a group means updating all its rows. The factor unitpercent is bound
    // exactly, as it is on the stock rows that copy it.
    static const RowTable<Row> table("productunit", BIND_COLUMN(productunitid),
                                     {BIND_COLUMN(groupnameid), BIND_COLUMN(groupname), BIND_COLUMN(unit),
                                      BIND_COLUMN(baseunit), BIND_EXACT(unitpercent),
                                      BIND_COLUMN(isbaseunit)});
    return table;
}

template <> const RowTable<ProductContentInfo>& TableOf<ProductContentInfo>()
{
    using Row = ProductContentInfo;
    // The table name is written with capitals, unlike the others here. On a database where table
    // names are case-sensitive it must match exactly. A parent is given by parentname and not by
    // an id, so renaming an entry also means changing parentname in its children.
    static const RowTable<Row> table("ProductContent", BIND_COLUMN(productcontentid),
                                     {BIND_COLUMN(contentname), BIND_COLUMN(parentname)});
    return table;
}

// ---------------------------------------------------------------- purchase and finance

template <> const RowTable<PurchaseInfo>& TableOf<PurchaseInfo>()
{
    using Row = PurchaseInfo;
    // Each purchase can name a related customer and order, again as id and text: asscustomerid
    // with asscustomername, and asstradeid with asstradeno. The title is bound as purchasetilte
    // here and as purchasetitle in the purchase lines and pay plans, so SQL written by hand must
    // use the spelling of the table it reads.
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
    // Lines belong to a purchase through purchaseid and repeat its number, supplier and time, so
    // they can be listed without a join. Both innum and uninnum are stored, and neither is
    // computed on reading; code that books goods in has to write the two together. Bound exactly,
    // they follow the same rule as the other quantities.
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
    // A row links one product to one supplier and has a key of its own, so the mapping itself does
    // not stop the same pair from being stored twice. The specs column is productspecs here but
    // specs in product, and copying between the two structs must allow for that.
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
    // The table and key begin with planpay although the struct is PayPlanInfo. Callers are not
    // affected, because they find the table by the struct type; only SQL written by hand needs the
    // real name.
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
    // The amount column is yinshouprice, while the key and the other columns spell the word
    // yingshou. The name must stay as it is in both the struct and the database, since one macro
    // argument serves both. The day count expireday is bound exactly and the amount expirefees is
    // not.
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
    // Money in and money out have separate columns, inmoneyrecord and outmoneyrecord, and likewise
    // inbankmoney and outbankmoney, so a total must subtract one from the other. The row refers to
    // its plan through yingshouinfoid, whose name differs from the plan's key yingshouid. Three
    // columns classify a record, type, yingshoutype and yewutype, and a filter must choose the
    // right one.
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
    // The table is fees but its key is feeid, without the s, so the key name cannot be formed from
    // the table name. That is why every mapping states its key explicitly.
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
    // None of these columns is an amount, so loading an account does not give its balance. The
    // sums in and out are in the rows of bankproclist.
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
    // The struct name differs from the table name bankproclist. Entries refer to an account by
    // bankaccid and also keep bankaccname; the id is the safer one to select by, because the
    // copied name does not follow a rename of the account.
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
    // One row holds both sides of a transfer with a single amount. Moving 500 from account 2 to
    // account 5 gives outbankid 2, inbankid 5 and chanagemoney 500. Swapping the two ids reverses
    // the direction, so the amount needs no sign.
    static const RowTable<Row> table(
        "bankaccchange", BIND_COLUMN(bankaccchangeid),
        {BIND_COLUMN(chanagemoney), BIND_COLUMN(inbankid), BIND_COLUMN(inbankaccname), BIND_COLUMN(outbankid),
         BIND_COLUMN(outbankaccname), BIND_COLUMN(addpersion), BIND_COLUMN(proctime), BIND_COLUMN(summary)});
    return table;
}

template <> const RowTable<PrePayShouInfo>& TableOf<PrePayShouInfo>()
{
    using Row = PrePayShouInfo;
    // Many columns have the same names as in yingshourecord, but the bank account is assbankid
    // with assbankacc here and recvbankid with recvbankacc there. Code that turns one kind of row
    // into the other must map these by hand. Advance money received and paid are again two
    // columns, preshoumoney and prepaymoney.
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
