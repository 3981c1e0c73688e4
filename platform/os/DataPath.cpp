/*
 * Turns a path as the data spells it into the path on disk. ResolveDataPath tries the spelling as
 * given first, then walks the path element by element, looking each one up in a cached folder
 * listing keyed by lower-case name. Paths that come from data files pass ElementsInside
 * beforehand, which judges the text alone and never touches the disk. The cache and the miss
 * observer are shared by the whole process, each behind its own mutex, and every failed walk is
 * reported through Missed.
 */
#include "platform/os/DataPath.h"

#include "platform/os/TextConv.h"

#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace plat {
namespace {

std::string Lower(std::string_view s)
{
    std::string out(s);
    // Folds only A to Z. Other bytes stay as they are, so an accented letter in UTF-8 matches only
    // in its own case.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct Listing {
    struct timespec mtime {};
    std::unordered_map<std::string, std::string> byLowerName;
};

// Folder listings, refreshed when a folder's modification time changes.
class ListingCache {
public:
    std::optional<std::string> Find(const std::string& dir, std::string_view element)
    {
        std::lock_guard lock(m_mutex);
        struct stat st {};
        if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return std::nullopt;
        auto& listing = m_listings[dir];
        // An empty listing is read again at each lookup, which covers a new entry and a folder
        // that could not be opened last time.
        if (listing.byLowerName.empty() || listing.mtime.tv_sec != st.st_mtim.tv_sec ||
            listing.mtime.tv_nsec != st.st_mtim.tv_nsec) {
            Read(dir, listing);
            // This time was taken before the folder was read, so an entry added during the read
            // gives the folder a later time and the next lookup reads it again.
            listing.mtime = st.st_mtim;
        }
        auto it = listing.byLowerName.find(Lower(element));
        if (it == listing.byLowerName.end())
            return std::nullopt;
        // Returned as a copy, because another thread may rebuild or clear the listing once the
        // lock is released.
        return it->second;
    }

    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_listings.clear();
    }

private:
    static void Read(const std::string& dir, Listing& listing)
    {
        listing.byLowerName.clear();
        DIR* d = opendir(dir.empty() ? "." : dir.c_str());
        if (!d)
            return;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            // Several spellings of one name: keep the first, any is as good.
            listing.byLowerName.emplace(Lower(name), name);
        }
        closedir(d);
    }

    std::mutex m_mutex;
    std::unordered_map<std::string, Listing> m_listings;
};

ListingCache& Cache()
{
    static ListingCache cache;
    return cache;
}

std::mutex& ObserverMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(const std::string&)>& MissObserver()
{
    static std::function<void(const std::string&)> observer;
    return observer;
}

std::optional<std::string> Missed(const std::string& path)
{
    // The observer runs with this mutex held, which keeps it from being replaced during the call.
    // It must not set an observer or resolve a path that misses, as both lock the same mutex
    // again.
    std::lock_guard lock(ObserverMutex());
    if (MissObserver())
        MissObserver()(path);
    return std::nullopt;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The elements that remain once "." and ".." are worked out, or nothing when the path is
// absolute or climbs above where it starts.
std::optional<std::vector<std::string_view>> ElementsInside(std::string_view path)
{
    if (path.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (!path.empty() && (path[0] == '/' || path[0] == '\\'))
        return std::nullopt;
    // Any second character ':' counts as a drive, so "C:data" is refused as well as "C:/data".
    if (path.size() >= 2 && path[1] == ':')
        return std::nullopt;
    std::vector<std::string_view> elements;
    size_t pos = 0;
    // Each pass moves pos past one separator, and an end without one counts as a separator at
    // size(). "a/b" gives "a" (pos becomes 2), then "b" (pos becomes 4), and 4 > 3 ends the loop.
    while (pos <= path.size()) {
        size_t next = path.find_first_of("/\\", pos);
        if (next == std::string_view::npos)
            next = path.size();
        const std::string_view element = path.substr(pos, next - pos);
        pos = next + 1;
        if (element.empty() || element == ".")
            continue;
        if (element == "..") {
            if (elements.empty())
                return std::nullopt;
            // A ".." cancels the element before it: "data/../x" leaves "x", while "data/../../x"
            // finds nothing left to cancel and is refused.
            elements.pop_back();
            continue;
        }
        elements.push_back(element);
    }
    return elements;
}

} // namespace

bool IsInsideGameFolder(std::string_view path)
{
    return ElementsInside(path).has_value();
}

bool IsInsideGameFolder(std::wstring_view path)
{
    return IsInsideGameFolder(WideToUtf8(path));
}

bool IsInsideDataFolder(std::string_view path)
{
    const auto elements = ElementsInside(path);
    // Tested after the dots are worked out, so "DATA/ui/../a.png" passes and "data/../a.png" does
    // not. "data" alone fails too, since it names the folder and nothing in it.
    return elements && elements->size() >= 2 && Lower((*elements)[0]) == "data";
}

std::optional<std::string> ResolveDataPathFromData(std::string_view path)
{
    if (!IsInsideGameFolder(path))
        return std::nullopt;
    return ResolveDataPath(path);
}

std::optional<std::string> ResolveDataPathFromData(std::wstring_view path)
{
    return ResolveDataPathFromData(WideToUtf8(path));
}

std::string NormalizeSeparators(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::optional<std::string> ResolveDataPath(std::string_view path)
{
    if (path.empty())
        return std::nullopt;
    std::string normal = NormalizeSeparators(path);
    if (Exists(normal))
        return normal;

    // Holds the part already matched, in the disk's spelling: for "Data\UI\A.png" it may grow as
    // "data", "data/ui", "data/ui/a.png". It stays empty for a relative path until the first
    // match, and an empty folder is listed as ".".
    std::string resolved;
    size_t pos = 0;
    if (normal[0] == '/') {
        resolved.assign(1, '/');
        pos = 1;
    }
    while (pos <= normal.size()) {
        size_t next = normal.find('/', pos);
        if (next == std::string::npos)
            next = normal.size();
        std::string_view element(normal.data() + pos, next - pos);
        pos = next + 1;
        if (element.empty() || element == ".")
            continue;
        std::string dir = resolved;
        if (!dir.empty() && dir.back() == '/' && dir.size() > 1)
            dir.pop_back();
        if (element == "..") {
            // Listings leave out "..", so it is added as it stands and the file system works it
            // out.
            resolved += resolved.empty() || resolved.back() == '/' ? ".." : "/..";
            continue;
        }
        auto found = Cache().Find(dir, element);
        if (!found)
            return Missed(normal);
        if (!resolved.empty() && resolved.back() != '/')
            resolved += '/';
        resolved += *found;
    }
    // A listing also holds names of links whose target is gone; those count as a miss.
    if (resolved.empty() || !Exists(resolved))
        return Missed(normal);
    return resolved;
}

std::optional<std::string> ResolveDataPath(std::wstring_view path)
{
    return ResolveDataPath(WideToUtf8(path));
}

void ClearDataPathCache()
{
    Cache().Clear();
}

void SetDataPathMissObserver(std::function<void(const std::string&)> observer)
{
    std::lock_guard lock(ObserverMutex());
    MissObserver() = std::move(observer);
}

} // namespace plat
