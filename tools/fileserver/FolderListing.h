#pragma once

#include "ChosenNames.h"
#include "DigestCache.h"
#include "Digester.h"
#include "StoreTypes.h"

#include <QByteArray>
#include <QList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// A folder listing, made as it goes out. The folder's plain files are counted first, so that the
// header, which the client waits only 2 s for, goes out at once, whatever the size of the folder
// and however many digests are still to be worked out. Each file is looked at again only when its
// entry is about to be sent, and its entry tells what the file is then.
// A listing holds the local names of the files it counted and nothing more for each, and shares
// them with the other listings of the folder while it stays as it is (CChosenNames): many clients
// may list a large folder at the same time. Every name a client can ask for again is listed, whatever
// it holds (a control character, a byte-order mark); those it could not (no text in UTF-8, too long
// for the wire, a separator in it, "." or "..") are not: the listing ends with one more
// entry that says how many files it left out so (PutLeftOutEntry), when it left any out. A listing
// that takes every place says whether it cut names there (PutListingEnd).
// The count goes out before the entries: a file that goes (or stops being a plain file) after it
// was counted keeps its place, with no digest, as one deleted just after the listing would.
class CFolderListing
{
public:
    // A listing of nothing: the folder is not there, or is not a plain folder.
    CFolderListing();
    // The names a listing of the open folder `folderFd` carries, `most` entries in all: those of its
    // plain files that a client can ask for again, in byte order (the first of them when there are
    // more), and the number of the others, whose word takes the last place when there are any.
    // Chosen in one pass over the folder; each name is told listable from its bytes, and converted
    // only when they cannot tell. `slack` is that of CSmallestNames. A folder that cannot be read to
    // its end gives no names, and says so (unreadable).
    static CChosenNames::Names Choose(int folderFd, int most, size_t slack = 0);
    // A listing of the open folder `folder`, whose parts below the root are `parts`, with the
    // names chosen for it. Digests not known yet are waited for until `digestsBy`.
    CFolderListing(CFd folder, QList<QByteArray> parts, std::shared_ptr<const CChosenNames::Names> names,
                   CDigestCache& cache, CDigester& digester, std::chrono::steady_clock::time_point digestsBy);
    ~CFolderListing();
    CFolderListing(CFolderListing&&) noexcept;
    CFolderListing& operator=(CFolderListing&&) noexcept;

    // The entries of the listing: one for each name, and the word on the files left out.
    int Count() const { return NameCount() + (m_names && m_names->leftOut > 0 ? 1 : 0); }
    // Writes the entries [from, from + count) at `to`, kRemoteFileEntrySize bytes each, as they go
    // on the wire: each file's name, and the digest of what it holds (as it was looked at a moment
    // before, with the files next to it), or none when it is not known by the time the wait for
    // digests ends (or the file is gone); after the names, the word on the files left out; in the last
    // entry of a listing that takes every place, the word on whether names were cut. When some are not
    // known yet, those of many files further on are asked for as well, so that they are worked out (the
    // smallest files first) while the entries go out. At most `count` of a few hundred entries are asked for
    // at a time.
    void WriteEntries(int from, int count, char* to);

private:
    // The files of [from, from + count) that are plain files now, with their state and the digest
    // the cache knows for it.
    struct Looked
    {
        std::vector<int> at;
        std::vector<CDigestCache::FileState> states;
        std::vector<std::optional<CDigestCache::Digest>> digests;
    };
    int NameCount() const { return m_names ? static_cast<int>(m_names->starts.size()) : 0; }
    const char* Name(int i) const { return m_names->Name(static_cast<size_t>(i)); }
    void Look(int from, int count, Looked* looked) const;
    // The looked-at files without a digest, in *wanted; their places in `looked` in *places.
    void Unknown(const Looked& looked, std::vector<CDigester::Wanted>* wanted,
                 std::vector<size_t>* places) const;
    // Asks the digester for the digests not known yet of the files after `from` that are not
    // asked for yet, up to kAskedAhead of them.
    void AskAhead(int from);
    // Looks at the files from `from` on, a number of them at once, into m_looked; asks for the
    // digests not known and waits for them (until the wait for digests ends).
    void LookAt(int from);
    // Writes the entries of the names [from, from + named) at `to`.
    void WriteNames(int from, int named, char* to);

    CFd m_folder;
    QList<QByteArray> m_parts;
    std::shared_ptr<const CChosenNames::Names> m_names; // the names counted
    CDigestCache* m_cache = nullptr;
    CDigester* m_digester = nullptr;
    std::chrono::steady_clock::time_point m_digestsBy;
    int m_asked = 0; // the files before it have been asked for
    // Kept between calls, so that their room is had once.
    Looked m_looked; // the files of [m_lookedFrom, m_lookedUntil), whose entries are being written
    int m_lookedFrom = 0;
    int m_lookedUntil = 0;
    Looked m_ahead; // the files being asked for ahead
    std::vector<CDigester::Ticket> m_tickets;
    QByteArray m_joined;
    QByteArray m_wire;
    std::vector<qsizetype> m_wireStarts;
};
