#pragma once
#include "platform/gfx/CpuImage.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace scenekit_test {

// The pictures of the placeholder-data manifests (tools/datagen/manifests/*.manifest) with
// the sizes the code expects: a scene test writes the pictures of its folder at those sizes
// into its temp data tree, so windows get the sizes they have in the game.
//
// A manifest line is "path kind key=value ..."; indented lines below it belong to the entry
// and are skipped here. Pictures are the kinds png, jpg and dds; their size is "size=WxH".
class ManifestPictures {
public:
    struct sPicture {
        std::string path; // as the code spells it
        std::string kind;
        int width = 0;
        int height = 0;
    };

    // The repository's manifests.
    static std::string RepositoryFolder()
    {
#ifdef VORTA_FIXTURES_DIR
        // Spelt out lexically: the fixtures folder need not exist for ".." to pass it.
        return (std::filesystem::path(VORTA_FIXTURES_DIR) / "../../tools/datagen/manifests").lexically_normal().string();
#else
        return "tools/datagen/manifests";
#endif
    }

    // Every "*.manifest" of the folder.
    void LoadFolder(const std::string& folder)
    {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (const auto& item : std::filesystem::directory_iterator(folder, ec))
            if (item.is_regular_file() && item.path().extension() == ".manifest")
                files.push_back(item.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            Parse(std::string((std::istreambuf_iterator<char>(in)), {}));
        }
    }

    void Parse(const std::string& text)
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '#')
                continue;
            std::istringstream words(line);
            sPicture p;
            words >> p.path >> p.kind;
            if (p.kind != "png" && p.kind != "jpg" && p.kind != "dds")
                continue;
            std::replace(p.path.begin(), p.path.end(), '\\', '/');
            std::string word;
            while (words >> word)
                if (word.rfind("size=", 0) == 0)
                    std::sscanf(word.c_str() + 5, "%dx%d", &p.width, &p.height);
            if (p.width > 0 && p.height > 0)
                m_pictures[Key(p.path)] = p;
        }
    }

    // Null when the manifests do not list the picture (matched without regard to case).
    const sPicture* Find(const std::string& path) const
    {
        const auto it = m_pictures.find(Key(path));
        return it == m_pictures.end() ? nullptr : &it->second;
    }
    int Count() const { return static_cast<int>(m_pictures.size()); }

    // Writes every listed picture under the folder (for example "data/Scene1/") into the
    // tree at its size, as PNG or JPEG (DDS pictures are not written). Returns how many were
    // written.
    int WriteFolder(const std::string& folder, const TempDir& tree) const
    {
        const std::string prefix = Key(folder);
        int n = 0;
        for (const auto& [key, p] : m_pictures) {
            if (key.rfind(prefix, 0) != 0 || p.kind == "dds")
                continue;
            plat::CpuImage image = plat::CpuImage::Make(p.width, p.height);
            image.Fill(0xFF808080u);
            const auto bytes = p.kind == "jpg" ? testsupport::MakeJpeg(image) : testsupport::MakePng(image);
            tree.Write(p.path, testsupport::AsString(bytes));
            ++n;
        }
        return n;
    }

private:
    static std::string Key(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        for (char& c : path)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return path;
    }

    std::map<std::string, sPicture> m_pictures;
};

} // namespace scenekit_test
