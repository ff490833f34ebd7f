#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

class QIODevice;

// MD5 message digest (RFC 1321), given as 32 lower-case hexadecimal digits. Member passwords
// are stored as this digest, and shared files are compared by it without moving them.
// Use one object per message: construct, Update with the bytes, HexDigest.
class CMd5
{
public:
    CMd5();

    void Update(const void* bytes, size_t length);
    void Update(const QByteArray& bytes);
    // Text is digested in its code-page bytes (GB18030, which is GBK for every GBK character),
    // so a password gives the digest it always had on the old system.
    void Update(const QString& text);

    // 32 lower-case hex digits of everything taken in so far. Further updates continue the
    // same message.
    QByteArray HexDigest();

    // The digest text of one text, as the member passwords are stored.
    static QString HexDigestOf(const QString& text);

private:
    void Transform(const uint8_t block[64]);
    void Finish();

    uint32_t m_state[4];
    uint32_t m_count[2]; // bits taken in, low word first
    uint8_t m_buffer[64];
    uint8_t m_digest[16];
    bool m_finished = false;
};

// The digest text of a file's whole content; empty when the file cannot be opened or read.
QString GetFileMd5(const QString& path);
// The same of what is left to read of an open device; empty when a read fails.
QString GetDeviceMd5(QIODevice& device);
