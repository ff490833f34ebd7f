#pragma once

#include <QObject>

// The kinds of record whose saving other windows follow.
enum class SavedRecordKind
{
    Order,
    Return, // a return bill: the month's sales are the orders less the returns
    Customer,
    ContactRecord,
    MemberLists, // the current user's member lists were rebuilt
    AllData,     // all data were cleared: the database was made anew with its default rows
};

// Modules tell here that a record was stored (after its transaction committed); windows of any
// layer that show figures made from such records (the dashboard's month targets) connect to
// recordSaved and refresh. Modules never learn who listens.
class CRecordEvents : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void recordSaved(SavedRecordKind kind);
};

CRecordEvents& RecordEvents();
void NotifyRecordSaved(SavedRecordKind kind);
