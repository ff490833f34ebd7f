#pragma once

#include <QByteArray>

#include <sys/stat.h>

#include <ctime>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

// The names a listing of a folder carries, chosen once for all the listings that ask while the
// folder stays as it is: many programs listing one large folder at the same time cost one pass
// over it, and hold one copy of its names.
// A folder stays as it is while its change time does: adding, removing or renaming a file changes
// it, and nothing else changes which names a listing carries. Change times are coarse (a change
// just after another may keep its time), so only a folder whose change time lies a while back is
// shared; each listing of a folder changed a moment ago chooses its names itself.
class CChosenNames
{
public:
    // Local names, each ended by a NUL, in the order they are listed, how many files the folder
    // holds whose names cannot be listed, and whether names that can were cut at the listing's end.
    struct Names
    {
        QByteArray text;
        std::vector<quint32> starts;
        quint64 leftOut = 0;
        bool cut = false;
        // The folder could not be read to its end (no descriptor left, no right to read it): no names.
        bool unreadable = false;
        const char* Name(size_t i) const { return text.constData() + starts[i]; }
    };
    using Choose = std::function<Names()>;

    // How far back a folder's change time must lie for its names to be shared.
    static constexpr std::time_t kSettledSeconds = 2;
    // The folders whose names are kept for the next listings at most (each a whole listing's worth).
    static constexpr size_t kKept = 8;

    // The names of the folder whose state is `folder` (taken before any choosing) for a listing
    // of at most `most`: those chosen for it already, or those `choose` gives, which listings of it
    // that ask meanwhile wait for and share. `now` is the time of the asking. Names of a folder that
    // could not be read are not kept: the next listing reads it again.
    std::shared_ptr<const Names> Get(const struct stat& folder, int most, const Choose& choose,
                                     std::time_t now = std::time(nullptr));

private:
    struct Key
    {
        dev_t device;
        ino_t inode;
        timespec modified;
        timespec changed;
        int most;
        bool operator==(const Key& other) const;
    };
    struct Entry
    {
        Key key;
        std::shared_future<std::shared_ptr<const Names>> names;
    };

    std::mutex m_mutex;
    std::list<Entry> m_entries; // the one asked for last first
};
