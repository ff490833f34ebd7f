/*
 * Fills the settings and input files that mail tests read, and ties the shared servers' shutdown
 * to GoogleTest's run. The server fixture adds the servers' CA file to those settings; the
 * accounts it builds take effect once a test passes them to UseAccounts.
 */
#include "MailFixture.h"

#include "platform/Profile.h"

#include <QBuffer>
#include <QImage>

namespace {

// The servers run from the first test that needs them to the end of the executable.
class MailServersEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { StopMailTestServers(); }
};

// GoogleTest owns and deletes the environment; static initialization registers it before the tests
// run.
const ::testing::Environment* const g_mailServersEnvironment =
    ::testing::AddGlobalTestEnvironment(new MailServersEnvironment);

} // namespace

void MailTest::UseAccounts(const std::vector<MailAccountInfo>& accounts)
{
    QString error;
    // A failed ASSERT leaves only this helper, so the calling test carries on.
    ASSERT_TRUE(SaveMailAccounts(MailSettingsFile(), accounts, &error)) << error.toStdString();
}

void MailTest::SetSetting(const QString& section, const QString& key, const QString& value)
{
    ASSERT_TRUE(WriteProfileString(MailSettingsFile(), section, key, value));
}

QString MailTest::MakeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString path = m_dir.filePath(relative);
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(WriteAll(path, bytes));
    return path;
}

void MailServerTest::SetUp()
{
    MailTest::SetUp();
    REQUIRE_MAIL_SERVERS();
    SetSetting(QStringLiteral("Tls"), QStringLiteral("cafile"), Servers().CaFile());
}

MailAccountInfo MailServerTest::ServerAccount(const QString& address)
{
    return {address, CMailTestServers::PasswordOf(address),
            QStringLiteral("127.0.0.1:%1").arg(Servers().SmtpPort()),
            QStringLiteral("127.0.0.1:%1").arg(Servers().Pop3Port())};
}

QByteArray PngBytes(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    // A new QImage holds uninitialized pixels until filled.
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
