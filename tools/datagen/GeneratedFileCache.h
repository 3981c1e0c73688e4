#pragma once
#include "tools/datagen/Manifest.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The generator's files kept on disk between processes. Tests make the same placeholder files
// again and again, most of them in a process of their own; pictures and Ogg files cost far
// more to make than to read back.
//
// What is kept belongs to one build of the generator: the stamp (size and time of the files
// named at construction, the generator's own libraries) names the folder, and a folder of an
// older stamp is removed on first use. Each file keeps the entry it was made from, so a file
// read back is the entry's own or none.
namespace datagen {

class GeneratedFileCache {
public:
    // stampFiles: ','-separated paths whose size and time change when the generator does.
    GeneratedFileCache(std::filesystem::path folder, const std::string& stampFiles);

    // Whether the entry's file may be kept: those made from the entry alone (no template file,
    // no installed font copied whole).
    static bool Keeps(const ManifestEntry& entry);

    // The kept bytes of the entry; false when none are kept.
    bool Find(const ManifestEntry& entry, std::vector<uint8_t>& bytes) const;
    // Keeps the entry's bytes; a failure to write only means they are made again next time.
    void Store(const ManifestEntry& entry, const std::vector<uint8_t>& bytes) const;

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    static std::string KeyOf(const ManifestEntry& entry);
    std::filesystem::path FileOf(const std::string& key) const;

    std::filesystem::path m_folder;
};

} // namespace datagen
