#include "platform/mailmodule/MailModuleParts.h"

#include "platform/mailmodule/LetterLines.h"

#include <QFile>

#include <curl/curl.h>

#include <mutex>

namespace {

void EnsureCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// One libcurl easy handle: one connection to one server, kept open between requests (each
// request resets the options and sets them again; the live connection survives a reset).
class CMailCurl
{
public:
    CMailCurl(MailProtocol protocol, MailConnectionSettings settings, const std::atomic_bool* cancel)
        : m_protocol(protocol), m_settings(std::move(settings)), m_cancel(cancel)
    {
        EnsureCurl();
        if (const auto address = ParseMailServer(m_settings.server, protocol))
            m_address = *address;
        m_curl = curl_easy_init();
    }
    ~CMailCurl()
    {
        // Says QUIT on the open connection: a POP3 session's deletions take effect here.
        if (m_curl)
            curl_easy_cleanup(m_curl);
    }
    CMailCurl(const CMailCurl&) = delete;
    CMailCurl& operator=(const CMailCurl&) = delete;

    // Options every request has; false (with the result set) when there is no server to reach.
    bool Prepare(const QString& path, MailResult* result)
    {
        if (!m_address) {
            *result = Failure(MailFailure::BadAddress, CURLE_OK);
            return false;
        }
        if (!m_curl) {
            *result = Failure(MailFailure::Other, CURLE_OUT_OF_MEMORY);
            return false;
        }
        curl_easy_reset(m_curl);
        m_reply.clear();
        m_refused = false;
        m_body = nullptr;
        m_overflow = false;
        m_error[0] = '\0';
        m_url = (m_address->Url(m_protocol) + path).toUtf8();
        m_user = m_settings.user.toUtf8();
        m_password = m_settings.password.toUtf8();
        m_caFile = QFile::encodeName(m_settings.caFile);
        CURL* c = m_curl;
        curl_easy_setopt(c, CURLOPT_URL, m_url.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR,
                         m_protocol == MailProtocol::Smtp ? "smtp,smtps" : "pop3,pop3s");
        curl_easy_setopt(c, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, m_password.constData());
        // Encrypted or nothing: without STARTTLS/STLS the request fails before the login.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        if (!m_caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, m_caFile.constData());
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(m_settings.connectSeconds));
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_settings.stallSeconds));
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m_settings.stallSeconds));
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_error);
        // The debug channel is how the server's reply lines reach us; nothing of it is printed.
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &CMailCurl::OnDebug);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &CMailCurl::OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
        return true;
    }

    // Collects what the request brings into `body`, refusing more than maxBytes.
    void CollectBody(QByteArray* body, qint64 maxBytes)
    {
        m_body = body;
        m_maxBody = maxBytes;
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CMailCurl::OnWrite);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
    }

    MailResult Perform()
    {
        const CURLcode code = curl_easy_perform(m_curl);
        if (code == CURLE_OK)
            return {};
        if (m_overflow)
            return Failure(MailFailure::TooLarge, code);
        if (m_cancel && m_cancel->load())
            return Failure(MailFailure::Cancelled, code);
        return Failure(Classify(code), code);
    }

    CURL* Handle() const { return m_curl; }

private:
    MailFailure Classify(CURLcode code) const
    {
        switch (code) {
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return MailFailure::BadAddress;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return MailFailure::Connect;
        case CURLE_USE_SSL_FAILED:
            return MailFailure::NoTls;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_ISSUER_ERROR:
            return MailFailure::Certificate;
        case CURLE_LOGIN_DENIED:
            return MailFailure::Login;
        case CURLE_OPERATION_TIMEDOUT:
            return MailFailure::Timeout;
        default:
            break;
        }
        return m_refused ? MailFailure::Refused : MailFailure::Other;
    }

    MailResult Failure(MailFailure failure, CURLcode code) const
    {
        MailResult r;
        r.failure = failure;
        r.reply = m_reply;
        const QString where = m_address ? m_address->HostAndPort() : m_settings.server;
        QString detail = QString::fromUtf8(m_error);
        if (detail.isEmpty() && code != CURLE_OK)
            detail = QString::fromUtf8(curl_easy_strerror(code));
        switch (failure) {
        case MailFailure::None:
            break;
        case MailFailure::BadAddress:
            r.text = QStringLiteral("服务器地址不正确: %1").arg(m_settings.server);
            break;
        case MailFailure::Connect:
            r.text = QStringLiteral("无法连接服务器%1").arg(where);
            break;
        case MailFailure::NoTls:
            r.text = QStringLiteral("服务器%1不支持加密连接, 密码没有发送").arg(where);
            break;
        case MailFailure::Certificate:
            r.text = QStringLiteral("服务器%1的加密连接或证书无法验证, 密码没有发送 (%2)").arg(where, detail);
            break;
        case MailFailure::Login:
            r.text = QStringLiteral("登录被拒绝: %1").arg(m_reply.isEmpty() ? detail : m_reply);
            break;
        case MailFailure::Timeout:
            r.text = QStringLiteral("服务器%1没有响应").arg(where);
            break;
        case MailFailure::Refused:
            r.text = m_reply;
            break;
        case MailFailure::TooLarge:
            r.text = QStringLiteral("邮件太大");
            break;
        case MailFailure::Cancelled:
            r.text = QStringLiteral("已取消");
            break;
        case MailFailure::Other:
            r.text = m_reply.isEmpty() ? detail : m_reply;
            break;
        }
        return r;
    }

    static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        // Only the server's reply lines are kept; what we send (the login among it) is never read.
        if (type != CURLINFO_HEADER_IN)
            return 0;
        auto* self = static_cast<CMailCurl*>(user);
        const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed().left(400);
        if (line.isEmpty())
            return 0;
        // the first refusal is the reason; what follows it (the answer to QUIT) is not
        const bool refusal = line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5')) ||
                             line.startsWith(QLatin1String("-ERR"));
        if (refusal && !self->m_refused) {
            self->m_reply = line;
            self->m_refused = true;
        } else if (!self->m_refused) {
            self->m_reply = line;
        }
        return 0;
    }

    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        const auto* self = static_cast<CMailCurl*>(user);
        return self->m_cancel && self->m_cancel->load() ? 1 : 0;
    }

    static size_t OnWrite(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<CMailCurl*>(user);
        const size_t bytes = size * count;
        if (!self->m_body)
            return bytes;
        if (self->m_body->size() + qint64(bytes) > self->m_maxBody) {
            self->m_overflow = true;
            return 0;
        }
        self->m_body->append(data, qsizetype(bytes));
        return bytes;
    }

    MailProtocol m_protocol;
    MailConnectionSettings m_settings;
    const std::atomic_bool* m_cancel;
    std::optional<MailServerAddress> m_address;
    CURL* m_curl = nullptr;
    QByteArray m_url;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_caFile;
    QString m_reply;
    bool m_refused = false; // m_reply is the server's refusal
    QByteArray* m_body = nullptr;
    qint64 m_maxBody = 0;
    bool m_overflow = false;
    char m_error[CURL_ERROR_SIZE] = {};
};

namespace {

size_t ReadMessageFile(char* buffer, size_t size, size_t count, void* user)
{
    auto* file = static_cast<QFile*>(user);
    const qint64 n = file->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// "<address>", refusing what could end the SMTP command early.
std::optional<QByteArray> EnvelopeAddress(const QString& address)
{
    for (const QChar c : address) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('<') || c == QLatin1Char('>'))
            return std::nullopt;
    }
    return "<" + address.toUtf8() + ">";
}

} // namespace

struct SmtpConnection
{
    CMailCurl curl;
};

MailResult CurlSend(SmtpConnection* smtp, const QString& from, const QString& to, const QString& messageFile)
{
    MailResult result;
    const std::optional<QByteArray> sender = EnvelopeAddress(from);
    const std::optional<QByteArray> recipient = EnvelopeAddress(to);
    if (!sender || !recipient) {
        result.failure = MailFailure::Refused;
        result.text = QStringLiteral("邮件地址不正确: %1").arg(sender ? to : from);
        return result;
    }
    QFile file(messageFile);
    if (!file.open(QIODevice::ReadOnly)) {
        result.failure = MailFailure::Other;
        result.text = QStringLiteral("无法读取邮件文件%1").arg(messageFile);
        return result;
    }
    CMailCurl& curl = smtp->curl;
    if (!curl.Prepare(QString(), &result))
        return result;
    CURL* c = curl.Handle();
    curl_slist* recipients = curl_slist_append(nullptr, recipient->constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, sender->constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // the size goes with MAIL FROM, so a server with a limit refuses before the upload
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &ReadMessageFile);
    curl_easy_setopt(c, CURLOPT_READDATA, &file);
    result = curl.Perform();
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_slist_free_all(recipients);
    return result;
}

struct Pop3Connection
{
    CMailCurl curl;

    // A command whose answer is several lines (UIDL, LIST, TOP) or a message (RETR).
    MailResult Fetch(const QString& path, const char* command, qint64 maxBytes, QByteArray* body)
    {
        MailResult result;
        if (!curl.Prepare(path, &result))
            return result;
        if (command)
            curl_easy_setopt(curl.Handle(), CURLOPT_CUSTOMREQUEST, command);
        curl.CollectBody(body, maxBytes);
        return curl.Perform();
    }
};

namespace {

// The lines "<number> <value>" of a UIDL or LIST answer.
std::vector<std::pair<int, QByteArray>> NumberedLines(const QByteArray& body)
{
    std::vector<std::pair<int, QByteArray>> lines;
    for (const QByteArray& raw : body.split('\n')) {
        const QList<QByteArray> fields = raw.trimmed().split(' ');
        if (fields.size() < 2)
            continue;
        bool ok = false;
        const int number = fields[0].toInt(&ok);
        if (ok && number > 0)
            lines.emplace_back(number, fields[1]);
    }
    return lines;
}

constexpr qint64 kListingMaxBytes = 16 * 1024 * 1024;
// What a server without TOP is asked to send of a message to read its header.
constexpr qint64 kHeaderMaxBytes = 256 * 1024;
// The lines a server is asked for after the blank lines a message begins with, where its header is.
constexpr int kHeaderLines = 1000;

// The end of the header of the start of a message: after the blank line that ends it (the blank
// lines before its first line end nothing); -1 when it is not there.
qsizetype HeaderEnd(const QByteArray& start)
{
    const qsizetype at = LeadingBlankLines(start);
    const qsizetype crlf = start.indexOf("\r\n\r\n", at);
    const qsizetype lf = start.indexOf("\n\n", at);
    if (crlf >= 0 && (lf < 0 || crlf < lf))
        return crlf + 4;
    return lf >= 0 ? lf + 2 : -1;
}

} // namespace

MailResult CurlList(Pop3Connection* pop3, std::vector<Pop3Entry>* entries)
{
    entries->clear();
    QByteArray uids;
    MailResult result = pop3->Fetch(QStringLiteral("/"), "UIDL", kListingMaxBytes, &uids);
    // a server without UIDL refuses it: its messages are known by number and size alone
    const bool withUids = result.Ok();
    if (!withUids && result.failure != MailFailure::Refused)
        return result;
    QByteArray sizes;
    result = pop3->Fetch(QStringLiteral("/"), nullptr, kListingMaxBytes, &sizes);
    if (!result.Ok())
        return result;
    if (withUids) {
        for (const auto& [number, uid] : NumberedLines(uids))
            entries->push_back({number, QString::fromLatin1(uid), 0});
        for (const auto& [number, size] : NumberedLines(sizes)) {
            for (Pop3Entry& entry : *entries) {
                if (entry.number == number)
                    entry.size = size.toLongLong();
            }
        }
        return result;
    }
    for (const auto& [number, size] : NumberedLines(sizes))
        entries->push_back(
            {number, QStringLiteral("#%1-%2").arg(number).arg(QString::fromLatin1(size)), size.toLongLong()});
    return result;
}

MailResult CurlHeaders(Pop3Connection* pop3, int number, QByteArray* header)
{
    header->clear();
    const QByteArray command = "TOP " + QByteArray::number(number) + " 0";
    MailResult result = pop3->Fetch(QStringLiteral("/"), command.constData(), kListingMaxBytes, header);
    if (result.Ok() && header->trimmed().isEmpty()) {
        // a message that begins with a blank line: the server takes it for the end of an empty
        // header; the header is in the lines after it
        header->clear();
        const QByteArray more = "TOP " + QByteArray::number(number) + " " + QByteArray::number(kHeaderLines);
        result = pop3->Fetch(QStringLiteral("/"), more.constData(), kHeaderMaxBytes, header);
        if (result.failure == MailFailure::TooLarge)
            result = {};
    } else if (result.failure == MailFailure::Refused) {
        // a server without TOP: the start of the whole message
        header->clear();
        result = pop3->Fetch(QLatin1Char('/') + QString::number(number), nullptr, kHeaderMaxBytes, header);
        if (result.failure == MailFailure::TooLarge)
            result = {};
    }
    // cut after its header
    if (const qsizetype end = HeaderEnd(*header); result.Ok() && end >= 0)
        header->truncate(end);
    return result;
}

MailResult CurlRetrieve(Pop3Connection* pop3, int number, qint64 maxBytes, QByteArray* message)
{
    message->clear();
    return pop3->Fetch(QLatin1Char('/') + QString::number(number), nullptr, maxBytes, message);
}

MailResult CurlDelete(Pop3Connection* pop3, int number)
{
    MailResult result;
    CMailCurl& curl = pop3->curl;
    if (!curl.Prepare(QLatin1Char('/') + QString::number(number), &result))
        return result;
    curl_easy_setopt(curl.Handle(), CURLOPT_CUSTOMREQUEST, "DELE");
    // DELE answers with one line, no listing
    curl_easy_setopt(curl.Handle(), CURLOPT_NOBODY, 1L);
    return curl.Perform();
}

SmtpConnection* CurlOpenSmtp(const MailConnectionSettings& settings, const std::atomic_bool* cancel)
{
    return new SmtpConnection{CMailCurl(MailProtocol::Smtp, settings, cancel)};
}

void CurlCloseSmtp(SmtpConnection* smtp)
{
    delete smtp;
}

Pop3Connection* CurlOpenPop3(const MailConnectionSettings& settings, const std::atomic_bool* cancel)
{
    return new Pop3Connection{CMailCurl(MailProtocol::Pop3, settings, cancel)};
}

void CurlClosePop3(Pop3Connection* pop3)
{
    // says QUIT: the session's deletions take effect here
    delete pop3;
}
