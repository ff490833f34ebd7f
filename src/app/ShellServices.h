#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The file-server exchange of the settings page and the opening of web addresses. The body in
// ShellServices.cpp marked STAND-IN does the file-server work itself until the shared
// file-server client is called here.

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
