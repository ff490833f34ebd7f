#pragma once

#include <QByteArrayView>

#include <memory>
#include <span>
#include <string>

// Bytes read into text as Python's codecs read them with errors="replace": every character a codec
// reads, it reads the same, and each run of bytes it replaces is one U+FFFD, so that a byte that
// does not convert costs what it costs in Python and no more. What a codec does not convert may be
// read by further codecs (the supersets the programs that write its labels use), at the place the
// codec stops, as an error handler of Python's would read it there.
//
// A decoder reads a text given in pieces (the encoded words of a subject) as Python's incremental
// decoders do: a character a piece ends inside, and the state of a charset that shifts between
// sets (ISO-2022, HZ, UTF-7), go on into the next piece.
class CCharsetDecoder
{
public:
    virtual ~CCharsetDecoder() = default;
    // Appends the text of `bytes`, after what is held, to *text; returns the number of U+FFFD put in
    // for bytes that do not convert. Unless `last`, the bytes of a character they end inside are
    // held for the next call; a last call replaces them, and the decoder may read on after it.
    virtual qsizetype Decode(QByteArrayView bytes, bool last, std::u16string* text) = 0;
    // Whether bytes are held.
    virtual bool Holds() const = 0;
};

// A decoder of the codecs named: the first reads the bytes, each further one what those before it
// do not convert. Null when the first is no codec known here. The names are those of Python's codecs
// ("gbk", "cp932", "utf_16", "iso8859_2", "iso2022_jp" ...), and of what Windows reads beyond them:
// "cp936_80" (GBK's euro sign at 0x80), "cp932_euc" (EUC-JP's two-byte codes read as code page
// 932 reads their JIS codes, as Windows' code page 51932), "cp932_jis" (for an ISO-2022-JP codec
// only: its JIS X 0208 pairs so, as Windows' code page 50221).
std::unique_ptr<CCharsetDecoder> NewCharsetDecoder(std::span<const char* const> codecs);
