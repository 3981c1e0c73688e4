/*
 * Decodes ahead the pictures lying beside one that was asked for, on up to four worker threads,
 * and hands each over once. A Session opens and closes the single shared Prefetcher. Take, on the
 * thread that opened it, either collects an entry or sets the picture's folder going, while the
 * workers bring entries from Queued through Decoding to Done. One mutex guards the shared state
 * and is let go during decoding. A generation number, raised at each close, tells a worker that
 * its result is no longer wanted.
 */
#include "Engine/dev/gfx/cPicturePrefetch.h"

#include "platform/gfx/ImageDecoder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// Threads that decode; the game's thread decodes too, whatever it asks for first.
constexpr unsigned kMaxWorkers = 4;

// Looks at the fourth byte of each four-byte pixel. The AND stays 0xFF only if no alpha lacks a
// bit: 255 and 254 together give 254, so the answer is false. An image without pixels counts as
// opaque.
bool AllOpaque(const plat::CpuImage& image)
{
    const uint8_t* p = image.pixels.data();
    const size_t n = image.pixels.size();
    uint8_t all = 0xFF;
    for (size_t i = 3; i < n; i += 4)
        all &= p[i];
    return all == 0xFF;
}

// Judges the last folder name only, and something must follow the five letters: "Scene12" passes,
// "scene" does not.
bool IsSceneFolder(const std::filesystem::path& folder)
{
    std::string name = folder.filename().string();
    // The unsigned char matters: std::tolower is undefined for the negative values a plain char
    // can hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.size() > 5 && name.compare(0, 5, "scene") == 0;
}

bool IsPicture(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

class Prefetcher {
public:
    static Prefetcher& Instance()
    {
        static Prefetcher prefetcher;
        return prefetcher;
    }

    // The flag is set under the lock so that a worker about to sleep cannot miss it. The lock is
    // released before joining, since a worker needs it to wake and leave; one in the middle of a
    // picture finishes that picture first.
    ~Prefetcher()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        for (std::thread& worker : m_workers)
            worker.join();
    }

    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_owner = std::this_thread::get_id();
        m_open = true;
    }

    void Close()
    {
        std::lock_guard lock(m_mutex);
        m_open = false;
        ++m_generation; // pictures still being decoded are dropped when done
        m_queue.clear();
        m_pictures.clear();
        // Forgetting the folders lets the next session prefetch the same ones again. The workers
        // are not ended here; they sleep until more is queued.
        m_folders.clear();
    }

    std::optional<sDecodedPicture> Take(const std::string& path, bool opaque, double& seconds)
    {
        std::unique_lock lock(m_mutex);
        if (!m_open || m_owner != std::this_thread::get_id())
            return std::nullopt;
        auto it = m_pictures.find(path);
        if (it == m_pictures.end()) {
            StartFolderLocked(path);
            return std::nullopt;
        }
        // An entry is Queued exactly while its path is in m_queue, as both change under the same
        // lock, so the find below succeeds. Both must go together, or a worker would decode a
        // picture the caller is already decoding.
        if (it->second.state == eState::Queued) {
            // Nobody has started it: quicker done here than waited for.
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), path));
            m_pictures.erase(it);
            return std::nullopt;
        }
        const uint64_t generation = m_generation;
        // The wait lets go of the mutex, so the entry may be erased meanwhile and the old iterator
        // with it; hence the new lookup at each wake. m_done is signalled for any finished
        // picture, not just this one.
        m_done.wait(lock, [&] {
            it = m_pictures.find(path);
            return generation != m_generation || it == m_pictures.end() || it->second.state == eState::Done;
        });
        if (generation != m_generation || it == m_pictures.end())
            return std::nullopt;
        sEntry entry = std::move(it->second);
        // Handed out once: a second request for the same path in this session finds no entry, and
        // the caller decodes it.
        m_pictures.erase(it);
        lock.unlock();
        // The workers cannot know how a picture will be asked for, so they leave its alpha alone.
        // If every alpha was 255 anyway, forcing it would change nothing and the entry serves both
        // kinds of request.
        if (opaque && !entry.allOpaque)
            return std::nullopt;
        seconds = entry.seconds;
        return std::move(entry.picture);
    }

private:
    enum class eState { Queued, Decoding, Done };
    struct sEntry {
        eState state = eState::Queued;
        sDecodedPicture picture;
        bool allOpaque = false;
        double seconds = 0.0;
    };

    // The caller holds m_mutex. The folder is noted before it is listed, so it is tried once per
    // session even if it yields nothing.
    void StartFolderLocked(const std::string& path)
    {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!IsSceneFolder(folder) || !m_folders.insert(folder.string()).second)
            return;
        std::vector<std::string> files;
        // With an error_code, a folder that cannot be opened gives an empty list instead of an
        // exception.
        std::error_code ec;
        for (auto entry = std::filesystem::directory_iterator(folder, ec);
             !ec && entry != std::filesystem::directory_iterator(); entry.increment(ec)) {
            if (entry->is_regular_file(ec) && IsPicture(entry->path()))
                files.push_back(entry->path().string());
        }
        // The directory iterator promises no order; sorting makes the decoding start in order of
        // name.
        std::sort(files.begin(), files.end());
        // Built by joining folder and name as the iterator does, so that the picture the caller is
        // about to decode is recognised and left out even if its path was spelt with other
        // separators.
        const std::string asked = (folder / std::filesystem::path(path).filename()).string();
        for (const std::string& file : files) {
            if (file == asked || file == path || m_pictures.count(file))
                continue;
            m_pictures[file] = sEntry {};
            m_queue.push_back(file);
        }
        if (m_queue.empty())
            return;
        if (m_workers.empty()) {
            // One core is left for the game's thread: 8 cores give 4 workers, 3 give 2, and an
            // unknown count (0) is taken as 2 and gives 1. The threads are made once and serve
            // later folders and sessions too.
            const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
            const unsigned count = std::min(kMaxWorkers, cores - 1);
            for (unsigned i = 0; i < count; ++i) {
                try {
                    m_workers.emplace_back([this] { Work(); });
                } catch (const std::system_error&) {
                    break; // fewer threads; the game's thread decodes what is left
                }
            }
        }
        m_wake.notify_all();
    }

    // Holds the mutex except while asleep or decoding. The generation is read in the same locked
    // stretch that takes the path, so the two belong together.
    void Work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            const std::string path = m_queue.front();
            m_queue.pop_front();
            m_pictures[path].state = eState::Decoding;
            const uint64_t generation = m_generation;
            lock.unlock();

            sEntry done;
            done.state = eState::Done;
            const auto start = std::chrono::steady_clock::now();
            done.picture = cPicturePrefetch::DecodeFile(path, false, &done.allOpaque);
            done.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

            lock.lock();
            // If the session closed meanwhile, say generation 3 became 4, the result is not
            // stored, even when a new session has queued the same path.
            if (generation == m_generation) {
                auto it = m_pictures.find(path);
                if (it != m_pictures.end())
                    it->second = std::move(done);
            }
            // Signalled even for a dropped result, so that a waiting Take looks at the generation
            // again.
            m_done.notify_all();
            if (generation != m_generation) {
                // Dropped outside the lock: a large picture takes a while to free.
                lock.unlock();
                done = {};
                lock.lock();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake; // work queued, or stopping
    std::condition_variable m_done; // a picture decoded
    std::vector<std::thread> m_workers;
    std::deque<std::string> m_queue;
    std::map<std::string, sEntry> m_pictures;
    std::set<std::string> m_folders;
    std::thread::id m_owner;
    uint64_t m_generation = 0;
    bool m_open = false;
    bool m_stopping = false;
};

} // namespace

cPicturePrefetch::Session::Session() { Prefetcher::Instance().Open(); }

cPicturePrefetch::Session::~Session() { Prefetcher::Instance().Close(); }

std::optional<sDecodedPicture> cPicturePrefetch::Take(const std::string& resolvedPath, bool opaque, double& seconds)
{
    return Prefetcher::Instance().Take(resolvedPath, opaque, seconds);
}

sDecodedPicture cPicturePrefetch::DecodeFile(const std::string& resolvedPath, bool opaque, bool* allOpaque)
{
    sDecodedPicture picture;
    plat::ImageResult& decoded = picture.decoded;
    decoded = plat::DecodeImageFile(resolvedPath);
    // On failure the decoder's result goes back inside the picture, and allOpaque is left as the
    // caller set it.
    if (!decoded.Ok())
        return picture;
    // Measured before the alpha is overwritten, or the answer would be true for any picture asked
    // for opaque.
    if (allOpaque)
        *allOpaque = AllOpaque(decoded.image);
    if (opaque)
        for (size_t i = 3; i < decoded.image.pixels.size(); i += 4)
            decoded.image.pixels[i] = 255;
    // The size from the file is kept apart from the texture's: a picture of 300 by 200 is
    // stretched to 512 by 256 but still reports 300 by 200.
    picture.imageWidth = decoded.image.width;
    picture.imageHeight = decoded.image.height;
    // The picture fills its texture (filtered once, here), as the game's windows and hit tests
    // expect.
    const int width = plat::NextPowerOfTwo(picture.imageWidth);
    const int height = plat::NextPowerOfTwo(picture.imageHeight);
    if (width != picture.imageWidth || height != picture.imageHeight)
        decoded.image = plat::ResizeImage(decoded.image, width, height);
    return picture;
}
