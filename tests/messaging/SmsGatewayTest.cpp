/*
 * Drives the SMS client against a scripted local gateway and compares both ends: the bytes the
 * gateway logged and the code, message and balance the client returned. A test starts a peer from
 * a list of steps, makes an endpoint for its port with At and calls SendSms or QueryBalance. The
 * later tests cover broken exchanges, a cancel from another thread and an endpoint read from the
 * settings file.
 */
#include "SmsGatewayPeer.h"

#include "messaging/sms/SmsGatewayClient.h"
#include "platform/TextCodec.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Ends both the query and the send envelope, so the expected requests are built as fields plus
// this tail.
const QByteArray kTail = "</END> HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n\r\n";

SmsGatewayEndpoint At(quint16 port, int replyTimeoutMs = 30000)
{
    SmsGatewayEndpoint endpoint;
    endpoint.port = port;
    endpoint.connectTimeoutMs = 5000;
    endpoint.replyTimeoutMs = replyTimeoutMs;
    return endpoint;
}

class SmsGatewayTest : public TempAppDirTest
{
};

TEST_F(SmsGatewayTest, BalanceQuerySendsTheEnvelopeAndReadsAReplyInPieces)
{
    // The reply comes in 4 pieces, so the client has to join them before it can find the closing
    // tag.
    CSmsGatewayPeer peer(
        {ReplyStep("HTTP/1.0 200 OK\r\nServer: x\r\n\r\n<DES>result=0&balance=25</DES>\r\n", 4)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    const CSmsBalanceResult result =
        CSmsGatewayClient(At(peer.Port())).QueryBalance(u"销售部01"_s, u"p&w d"_s);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, u"查询余额成功！"_s);
    EXPECT_EQ(result.balance, 25);
    ASSERT_EQ(peer.Requests().size(), 1);
    // The account is expected in GBK bytes, and the & and the space of the password go out
    // unescaped.
    EXPECT_EQ(peer.Requests()[0], "GET <END><COMMAND>S059</COMMAND><REGISTRYCODE>" + ToGbk(u"销售部01"_s) +
                                      "</REGISTRYCODE><PWD>p&w d</PWD>" + kTail);
}

TEST_F(SmsGatewayTest, SendNumbersEachNonEmptyNumberByItsPlaceAndTheTextInUtf8)
{
    CSmsGatewayPeer peer({SendReply(0, u"提交成功"_s)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    // SMSID is the place in the list counted from 1, empty entries included: the numbers at places
    // 2 and 4 keep 2 and 4 although places 1 and 3 are left out.
    const CSmsSendResult result = CSmsGatewayClient(At(peer.Port()))
                                      .SendSms(u"acc"_s, u"pw"_s, u"王经理您好，货已发出【某公司】"_s, u""_s,
                                               {u""_s, u"13800000001"_s, u""_s, u"13900000002"_s});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.message, u"提交成功"_s);
    ASSERT_EQ(peer.Requests().size(), 1);
    // Unlike the account of a query, the content is expected in UTF-8.
    EXPECT_EQ(peer.Requests()[0],
              "GET <END><COMMAND>S058</COMMAND><REGISTRYCODE>acc</REGISTRYCODE><PWD>pw</PWD><TIM></TIM>"
              "<CONTENT>" +
                  u"王经理您好，货已发出【某公司】"_s.toUtf8() +
                  "</CONTENT><SMSID>2</SMSID><MOBILE>13800000001</MOBILE>"
                  "<SMSID>4</SMSID><MOBILE>13900000002</MOBILE>" +
                  kTail);
}

TEST_F(SmsGatewayTest, NothingIsSentWithoutANumberOrWithAFieldThatWouldBreakTheEnvelope)
{
    CSmsGatewayPeer peer({SendReply(0, u"ok"_s)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    const CSmsGatewayClient client(At(peer.Port()));
    struct Case
    {
        QString account, password;
        QStringList numbers;
        QString message;
    };
    // A list with only empty numbers counts as having none. One bad number refuses the whole send:
    // 139 is fine, but the number with a tag beside it stops both.
    const Case cases[] = {
        {u"acc"_s, u"pw"_s, {u""_s, u""_s}, u"手机号不能为空！"_s},
        {u"acc"_s, u"pw"_s, {}, u"手机号不能为空！"_s},
        {u"a<c"_s, u"pw"_s, {u"138"_s}, SmsFieldRefusedText()},
        {u"acc"_s, u"p>w"_s, {u"138"_s}, SmsFieldRefusedText()},
        {u"acc"_s, u"pw"_s, {u"138\r\n"_s}, SmsFieldRefusedText()},
        {u"acc"_s, u"pw"_s, {u"139"_s, u"138</MOBILE>"_s}, SmsFieldRefusedText()},
    };
    for (const Case& c : cases) {
        const CSmsSendResult result = client.SendSms(c.account, c.password, u"t"_s, {}, c.numbers);
        EXPECT_EQ(result.code, -1) << c.message.toStdString();
        EXPECT_EQ(result.message, c.message);
    }
    // the message travels inside the tags as well
    for (const QString& text : {u"a</CONTENT><MOBILE>139</MOBILE>"_s, u"x>y"_s, u"line\r\n"_s}) {
        const CSmsSendResult result = client.SendSms(u"acc"_s, u"pw"_s, text, {}, {u"138"_s});
        EXPECT_EQ(result.code, -1) << text.toStdString();
        EXPECT_EQ(result.message, SmsTextRefusedText());
    }
    const CSmsBalanceResult balance = client.QueryBalance(u"acc\n"_s, u"pw"_s);
    EXPECT_EQ(balance.code, -1);
    EXPECT_EQ(balance.message, SmsFieldRefusedText());
    // One peer served all the calls above, so an empty log shows that each refusal came before a
    // request went out.
    EXPECT_TRUE(peer.Requests().isEmpty());
}

TEST_F(SmsGatewayTest, EveryBrokenExchangeGivesTheFailureOfItsCase)
{
    struct Case
    {
        const char* what;
        QJsonObject step; // empty: nothing listens
        int sendCode;
        QString sendMessage; // of SendSms; QueryBalance below
        QString balanceMessage;
    };
    const QString receiveError = u"接收服务器错误！"_s;
    // A reply needs its key, &des= for a send and &balance= for a query, after a result. Without
    // the key the message is empty; with the key but an empty code it is the receive error, so one
    // reply can fail the two calls differently. In the last row " -7xy" reads as -7, and the
    // description runs to the closing tag, which makes "&balance=0" the message of the send.
    const Case cases[] = {
        {"nothing listening", {}, -1, u"连接服务器失败"_s, u"连接失败"_s},
        {"closed before the tag", FlagStep("close"), -1, receiveError, receiveError},
        {"silent", FlagStep("silent"), -1, receiveError, receiveError},
        {"oversize", FloodStep(70 * 1024), -1, receiveError, receiveError},
        {"no closing tag", ReplyStep("<DES>result=0&des=ok"), -1, receiveError, receiveError},
        {"no key", ReplyStep("<DES>result=0</DES>"), -1, u""_s, u""_s},
        {"key at the start", ReplyStep("<DES>&des=x</DES>"), -1, u""_s, u""_s},
        {"empty send code", ReplyStep("<DES>result=&des=x</DES>"), -1, receiveError, u""_s},
        {"empty balance code", ReplyStep("<DES>result=&balance=3</DES>"), -1, u""_s, receiveError},
        {"gateway code", ReplyStep("<DES>result= -7xy&des=&balance=0</DES>"), -7, u"&balance=0"_s,
         u"查询余额成功！"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the branch so that the gateway lives through both calls; its single
        // step repeats for the second one.
        std::unique_ptr<CSmsGatewayPeer> peer;
        quint16 port = ClosedPort();
        if (!c.step.isEmpty()) {
            peer = std::make_unique<CSmsGatewayPeer>(QJsonArray{c.step});
            ASSERT_TRUE(peer->Started()) << peer->Error().toStdString();
            port = peer->Port();
        }
        // 700 ms keeps the silent row short, as both calls wait out the limit there.
        const CSmsGatewayClient client(At(port, 700));
        const CSmsSendResult sent = client.SendSms(u"a"_s, u"p"_s, u"t"_s, {}, {u"138"_s});
        EXPECT_EQ(sent.code, c.sendCode);
        EXPECT_EQ(sent.message, c.sendMessage);
        const CSmsBalanceResult balance = client.QueryBalance(u"a"_s, u"p"_s);
        EXPECT_EQ(balance.code, c.sendCode);
        EXPECT_EQ(balance.message, c.balanceMessage);
        // A failed query gives balance -1. The only row with another code is the last, whose reply
        // holds balance=0.
        EXPECT_EQ(balance.balance, c.sendCode == -1 ? -1 : 0);
    }
}

TEST_F(SmsGatewayTest, ACancelStopsTheWaitForASilentGatewayAfterAShortGrace)
{
    CSmsGatewayPeer peer({FlagStep("silent")});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    SmsGatewayEndpoint endpoint = At(peer.Port());
    endpoint.replyTimeoutMs = 60000;
    endpoint.cancelGraceMs = 300;
    const CSmsGatewayClient client(endpoint);
    std::atomic_bool cancel{false};
    CSmsSendResult result;
    std::thread sender([&] { result = client.SendSms(u"a"_s, u"p"_s, u"t"_s, {}, {u"138"_s}, &cancel); });
    // The cancel must come after the request is out, so that it meets the client while it waits
    // for the reply.
    ASSERT_TRUE(peer.WaitForRequests(1));
    cancel = true;
    sender.join(); // within the grace, not the minute of the reply limit
    // The sender thread writes result, so it is read only after the join.
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.code, -1);
    EXPECT_EQ(result.message, u"已停止, 网关没有答复"_s);

    // set before the request: nothing goes out
    const CSmsSendResult early = client.SendSms(u"a"_s, u"p"_s, u"t"_s, {}, {u"138"_s}, &cancel);
    EXPECT_TRUE(early.cancelled);
    EXPECT_TRUE(early.message.isEmpty());
    EXPECT_EQ(peer.Requests().size(), 1);
}

TEST_F(SmsGatewayTest, TheGatewayComesFromItsSettingsFile)
{
    EXPECT_EQ(ReadSmsGatewayEndpoint().host, u"127.0.0.1"_s);
    EXPECT_EQ(ReadSmsGatewayEndpoint().port, 8080);
    CSmsGatewayPeer peer({BalanceReply(0, 9)});
    ASSERT_TRUE(peer.Started()) << peer.Error().toStdString();
    peer.UseInSettings();
    EXPECT_EQ(ReadSmsGatewayEndpoint().port, peer.Port());
    // The client made without an endpoint reaches the peer through the settings; 9 is the scripted
    // balance.
    EXPECT_EQ(CSmsGatewayClient().QueryBalance(u"a"_s, u"p"_s).balance, 9);
}

} // namespace
