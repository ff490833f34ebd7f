#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The program works in UTF-8; GBK (code page 936) is used only where a length is counted as the
// original counted it, where text sorts in code-page order, and on the wire where a peer needs it.

// The conversions below use descriptors that each thread opens the first time and keeps.

// GBK bytes of the text. Characters GBK cannot hold become '?'.
QByteArray ToGbk(const QString& text);
// Text from GBK bytes; invalid sequences become U+FFFD.
QString FromGbk(const QByteArray& bytes);

// The text of bytes in the iconv charset `charset`: a byte that does not convert becomes U+FFFD and
// reading goes on at the next byte (a charset that shifts between sets, in its first set). A
// charset iconv does not know converts nothing. (A received letter's charsets are read by the mail
// module, as Python reads them.)
QString FromCharset(QByteArrayView bytes, const char* charset);

// GBK's superset, as the file server's names travel: GB18030, whose one- and two-byte part is GBK
// byte for byte, with the euro sign kept at GBK's own byte 0x80 (GB18030 writes it A2 E3). So a text
// GBK holds keeps its GBK bytes, and nearly every other character has bytes too (four of them; GB18030
// lacks only a few private-use characters). Each text has one form: bytes that read back as another
// form are no text's.
// One object converts many texts with descriptors opened once: opening one takes a lock that every
// thread of the process shares, which a long run of names (a folder listing) must not take for each
// of them. One object serves one thread at a time.
class CGbkSupersetConverter
{
public:
    CGbkSupersetConverter();
    // The calling thread's own converter, made the first time it asks and kept until it ends.
    static CGbkSupersetConverter& ForThisThread();
    ~CGbkSupersetConverter();
    CGbkSupersetConverter(const CGbkSupersetConverter&) = delete;
    CGbkSupersetConverter& operator=(const CGbkSupersetConverter&) = delete;

    // The bytes of UTF-8 text: false (and *out undefined) when the bytes are no valid UTF-8, a
    // character has no bytes, or the bytes would not read back as the very same text.
    bool FromUtf8(QByteArrayView utf8, QByteArray* out);
    // The UTF-8 text of the bytes: false (and *utf8 undefined) when they are no text's bytes (an
    // invalid or cut-off sequence, or another form than FromUtf8 gives).
    bool ToUtf8(QByteArrayView bytes, QByteArray* utf8);
    // Whether the UTF-8 bytes are a text that FromUtf8 takes and that converts into at most `most`
    // bytes. Told from the UTF-8 alone for most texts (a character takes one byte below U+0080, two
    // or four above it, and every character outside the private-use area converts both ways);
    // converted only when the bounds cannot tell or the text holds a private-use character.
    bool Fits(QByteArrayView utf8, qsizetype most);

private:
    // Converts all of `in` with `cd`, appending to *out; false on any character it cannot convert
    // (the bytes converted before it are appended all the same).
    static bool AppendAll(void* cd, QByteArrayView in, QByteArray* out);
    // The conversions one way, unchecked: valid UTF-8 into bytes, and bytes into UTF-8.
    bool Encode(QByteArrayView utf8, QByteArray* out);
    bool Decode(QByteArrayView bytes, QByteArray* utf8);

    void* m_to;
    void* m_from;
    // the bytes read back, and those Fits converts, kept between calls so that they are allocated once
    QByteArray m_back;
    QByteArray m_converted;
};

// The GBK superset's bytes of the text (CGbkSupersetConverter); false when a character has none, or
// when the bytes would not read back as the very same text, character for character.
bool ToGbkSuperset(const QString& text, QByteArray* bytes);
// The text of GBK superset bytes, every character kept (a byte-order mark at the start as well);
// false when they are no text's bytes.
bool FromGbkSuperset(QByteArrayView bytes, QString* text);

// The text of UTF-8 bytes with every character they hold, a byte-order mark at the start as well
// (QString::fromUtf8 takes one there for a mark of the encoding and drops it, so that two names would
// read as one); invalid sequences become U+FFFD.
QString TextOfUtf8(QByteArrayView utf8);

// The text's length in GBK bytes: 1 for ASCII, 2 for a Chinese character.
int GbkByteLength(const QString& text);

// Compares two texts by their GBK bytes, the order the original sorted text in (common Chinese
// characters in pinyin order). <0, 0 or >0.
int CompareGbk(const QString& a, const QString& b);

// GB18030 bytes of the text: the GBK bytes for every character GBK holds, and a distinct
// four-byte sequence for every other character, so no two texts share their bytes. Used where
// the program digests or enciphers text in the code-page form without losing any character.
QByteArray ToGb18030(const QString& text);
QString FromGb18030(const QByteArray& bytes);

// The UTF-8 sequence that starts at bytes[at]: its length (1 to 4) and its code point. 0 when
// no valid sequence starts there (a stray, overlong or cut-off sequence, a surrogate, a code
// point past U+10FFFF): QString::fromUtf8 would put U+FFFD there.
inline int Utf8Sequence(QByteArrayView bytes, qsizetype at, char32_t* codePoint)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    auto continues = [&](qsizetype i) { return i < n && (b[i] & 0xC0) == 0x80; };
    const char32_t lead = b[at];
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF && continues(at + 1)) {
        *codePoint = (lead & 0x1F) << 6 | (b[at + 1] & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF && continues(at + 1) && continues(at + 2)) {
        const char32_t c = (lead & 0x0F) << 12 | (b[at + 1] & 0x3F) << 6 | (b[at + 2] & 0x3F);
        if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))
            return 0;
        *codePoint = c;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4 && continues(at + 1) && continues(at + 2) && continues(at + 3)) {
        const char32_t c =
            (lead & 0x07) << 18 | (b[at + 1] & 0x3F) << 12 | (b[at + 2] & 0x3F) << 6 | (b[at + 3] & 0x3F);
        if (c < 0x10000 || c > 0x10FFFF)
            return 0;
        *codePoint = c;
        return 4;
    }
    return 0;
}

// Whether the text of the UTF-8 bytes contains `text` (letter case counts), told from the bytes
// without decoding them: true in *contains when the answer is told, false when the bytes are
// no valid UTF-8 or `text` holds a lone surrogate (then only the decoded strings tell).
bool Utf8Contains(QByteArrayView utf8, QStringView text, bool* contains);
