#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <string>

class CCharsetDecoder;

// The charsets a received letter labels its texts with (the encoded words and RFC 2231 values of
// its header, the charset of each text part), and its 8-bit text without a label. A label means
// what it means to Python's codecs and email package ("utf8", "big5-tw", "ks_c_5601-1987",
// "latin-2" and the rest of their names; a few labels real programs write that Python does not
// know, Outlook's "iso-8859-8-i" among them), and is read as Python reads it (CharsetDecoders.h),
// in the Windows code page the programs that write the label use where that code page holds more:
// GB2312 and GBK as code page 936 (its euro sign at 0x80 as well) and GB18030, Shift_JIS as code
// page 932, Big5 as code page 950 and Hong Kong's characters (Big5-HKSCS), EUC-KR as code page 949,
// EUC-JP and ISO-2022-JP with the NEC and IBM rows of code page 932, ISO-8859-1, -9 and -11 as code
// pages 1252, 1254 and 874. Only bytes that do not convert are replaced (U+FFFD), each as Python
// replaces them, and every character the sender wrote stays, a leading U+FEFF too.

// The codec a label names ("GB_2312-80" and "chinese" name "gb2312"). A label nobody knows stays
// itself, normalized; none stays empty.
QByteArray CharsetName(QByteArrayView label);

// The text of bytes in the charset the label names. Bytes without a label, under a label nobody
// knows or US-ASCII read as UTF-8 when they are (but for a character cut off at their end, or a
// few spoiled bytes among many Chinese characters in UTF-8), else as GB18030 when they read whole
// so, else as the one of the two that replaces fewer bytes. Bytes labelled UTF-8 read as GB18030
// only when they are not UTF-8 so and read whole as GB18030 (a Chinese program that labels its own
// bytes so), unless their stray bytes stand alone (a Latin-1 word in a European text in UTF-8):
// then as UTF-8, those bytes replaced. Bytes under a Chinese, Japanese or Korean label that are
// UTF-8 holding characters of several bytes, which the label's own codec does not read without
// replacing, read as UTF-8 (a program that labels its UTF-8 with the user's code page).
QString CharsetText(QByteArrayView bytes, QByteArrayView label);

// Encoded words of one charset that follow each other (a long subject written in several words)
// read as one text, as Python's incremental decoders read pieces: a character a word ends inside
// goes on in the next word (programs that cut words by their bytes), but a word with bytes that do
// not convert ends where they left it (what it ends inside is replaced), so that they cost
// characters of their own word only. In UTF-7, -8, -16 and -32, whose characters a spoiled byte
// never shifts, and without a known charset, the words' bytes are read as one (CharsetText).
class CCharsetRun
{
public:
    explicit CCharsetRun(QByteArrayView label);
    ~CCharsetRun();
    CCharsetRun(const CCharsetRun&) = delete;
    CCharsetRun& operator=(const CCharsetRun&) = delete;

    // The bytes of the next word.
    void Add(QByteArrayView bytes);
    // The text of the words added.
    QString Text();

private:
    friend QString CharsetText(QByteArrayView bytes, QByteArrayView label);
    // The text of `bytes`: the words added (`added`), or the only bytes of the run.
    QString Read(QByteArrayView bytes, bool added);

    enum class Way
    {
        Guess, // no label, one nobody knows, US-ASCII, or a codec that names no charset
        Utf8,  // UTF-8 (or GB18030 under the label)
        Codec, // the label's decoder, word by word
        Whole, // the label's decoder, the words' bytes as one
    };
    Way m_way = Way::Guess;
    bool m_utf8Mark = false;     // UTF-8 after a byte-order mark that goes ("utf-8-sig")
    const char* m_cjk = nullptr; // the codec of a Chinese, Japanese or Korean label
    std::unique_ptr<CCharsetDecoder> m_decoder;
    QByteArray m_bytes; // those read as one (for Way::Codec, held only under a CJK label)
    std::u16string m_text;
};
