#include "ChosenNames.h"

#include <exception>
#include <optional>
#include <utility>

bool CChosenNames::Key::operator==(const Key& other) const
{
    return device == other.device && inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec && most == other.most;
}

std::shared_ptr<const CChosenNames::Names> CChosenNames::Get(const struct stat& folder, int most,
                                                             const Choose& choose, std::time_t now)
{
    // A change time that lies back far enough cannot be the time of a later change as well.
    if (folder.st_ctim.tv_sec > now - kSettledSeconds)
        return std::make_shared<const Names>(choose());
    const Key key{folder.st_dev, folder.st_ino, folder.st_mtim, folder.st_ctim, most};
    std::optional<std::shared_future<std::shared_ptr<const Names>>> found;
    std::promise<std::shared_ptr<const Names>> chosen;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end() && !found; ++it) {
            if (it->key == key) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                found = m_entries.front().names;
            }
        }
        if (!found) {
            // The folder as it was before: its names are of no use any more.
            m_entries.remove_if(
                [&key](const Entry& e) { return e.key.device == key.device && e.key.inode == key.inode; });
            m_entries.push_front({key, chosen.get_future().share()});
            if (m_entries.size() > kKept)
                m_entries.pop_back();
        }
    }
    // Chosen already, or being chosen by a listing that asked first: waited for.
    if (found)
        return found->get();
    try {
        auto names = std::make_shared<const Names>(choose());
        chosen.set_value(names);
        if (names->unreadable) {
            std::lock_guard lock(m_mutex);
            m_entries.remove_if([&key](const Entry& e) { return e.key == key; });
        }
        return names;
    } catch (...) {
        // those waiting fail as this listing does, and the next listing chooses again
        chosen.set_exception(std::current_exception());
        std::lock_guard lock(m_mutex);
        m_entries.remove_if([&key](const Entry& e) { return e.key == key; });
        throw;
    }
}
