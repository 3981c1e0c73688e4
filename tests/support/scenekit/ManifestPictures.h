#pragma once
#include "platform/gfx/CpuImage.h"
#include "support/ImageTestFiles.h"
#include "support/TempDir.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace scenekit_test {

// The pictures of the placeholder-data manifests (tools/datagen/manifests/*.manifest) with
// the sizes the code expects: a scene test writes the pictures of its folder at those sizes
// into its temp data tree, so windows get the sizes they have in the game.
//
// A manifest line is "path kind key=value ..."; indented lines below it belong to the entry,
// and below a picture they are its marks ("X,Y TEXT"). Pictures are the kinds png, jpg and dds;
// their size is "size=WxH".
class ManifestPictures {
public:
    // A text the generator writes on the picture, its top at pixel (x, y), centred on x.
    struct sMark {
        int x = 0;
        int y = 0;
        std::string text;
    };
    struct sPicture {
        std::string path; // as the code spells it
        std::string kind;
        int width = 0;
        int height = 0;
        std::vector<sMark> marks;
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
        sPicture* last = nullptr;
        while (std::getline(in, line)) {
            if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
                sMark mark;
                char text[64] = {};
                if (last && std::sscanf(line.c_str(), " %d,%d %63[^\r\n]", &mark.x, &mark.y, text) == 3) {
                    mark.text = text;
                    last->marks.push_back(std::move(mark));
                }
                continue;
            }
            last = nullptr;
            if (line.empty() || line[0] == '#')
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
                last = &(m_pictures[Key(p.path)] = p);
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
            tree.Write(p.path, EncodedGrey(p.kind, p.width, p.height));
            ++n;
        }
        return n;
    }

private:
    // Every test writes the same grey pictures again; encoding them is most of a scene
    // test's time, so each kind and size is encoded once per process.
    static const std::string& EncodedGrey(const std::string& kind, int width, int height)
    {
        static std::map<std::tuple<std::string, int, int>, std::string> encoded;
        auto [it, added] = encoded.try_emplace({kind, width, height});
        if (added) {
            if (kind == "jpg") {
                plat::CpuImage image = plat::CpuImage::Make(width, height);
                image.Fill(0xFF808080u);
                it->second = testsupport::AsString(testsupport::MakeJpeg(image));
            } else {
                it->second = GreyPng(width, height);
            }
        }
        return it->second;
    }

    // One grey palette entry: libpng writes it one bit per pixel, so the file is tiny and the
    // loader inflates a thirty-second of what RGBA would make it inflate; it still decodes to
    // opaque 0xFF808080 pixels.
    static std::string GreyPng(int width, int height)
    {
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(width);
        png.height = static_cast<png_uint_32>(height);
        png.format = PNG_FORMAT_RGB_COLORMAP;
        png.colormap_entries = 1;
        const std::vector<uint8_t> indices(static_cast<size_t>(width) * height, 0);
        const uint8_t grey[3] = {0x80, 0x80, 0x80};
        png_alloc_size_t size = 0;
        if (!png_image_write_to_memory(&png, nullptr, &size, 0, indices.data(), 0, grey))
            return {};
        std::string out(size, '\0');
        if (!png_image_write_to_memory(&png, out.data(), &size, 0, indices.data(), 0, grey))
            return {};
        out.resize(size);
        return out;
    }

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
