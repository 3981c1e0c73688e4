#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Writes files of the data tree under one root folder. The game matches path elements
// without regard to case, and its code spells one folder several ways (data/UI, data/ui), so
// every spelling of a folder lands in the folder first made for it. A root that holds
// anything but an earlier generated tree is never touched.
namespace datagen {

class TreeWriter {
public:
    // The name of the file that marks a generated tree.
    static constexpr const char* kMarker = ".greybox";

    // Clears an earlier generated tree at root (or makes the folder); false (with Error) when
    // the folder holds other files.
    bool Begin(const std::string& root);
    // False (with Error) when the path leaves the root, names the same file as an earlier
    // one in another case, or cannot be written.
    bool Write(const std::string& path, const std::vector<uint8_t>& bytes);
    // Writes the marker; the tree is complete.
    bool Finish();
    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& message);

    std::string m_root;
    // Lower-cased relative path of a folder or file -> its spelling on disk.
    std::map<std::string, std::string> m_made;
    std::string m_error;
};

} // namespace datagen
