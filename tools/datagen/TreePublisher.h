#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A generated tree that other processes may be making or reading at the same moment (CTest runs
// started together on one build, each filling the tests' cache first; a game started on the
// tree): one maker at a time, under a lock beside the tree, makes it in a new folder that then
// takes the tree's place in one rename, and makes nothing when the tree there came from the same
// inputs. Nobody sees a half-made tree, and a current tree is never cleared.
namespace datagen {

struct PublishReport {
    // False with no errors: the tree in place was current and is left as it is.
    bool made = false;
    std::vector<std::string> errors;
    bool Ok() const { return errors.empty(); }
};

// Writes a whole generated tree (its marker included) into the empty folder it is given and
// answers what failed.
using TreeFill = std::function<std::vector<std::string>(const std::string& folder)>;

// Names what a tree is made from: every file of each input (a file, or every file below a folder)
// by its path, size and time, and the extra text.
std::string StampOf(const std::vector<std::filesystem::path>& inputs, const std::string& extra);

// The generated tree at folder, made by fill unless the tree there bears stamp already. A folder holding anything but a generated tree is refused and left as it is.
PublishReport PublishTree(const std::filesystem::path& folder, const std::string& stamp,
                          const TreeFill& fill);

} // namespace datagen
