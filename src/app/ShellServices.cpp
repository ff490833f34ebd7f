/*
 * Builds, sends and decodes the database-password message for the local server, and opens web
 * addresses. An exchange is one connection, one request and one read, so the calling thread is
 * blocked until it ends. Addresses go to the desktop unless a hook has been installed.
 */
#include "app/ShellServices.h"

#include "platform/Dialogs.h"
#include "platform/TextCodec.h"

#include <QDesktopServices>
#include <QUrl>
#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint16 kDbPasswordCommand = 17;
constexpr int kReplyLimit = 100;

} // namespace

// The length field counts the six header bytes too. For "abcdef" it is 6 + 6 = 12, so the request
// starts with 0C 00 00 00 11 00, followed by the six letters.
QByteArray BuildDatabasePasswordRequest(const QString& password)
{
    const QByteArray bytes = ToGbk(password);
    QByteArray request(6, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(6 + bytes.size()), request.data());
    qToLittleEndian<quint16>(kDbPasswordCommand, request.data() + 4);
    return request + bytes;
}

QString DatabasePasswordReplyText(const QByteArray& received)
{
    // A reply with nothing after its six-byte header gives an empty text.
    if (received.size() <= 6)
        return {};
    QByteArray text = received.mid(6);
    const int end = text.indexOf('\0');
    if (end >= 0)
        text.truncate(end);
    return FromGbk(text);
}

DbPasswordSend ShellSendDatabasePassword(const QString& password, QString* reply, bool* replied)
{
    // STAND-IN for the file-server client's shared connection: one blocking exchange with the
    // local server on port 6666, closed afterwards.
    reply->clear();
    *replied = false;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return DbPasswordSend::NoConnection;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(6666);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // errno is saved first because close() may change it.
        const int code = errno;
        ::close(fd);
        ShowMessage(QStringLiteral("dwcode: %1 连接服务端失败，请检查服务端是否开启").arg(code));
        return DbPasswordSend::NoConnection;
    }
    const QByteArray request = BuildDatabasePasswordRequest(password);
    // MSG_NOSIGNAL makes a connection closed by the server an error result instead of a SIGPIPE
    // that would end the process.
    const ssize_t sent = ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL);
    // Covers both an error (-1) and a partly sent request.
    if (sent < request.size()) {
        ::close(fd);
        return DbPasswordSend::SendFailed;
    }
    // Limits the wait for the reply to five seconds.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[kReplyLimit];
    // A timeout gives -1 and a closed connection 0. Both leave `replied` false, yet the result is
    // still Sent, so callers must look at both.
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    *replied = got > 0;
    if (got > 0)
        *reply = DatabasePasswordReplyText(QByteArray(buffer, static_cast<int>(got)));
    ::close(fd);
    return DbPasswordSend::Sent;
}

namespace {
// The local static is created on first use, so the hook can be set at any time, even during static
// initialisation.
std::function<void(const QString&)>& OpenUrlHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}
} // namespace

void ShellOpenUrl(const QString& url)
{
    if (OpenUrlHook()) {
        OpenUrlHook()(url);
        return;
    }
    // Accepts local paths and addresses written without a scheme.
    const QUrl target = QUrl::fromUserInput(url);
    QDesktopServices::openUrl(target);
}

void SetOpenUrlHook(std::function<void(const QString& url)> hook)
{
    OpenUrlHook() = std::move(hook);
}
