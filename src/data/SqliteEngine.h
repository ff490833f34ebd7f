#pragma once

// Helpers the SQLite access classes share between their source files; nothing else uses them.

#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite_engine {

// Raises a wrapper error (code 1000) with the text.
[[noreturn]] void RaiseWrapper(const char* text);

// The engine's last error message of a connection, empty without one.
QString EngineMessage(sqlite3* db);

// The value of a result column as the engine stores it (integer, real, text, blob or null).
QVariant ColumnValue(sqlite3_stmt* stmt, int i);

// The numeric prefix of a text, as the engine reads it when a text is asked for as a number.
double LeadingReal(const QString& text);
qlonglong LeadingInteger(const QString& text);

} // namespace sqlite_engine
