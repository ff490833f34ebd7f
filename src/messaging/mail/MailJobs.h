#pragma once

#include "messaging/mail/MailAccounts.h"
#include "platform/mail/MailMime.h"
#include "platform/mail/MailTransport.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

// The mail work that runs on a worker thread: it touches neither widgets nor the database, and
// each call opens its own connection.

// One message listed from a mailbox.
struct ReceivedMailInfo
{
    int readFlag = 0;
    QString time;   // "%Y-%m-%d %H:%M:%S", "%Y-%m-%d" for a date without a time, empty for none
    QString sender; // the sender's address
    QString subject;
    int number = 0;  // its place in the list, from 1
    QString uid;     // the server's unique id: showing and deleting find the message by it
    qint64 size = 0; // bytes
};

struct MailboxListing
{
    MailResult result;
    std::vector<ReceivedMailInfo> mails;
};

// Every message of the mailbox, with its date, sender and subject from its header.
MailboxListing ReadMailboxList(const MailAccountInfo& account, const MailTransferSettings& settings,
                               const std::atomic_bool& cancel);

struct FetchedMail
{
    MailResult result;
    bool gone = false;     // no message with that id any more
    bool tooLarge = false; // over the size limit: not fetched
    qint64 size = 0;
    ParsedMail mail;
};

FetchedMail FetchMailByUid(const MailAccountInfo& account, const MailTransferSettings& settings,
                           const QString& uid, const std::atomic_bool& cancel);

// Deletes the message with that id; `gone` when the server has none.
MailResult DeleteMailByUid(const MailAccountInfo& account, const MailTransferSettings& settings,
                           const QString& uid, bool* gone, const std::atomic_bool& cancel);

// Sends the mail to each address in turn, each his own copy addressed to him alone, and reports
// each outcome. A failure that concerns the server rather than the recipient (no connection, no
// encryption, a refused login, no answer) ends the run: the remaining recipients are not reported.
void SendMailToEach(const MailAccountInfo& account, const MailTransferSettings& settings,
                    const OutgoingMail& mail, const std::vector<QString>& addresses,
                    const std::function<void(int index, const MailResult& result)>& report,
                    const std::atomic_bool& cancel);
