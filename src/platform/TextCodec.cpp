#include "platform/TextCodec.h"

#include <QList>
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
    const QByteArray utf8 = Convert("UTF-8", "CP936", bytes, QByteArray("\xEF\xBF\xBD"), 1);
    return QString::fromUtf8(utf8);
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

CGbkConverter::CGbkConverter() : m_toGbk(Open("CP936", "UTF-8")), m_fromGbk(Open("UTF-8", "CP936")) {}

CGbkConverter& CGbkConverter::ForThisThread()
{
    thread_local CGbkConverter converter;
    return converter;
}

CGbkConverter::~CGbkConverter()
{
    if (m_toGbk)
        iconv_close(Descriptor(m_toGbk));
    if (m_fromGbk)
        iconv_close(Descriptor(m_fromGbk));
}

bool CGbkConverter::ConvertAll(void* cd, QByteArrayView in, QByteArray* out)
{
    // Both encodings keep no shift state; the reset is for a conversion that an error cut short.
    iconv(Descriptor(cd), nullptr, nullptr, nullptr, nullptr);
    // Either way a character takes at most four bytes for every input byte.
    out->resize(in.size() * 4 + 4);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = static_cast<size_t>(in.size());
    char* outPtr = out->data();
    size_t outLeft = static_cast<size_t>(out->size());
    if (iconv(Descriptor(cd), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    out->resize(outPtr - out->data());
    return true;
}

bool CGbkConverter::Utf8ToGbk(QByteArrayView utf8, QByteArray* gbk)
{
    if (utf8.isEmpty()) {
        gbk->clear();
        return true;
    }
    return m_toGbk && m_fromGbk && ConvertAll(m_toGbk, utf8, gbk) && ConvertAll(m_fromGbk, *gbk, &m_back) &&
           m_back.size() == utf8.size() &&
           std::memcmp(m_back.constData(), utf8.data(), static_cast<size_t>(utf8.size())) == 0;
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
    return QString::fromUtf8(Convert("UTF-8", "GB18030", bytes, QByteArray("\xEF\xBF\xBD"), 1));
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
