#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

// Where the SMS gateway is and how long an exchange may wait: config/smsgateway.ini, section
// "Gateway", keys "host" and "port" (127.0.0.1:8080 by default).
struct SmsGatewayEndpoint
{
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 8080;
    int connectTimeoutMs = 10000;
    int replyTimeoutMs = 30000;    // for the whole reply, from the end of the request
    int maxReplyBytes = 64 * 1024; // a reply that grows past this without "</DES>" is refused
    int cancelGraceMs = 2000;      // how long an answer is still awaited after a cancel
};
SmsGatewayEndpoint ReadSmsGatewayEndpoint();

// The result of SendSms: code 0 when the gateway took the message, else the gateway's code or -1.
class CSmsSendResult
{
public:
    virtual ~CSmsSendResult() = default;
    int code = -1;
    QString message;
    // Stopped by the cancel flag: with no message before the request went out, with one when
    // the gateway did not answer in time (whether it took the message is then unknown).
    bool cancelled = false;
};

// The result of QueryBalance: code 0 with the number of messages the account may still send.
class CSmsBalanceResult
{
public:
    virtual ~CSmsBalanceResult() = default;
    int code = -1;
    QString message;
    int balance = -1;
    bool cancelled = false;
};

// The SMS gateway's text protocol: one connection per request, one request ("S059" balance,
// "S058" send), one reply whose "<DES>" ... "</DES>" part holds "result=<code>" followed by
// "&balance=<n>" or "&des=<text>". Account, password, time and numbers travel in GBK, the message
// in UTF-8. Holds nothing between calls; every call blocks its thread until the reply is read or
// a limit of the endpoint is reached, or the cancel flag (when given) is set, and always closes
// its socket.
class CSmsGatewayClient
{
public:
    explicit CSmsGatewayClient(SmsGatewayEndpoint endpoint = ReadSmsGatewayEndpoint());

    CSmsBalanceResult QueryBalance(const QString& account, const QString& password,
                                   const std::atomic_bool* cancel = nullptr) const;
    // Sends one message to the non-empty numbers of the list; each is numbered with its 1-based
    // place in the list, so skipped ones leave gaps.
    CSmsSendResult SendSms(const QString& account, const QString& password, const QString& text,
                           const QString& sendTime, const QStringList& numbers,
                           const std::atomic_bool* cancel = nullptr) const;

private:
    enum class Exchange
    {
        Ok,
        ConnectFailed,
        ReceiveFailed,
        CancelledUnsent, // stopped before the request went out
        Cancelled        // stopped while waiting for the answer
    };
    // Sends the request and cuts the text between "<DES>" and "</DES>" out of the reply.
    Exchange Run(const QByteArray& request, QByteArray* tagged, const std::atomic_bool* cancel) const;
    // The tagged reply read as "result=<code><key><value>".
    struct Reply
    {
        bool parsed = false;
        bool cancelled = false;
        int code = -1;
        QString message; // the failure's text while not parsed
        QByteArray value;
    };
    Reply Ask(const QByteArray& request, const QByteArray& key, const QString& connectFailure,
              const std::atomic_bool* cancel) const;

    SmsGatewayEndpoint m_endpoint;
};

// True when the value may travel inside the gateway's tags: no "<", ">" or line break.
bool IsSmsFieldSendable(const QString& value);
// What the user reads when an account, password or number holds one of those.
QString SmsFieldRefusedText();
// What the user reads when the message text holds one.
QString SmsTextRefusedText();
// What the user reads when a recipient's value ("手机号码", "联系人", ...) holds one.
QString SmsRecipientValueRefusedText(const QString& contactName, const QString& company,
                                     const QString& field);
