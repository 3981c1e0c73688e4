#pragma once
#include "tools/datagen/LabelPainter.h"
#include "tools/datagen/Manifest.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Turns manifest entries into the files of the placeholder ("greybox") data tree.
namespace datagen {

class GeneratedFileCache;

struct GenerateReport {
    int files = 0;
    std::vector<std::string> errors; // "where: message"
    bool Ok() const { return errors.empty(); }
};

class GreyboxGenerator {
public:
    // templateFolder: where "template=" names of xml and text entries are looked up.
    explicit GreyboxGenerator(std::string templateFolder);

    // Files are read back from the cache when it keeps them, and kept there when made.
    void UseCache(const GeneratedFileCache* cache) { m_cache = cache; }

    // The file bytes of one entry; false (with the reason) for a malformed entry.
    bool Build(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error);
    // At most this many entries are built at once.
    static constexpr unsigned kMaxThreads = 4;

    // Told after each entry is built, one call at a time, with how many are done of how many.
    using Progress = std::function<void(size_t done, size_t total)>;
    void SetProgress(Progress progress) { m_progress = std::move(progress); }

    // Every entry into a fresh tree at outFolder (see TreeWriter).
    GenerateReport Generate(const std::vector<ManifestEntry>& entries, const std::string& outFolder);

    // The kinds Build knows.
    static const std::vector<std::string>& Kinds();

private:
    bool Make(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error);
    bool BuildPicture(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error);
    bool BuildCursor(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error);
    bool BuildSound(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error);
    bool BuildVideo(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error);
    bool BuildTable(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error);
    bool BuildText(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error);
    bool BuildFont(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error);
    bool BuildBytes(const ManifestEntry& entry, std::vector<uint8_t>& bytes, std::string& error);

    std::string m_templates;
    LabelPainter m_labels;
    const GeneratedFileCache* m_cache = nullptr;
    Progress m_progress;
};

} // namespace datagen
