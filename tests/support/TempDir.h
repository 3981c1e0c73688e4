/*
 * The constructor makes the folder, Write and operator/ join relative names to it and return full
 * paths as strings, and Read takes such a path back.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorta-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer.
        char* made = mkdtemp(pattern.data());
        m_path = made ? made : pattern;
    }
    ~TempDir()
    {
        // With an error code, a failed removal doesn't throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(std::string_view rel) const { return (m_path / rel).string(); }

    // Writes raw bytes, making the folders on the way.
    std::string Write(std::string_view rel, std::string_view bytes) const
    {
        auto p = m_path / rel;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes with this statement, so the bytes are written out before the
        // caller gets the path.
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    // A file that can't be opened gives an empty string.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_path;
};
