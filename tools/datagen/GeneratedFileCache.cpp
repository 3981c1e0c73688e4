/*
 * Keeps generated bytes in a folder named after a stamp, one file for each entry. The constructor
 * settles the folder and clears out others when its own does not exist yet. Find and Store both
 * ask Keeps first, then derive the same key text from the entry: its hash names the file and the
 * text itself stands at the file's head, before the bytes. Disk errors are not reported to the
 * caller; they end as a miss or as a file that is not kept.
 */
#include "tools/datagen/GeneratedFileCache.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace datagen {
namespace fs = std::filesystem;

namespace {

    std::string StampOf(const std::string& stampFiles)
    {
        std::ostringstream stamp;
        std::istringstream list(stampFiles);
        for (std::string path; std::getline(list, path, ',');) {
            // ec holds the result of the later call, so a path whose time cannot be read adds
            // "0-0-" to the stamp instead of throwing.
            std::error_code ec;
            const auto size = fs::file_size(path, ec);
            const auto time = fs::last_write_time(path, ec);
            stamp << std::hex << (ec ? 0 : size) << '-' << (ec ? 0 : time.time_since_epoch().count()) << '-';
        }
        return "gen-" + std::to_string(std::hash<std::string> {}(stamp.str()));
    }

    // Older builds' folders beside this one go: they are never read again.
    void RemoveOtherStamps(const fs::path& root, const fs::path& keep)
    {
        std::error_code ec;
        // A root that does not exist yet sets ec and the loop is skipped. Removal has its own
        // error code, so a folder that will not go does not stop the walk.
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind("gen-", 0) == 0 && it->path() != keep) {
                std::error_code ignored;
                fs::remove_all(it->path(), ignored);
            }
        }
    }

} // namespace

GeneratedFileCache::GeneratedFileCache(fs::path folder, const std::string& stampFiles)
    : m_folder(folder / StampOf(stampFiles))
{
    std::error_code ec;
    if (!fs::exists(m_folder, ec)) {
        RemoveOtherStamps(folder, m_folder);
        fs::create_directories(m_folder, ec);
    }
}

bool GeneratedFileCache::Keeps(const ManifestEntry& entry)
{
    if (entry.kind == "ttf")
        return false;
    for (const auto& [name, value] : entry.keys)
        if (name == "template")
            return false;
    return true;
}

std::string GeneratedFileCache::KeyOf(const ManifestEntry& entry)
{
    // The path, kind, keys and block lines all go in, so changing any of them asks for another
    // file. An a.png entry with size=4x4 gives the lines "a.png", "png" and "size=4x4".
    std::string key = entry.path + '\n' + entry.kind;
    for (const auto& [name, value] : entry.keys)
        key += '\n' + name + '=' + value;
    for (const std::string& line : entry.block)
        key += "\n|" + line;
    return key + '\n';
}

fs::path GeneratedFileCache::FileOf(const std::string& key) const
{
    return m_folder / (std::to_string(std::hash<std::string> {}(key)) + ".bin");
}

bool GeneratedFileCache::Find(const ManifestEntry& entry, std::vector<uint8_t>& bytes) const
{
    if (!Keeps(entry))
        return false;
    const std::string key = KeyOf(entry);
    std::ifstream in(FileOf(key), std::ios::binary);
    if (!in)
        return false;
    // Two keys can share a hash and so a file name, which is why the text at the head is compared
    // too. The caller's bytes are untouched until it matches.
    std::string kept(key.size(), '\0');
    if (!in.read(kept.data(), static_cast<std::streamsize>(kept.size())) || kept != key)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void GeneratedFileCache::Store(const ManifestEntry& entry, const std::vector<uint8_t>& bytes) const
{
    if (!Keeps(entry))
        return;
    // Written aside and renamed into place: a reader in another process sees the whole file
    // or none.
    static std::atomic<unsigned> serial {0};
    const std::string key = KeyOf(entry);
    const fs::path file = FileOf(key);
    fs::path aside = file;
    // The process id separates processes and the serial separates threads within one, so two
    // writers of the same entry do not share an unfinished file.
    aside += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    {
        // The inner block closes the stream before the rename below. A failed open also shows up
        // at flush.
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            fs::remove(aside, ignored);
            return;
        }
    }
    std::error_code ec;
    fs::rename(aside, file, ec);
    if (ec)
        fs::remove(aside, ec);
}

} // namespace datagen
