/*
 * Lists, fetches and deletes mail over POP3 and sends it over SMTP, blocking until done and
 * handing outcomes back as results or through a callback. A listing gives out each message's uid;
 * fetching and deleting list the mailbox again in a session of their own and look the uid up
 * there, because POP3 message numbers hold for one session only. The cancel flag goes into each
 * session.
 */
#include "messaging/mail/MailJobs.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The pointer leads into the caller's vector and holds only while that vector is alive and
// unchanged.
const Pop3Entry* FindUid(const std::vector<Pop3Entry>& entries, const QString& uid)
{
    for (const Pop3Entry& entry : entries) {
        if (entry.uid == uid)
            return &entry;
    }
    return nullptr;
}

// True for failures that would meet the next recipient as well; whatever falls to the default,
// success included, lets SendMailToEach go on to the next address.
bool EndsTheRun(MailFailure failure)
{
    switch (failure) {
    case MailFailure::BadAddress:
    case MailFailure::Connect:
    case MailFailure::NoTls:
    case MailFailure::Certificate:
    case MailFailure::Login:
    case MailFailure::Timeout:
    case MailFailure::Cancelled:
        return true;
    default:
        return false;
    }
}

} // namespace

MailboxListing ReadMailboxList(const MailAccountInfo& account, const MailTransferSettings& settings,
                               const std::atomic_bool& cancel)
{
    MailboxListing listing;
    CPop3Session session(Pop3Connection(account, settings), &cancel);
    std::vector<Pop3Entry> entries;
    listing.result = session.List(&entries);
    if (!listing.result.Ok())
        return listing;
    int number = 0;
    for (const Pop3Entry& entry : entries) {
        QByteArray header;
        listing.result = session.Headers(entry.number, &header);
        // The list is complete or empty: if the third of five headers fails, the two mails already
        // read are dropped and the failure is returned.
        if (!listing.result.Ok()) {
            listing.mails.clear();
            return listing;
        }
        const ParsedMail parsed = ParseMailMessage(header);
        ReceivedMailInfo info;
        // (a date without a time is listed as its day alone)
        if (parsed.date.isValid())
            info.time = parsed.dayOnly
                            ? parsed.date.toString(QStringLiteral("yyyy-MM-dd"))
                            : parsed.date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        info.sender = parsed.from;
        info.subject = parsed.subject;
        // Counted here, apart from the server's entry.number, so the places run 1, 2, 3 without
        // gaps.
        info.number = ++number;
        info.uid = entry.uid;
        info.size = entry.size;
        listing.mails.push_back(info);
    }
    return listing;
}

FetchedMail FetchMailByUid(const MailAccountInfo& account, const MailTransferSettings& settings,
                           const QString& uid, const std::atomic_bool& cancel)
{
    FetchedMail fetched;
    CPop3Session session(Pop3Connection(account, settings), &cancel);
    std::vector<Pop3Entry> entries;
    fetched.result = session.List(&entries);
    if (!fetched.result.Ok())
        return fetched;
    const Pop3Entry* entry = FindUid(entries, uid);
    // A missing uid is no failure: result stays Ok and gone alone tells the caller.
    if (!entry) {
        fetched.gone = true;
        return fetched;
    }
    fetched.size = entry->size;
    // The listed size spares a download that would be refused; a message of exactly the limit is
    // still fetched.
    if (entry->size > settings.maxMessageBytes) {
        fetched.tooLarge = true;
        return fetched;
    }
    QByteArray raw;
    fetched.result = session.Retrieve(entry->number, settings.maxMessageBytes, &raw);
    // The limit also holds during the transfer, whatever size the server listed. The failure is
    // cleared so that both ways of being too large look alike to the caller: tooLarge set, no
    // error in result.
    if (fetched.result.failure == MailFailure::TooLarge) {
        fetched.result = {};
        fetched.tooLarge = true;
        return fetched;
    }
    if (fetched.result.Ok())
        fetched.mail = ParseMailMessage(raw);
    return fetched;
}

MailResult DeleteMailByUid(const MailAccountInfo& account, const MailTransferSettings& settings,
                           const QString& uid, bool* gone, const std::atomic_bool& cancel)
{
    *gone = false;
    // the deletion takes effect when the session ends with QUIT, at the end of this block
    CPop3Session session(Pop3Connection(account, settings), &cancel);
    std::vector<Pop3Entry> entries;
    MailResult result = session.List(&entries);
    if (!result.Ok())
        return result;
    const Pop3Entry* entry = FindUid(entries, uid);
    if (!entry) {
        *gone = true;
        return result;
    }
    return session.Delete(entry->number);
}

void SendMailToEach(const MailAccountInfo& account, const MailTransferSettings& settings,
                    const OutgoingMail& mail, const std::vector<QString>& addresses,
                    const std::function<void(int index, const MailResult& result)>& report,
                    const std::atomic_bool& cancel)
{
    QTemporaryDir folder;
    // Without a folder nothing can be sent, so the failure is reported once, under the first
    // address; an empty list gets no report.
    if (!folder.isValid()) {
        MailResult failed;
        failed.failure = MailFailure::Other;
        failed.text = QStringLiteral("无法建立临时文件夹");
        if (!addresses.empty())
            report(0, failed);
        return;
    }
    // One path serves the whole run: each recipient's copy is written here just before it is sent,
    // and the folder goes with its contents on return.
    const QString file = folder.filePath(QStringLiteral("message.eml"));
    CSmtpSender sender(SmtpConnection(account, settings), &cancel);
    for (size_t i = 0; i < addresses.size(); ++i) {
        MailResult result;
        QString error;
        // Looked at before each address. Cancelled after two of five, the run reports index 2 as
        // cancelled and ends there, leaving 3 and 4 unreported.
        if (cancel.load()) {
            result.failure = MailFailure::Cancelled;
            result.text = QStringLiteral("已取消");
        } else if (!WriteMailMessage(mail, addresses[i], file, &error)) {
            result.failure = MailFailure::Other;
            result.text = error;
        } else {
            // No error text is set on this path, so the check after the report can tell a message
            // that could not be written from a recipient the server refused.
            result = sender.Send(account.address, addresses[i], file);
        }
        report(int(i), result);
        // a message that cannot be written fails for everyone alike
        if (EndsTheRun(result.failure) || (!result.Ok() && !error.isEmpty()))
            return;
    }
}
