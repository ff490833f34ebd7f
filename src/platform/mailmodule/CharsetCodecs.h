#pragma once

#include "platform/mailmodule/CharsetDecoders.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <memory>
#include <string>
#include <string_view>

// What the charset decoders (CharsetDecoders.h) are made of: the codecs that read the character at
// one place of the bytes (CharsetCodecs.cpp), the decoders of the charsets that shift between sets
// (ShiftingDecoders.cpp), and what they share.
namespace charsetcodecs {

using Text = std::u16string;

inline constexpr char16_t kReplacement = 0xFFFD;
inline constexpr char16_t kNoCharacter = 0xFFFE; // in a single-byte table

inline void Append(Text* text, char32_t c)
{
    if (c < 0x10000) {
        text->push_back(char16_t(c));
        return;
    }
    c -= 0x10000;
    text->push_back(char16_t(0xD800 + (c >> 10)));
    text->push_back(char16_t(0xDC00 + (c & 0x3FF)));
}

// What reading at one place of the bytes came to.
struct Read
{
    // > 0: a character of so many bytes (two characters for a few sequences); < 0: so many bytes
    // that do not convert; 0: the bytes end inside a character
    int length = 0;
    char32_t first = 0;
    char32_t second = 0; // 0 after one character

    static Read Character(int length, char32_t first, char32_t second = 0) { return {length, first, second}; }
    static Read Unread(int length) { return {-length, 0, 0}; }
    static Read Cut() { return {}; }

    void AppendTo(Text* text) const
    {
        Append(text, first);
        if (second != 0)
            Append(text, second);
    }
};

// A codec that keeps no state between characters: it reads the character at one place.
class CCodec
{
public:
    virtual ~CCodec() = default;
    virtual Read One(const uchar* at, size_t left) const = 0;
};
// The codec of the name, made the first time it is asked for and kept: its tables are read from
// iconv once. Null for a name no codec has.
const CCodec* CodecNamed(std::string_view name);

// A pair of 7-bit bytes of GB2312 (each 0x21–0x7E), as Python's gb2312 codec reads it.
Read Gb2312Pair(uchar row, uchar cell);
// A JIS X 0208 code (two bytes 0x21–0x7E) as code page 932 reads it.
Read Cp932JisPair(uchar row, uchar cell);
// A pair of 7-bit bytes of the ISO-2022 set named ("jisx0208", "ksx1001" ...), as Python reads
// it; a pair the set does not hold costs both bytes.
Read Iso2022Pair(std::string_view set, uchar row, uchar cell);

// The bytes held and those given, as one run.
class CHeldBytes
{
public:
    QByteArrayView With(QByteArrayView bytes)
    {
        if (m_held.isEmpty())
            return bytes;
        m_joined = m_held;
        m_joined.append(bytes);
        return m_joined;
    }
    void Keep(QByteArrayView rest) { m_held = rest.toByteArray(); }
    // Keeps the bytes of `all` from `at` on for the next run, or at the last run replaces them;
    // how many characters it replaced.
    qsizetype KeepRest(QByteArrayView all, size_t at, bool last, Text* text)
    {
        if (at < size_t(all.size()) && last) {
            text->push_back(kReplacement);
            Keep({});
            return 1;
        }
        Keep(all.sliced(qsizetype(at)));
        return 0;
    }
    bool Holds() const { return !m_held.isEmpty(); }

private:
    QByteArray m_held;
    QByteArray m_joined;
};

// A character of a code page's user-defined area: no character a superset is taken for.
inline bool IsPrivateUse(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// The decoders of the charsets that shift between sets: UTF-7, HZ, and the ISO-2022 codecs (null
// for a codec that is none of these), `windows` reading JIS X 0208 as code page 932 does.
std::unique_ptr<CCharsetDecoder> NewUtf7Decoder();
std::unique_ptr<CCharsetDecoder> NewHzDecoder();
std::unique_ptr<CCharsetDecoder> NewIso2022Decoder(std::string_view codec, bool windows);

} // namespace charsetcodecs
