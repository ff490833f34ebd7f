/*
 * Converts between bytes and Base64 text by regrouping bits: three bytes make 24 bits, which are
 * four digits of 6 bits. Encoding looks digits up in g_base64Alphabet, while decoding uses
 * DigitValue, so the two must agree on the order.
 */
#include "data/Base64.h"

#include <cstdint>

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace scope would be local to this file.
const char* const g_base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

// The inverse of the alphabet: 'a' gives 26 and '0' gives 52. The -1 for anything else, '='
// included, is what ends decoding.
int DigitValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

QByteArray Base64Encode(const void* bytes, size_t length)
{
    const auto* in = static_cast<const uint8_t*>(bytes);
    QByteArray out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve(static_cast<qsizetype>((length + 2) / 3 * 4));
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        // "Man" is 0x4D616E, which splits into 19, 22, 5 and 46, hence "TWFu".
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        out.append(g_base64Alphabet[v >> 18]);
        out.append(g_base64Alphabet[(v >> 12) & 0x3F]);
        out.append(g_base64Alphabet[(v >> 6) & 0x3F]);
        out.append(g_base64Alphabet[v & 0x3F]);
    }
    const size_t rest = length - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: a lone "M" gives 19 and 16, hence "TQ==".
        const uint32_t v = uint32_t(in[i]) << 16 | (rest == 2 ? uint32_t(in[i + 1]) << 8 : 0);
        out.append(g_base64Alphabet[v >> 18]);
        out.append(g_base64Alphabet[(v >> 12) & 0x3F]);
        out.append(rest == 2 ? g_base64Alphabet[(v >> 6) & 0x3F] : '=');
        out.append('=');
    }
    return out;
}

QByteArray Base64Encode(const QByteArray& bytes)
{
    return Base64Encode(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QByteArray Base64Decode(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t acc = 0;
    int digits = 0;
    for (const char c : text) {
        const int d = DigitValue(c);
        if (d < 0)
            break;
        acc = acc << 6 | uint32_t(d);
        if (++digits == 4) {
            out.append(char(acc >> 16));
            out.append(char(acc >> 8));
            out.append(char(acc));
            acc = 0;
            digits = 0;
        }
    }
    // Two digits hold 12 bits, of which the low 4 are filler: "TQ" is 1232, and 1232 >> 4 = 77,
    // "M". Three digits hold 18 bits with 2 of filler.
    if (digits == 2) {
        out.append(char(acc >> 4));
    } else if (digits == 3) {
        out.append(char(acc >> 10));
        out.append(char(acc >> 2));
    }
    return out;
}
