#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ReportRecord;
class ReportRecordItem;

// Every record class of the lists, and the check, text-edit and date cells, can be made from
// its class name: an empty record (no cells), an unticked check cell, an empty text cell, a
// date cell holding the current time. Nothing stores records; the names only have to be known.
using RecordFactory = std::function<ReportRecord*()>;
using RecordItemFactory = std::function<ReportRecordItem*()>;

bool RegisterRecordClass(const QString& name, RecordFactory factory);
bool RegisterRecordItemClass(const QString& name, RecordItemFactory factory);
// Null for a name nobody registered.
std::unique_ptr<ReportRecord> CreateRecordByName(const QString& name);
std::unique_ptr<ReportRecordItem> CreateRecordItemByName(const QString& name);
QStringList RegisteredRecordClasses();

// In a record class's .cpp, with a default constructor that makes no cells:
//   PELTO_REGISTER_RECORD(CMessageRecordCustomer);
#define PELTO_REGISTER_RECORD(Class)                                                                         \
    static const bool Class##Registered =                                                                    \
        RegisterRecordClass(QStringLiteral(#Class), [] { return static_cast<ReportRecord*>(new Class()); })
