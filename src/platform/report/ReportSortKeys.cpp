#include "platform/report/ReportSortKeys.h"

#include "platform/TextCodec.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportRecord.h"
#include "platform/report/ReportRecordItem.h"
#include "platform/report/ReportRecordItemText.h"

#include <atomic>
#include <iconv.h>
#include <mutex>

namespace {

// The GBK bytes of one UTF-16 unit as the sort keys spell it: the bytes (one or two) in the low
// 16 bits, their count above them; a unit GBK cannot hold (every surrogate among them) is '?'.
// Each unit is asked of the converter once per program and kept, so a sort of 100,000 texts
// converts only the few thousand characters they use.
class GbkUnits
{
public:
    GbkUnits()
        : m_cd(iconv_open("CP936", "UTF-16LE")), m_units(std::make_unique<std::atomic<quint32>[]>(0x10000))
    {
    }
    ~GbkUnits()
    {
        if (Usable())
            iconv_close(m_cd);
    }
    GbkUnits(const GbkUnits&) = delete;
    GbkUnits& operator=(const GbkUnits&) = delete;

    bool Usable() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    quint32 Of(char16_t unit)
    {
        if (unit < 0x80)
            return 0x10000u | unit;
        quint32 known = m_units[unit].load(std::memory_order_relaxed);
        if (known == 0) {
            known = Convert(unit);
            m_units[unit].store(known, std::memory_order_relaxed);
        }
        return known;
    }

    static GbkUnits& Shared()
    {
        static GbkUnits units;
        return units;
    }

private:
    quint32 Convert(char16_t unit)
    {
        const quint32 unknown = 0x10000u | '?';
        if (unit >= 0xD800 && unit <= 0xDFFF)
            return unknown;
        std::lock_guard<std::mutex> lock(m_mutex);
        char16_t in16[1] = {unit};
        char* in = reinterpret_cast<char*>(in16);
        size_t inLeft = 2;
        char out[8];
        char* o = out;
        size_t outLeft = sizeof out;
        const size_t done = iconv(m_cd, &in, &inLeft, &o, &outLeft);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        const size_t bytes = sizeof out - outLeft;
        if (done == static_cast<size_t>(-1) || bytes == 0 || bytes > 2)
            return unknown;
        const auto b0 = static_cast<unsigned char>(out[0]);
        return bytes == 1 ? 0x10000u | b0
                          : 0x20000u | (quint32(b0) << 8) | static_cast<unsigned char>(out[1]);
    }

    iconv_t m_cd;
    std::unique_ptr<std::atomic<quint32>[]> m_units;
    std::mutex m_mutex;
};

} // namespace

quint32 ReportSortTexts::Append(const QString& text)
{
    const auto at = static_cast<quint32>(m_bytes.size());
    GbkUnits& units = GbkUnits::Shared();
    if (!units.Usable()) {
        m_bytes += text.toUtf8().toStdString();
        return at;
    }
    m_bytes.reserve(m_bytes.size() + static_cast<size_t>(text.size()) * 2);
    for (const QChar c : text) {
        const quint32 unit = units.Of(c.unicode());
        if (unit >> 16 == 2)
            m_bytes += static_cast<char>(unit >> 8);
        m_bytes += static_cast<char>(unit);
    }
    return at;
}

bool ReportSortTexts::AppendUtf8(QByteArrayView utf8, quint32* at)
{
    const size_t start = m_bytes.size();
    *at = static_cast<quint32>(start);
    GbkUnits& units = GbkUnits::Shared();
    if (!units.Usable()) {
        m_bytes.append(utf8.data(), static_cast<size_t>(utf8.size()));
        return true;
    }
    // A text's GBK bytes are never more than its UTF-8 bytes.
    m_bytes.resize(start + static_cast<size_t>(utf8.size()));
    char* out = m_bytes.data() + start;
    for (qsizetype i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            *out++ = static_cast<char>(lead);
            ++i;
            continue;
        }
        char32_t c;
        const int length = Utf8Sequence(utf8, i, &c);
        if (length == 0) {
            m_bytes.resize(start);
            return false;
        }
        i += length;
        if (c >= 0x10000) {
            // Two UTF-16 units, both surrogates: GBK holds neither.
            *out++ = '?';
            *out++ = '?';
            continue;
        }
        const quint32 unit = units.Of(static_cast<char16_t>(c));
        if (unit >> 16 == 2)
            *out++ = static_cast<char>(unit >> 8);
        *out++ = static_cast<char>(unit);
    }
    m_bytes.resize(static_cast<size_t>(out - m_bytes.data()));
    return true;
}

ReportSortKey MakeReportSortKey(const ReportRecord* record, int index, ReportSortTexts& texts)
{
    ReportSortKey k;
    auto keep = [&](const QString& text) {
        k.isText = true;
        k.textAt = texts.Append(text);
        k.textSize = texts.Size() - k.textAt;
    };
    // A plain text cell sorts by its text alone: no cell needs to be made for it, nor a string
    // when the record keeps the text as UTF-8.
    if (QByteArrayView utf8; record->PeekPlainUtf8(index, &utf8) && texts.AppendUtf8(utf8, &k.textAt)) {
        k.isText = true;
        k.textSize = texts.Size() - k.textAt;
        return k;
    }
    if (QString text; record->PeekPlainText(index, &text)) {
        keep(text);
        return k;
    }
    const ReportRecordItem* item = record->PeekItem(index, &k.scratch);
    k.item = item;
    if (const auto* t = dynamic_cast<const ReportRecordItemText*>(item))
        keep(t->GetCaption());
    return k;
}

int CompareReportSortKeys(const ReportSortKey& a, const ReportSortKey& b, const ReportSortTexts& texts)
{
    if (a.isText && b.isText)
        return texts.Compare(a.textAt, a.textSize, b.textAt, b.textSize);
    return ReportModel::CompareItems(a.item, b.item);
}
