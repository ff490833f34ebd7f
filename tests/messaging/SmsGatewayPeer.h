#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// tests/support/sms_gateway.py on /usr/bin/python3, listening on 127.0.0.1: each connection plays
// the next step of the script (the last one repeats). Started by the constructor, stopped by its
// process id in the destructor.
class CSmsGatewayPeer
{
public:
    explicit CSmsGatewayPeer(const QJsonArray& script);
    ~CSmsGatewayPeer();
    CSmsGatewayPeer(const CSmsGatewayPeer&) = delete;
    CSmsGatewayPeer& operator=(const CSmsGatewayPeer&) = delete;

    bool Started() const { return m_port != 0; }
    QString Error() const { return m_error; }
    quint16 Port() const { return m_port; }
    // The requests received so far, whole, in arrival order.
    QList<QByteArray> Requests() const;
    // Waits (running the event loop) until `count` requests have arrived; false after 20 s.
    bool WaitForRequests(int count) const;
    // Points config/smsgateway.ini of the current program folder at this gateway.
    void UseInSettings() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

// Script steps.
QJsonObject ReplyStep(const QByteArray& reply, int pieces = 1, double delaySeconds = 0);
QJsonObject BalanceReply(int code, int balance);
// "result=<code>&des=<GBK description>" inside the tags, after a status line.
QJsonObject SendReply(int code, const QString& description, double delaySeconds = 0);
QJsonObject FlagStep(const char* flag);
QJsonObject FloodStep(int bytes);

// A port on 127.0.0.1 that nothing listens on.
quint16 ClosedPort();
