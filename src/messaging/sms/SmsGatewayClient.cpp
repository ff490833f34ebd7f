/*
 * Turns a balance query or a message send into one tagged request, exchanges it over a fresh TCP
 * connection and reads the answer into a result object. The public calls check their values first
 * and pass the finished bytes to Ask; Ask leaves the socket work to Run and then splits the text
 * Run cut out into code and value. The code stays -1 unless a reply could be read that far. Calls
 * share only the endpoint, which they don't change, so they need no order among themselves.
 */
#include "messaging/sms/SmsGatewayClient.h"

#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/Socket.h"
#include "platform/TextCodec.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>

namespace {

// Both requests open with "GET <END>", so this closes that tag, completes the HTTP request line
// and ends the headers with an empty line.
const QByteArray kEnding = "</END> HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n\r\n";

QString ReceiveErrorText()
{
    return QStringLiteral("接收服务器错误！");
}

// A signed decimal as the gateway writes it: leading blanks, a sign, digits; the first other
// character ends it; no digits give 0.
int DecimalValue(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    // One sign at most is taken: "-12a" gives -12, while "--5" stops at the second sign and gives
    // 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    qint64 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping in every round keeps the next step at 2147483647 * 10 + 9 or less, which fits
        // 64 bits however many digits follow. The negated limit fits an int too.
        if (value > 0x7fffffffLL)
            value = 0x7fffffffLL; // a runaway number stays in range
    }
    return int(negative ? -value : value);
}

// The code between "result=" and the key that follows it; empty when "result=" is missing.
QByteArray CodeText(const QByteArray& tagged, qsizetype resultAt, qsizetype keyAt)
{
    // 7 is the length of "result=". When it stands behind the key there is no code, and the length
    // computed below would be negative; mid() takes -1 as "up to the end".
    if (resultAt < 0 || resultAt + 7 > keyAt)
        return {};
    return tagged.mid(resultAt + 7, keyAt - resultAt - 7);
}

} // namespace

SmsGatewayEndpoint ReadSmsGatewayEndpoint()
{
    const QString file = ConfigPath(QStringLiteral("smsgateway.ini"));
    const QString section = QStringLiteral("Gateway");
    // Only host and port come from the file; the time and size limits keep the defaults of the
    // struct.
    SmsGatewayEndpoint endpoint;
    endpoint.host = GetProfileString(file, section, QStringLiteral("host"), endpoint.host);
    const int port = GetProfileInt(file, section, QStringLiteral("port"), 8080);
    // The range is checked while the port is still an int: narrowed first, 65616 would pass as
    // port 80.
    endpoint.port = port > 0 && port < 65536 ? quint16(port) : quint16(8080);
    return endpoint;
}

// Values are put into the request unescaped, so a bracket could open or close a tag and a line
// break could end the request line early. An empty value passes.
bool IsSmsFieldSendable(const QString& value)
{
    for (const QChar c : value) {
        if (c == u'<' || c == u'>' || c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

QString SmsFieldRefusedText()
{
    return QStringLiteral("账号、密码和手机号码不能含有“<”、“>”或换行");
}

QString SmsTextRefusedText()
{
    return QStringLiteral("短信内容不能含有“<”、“>”或换行");
}

QString SmsRecipientValueRefusedText(const QString& contactName, const QString& company, const QString& field)
{
    // The three values go in with one arg() call, so a contact name that contains "%2" is not
    // filled in again.
    return QStringLiteral("%1, %2 %3不能含有“<”、“>”或换行").arg(contactName, company, field);
}

// The endpoint is fixed from here on; with the default argument, a later edit of the INI file
// reaches only clients built after it.
CSmsGatewayClient::CSmsGatewayClient(SmsGatewayEndpoint endpoint) : m_endpoint(std::move(endpoint)) {}

// Writes *tagged only when it returns Ok; on every other outcome the caller's buffer is left as it
// was.
CSmsGatewayClient::Exchange CSmsGatewayClient::Run(const QByteArray& request, QByteArray* tagged,
                                                   const std::atomic_bool* cancel) const
{
    const auto cancelled = [cancel] { return cancel && cancel->load(); };
    CTcpSocket socket;
    // Connect watches the flag as well, so after a failure the flag tells a stop by the user from
    // an unreachable gateway.
    if (socket.Connect(m_endpoint.host, m_endpoint.port, m_endpoint.connectTimeoutMs, cancel) !=
        CTcpSocket::ConnectResult::Ok)
        return cancelled() ? Exchange::CancelledUnsent : Exchange::ConnectFailed;
    // Last point at which a cancel can be reported as unsent; once SendAll has begun, the gateway
    // may already have the request.
    if (cancelled())
        return Exchange::CancelledUnsent;
    if (!socket.SendAll(request, m_endpoint.connectTimeoutMs))
        return Exchange::ReceiveFailed; // the socket closes with the object on every path
    QByteArray reply;
    char piece[2048];
    const QDeadlineTimer deadline(m_endpoint.replyTimeoutMs);
    // A request on its way is given a short while to be answered after a cancel, so that a
    // gateway that answers is heard; a silent one is not waited for.
    QDeadlineTimer grace(QDeadlineTimer::Forever);
    // The whole reply is searched each round because the closing tag may arrive split over two
    // pieces.
    while (!reply.contains("</DES>")) {
        // isForever() holds only until the first round that sees the cancel. Without that test
        // each round would restart the grace time and it would never run out.
        if (cancelled() && grace.isForever())
            grace.setRemainingTime(m_endpoint.cancelGraceMs);
        if (grace.hasExpired())
            return Exchange::Cancelled;
        const qint64 left = deadline.remainingTime();
        // The size is checked before a read, so the buffer can pass the limit by one piece, up to
        // 2048 bytes.
        if (reply.size() > m_endpoint.maxReplyBytes || left == 0)
            return Exchange::ReceiveFailed;
        // short slices, so that a cancel is seen within a tenth of a second
        if (!socket.WaitReadable(int(std::min<qint64>(left, 100)))) {
            // A timeout on an open socket only means this slice has passed; the next round checks
            // cancel, grace and deadline again.
            if (socket.IsOpen() && socket.LastError() == ETIMEDOUT)
                continue;
            return Exchange::ReceiveFailed;
        }
        const qsizetype got = socket.ReceiveSome(piece, sizeof piece, 0);
        if (got <= 0)
            return Exchange::ReceiveFailed;
        reply.append(piece, got);
    }
    socket.Close();
    const qsizetype end = reply.indexOf("</DES>");
    const qsizetype begin = reply.indexOf("<DES>");
    // A closing tag ahead of the opening one is refused. Otherwise 5, the length of "<DES>", is
    // skipped: "<DES>result=0&balance=25</DES>" has begin 0 and end 24 and leaves 19 characters.
    if (begin < 0 || begin > end)
        return Exchange::ReceiveFailed;
    *tagged = reply.mid(begin + 5, end - begin - 5);
    return Exchange::Ok;
}

CSmsGatewayClient::Reply CSmsGatewayClient::Ask(const QByteArray& request, const QByteArray& key,
                                                const QString& connectFailure,
                                                const std::atomic_bool* cancel) const
{
    Reply reply;
    QByteArray tagged;
    switch (Run(request, &tagged, cancel)) {
    case Exchange::CancelledUnsent:
        reply.cancelled = true;
        return reply;
    case Exchange::Cancelled:
        reply.cancelled = true;
        reply.message = QStringLiteral("已停止, 网关没有答复");
        return reply;
    case Exchange::ConnectFailed:
        reply.message = connectFailure;
        return reply;
    case Exchange::ReceiveFailed:
        reply.message = ReceiveErrorText();
        return reply;
    case Exchange::Ok:
        break;
    }
    // The key carries its own "&" and "=". In "result=0&balance=25" it is found at 8, so the code
    // is the one character from 7 and the value starts at 17.
    const qsizetype keyAt = tagged.indexOf(key);
    if (keyAt <= 0)
        return reply; // no key, or nothing before it: no code and no text
    const QByteArray code = CodeText(tagged, tagged.indexOf("result="), keyAt);
    if (code.isEmpty()) {
        reply.message = ReceiveErrorText();
        return reply;
    }
    // Set only here; callers use code and value only when it is true.
    reply.parsed = true;
    reply.code = DecimalValue(code);
    reply.value = tagged.mid(keyAt + key.size());
    return reply;
}

CSmsBalanceResult CSmsGatewayClient::QueryBalance(const QString& account, const QString& password,
                                                  const std::atomic_bool* cancel) const
{
    CSmsBalanceResult result;
    // Checked before connecting, so a refused value costs no network wait.
    if (!IsSmsFieldSendable(account) || !IsSmsFieldSendable(password)) {
        result.message = SmsFieldRefusedText();
        return result;
    }
    const QByteArray request = "GET <END><COMMAND>S059</COMMAND><REGISTRYCODE>" + ToGbk(account) +
                               "</REGISTRYCODE><PWD>" + ToGbk(password) + "</PWD>" + kEnding;
    const Reply reply = Ask(request, "&balance=", QStringLiteral("连接失败"), cancel);
    result.message = reply.message;
    result.cancelled = reply.cancelled;
    if (!reply.parsed)
        return result;
    result.code = reply.code;
    result.message = QStringLiteral("查询余额成功！");
    result.balance = DecimalValue(reply.value);
    return result;
}

CSmsSendResult CSmsGatewayClient::SendSms(const QString& account, const QString& password,
                                          const QString& text, const QString& sendTime,
                                          const QStringList& numbers, const std::atomic_bool* cancel) const
{
    CSmsSendResult result;
    bool sendable = IsSmsFieldSendable(account) && IsSmsFieldSendable(password);
    QByteArray recipients;
    // The loop builds the tags and only notes a bad value, so that the answer can wait until it is
    // known whether there is a number at all.
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (numbers[i].isEmpty())
            continue;
        sendable = sendable && IsSmsFieldSendable(numbers[i]);
        recipients +=
            "<SMSID>" + QByteArray::number(i + 1) + "</SMSID><MOBILE>" + ToGbk(numbers[i]) + "</MOBILE>";
    }
    // Comes before the refusal below: with no number and a bad password, the user reads about the
    // number.
    if (recipients.isEmpty()) {
        result.message = QStringLiteral("手机号不能为空！");
        return result;
    }
    if (!sendable || !IsSmsFieldSendable(sendTime)) {
        result.message = SmsFieldRefusedText();
        return result;
    }
    // the message travels inside the same tags: it may not open or close one either
    if (!IsSmsFieldSendable(text)) {
        result.message = SmsTextRefusedText();
        return result;
    }
    const QByteArray request = "GET <END><COMMAND>S058</COMMAND><REGISTRYCODE>" + ToGbk(account) +
                               "</REGISTRYCODE><PWD>" + ToGbk(password) + "</PWD><TIM>" + ToGbk(sendTime) +
                               "</TIM><CONTENT>" + text.toUtf8() + "</CONTENT>" + recipients + kEnding;
    const Reply reply = Ask(request, "&des=", QStringLiteral("连接服务器失败"), cancel);
    result.message = reply.message;
    result.cancelled = reply.cancelled;
    if (!reply.parsed)
        return result;
    result.code = reply.code;
    // the gateway writes its descriptions in the Chinese code page, like the rest of its reply
    result.message = FromGbk(reply.value);
    return result;
}
