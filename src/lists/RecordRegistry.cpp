/*
 * Two maps, one for records and one for cells, turn a class name into a factory, and the create
 * functions look the name up and run what they find. Each created object is new and handed to the
 * caller as a unique_ptr. The record map starts empty and is filled by registration, while the
 * cell map starts with three built-in entries.
 */
#include "lists/RecordRegistry.h"

#include "lists/MessageRecordItemCheck.h"
#include "lists/MessageRecordItemDate.h"
#include "lists/MessageRecordItemTextEdit.h"
#include "platform/Clock.h"
#include "platform/report/ReportRecord.h"

#include <map>

namespace {

// Built at the first call, so registrations run by static initialisers find the map ready in
// whatever order they run.
std::map<QString, RecordFactory>& Records()
{
    static std::map<QString, RecordFactory> records;
    return records;
}

std::map<QString, RecordItemFactory>& Items()
{
    static std::map<QString, RecordItemFactory> items{
        {QStringLiteral("CMessageRecordItemCheck"), [] { return new CMessageRecordItemCheck(false); }},
        {QStringLiteral("CMessageRecordItemTextEdit"), [] { return new CMessageRecordItemTextEdit(); }},
        {QStringLiteral("CMessageRecordItemDate"),
         [] {
             // The clock is read at each creation, not at registration.
             auto* item = new CMessageRecordItemDate(Now());
             item->SetFormatString(ReportRecordItemDateTime::DefaultFormat());
             return item;
         }},
    };
    return items;
}

} // namespace

bool RegisterRecordClass(const QString& name, RecordFactory factory)
{
    // emplace keeps the first factory: a duplicate name changes nothing and returns false.
    return Records().emplace(name, std::move(factory)).second;
}

bool RegisterRecordItemClass(const QString& name, RecordItemFactory factory)
{
    return Items().emplace(name, std::move(factory)).second;
}

std::unique_ptr<ReportRecord> CreateRecordByName(const QString& name)
{
    const auto it = Records().find(name);
    return it == Records().end() ? nullptr : std::unique_ptr<ReportRecord>(it->second());
}

std::unique_ptr<ReportRecordItem> CreateRecordItemByName(const QString& name)
{
    const auto it = Items().find(name);
    return it == Items().end() ? nullptr : std::unique_ptr<ReportRecordItem>(it->second());
}

QStringList RegisteredRecordClasses()
{
    QStringList names;
    for (const auto& entry : Records())
        names << entry.first;
    return names;
}
