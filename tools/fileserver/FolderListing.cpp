#include "FolderListing.h"

#include "SmallestNames.h"

#include "platform/TextCodec.h"
#include "platform/fileserver/FileServerProtocol.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// The files looked at (and asked for) at one taking of the cache's lock and of the digester's.
constexpr int kLookedAtOnce = 1024;
// The files asked for ahead of a piece of entries with digests still to be worked out, and the
// longest time taken for it (past the first files): soon all of a large folder, so that the
// digester works on its smallest files first, and never so long between two pieces that the
// client, which waits 1.2 s for the next bytes of a listing, gives up on a busy machine.
constexpr int kAskedAhead = 8 * 1024;
constexpr std::chrono::milliseconds kAskingAtMost{50};

// The wire bytes of each of `names` (listable names), each ended by a NUL, into *wire, with their
// starts in *starts; false when one of them does not convert. A NUL stays a NUL in UTF-8 and on the
// wire, and no other character's bytes hold one, so one conversion does many names as each would go
// alone.
bool WireNames(const std::vector<const char*>& names, QByteArray* joined, QByteArray* wire,
               std::vector<qsizetype>* starts)
{
    joined->clear();
    for (const char* local : names)
        joined->append(local).append('\0');
    if (!CGbkSupersetConverter::ForThisThread().FromUtf8(*joined, wire))
        return false;
    starts->clear();
    for (qsizetype at = 0; at < wire->size();) {
        const qsizetype end = wire->indexOf('\0', at);
        if (end - at >= kFileServerTextField)
            return false;
        starts->push_back(at);
        at = end + 1;
    }
    return true;
}

// Calls visit(name) with the name of each plain file of the open folder (a folder, a link is none);
// false when the folder could not be read to its end.
template <typename Visit> bool ForEachPlainFile(int folderFd, Visit visit)
{
    // A name the folder tells is a plain file is taken without a look at the file.
    return ForEachEntry(folderFd, [folderFd, &visit](const dirent& entry) {
        struct stat info;
        if (entry.d_type == DT_REG ||
            (entry.d_type == DT_UNKNOWN && IsPlainFile(folderFd, entry.d_name, &info)))
            visit(entry.d_name);
    });
}

} // namespace

CFolderListing::CFolderListing() = default;
CFolderListing::~CFolderListing() = default;
CFolderListing::CFolderListing(CFolderListing&&) noexcept = default;
CFolderListing& CFolderListing::operator=(CFolderListing&&) noexcept = default;

CChosenNames::Names CFolderListing::Choose(int folderFd, int most, size_t slack)
{
    // Names the wire cannot carry are counted as they come and never offered, so one pass over the
    // folder gives the first names that can be listed, whatever the others.
    CChosenNames::Names chosen;
    CSmallestNames smallest(most, std::nullopt, slack);
    const bool whole = ForEachPlainFile(folderFd, [&](const char* name) {
        if (IsSafeRemoteNameUtf8(name))
            smallest.Offer(name);
        else
            ++chosen.leftOut;
    });
    // a folder read in part is no folder of fewer files
    if (!whole) {
        chosen.unreadable = true;
        return chosen;
    }
    bool more = false;
    const std::vector<const char*>& names = smallest.Finish(&more);
    // The word on the files left out takes the last place.
    const size_t kept = std::min(names.size(), size_t(std::max(most, 1)) - (chosen.leftOut > 0 ? 1 : 0));
    chosen.cut = more || kept < names.size();
    // The room for the names is had at once: a block that grows comes fresh from the system each time.
    qsizetype room = 0;
    for (size_t i = 0; i < kept; ++i)
        room += qsizetype(std::strlen(names[i])) + 1;
    chosen.text.reserve(room);
    chosen.starts.reserve(kept);
    for (size_t i = 0; i < kept; ++i) {
        chosen.starts.push_back(static_cast<quint32>(chosen.text.size()));
        chosen.text.append(names[i]).append('\0');
    }
    return chosen;
}

CFolderListing::CFolderListing(CFd folder, QList<QByteArray> parts,
                               std::shared_ptr<const CChosenNames::Names> names, CDigestCache& cache,
                               CDigester& digester, std::chrono::steady_clock::time_point digestsBy)
    : m_folder(std::move(folder)), m_parts(std::move(parts)), m_names(std::move(names)), m_cache(&cache),
      m_digester(&digester), m_digestsBy(digestsBy)
{
}

void CFolderListing::Look(int from, int count, Looked* looked) const
{
    looked->at.clear();
    looked->states.clear();
    for (int i = from; i < from + count; ++i) {
        struct stat info;
        if (IsPlainFile(m_folder.Get(), Name(i), &info)) {
            looked->at.push_back(i);
            looked->states.push_back(CDigestCache::FileState::Of(info));
        }
    }
    m_cache->FindMany(looked->states, &looked->digests);
}

void CFolderListing::Unknown(const Looked& looked, std::vector<CDigester::Wanted>* wanted,
                             std::vector<size_t>* places) const
{
    wanted->clear();
    places->clear();
    for (size_t k = 0; k < looked.at.size(); ++k) {
        if (!looked.digests[k]) {
            wanted->push_back({Name(looked.at[k]), looked.states[k]});
            places->push_back(k);
        }
    }
}

void CFolderListing::AskAhead(int from)
{
    m_asked = std::max(m_asked, from);
    const int until = std::min(NameCount(), m_asked + kAskedAhead);
    std::vector<CDigester::Wanted> wanted;
    std::vector<size_t> places;
    const auto end = std::chrono::steady_clock::now() + kAskingAtMost;
    for (bool first = true; m_asked < until && (first || std::chrono::steady_clock::now() < end);
         first = false) {
        const int files = std::min(kLookedAtOnce, until - m_asked);
        Look(m_asked, files, &m_ahead);
        Unknown(m_ahead, &wanted, &places);
        // The files wait in the digester's queue: the listing keeps nothing of them.
        m_digester->RequestMany(m_parts, wanted);
        m_asked += files;
    }
}

void CFolderListing::LookAt(int from)
{
    const int count = std::min(kLookedAtOnce, NameCount() - from);
    Look(from, count, &m_looked);
    m_lookedFrom = from;
    m_lookedUntil = from + count;
    std::vector<CDigester::Wanted> wanted;
    std::vector<size_t> places;
    Unknown(m_looked, &wanted, &places);
    if (wanted.empty())
        return;
    const bool asked = m_asked >= m_lookedUntil;
    // Files still to be digested here, more of them further on most likely (a folder whose files
    // changed): those are asked for ahead.
    AskAhead(m_lookedUntil);
    if (std::chrono::steady_clock::now() < m_digestsBy) {
        // Those still waiting in the queue are found there, not queued twice.
        m_digester->RequestMany(m_parts, wanted, &m_tickets);
        m_digester->Wait(m_tickets, m_digestsBy);
        m_tickets.clear();
        std::vector<CDigestCache::FileState> waited;
        waited.reserve(places.size());
        for (const size_t k : places)
            waited.push_back(m_looked.states[k]);
        std::vector<std::optional<CDigestCache::Digest>> found;
        m_cache->FindMany(waited, &found);
        for (size_t j = 0; j < places.size(); ++j)
            m_looked.digests[places[j]] = found[j];
    } else if (!asked) {
        m_digester->RequestMany(m_parts, wanted);
    }
}

void CFolderListing::WriteEntries(int from, int count, char* to)
{
    // the names' entries first, then the word on the files left out
    const int named = std::max(0, std::min(from + count, NameCount()) - from);
    if (named > 0)
        WriteNames(from, named, to);
    if (from + count > NameCount())
        PutLeftOutEntry(to + qsizetype(NameCount() - from) * kRemoteFileEntrySize, m_names->leftOut);
    // A listing that takes every place says whether it cut names there.
    if (from + count == Count() && Count() >= kFolderListMost)
        PutListingEnd(to + qsizetype(count - 1) * kRemoteFileEntrySize, m_names->cut);
}

void CFolderListing::WriteNames(int from, int named, char* to)
{
    if (from < m_lookedFrom || from + named > m_lookedUntil)
        LookAt(from);
    std::vector<const char*> names;
    names.reserve(static_cast<size_t>(named));
    for (int i = from; i < from + named; ++i)
        names.push_back(Name(i));
    // The names were counted because they convert, and convert the same way again.
    if (!WireNames(names, &m_joined, &m_wire, &m_wireStarts))
        m_wireStarts.assign(names.size(), -1);
    auto k = static_cast<size_t>(std::lower_bound(m_looked.at.begin(), m_looked.at.end(), from) -
                                 m_looked.at.begin());
    for (int i = from; i < from + named; ++i) {
        char hex[CDigestCache::kHexSize];
        QByteArrayView digest;
        if (k < m_looked.at.size() && m_looked.at[k] == i) {
            if (m_looked.digests[k])
                digest = CDigestCache::Hex(*m_looked.digests[k], hex);
            ++k;
        }
        const qsizetype start = m_wireStarts[static_cast<size_t>(i - from)];
        const QByteArrayView wire = start < 0 ? QByteArrayView() : QByteArrayView(m_wire.constData() + start);
        PutRemoteFileEntry(to + qsizetype(i - from) * kRemoteFileEntrySize, wire, digest);
    }
}
