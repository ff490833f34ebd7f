#include "data/SteppedText.h"

#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

void SteppedTextColumn::Read(const CSqliteRowView& view, QString* out)
{
    QByteArrayView bytes;
    if (!view.Utf8(m_position, &bytes)) {
        *out = view.Text(m_position);
        return;
    }
    if (bytes.isEmpty()) {
        if (!out->isEmpty())
            out->clear();
        return;
    }
    if (!m_sharing) {
        *out = Decode(bytes);
        return;
    }
    ++m_seen;
    // A column of a few values (yes/no, a type, a state) finds them in a short list, without
    // hashing; others look in the table.
    if (m_values.size() <= qsizetype(m_few.size())) {
        for (const Few& few : m_few) {
            if (few.bytes.size() == bytes.size() &&
                std::memcmp(few.bytes.constData(), bytes.data(), static_cast<size_t>(bytes.size())) == 0) {
                ++m_shared;
                *out = few.text;
                return;
            }
        }
    } else {
        const auto it = m_values.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (it != m_values.cend()) {
            ++m_shared;
            *out = *it;
            return;
        }
    }
    QString text = Decode(bytes);
    if (m_values.size() < kKeptValues && !MostlyNew(kDecideAfter)) {
        const auto kept = m_values.insert(bytes.toByteArray(), text);
        if (m_values.size() <= qsizetype(m_few.size()))
            m_few[size_t(m_values.size() - 1)] = {kept.key(), text};
    } else if (MostlyNew(0)) {
        // Mostly new values: sharing saves nothing here.
        m_sharing = false;
        m_values = {};
        m_few = {};
    }
    *out = std::move(text);
}

bool SteppedTextColumn::MostlyNew(qsizetype after) const
{
    if (m_seen < after)
        return false;
    // Less than a tenth shared while the table fills, less than half once it is full.
    return m_values.size() < kKeptValues ? m_shared * 10 < m_seen : m_shared * 2 < m_seen;
}

QString SteppedTextColumn::Decode(QByteArrayView bytes)
{
    QString text = QString::fromUtf8(bytes);
    // The decoder makes room for a character per byte; Chinese text needs a third of it.
    if (text.capacity() > text.size())
        text.squeeze();
    return text;
}

void AdviseLargePages(void* data, size_t bytes)
{
#ifdef __linux__
    constexpr uintptr_t kLargePage = 2 * 1024 * 1024;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kLargePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}
