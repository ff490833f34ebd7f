#pragma once

#include "data/CustomerRows.h"
#include "data/SalesRows.h"
#include "lists/MessageRecord.h"

// A customer column of the customer query settings, with its tick for being shown in queries.
class CMessageRecordCustomerQuerySet : public CMessageRecord
{
public:
    CMessageRecordCustomerQuerySet() = default;
    explicit CMessageRecordCustomerQuerySet(CustomerColumnInfo info);

    void GetInfo(int index, CustomerColumnInfo* out) const;

    static int CellCount();
};

// A quotation of the quotation lists. A date that is no date shows today.
class CMessageRecordDeclare : public CMessageRecord
{
public:
    CMessageRecordDeclare() = default;
    explicit CMessageRecordDeclare(DeclarePriceInfo info);

    void GetInfo(int index, DeclarePriceInfo* out) const;
    void SetInfo(int index, DeclarePriceInfo info);

    static int CellCount();
};

// An editable product line of the quotation editor: quantity, price, discount and total
// recompute the line total after an edit.
class CMessageRecordDelareProduct : public CMessageRecord
{
public:
    CMessageRecordDelareProduct() = default;
    explicit CMessageRecordDelareProduct(DeclareProductInfo info);

    void GetInfo(int index, DeclareProductInfo* out) const;

    static int CellCount();
};

// A quoted product line of the read-only list of quoted products.
class CMessageRecordDelareProductDetail : public CMessageRecord
{
public:
    CMessageRecordDelareProductDetail() = default;
    explicit CMessageRecordDelareProductDetail(DeclareProductInfo info);

    static int CellCount();
};
