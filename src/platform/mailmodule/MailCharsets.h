#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The charsets a received letter labels the words of its header with (encoded words, RFC 2231
// values), and its 8-bit words without a label. A label means what it means to Python's codecs
// ("utf8", "big5-tw", "ks_c_5601-1987" and the rest of their aliases), and what that codec does
// not convert is read in the supersets the programs that write the label use: GB2312 and GBK as
// code page 936 (GBK's euro sign at 0x80) and GB18030, Shift_JIS as Windows' code page 932, Big5 as
// code page 950 with the kana and Cyrillic of Big5's extension and Hong Kong's characters
// (Big5-HKSCS), EUC-KR as code page 949, EUC-JP with the NEC and IBM rows Windows adds. Only what
// does not convert is replaced (U+FFFD), and every character the sender wrote stays, a leading
// U+FEFF too.

// The codec a label names: "UTF-8", "utf8" and "u8*en" name the same. A label nobody knows stays
// itself, in lower case; none stays empty.
QByteArray CharsetName(QByteArrayView label);

// The text of bytes in the charset the label names. Bytes without a label, or under a label nobody
// knows, read as UTF-8 when they are (but for a character cut off at their end, or a few spoiled
// bytes among many Chinese characters in UTF-8), else as GB18030 when they read whole so, else as
// the one of the two that replaces fewer bytes. Bytes labelled UTF-8 read as GB18030 only when
// they are not UTF-8 so and read whole as GB18030 (a Chinese program that labels its own bytes so).
QString CharsetText(QByteArrayView bytes, QByteArrayView label);

struct MailCharset;

// Encoded words of one charset that follow each other (a long subject written in several words)
// read as one text. Each word is read in its charset (a byte that does not convert costs the
// characters of its word, never those of the next), and a character a word ends inside goes on in
// the next word when the word read whole up to it (programs that cut words by their bytes). In
// UTF-8, whose characters a spoiled byte never shifts, and without a known charset, the words'
// bytes are read as one (CharsetText).
class CCharsetRun
{
public:
    explicit CCharsetRun(QByteArrayView label);
    // The bytes of the next word.
    void Add(QByteArrayView bytes);
    // The text of the words added.
    QString Text();

private:
    // Reads the bytes held; a character they end inside is kept for the next word unless `last`.
    void ReadHeld(bool last);

    const MailCharset* m_charset;
    QByteArray m_bytes; // what is not read yet: a character the word before ended inside, this word
    bool m_held = false;
    QString m_text;
};
