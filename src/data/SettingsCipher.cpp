/*
 * Turns short secrets into text that fits an INI value, and back. Writing goes from code-page
 * bytes through a fixed zero-filled block and Blowfish to Base64; reading runs the same steps
 * backwards and stops at the first zero byte. Both directions fetch the key through
 * SettingsCipherKey, so a value is readable only while the key it was written under is still set.
 */
#include "data/SettingsCipher.h"

#include "data/Base64.h"
#include "data/Blowfish.h"
#include "platform/AppPaths.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"

#include <cstring>

namespace {

// 71 bytes of text plus the terminating zero. 72 is also nine whole 8-byte Blowfish blocks, and
// gives 72 / 3 * 4 = 96 Base64 characters without padding.
constexpr int kBlockBytes = 72;   // enciphered and stored
constexpr int kBufferBytes = 128; // deciphered on reading; only the first 72 carry the value

const char* const kDefaultKey = "7E1C93A05FB2D864";

} // namespace

QByteArray SettingsCipherKey()
{
    const QString key = GetProfileString(ConfigPath(QStringLiteral("security.ini")), QStringLiteral("Cipher"),
                                         QStringLiteral("SettingsKey"));
    return key.isEmpty() ? QByteArray(kDefaultKey) : key.toUtf8();
}

bool SecretFits(const QString& text)
{
    // Measures the converted bytes, not the characters: 35 common Chinese characters take 70 bytes
    // and fit, 36 take 72 and do not.
    return ToGb18030(text).size() <= kSecretMaxBytes;
}

std::optional<QString> EncipherSetting(const QString& text)
{
    const QByteArray bytes = ToGb18030(text);
    if (bytes.size() > kSecretMaxBytes)
        return std::nullopt;
    // Everything after the text stays zero, so its terminating zero is always there.
    unsigned char block[kBlockBytes] = {};
    std::memcpy(block, bytes.constData(), static_cast<size_t>(bytes.size()));
    const QByteArray key = SettingsCipherKey();
    const CBlowfishCipher cipher(key.constData(), static_cast<size_t>(key.size()));
    cipher.Encrypt(block, block, sizeof block, CBlowfishCipher::ECB);
    return QString::fromLatin1(Base64Encode(block, sizeof block));
}

QString DecipherSetting(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    // A value longer than the buffer can only come from editing the file: it is cut.
    const QByteArray decoded = Base64Decode(stored.toLatin1()).left(kBufferBytes);
    // A normal value fills the first 72 bytes and the other 56 stay zero. Those also go through
    // Decrypt and come out as meaningless bytes, but ECB handles each 8-byte block separately, so
    // they cannot alter the text.
    unsigned char buffer[kBufferBytes] = {};
    std::memcpy(buffer, decoded.constData(), static_cast<size_t>(decoded.size()));
    const QByteArray key = SettingsCipherKey();
    const CBlowfishCipher cipher(key.constData(), static_cast<size_t>(key.size()));
    cipher.Decrypt(buffer, buffer, sizeof buffer, CBlowfishCipher::ECB);
    const auto* end = static_cast<const unsigned char*>(std::memchr(buffer, 0, sizeof buffer));
    // Without any zero byte, as a wrong key may produce, the whole buffer is taken, so the read
    // never runs past its end.
    const qsizetype length = end ? end - buffer : qsizetype(sizeof buffer);
    return FromGb18030(QByteArray(reinterpret_cast<const char*>(buffer), length));
}

bool WriteSecretProfileString(const QString& file, const QString& section, const QString& key,
                              const QString& text, QString* error)
{
    // Enciphering comes before the file is touched, so a text that is too long leaves the stored
    // value as it was.
    const std::optional<QString> stored = EncipherSetting(text);
    if (!stored) {
        if (error)
            *error = SecretTooLongMessage();
        return false;
    }
    if (!WriteProfileString(file, section, key, *stored)) {
        if (error)
            *error = QStringLiteral("设置无法保存到文件%1").arg(file);
        return false;
    }
    return true;
}

QString GetSecretProfileString(const QString& file, const QString& section, const QString& key)
{
    return DecipherSetting(GetProfileString(file, section, key));
}

QString SecretTooLongMessage()
{
    return QStringLiteral("帐号或密码太长,最多%1个字节(一个汉字占2个字节)").arg(kSecretMaxBytes);
}
