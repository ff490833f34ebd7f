/*
 * Forwards each mail request through the module's function table to the connection its object
 * holds. A null connection marks an object that cannot work: construction still succeeds, and each
 * request then returns a failure result, so callers learn of a missing module from their first
 * request.
 */
#include "platform/mail/MailTransport.h"

#include "platform/mail/MailModule.h"

// The transport itself is in the mail module; these open a connection there on construction.

namespace {

MailResult MailModuleFailure()
{
    MailResult result;
    result.failure = MailFailure::Other;
    result.text = MailModuleMissingText();
    return result;
}

} // namespace

struct CSmtpSender::Impl
{
    // Null when the module could not be opened; connection then stays null too, so a non-null
    // connection implies a usable api.
    const MailModuleApi* api;
    SmtpConnection* connection;
};

CSmtpSender::CSmtpSender(MailConnectionSettings settings, const std::atomic_bool* cancel)
    : m_impl(new Impl{MailModule(), nullptr})
{
    // Only the pointer to the cancel flag is passed on; the flag itself stays the caller's.
    if (m_impl->api)
        m_impl->connection = m_impl->api->openSmtp(settings, cancel);
}

CSmtpSender::~CSmtpSender()
{
    // The module made the connection, so the module must release it, before the Impl that holds
    // both pointers goes.
    if (m_impl->connection)
        m_impl->api->closeSmtp(m_impl->connection);
    delete m_impl;
}

MailResult CSmtpSender::Send(const QString& from, const QString& to, const QString& messageFile)
{
    if (!m_impl->connection)
        return MailModuleFailure();
    return m_impl->api->send(m_impl->connection, from, to, messageFile);
}

struct CPop3Session::Impl
{
    const MailModuleApi* api;
    Pop3Connection* connection;
};

CPop3Session::CPop3Session(MailConnectionSettings settings, const std::atomic_bool* cancel)
    : m_impl(new Impl{MailModule(), nullptr})
{
    if (m_impl->api)
        m_impl->connection = m_impl->api->openPop3(settings, cancel);
}

CPop3Session::~CPop3Session()
{
    // Closing ends the session, which is when the server carries out the deletions requested
    // through Delete.
    if (m_impl->connection)
        m_impl->api->closePop3(m_impl->connection);
    delete m_impl;
}

MailResult CPop3Session::List(std::vector<Pop3Entry>* entries)
{
    // Cleared before the connection check, so a failed call cannot leave entries of an earlier
    // listing behind. Headers and Retrieve do the same with their output.
    entries->clear();
    if (!m_impl->connection)
        return MailModuleFailure();
    return m_impl->api->list(m_impl->connection, entries);
}

MailResult CPop3Session::Headers(int number, QByteArray* header)
{
    header->clear();
    if (!m_impl->connection)
        return MailModuleFailure();
    return m_impl->api->headers(m_impl->connection, number, header);
}

MailResult CPop3Session::Retrieve(int number, qint64 maxBytes, QByteArray* message)
{
    message->clear();
    if (!m_impl->connection)
        return MailModuleFailure();
    return m_impl->api->retrieve(m_impl->connection, number, maxBytes, message);
}

MailResult CPop3Session::Delete(int number)
{
    if (!m_impl->connection)
        return MailModuleFailure();
    return m_impl->api->remove(m_impl->connection, number);
}
