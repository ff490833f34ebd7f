#include "platform/TextCodec.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The descriptor of one conversion for the calling thread, opened the first time the thread
// converts so and closed when it ends: descriptors are not thread-safe, and opening one takes a
// lock that every thread shares and may load the C library's module of the character set
// (unloaded again when its last descriptor closes), which a server must not do for each request.
// Null when the conversion is not to be had.
iconv_t ThreadDescriptor(const char* to, const char* from)
{
    struct Opened
    {
        const char* to;
        const char* from;
        iconv_t cd;
    };
    struct Descriptors
    {
        std::vector<Opened> opened;
        ~Descriptors()
        {
            for (const Opened& o : opened)
                if (o.cd != reinterpret_cast<iconv_t>(-1))
                    iconv_close(o.cd);
        }
    };
    thread_local Descriptors descriptors;
    for (const Opened& o : descriptors.opened)
        if (std::strcmp(o.to, to) == 0 && std::strcmp(o.from, from) == 0)
            return o.cd == reinterpret_cast<iconv_t>(-1) ? nullptr : o.cd;
    descriptors.opened.push_back({to, from, iconv_open(to, from)});
    const iconv_t cd = descriptors.opened.back().cd;
    return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

QByteArray Convert(const char* to, const char* from, const QByteArray& in, const QByteArray& replacement,
                   int unitSize)
{
    const iconv_t cd = ThreadDescriptor(to, from);
    if (!cd)
        return {};
    // a conversion that an error cut short leaves no state behind
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out;
    out.reserve(in.size() * 2 + 8);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace one input unit and go on.
            out.append(replacement);
            const size_t skip = std::min<size_t>(static_cast<size_t>(unitSize), inLeft);
            inPtr += skip;
            inLeft -= skip;
        }
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
    return out;
}

} // namespace

QByteArray ToGbk(const QString& text)
{
    if (text.isEmpty())
        return {};
    // UTF-32 input so that a failed character is skipped as a whole.
    QByteArray utf32;
    const QList<uint> ucs = text.toUcs4();
    utf32.resize(ucs.size() * 4);
    std::memcpy(utf32.data(), ucs.constData(), static_cast<size_t>(utf32.size()));
    return Convert("CP936", "UTF-32LE", utf32, QByteArray("?"), 4);
}

QString FromGbk(const QByteArray& bytes)
{
    return FromCharset(bytes, "CP936");
}

namespace {

// Characters come out of iconv as UTF-32 in the machine's order, one unit each, so that a
// character's place in the output is known and one character can be taken alone.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* kUtf32 = "UTF-32LE";
constexpr auto kUtf32Encoding = QStringDecoder::Utf32LE;
#else
constexpr const char* kUtf32 = "UTF-32BE";
constexpr auto kUtf32Encoding = QStringDecoder::Utf32BE;
#endif

// Converts as much of `in` as `cd` converts in one go, appending to *out[*count...], and then the
// character a converter holds back to join it with a mark that may follow (code pages 1255 and
// 1258), which also sets it back to its first state; false when it stops at a byte it does not
// convert (or a character the bytes end inside).
bool ConvertRun(iconv_t cd, char** in, size_t* inLeft, std::vector<char32_t>* out, size_t* count)
{
    const auto room = [&](char** to, size_t* toLeft) {
        *to = reinterpret_cast<char*>(out->data() + *count);
        *toLeft = (out->size() - *count) * sizeof(char32_t);
    };
    char* to = nullptr;
    size_t toLeft = 0;
    size_t result = 0;
    while (true) {
        room(&to, &toLeft);
        result = iconv(cd, in, inLeft, &to, &toLeft);
        const int error = errno;
        *count = out->size() - toLeft / sizeof(char32_t);
        if (result != size_t(-1) || error != E2BIG)
            break;
        out->resize(out->size() * 2);
    }
    while (true) {
        room(&to, &toLeft);
        const bool flushed = iconv(cd, nullptr, nullptr, &to, &toLeft) != size_t(-1) || errno != E2BIG;
        *count = out->size() - toLeft / sizeof(char32_t);
        if (flushed)
            return result != size_t(-1);
        out->resize(out->size() * 2);
    }
}

} // namespace

QString FromCharset(QByteArrayView bytes, const char* charset)
{
    const iconv_t cd = ThreadDescriptor(kUtf32, charset);
    std::vector<char32_t> out(size_t(bytes.size()) + 16);
    size_t count = 0;
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    if (cd)
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // an error cut short leaves no state
    while (inLeft > 0 && !(cd && ConvertRun(cd, &in, &inLeft, &out, &count))) {
        if (count == out.size())
            out.resize(out.size() * 2);
        out[count++] = 0xFFFD;
        ++in;
        --inLeft;
    }
    // (QString::fromUcs4 would drop a U+FEFF the text begins with)
    QStringDecoder text(kUtf32Encoding, QStringDecoder::Flag::ConvertInitialBom);
    return text(
        QByteArrayView(reinterpret_cast<const char*>(out.data()), qsizetype(count * sizeof(char32_t))));
}

namespace {

iconv_t Descriptor(void* cd)
{
    return static_cast<iconv_t>(cd);
}

void* Open(const char* to, const char* from)
{
    const iconv_t cd = iconv_open(to, from);
    return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

} // namespace

namespace {

// The euro sign: GBK's single byte, and its UTF-8.
constexpr char kGbkEuro = '\x80';
constexpr QByteArrayView kUtf8Euro("\xE2\x82\xAC");

} // namespace

CGbkSupersetConverter::CGbkSupersetConverter()
    : m_to(Open("GB18030", "UTF-8")), m_from(Open("UTF-8", "GB18030"))
{
}

CGbkSupersetConverter& CGbkSupersetConverter::ForThisThread()
{
    thread_local CGbkSupersetConverter converter;
    return converter;
}

CGbkSupersetConverter::~CGbkSupersetConverter()
{
    if (m_to)
        iconv_close(Descriptor(m_to));
    if (m_from)
        iconv_close(Descriptor(m_from));
}

bool CGbkSupersetConverter::AppendAll(void* cd, QByteArrayView in, QByteArray* out)
{
    // Both encodings keep no shift state; the reset is for a conversion that an error cut short.
    iconv(Descriptor(cd), nullptr, nullptr, nullptr, nullptr);
    const qsizetype before = out->size();
    // Either way a character takes at most four bytes for every input byte.
    out->resize(before + in.size() * 4 + 4);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out->data() + before;
    size_t outLeft = static_cast<size_t>(out->size() - before);
    const bool all = iconv(Descriptor(cd), &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
    out->resize(outPtr - out->data());
    return all && inLeft == 0;
}

bool CGbkSupersetConverter::Encode(QByteArrayView utf8, QByteArray* out)
{
    out->resize(0);
    if (!m_to || !utf8.isValidUtf8())
        return false;
    // The euro signs go as GBK's byte; the text between them as GB18030.
    for (qsizetype at = 0; at < utf8.size();) {
        qsizetype euro = QByteArrayView(utf8).indexOf(kUtf8Euro, at);
        if (euro < 0)
            euro = utf8.size();
        if (euro > at && !AppendAll(m_to, utf8.sliced(at, euro - at), out))
            return false;
        if (euro < utf8.size())
            out->append(kGbkEuro);
        at = euro + kUtf8Euro.size();
    }
    return true;
}

bool CGbkSupersetConverter::Decode(QByteArrayView bytes, QByteArray* utf8)
{
    utf8->resize(0);
    if (!m_from)
        return false;
    // GB18030 has no character at 0x80 where a character starts: there it is GBK's euro sign.
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype before = utf8->size();
        iconv(Descriptor(m_from), nullptr, nullptr, nullptr, nullptr);
        utf8->resize(before + (bytes.size() - at) * 4 + 4);
        char* inPtr = const_cast<char*>(bytes.data() + at);
        size_t inLeft = static_cast<size_t>(bytes.size() - at);
        char* outPtr = utf8->data() + before;
        size_t outLeft = static_cast<size_t>(utf8->size() - before);
        const bool all =
            iconv(Descriptor(m_from), &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
        utf8->resize(outPtr - utf8->data());
        at = inPtr - bytes.data();
        if (all && inLeft == 0)
            break;
        if (bytes[at] != kGbkEuro)
            return false;
        utf8->append(kUtf8Euro);
        ++at;
    }
    return true;
}

bool CGbkSupersetConverter::FromUtf8(QByteArrayView utf8, QByteArray* out)
{
    // A text goes only as bytes that come back as the very same text.
    return Encode(utf8, out) && Decode(*out, &m_back) && m_back == utf8;
}

bool CGbkSupersetConverter::ToUtf8(QByteArrayView bytes, QByteArray* utf8)
{
    // One form for each text: bytes that another form reads back as are not taken.
    return Decode(bytes, utf8) && Encode(*utf8, &m_back) && m_back == bytes;
}

bool CGbkSupersetConverter::Fits(QByteArrayView utf8, qsizetype most)
{
    qsizetype least = 0;
    qsizetype longest = 0;
    bool privateUse = false;
    for (qsizetype at = 0; at < utf8.size();) {
        char32_t c = 0;
        const int length = Utf8Sequence(utf8, at, &c);
        if (length == 0)
            return false;
        at += length;
        const bool one = c < 0x80 || c == 0x20AC;
        least += one ? 1 : 2;
        longest += one ? 1 : 4;
        // GB18030 lacks a few characters of the private-use area
        privateUse = privateUse || (c >= 0xE000 && c <= 0xF8FF);
    }
    if (least > most)
        return false;
    if (longest <= most && !privateUse)
        return true;
    return FromUtf8(utf8, &m_converted) && m_converted.size() <= most;
}

bool ToGbkSuperset(const QString& text, QByteArray* bytes)
{
    // A lone surrogate would turn into another character on the way to UTF-8; any other text has
    // one UTF-8, which comes back from the bytes as it went (FromUtf8), and from the UTF-8 as it
    // was (FromGbkSuperset).
    return text.isValidUtf16() && CGbkSupersetConverter::ForThisThread().FromUtf8(text.toUtf8(), bytes);
}

bool FromGbkSuperset(QByteArrayView bytes, QString* text)
{
    // Kept between calls: a listing reads many names, each into the room of the one before.
    thread_local QByteArray utf8;
    if (!CGbkSupersetConverter::ForThisThread().ToUtf8(bytes, &utf8))
        return false;
    *text = TextOfUtf8(utf8);
    return true;
}

QString TextOfUtf8(QByteArrayView utf8)
{
    if (!utf8.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

int GbkByteLength(const QString& text)
{
    int n = 0;
    for (const uint c : text.toUcs4())
        n += c < 0x80 ? 1 : (c > 0xFFFF ? 4 : 2);
    return n;
}

int CompareGbk(const QString& a, const QString& b)
{
    const QByteArray x = ToGbk(a);
    const QByteArray y = ToGbk(b);
    const int n = std::min(x.size(), y.size());
    const int c = std::memcmp(x.constData(), y.constData(), static_cast<size_t>(n));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

QByteArray ToGb18030(const QString& text)
{
    if (text.isEmpty())
        return {};
    QByteArray utf32;
    const QList<uint> ucs = text.toUcs4();
    utf32.resize(ucs.size() * 4);
    std::memcpy(utf32.data(), ucs.constData(), static_cast<size_t>(utf32.size()));
    return Convert("GB18030", "UTF-32LE", utf32, QByteArray("?"), 4);
}

QString FromGb18030(const QByteArray& bytes)
{
    return FromCharset(bytes, "GB18030");
}

bool Utf8Contains(QByteArrayView utf8, QStringView text, bool* contains)
{
    // Valid UTF-8 holds the UTF-8 of a text exactly where its characters hold the text (a
    // sequence starts only at a lead byte), so the bytes are searched as they are.
    if (!utf8.isValidUtf8() || !text.isValidUtf16())
        return false;
    QStringEncoder encoder(QStringEncoder::Utf8);
    QVarLengthArray<char, 64> needle(encoder.requiredSpace(text.size()));
    const char* end = encoder.appendToBuffer(needle.data(), text);
    const std::string_view haystack(utf8.data(), static_cast<size_t>(utf8.size()));
    *contains =
        haystack.find(std::string_view(needle.constData(), static_cast<size_t>(end - needle.constData()))) !=
        std::string_view::npos;
    return true;
}
