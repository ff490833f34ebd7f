#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>
#include <vector>

// Mail transport over libcurl: SMTP to send, POP3 to read a mailbox. Every connection is
// encrypted and its certificate verified before a password leaves the machine: a plain server
// address must offer STARTTLS (SMTP) or STLS (POP3), an "smtps://" or "pop3s://" address speaks TLS
// from its first byte. Calls block; they run on a worker thread and stop early when the cancel
// flag they were given is set.

enum class MailProtocol
{
    Smtp,
    Pop3
};

// Where a server is reached. A bare host name gets the protocol's plain port (SMTP 25, POP3 110)
// and STARTTLS; "host:port" and "smtp://host:port" likewise; "smtps://host[:port]" and
// "pop3s://host[:port]" use TLS from the start (default ports 465 and 995).
struct MailServerAddress
{
    QString host;
    int port = 0;
    bool implicitTls = false;

    QString Url(MailProtocol protocol) const;
    QString HostAndPort() const;
};

// Nothing when the text is no server address of that protocol (another scheme, a path, a port out
// of range, characters no host name has).
std::optional<MailServerAddress> ParseMailServer(const QString& text, MailProtocol protocol);

// How to reach and log in to one server.
struct MailConnectionSettings
{
    QString server; // as the user typed it (ParseMailServer)
    QString user;
    QString password;
    QString caFile;          // certificates to trust; empty: the system's store
    int connectSeconds = 15; // to connect and finish the TLS handshake
    int stallSeconds = 60;   // the longest wait for the server's next reply or bytes
};

enum class MailFailure
{
    None,
    BadAddress,  // the server text is no address
    Connect,     // nobody answers there
    NoTls,       // the server offers no encryption: nothing was sent
    Certificate, // the TLS handshake or the certificate check failed: nothing was sent
    Login,       // the server refused the user name or password
    Timeout,     // the server stopped answering
    Refused,     // the server refused the request (its reply says why)
    TooLarge,    // more bytes than the caller allowed
    Cancelled,
    Other,
};

// The outcome of one request.
struct MailResult
{
    MailFailure failure = MailFailure::None;
    QString reply; // the server's last reply line ("552 5.3.4 Message too big"), when it sent one
    QString text;  // what to tell the user: the reason, with the server's reply where it has one

    bool Ok() const { return failure == MailFailure::None; }
};

// Sends messages through one SMTP server; the connection stays open from one message to the next.
class CSmtpSender
{
public:
    explicit CSmtpSender(MailConnectionSettings settings, const std::atomic_bool* cancel = nullptr);
    ~CSmtpSender();
    CSmtpSender(const CSmtpSender&) = delete;
    CSmtpSender& operator=(const CSmtpSender&) = delete;

    // Sends the message file (CRLF lines) from `from` to the one address `to`.
    MailResult Send(const QString& from, const QString& to, const QString& messageFile);

private:
    struct Impl;
    Impl* m_impl;
};

// One message waiting in a POP3 mailbox: its number in this session, its unique id, its size.
struct Pop3Entry
{
    int number = 0;
    QString uid;
    qint64 size = 0;
};

// One POP3 session: numbers are valid until it ends; deletions take effect when it ends
// (the destructor says QUIT).
class CPop3Session
{
public:
    explicit CPop3Session(MailConnectionSettings settings, const std::atomic_bool* cancel = nullptr);
    ~CPop3Session();
    CPop3Session(const CPop3Session&) = delete;
    CPop3Session& operator=(const CPop3Session&) = delete;

    // Every message with its unique id and size, in the server's order. A server that refuses
    // UIDL gives "#<number>-<size>" for an id (LIST alone).
    MailResult List(std::vector<Pop3Entry>* entries);
    // The header of a message (TOP; the start of RETR from a server that refuses TOP).
    MailResult Headers(int number, QByteArray* header);
    // The whole message; TooLarge when it brings more than maxBytes.
    MailResult Retrieve(int number, qint64 maxBytes, QByteArray* message);
    MailResult Delete(int number);

private:
    struct Impl;
    Impl* m_impl;
};
