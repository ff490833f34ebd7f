/*
 * Computes MD5 digests of bytes, text and files as hex text. Update gathers input into 64-byte
 * blocks and passes each full one to Transform, which folds it into the four state words; fewer
 * than 64 bytes wait in the buffer. HexDigest has Finish pad the message when bytes have arrived
 * since the last digest, and otherwise reuses the stored one. The file and device functions feed
 * the same class in small pieces, so a large file is never held in memory whole.
 */
#include "data/Md5.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

constexpr uint32_t kInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// Per-step shift amounts and the sine-derived constants of RFC 1321.
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

inline uint32_t RotateLeft(uint32_t x, int n)
{
    // Every amount in kShift lies between 4 and 23, so neither shift reaches 0 or 32; a 32-bit
    // shift of this type would be undefined.
    return (x << n) | (x >> (32 - n));
}

} // namespace

CMd5::CMd5()
{
    std::memcpy(m_state, kInitialState, sizeof m_state);
    m_count[0] = m_count[1] = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
    std::memset(m_digest, 0, sizeof m_digest);
}

void CMd5::Transform(const uint8_t block[64])
{
    uint32_t x[16];
    // Words are built low byte first by shifts, so the result is the same whatever the byte order
    // of the machine.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
               uint32_t(block[i * 4 + 3]) << 24;
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        // The unsigned sums wrap modulo 2^32, which the algorithm relies on. The new word is
        // worked out before the four variables move along, because it needs the old a and b.
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
}

void CMd5::Update(const void* bytes, size_t length)
{
    // An empty update returns before the finished flag is cleared, so a digest already made stays
    // valid.
    if (length == 0)
        return;
    m_finished = false;
    const auto* in = static_cast<const uint8_t*>(bytes);
    // The buffer fill is derived from the bit count, so it must be read before the count advances:
    // 24 bits give 3 bytes.
    size_t used = (m_count[0] >> 3) & 0x3F;
    const uint64_t bits = (uint64_t(m_count[1]) << 32 | m_count[0]) + uint64_t(length) * 8;
    m_count[0] = uint32_t(bits);
    m_count[1] = uint32_t(bits >> 32);

    size_t pos = 0;
    if (used > 0) {
        // With 60 bytes waiting and 100 arriving, 4 complete the block, 64 are transformed
        // straight from the input and 32 stay in the buffer.
        const size_t take = std::min(length, 64 - used);
        std::memcpy(m_buffer + used, in, take);
        pos = take;
        used += take;
        if (used < 64)
            return;
        Transform(m_buffer);
    }
    for (; pos + 64 <= length; pos += 64)
        Transform(in + pos);
    std::memcpy(m_buffer, in + pos, length - pos);
}

void CMd5::Update(const QByteArray& bytes)
{
    Update(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void CMd5::Update(const QString& text)
{
    Update(ToGb18030(text));
}

// Pads a copy of the running state, so the object can take more bytes afterwards.
void CMd5::Finish()
{
    uint32_t savedState[4];
    uint32_t savedCount[2];
    uint8_t savedBuffer[64];
    std::memcpy(savedState, m_state, sizeof m_state);
    std::memcpy(savedCount, m_count, sizeof m_count);
    std::memcpy(savedBuffer, m_buffer, sizeof m_buffer);

    uint8_t length[8];
    // The length is captured before padding, since the Update calls below advance the count.
    for (int i = 0; i < 4; ++i) {
        length[i] = uint8_t(m_count[0] >> (8 * i));
        length[i + 4] = uint8_t(m_count[1] >> (8 * i));
    }
    const size_t used = (m_count[0] >> 3) & 0x3F;
    // Padding fills up to byte 56 of a block, leaving 8 for the length. It takes 1 to 64 bytes: 3
    // used gives 53, while 56 used gives 64 and spills into another block.
    const size_t padLength = used < 56 ? 56 - used : 120 - used;
    uint8_t padding[64] = {0x80};
    Update(padding, padLength);
    Update(length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m_digest[i * 4 + j] = uint8_t(m_state[i] >> (8 * j));

    std::memcpy(m_state, savedState, sizeof m_state);
    std::memcpy(m_count, savedCount, sizeof m_count);
    std::memcpy(m_buffer, savedBuffer, sizeof m_buffer);
    // Set last, because the padding updates clear it.
    m_finished = true;
}

QByteArray CMd5::HexDigest()
{
    if (!m_finished)
        Finish();
    return QByteArray(reinterpret_cast<const char*>(m_digest), sizeof m_digest).toHex();
}

QString CMd5::HexDigestOf(const QString& text)
{
    CMd5 md5;
    md5.Update(text);
    return QString::fromLatin1(md5.HexDigest());
}

QString GetFileMd5(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return GetDeviceMd5(file);
}

QString GetDeviceMd5(QIODevice& device)
{
    CMd5 md5;
    char block[1024];
    // Reading starts at the device's current position. An empty file yields the digest of an empty
    // message, distinct from the empty text of a failure.
    for (;;) {
        const qint64 n = device.read(block, sizeof block);
        if (n < 0)
            return {}; // a read error makes the file unreadable, not a digest of a part of it
        if (n == 0)
            break;
        md5.Update(block, static_cast<size_t>(n));
    }
    return QString::fromLatin1(md5.HexDigest());
}
