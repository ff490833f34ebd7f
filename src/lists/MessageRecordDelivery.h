#pragma once

#include "data/DeliveryRows.h"
#include "data/MessagingRows.h"
#include "lists/MessageRecord.h"

// A delivery bill of the delivery lists.
class CMessageRecordDelivery : public CMessageRecord
{
public:
    CMessageRecordDelivery() = default;
    explicit CMessageRecordDelivery(DeliveryInfo info);

    void GetInfo(int index, DeliveryInfo* out) const;
    void SetInfo(int index, DeliveryInfo info);

    static int CellCount();
};

// An editable product line of the delivery editor: quantity, price and total recompute the
// line after an edit.
class CMessageRecordDeliveryProduct : public CMessageRecord
{
public:
    CMessageRecordDeliveryProduct() = default;
    explicit CMessageRecordDeliveryProduct(DeliveryProductInfo info);

    void GetInfo(int index, DeliveryProductInfo* out) const;
    void SetInfo(int index, DeliveryProductInfo info);

    static int CellCount();
};

// A delivered line of the read-only lists.
class CMessageRecordDeliveryProductDetail : public CMessageRecord
{
public:
    CMessageRecordDeliveryProductDetail() = default;
    explicit CMessageRecordDeliveryProductDetail(DeliveryProductInfo info);

    void GetInfo(int index, DeliveryProductInfo* out) const;

    static int CellCount();
};

// A file of an upload batch and its transfer status (empty until the dialog writes one).
class CMessageRecordFileUpDownStatus : public CMessageRecord
{
public:
    CMessageRecordFileUpDownStatus() = default;
    explicit CMessageRecordFileUpDownStatus(FileUpStatusInfo info);
};

// A file of a shared folder.
class CMessageRecordFileName : public CMessageRecord
{
public:
    CMessageRecordFileName() = default;
    explicit CMessageRecordFileName(QString fileName);

    void GetInfo(int index, QString* fileName) const;
};
