/*
 * Turns the server text a user typed into host, port and TLS mode, and such an address back into a
 * URL. Parsing takes off the scheme, splits host from port by pattern, then checks each; the first
 * failed check ends it with no address. Parsing and URL building take scheme names and default
 * ports from the same per-protocol values.
 */
#include "platform/mail/MailTransport.h"

#include <QRegularExpression>

namespace {

struct MailScheme
{
    const char* plain;
    const char* tls;
    int plainPort;
    int tlsPort;
};

MailScheme SchemeOf(MailProtocol protocol)
{
    if (protocol == MailProtocol::Smtp)
        return {"smtp", "smtps", 25, 465};
    return {"pop3", "pop3s", 110, 995};
}

bool IsHostName(const QString& host)
{
    if (host.isEmpty() || host.size() > 253 || host.startsWith(QLatin1Char('.')) ||
        host.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : host) {
        // Letters of any script pass, not just ASCII ones. A slash does not, which is how an
        // address with a path is refused.
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
              c == QLatin1Char('_')))
            return false;
    }
    return true;
}

} // namespace

QString MailServerAddress::Url(MailProtocol protocol) const
{
    const MailScheme scheme = SchemeOf(protocol);
    return QString::fromLatin1(implicitTls ? scheme.tls : scheme.plain) + QStringLiteral("://") +
           HostAndPort();
}

QString MailServerAddress::HostAndPort() const
{
    return host + QLatin1Char(':') + QString::number(port);
}

std::optional<MailServerAddress> ParseMailServer(const QString& text, MailProtocol protocol)
{
    const MailScheme scheme = SchemeOf(protocol);
    QString rest = text.trimmed();
    MailServerAddress address;
    const qsizetype schemeEnd = rest.indexOf(QStringLiteral("://"));
    if (schemeEnd >= 0) {
        const QString name = rest.left(schemeEnd);
        if (name.compare(QLatin1String(scheme.tls), Qt::CaseInsensitive) == 0)
            address.implicitTls = true;
        else if (name.compare(QLatin1String(scheme.plain), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        rest = rest.mid(schemeEnd + 3);
        if (rest.endsWith(QLatin1Char('/')))
            rest.chop(1);
    }
    // host, host:port, [v6], [v6]:port
    static const QRegularExpression form(
        QStringLiteral("^(\\[[0-9A-Fa-f:.]+\\]|[^:\\[\\]]+)(?::(\\d{1,5}))?$"));
    const QRegularExpressionMatch match = form.match(rest);
    if (!match.hasMatch())
        return std::nullopt;
    address.host = match.captured(1);
    // A bracketed IPv6 host skips the name check, which its colons would fail. It keeps its
    // brackets, so HostAndPort can append ":25" without ambiguity.
    if (!address.host.startsWith(QLatin1Char('[')) && !IsHostName(address.host))
        return std::nullopt;
    if (match.hasCaptured(2)) {
        // The pattern allows at most five digits, so the conversion cannot overflow; the range
        // check still has to refuse 0 and 65536 to 99999.
        address.port = match.captured(2).toInt();
        if (address.port < 1 || address.port > 65535)
            return std::nullopt;
    } else {
        address.port = address.implicitTls ? scheme.tlsPort : scheme.plainPort;
    }
    return address;
}
