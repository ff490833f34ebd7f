#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The `most` smallest of the names offered (NUL-ended, in byte order), chosen in one pass over a
// folder of any size: past most + slack names, the smallest `most` are kept and the others let
// go, and from then on a name that is not below the largest kept is let go at once. So no more
// than most + slack names are ever held, and each name offered costs a comparison or two.
// The names are kept in blocks small enough for the heap to hand out again, never in one block
// that grows: large blocks come fresh from the system, and filling fresh pages costs more than
// the names themselves.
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
        Offer(name, [](const char*) { return true; });
    }

    // Offers a name that is taken only when takes(name) says so; that is asked only of a name that
    // would be kept now, so a costly test is made of few names in a large folder.
    template <typename Takes> void Offer(const char* name, Takes takes)
    {
        if (m_above && std::strcmp(name, m_above->constData()) <= 0)
            return;
        if (m_bound && std::strcmp(name, m_bound->constData()) >= 0) {
            m_letGo = true;
            return;
        }
        if (!takes(name))
            return;
        m_names.push_back(m_blocks.Add(name));
        if (m_names.size() >= m_most + m_slack)
            KeepSmallest();
    }

    // Ends the offers: the names chosen, in byte order, valid while this object lives; whether
    // names were let go that might have been chosen, were the chosen fewer.
    const std::vector<const char*>& Finish(bool* letGo)
    {
        if (m_names.size() > m_most)
            KeepSmallest();
        std::sort(m_names.begin(), m_names.end(), Less);
        *letGo = m_letGo;
        return m_names;
    }

private:
    // NUL-ended names one after the other in blocks of a fixed size.
    class CBlocks
    {
    public:
        const char* Add(const char* name)
        {
            const size_t size = std::strlen(name) + 1;
            if (m_blocks.empty() || m_used + size > kBlockSize) {
                m_blocks.push_back(std::make_unique_for_overwrite<char[]>(std::max(kBlockSize, size)));
                m_used = 0;
            }
            char* at = m_blocks.back().get() + m_used;
            std::memcpy(at, name, size);
            m_used += size;
            return at;
        }

    private:
        static constexpr size_t kBlockSize = 64 * 1024;
        std::vector<std::unique_ptr<char[]>> m_blocks;
        size_t m_used = 0;
    };

    static bool Less(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

    void KeepSmallest()
    {
        const auto nth = m_names.begin() + static_cast<std::ptrdiff_t>(m_most - 1);
        std::nth_element(m_names.begin(), nth, m_names.end(), Less);
        m_bound = QByteArray(*nth);
        m_letGo = true;
        m_names.resize(m_most);
        // the names kept move to blocks of their own; the others' go
        CBlocks kept;
        for (const char*& name : m_names)
            name = kept.Add(name);
        m_blocks = std::move(kept);
    }

    size_t m_most;
    std::optional<QByteArray> m_above;
    size_t m_slack;
    std::optional<QByteArray> m_bound; // the largest name kept, once names were let go
    bool m_letGo = false;
    CBlocks m_blocks;
    std::vector<const char*> m_names;
};
