#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finds font files by family name, the way the game names faces: registered font files
// first (the game adds its own .ttf at run time), then the metric-compatible stand-ins for
// the Windows faces ("Arial" -> "Liberation Sans", "Times New Roman" -> "Liberation Serif",
// "Courier New" -> "Liberation Mono"), then fontconfig. Family names compare without regard
// to ASCII case. Unlike fontconfig's own matching, a lookup never quietly hands back some
// other family: a family that is not there is "not found", so the caller can choose its
// fallback.
namespace plat {

struct FontLocation {
    std::string path;
    int faceIndex = 0;
    std::wstring family; // the family as the face itself names it
    bool bold = false;   // the face's own style
    bool italic = false;
};

class FontLibrary {
public:
    static FontLibrary& Get();

    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Makes the faces of a font file findable by each family name they carry. False when the
    // file is missing or not a font; registering a file twice is harmless.
    bool RegisterFontFile(const std::string& path, std::vector<std::wstring>* families = nullptr);
    // False when the file was not registered.
    bool UnregisterFontFile(const std::string& path);

    std::optional<FontLocation> FindFont(std::wstring_view family, bool bold, bool italic);

    // The Liberation family standing in for a Windows family; empty when there is none.
    static std::wstring_view StandInFamily(std::wstring_view family);
    static bool SameFamily(std::wstring_view a, std::wstring_view b);

private:
    FontLibrary();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace plat
