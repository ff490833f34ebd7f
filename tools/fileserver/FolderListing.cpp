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
// The names converted by one call of the converter.
constexpr int kNamesAtOnce = 256;

// Whether a local name may be one a client can ask for again, as far as its bytes tell without
// converting it: no control character or separator, not "." or "..".
bool PlainName(QByteArrayView name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\' || c == '/')
            return false;
    }
    return name != "." && name != "..";
}

// The GBK of each of `names` (the names a client is given), each ended by a NUL, into *wire, with
// their starts in *starts; false when one of them is no name a client can ask for again (a safe
// name that GBK holds exactly and its text field holds; the test of IsSafeRemoteName, told from
// the bytes). A NUL stays a NUL in UTF-8 and GBK, and no GBK character holds one, so one
// conversion (and its check that it reads back the same) does many names as each would go alone.
bool WireNames(const std::vector<const char*>& names, QByteArray* joined, QByteArray* wire,
               std::vector<qsizetype>* starts)
{
    joined->clear();
    for (const char* local : names) {
        const QByteArrayView name(local);
        if (!PlainName(name))
            return false;
        joined->append(name).append('\0');
    }
    if (!CGbkConverter::ForThisThread().Utf8ToGbk(*joined, wire))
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

} // namespace

CFolderListing::CFolderListing() = default;
CFolderListing::~CFolderListing() = default;
CFolderListing::CFolderListing(CFolderListing&&) noexcept = default;
CFolderListing& CFolderListing::operator=(CFolderListing&&) noexcept = default;

namespace {

// Adds to `chosen` the names of `names` (in order) that a client can ask for again, until it holds
// `most`.
void Keep(const std::vector<const char*>& names, int most, CChosenNames::Names* chosen)
{
    // The room for the names wanted is had at once: a block that grows comes fresh from the
    // system each time (this one grows only when some of them do not convert).
    const size_t wanted = std::min(names.size(), size_t(most - static_cast<int>(chosen->starts.size())));
    qsizetype room = 0;
    for (size_t i = 0; i < wanted; ++i)
        room += qsizetype(std::strlen(names[i])) + 1;
    chosen->text.reserve(chosen->text.size() + room);
    chosen->starts.reserve(chosen->starts.size() + wanted);
    // The names go in order, many to a conversion; one at a time only among those of a
    // conversion that found a name that does not convert.
    QByteArray joined;
    QByteArray wire;
    std::vector<qsizetype> wireStarts;
    std::vector<const char*> some;
    const auto count = [chosen] { return static_cast<int>(chosen->starts.size()); };
    for (size_t from = 0; from < names.size() && count() < most;) {
        const size_t end = std::min(names.size(), from + size_t(std::min(kNamesAtOnce, most - count())));
        some.assign(names.begin() + std::ptrdiff_t(from), names.begin() + std::ptrdiff_t(end));
        const bool all = WireNames(some, &joined, &wire, &wireStarts);
        for (const char* name : some) {
            if (!all && !WireNames({name}, &joined, &wire, &wireStarts))
                continue;
            chosen->starts.push_back(static_cast<quint32>(chosen->text.size()));
            chosen->text.append(name).append('\0');
        }
        from = end;
    }
}

// Calls offer(name) with the name of each plain file of the open folder that may be one a client
// can ask for again, as far as its bytes tell.
template <typename Offer> void OfferPlainFiles(int folderFd, Offer offer)
{
    // A name the folder tells is a plain file is taken without a look at the file; of the others
    // only those it cannot tell about are looked at (a folder, a link is no plain file).
    ForEachEntry(folderFd, [folderFd, &offer](const dirent& entry) {
        struct stat info;
        if (PlainName(entry.d_name) &&
            (entry.d_type == DT_REG ||
             (entry.d_type == DT_UNKNOWN && IsPlainFile(folderFd, entry.d_name, &info))))
            offer(entry.d_name);
    });
}

} // namespace

CChosenNames::Names CFolderListing::Choose(int folderFd, int most, int spare, size_t slack)
{
    // The `most` smallest names and `spare` more are chosen from the names alone, and only those
    // chosen are converted, in order, until `most` of them convert. When fewer do, the places left
    // go to the smallest of the names past them that convert, chosen in one more pass, which
    // converts each name it would keep. So the folder is gone over twice at most, whatever its
    // names, and once when no more than `spare` of the first names fail to convert.
    CChosenNames::Names chosen;
    std::optional<QByteArray> above; // the largest name of the first pass, when the folder holds more
    {
        CSmallestNames smallest(most + spare, std::nullopt, slack);
        OfferPlainFiles(folderFd, [&smallest](const char* name) { smallest.Offer(name); });
        bool more = false;
        const std::vector<const char*>& first = smallest.Finish(&more);
        Keep(first, most, &chosen);
        if (more && !first.empty())
            above = QByteArray(first.back());
    }
    const int left = most - static_cast<int>(chosen.starts.size());
    if (left == 0 || !above)
        return chosen;
    CSmallestNames rest(left, std::move(above), slack);
    std::vector<const char*> one(1);
    QByteArray joined;
    QByteArray wire;
    std::vector<qsizetype> wireStarts;
    OfferPlainFiles(folderFd, [&](const char* name) {
        rest.Offer(name, [&](const char* taken) {
            one[0] = taken;
            return WireNames(one, &joined, &wire, &wireStarts);
        });
    });
    bool more = false;
    Keep(rest.Finish(&more), most, &chosen);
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
    const int until = std::min(Count(), m_asked + kAskedAhead);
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
    const int count = std::min(kLookedAtOnce, Count() - from);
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
    if (from < m_lookedFrom || from + count > m_lookedUntil)
        LookAt(from);
    std::vector<const char*> names;
    names.reserve(static_cast<size_t>(count));
    for (int i = from; i < from + count; ++i)
        names.push_back(Name(i));
    // The names were counted because they convert, and convert the same way again.
    if (!WireNames(names, &m_joined, &m_wire, &m_wireStarts))
        m_wireStarts.assign(names.size(), -1);
    auto k = static_cast<size_t>(std::lower_bound(m_looked.at.begin(), m_looked.at.end(), from) -
                                 m_looked.at.begin());
    for (int i = from; i < from + count; ++i) {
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
