/*
 * Declares the functions the module's table points to: the SMTP and POP3 calls share a connection
 * that the open call returns and the close call takes, while the GMime calls need none.
 */
#pragma once

#include "platform/mail/MailModule.h"

// Inside the mail module: the libcurl transport and the GMime messages behind the table of
// platform/mail/MailModule.h.

SmtpConnection* CurlOpenSmtp(const MailConnectionSettings& settings, const std::atomic_bool* cancel);
MailResult CurlSend(SmtpConnection* smtp, const QString& from, const QString& to, const QString& messageFile);
void CurlCloseSmtp(SmtpConnection* smtp);

Pop3Connection* CurlOpenPop3(const MailConnectionSettings& settings, const std::atomic_bool* cancel);
MailResult CurlList(Pop3Connection* pop3, std::vector<Pop3Entry>* entries);
MailResult CurlHeaders(Pop3Connection* pop3, int number, QByteArray* header);
MailResult CurlRetrieve(Pop3Connection* pop3, int number, qint64 maxBytes, QByteArray* message);
// POP3 removes a deleted message only when the session ends with QUIT; a connection lost before
// that leaves it on the server.
MailResult CurlDelete(Pop3Connection* pop3, int number);
void CurlClosePop3(Pop3Connection* pop3);

QString GMimeNewContentId(const QString& from);
bool GMimeWriteMessage(const OutgoingMail& mail, const QString& to, const QString& file, QString* error);
ParsedMail GMimeParseMessage(const QByteArray& raw);
