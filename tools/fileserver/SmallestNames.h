#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

// The `most` smallest of the names offered (in byte order, each ended by its NUL), chosen in one
// pass over a folder of any size: past most + slack names, the smallest `most` are kept and the
// others let go, and from then on a name that is not below the largest kept is let go at once. So
// no more than most + slack names are ever held, and each name offered costs a comparison or two.
class CSmallestNames
{
public:
    // Only names above `above` are taken, when it is given. The names are sorted out whenever
    // `slack` more than `most` are held (by default a quarter of most, at least 1,024).
    CSmallestNames(int most, std::optional<QByteArray> above, size_t slack = 0)
        : m_most(static_cast<size_t>(std::max(most, 1))), m_above(std::move(above)),
          m_slack(slack > 0 ? slack : std::max<size_t>(m_most / 4, 1024))
    {
    }

    void Offer(const char* name)
    {
        if (m_above && std::strcmp(name, m_above->constData()) <= 0)
            return;
        if (m_bound && std::strcmp(name, m_bound->constData()) >= 0) {
            m_letGo = true;
            return;
        }
        m_starts.push_back(static_cast<quint32>(m_names.size()));
        m_names.append(name).append('\0');
        if (m_starts.size() >= m_most + m_slack)
            KeepSmallest();
    }

    // Ends the offers: the names chosen, in byte order; whether names were let go that might
    // have been chosen, were the chosen fewer.
    void Finish(QByteArray* names, std::vector<quint32>* starts, bool* letGo)
    {
        if (m_starts.size() > m_most)
            KeepSmallest();
        const char* text = m_names.constData();
        std::sort(m_starts.begin(), m_starts.end(),
                  [text](quint32 a, quint32 b) { return std::strcmp(text + a, text + b) < 0; });
        *names = std::move(m_names);
        *starts = std::move(m_starts);
        *letGo = m_letGo;
    }

private:
    void KeepSmallest()
    {
        const char* text = m_names.constData();
        const auto nth = m_starts.begin() + static_cast<std::ptrdiff_t>(m_most - 1);
        std::nth_element(m_starts.begin(), nth, m_starts.end(),
                         [text](quint32 a, quint32 b) { return std::strcmp(text + a, text + b) < 0; });
        m_bound = QByteArray(text + *nth);
        m_letGo = true;
        QByteArray kept;
        kept.reserve(m_names.size());
        m_starts.resize(m_most);
        for (quint32& start : m_starts) {
            const char* name = text + start;
            start = static_cast<quint32>(kept.size());
            kept.append(name).append('\0');
        }
        m_names = std::move(kept);
    }

    size_t m_most;
    std::optional<QByteArray> m_above;
    size_t m_slack;
    std::optional<QByteArray> m_bound; // the largest name kept, once names were let go
    bool m_letGo = false;
    QByteArray m_names; // each ended by a NUL
    std::vector<quint32> m_starts;
};
