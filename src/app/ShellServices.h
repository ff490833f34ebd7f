#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The services of the data layer and the file-server client that the shell calls. Each is a
// thin forwarder so the shell has one place to switch when the owning module changes; the
// bodies in ShellServices.cpp marked STAND-IN do the work themselves for now.

// 32 lower-case hex digits of the MD5 digest of the text's GBK bytes.
QString ShellPasswordDigest(const QString& password);

// The stored-text form of an enciphered setting (96 Base64 characters) and back. A value that
// does not fit (72 GBK bytes or more) is cut to what fits; an empty stored value reads as empty.
QString ShellEncipherSetting(const QString& plain);
QString ShellDecipherSetting(const QString& stored);

// The administrator password a new database is seeded with.
QString ShellDefaultAdminPassword();

// Default rows for every empty settings table: 1 when every check ran, 0 when a check query
// failed. And the demonstration data of a first run.
int ShellSeedConfigTables();
int ShellInsertDemoData();

// The database-password request: total length (6 + n, 4 bytes little-endian), command 17
// (2 bytes little-endian), then the password's GBK bytes without a terminating zero.
QByteArray BuildDatabasePasswordRequest(const QString& password);
// The reply's text: from byte 6 to its first zero byte, never past the bytes received.
QString DatabasePasswordReplyText(const QByteArray& received);

enum class DbPasswordSend
{
    NoConnection,
    SendFailed,
    Sent
};
// Sends the request on the file-server connection (connecting first, showing the connection
// error itself) and reads one reply of at most 100 bytes; `replied` tells whether a byte came.
DbPasswordSend ShellSendDatabasePassword(const QString& password, QString* reply, bool* replied);

// Opens a web address or a local page with the desktop's handler. Tests install a hook in
// place of the desktop (a null hook restores it).
void ShellOpenUrl(const QString& url);
void SetOpenUrlHook(std::function<void(const QString& url)> hook);
