#pragma once
#include <map>
#include <string>
#include <vector>

// One manifest line: a file of the placeholder data tree, with the lines indented below it.
// The format is described in tools/datagen/README.md.
namespace datagen {

struct ManifestEntry {
    std::string path;                       // as the game's code spells it, relative to the game folder
    std::string kind;                       // png, jpg, dds, cur, ogg, ogv, table, xml, text, ttf, bytes
    std::map<std::string, std::string> keys; // key=value words after the kind
    std::vector<std::string> block;         // the indented lines below, indentation removed
    std::string where;                      // "file:line" for messages
};

struct ManifestError {
    std::string where;
    std::string message;
};

struct Manifest {
    std::vector<ManifestEntry> entries;
    std::vector<ManifestError> errors;
    bool Ok() const { return errors.empty(); }
};

// Reads manifest text; name is used in the "where" of entries and errors.
Manifest ParseManifest(const std::string& text, const std::string& name);
// Every "*.manifest" file of the folder, in name order, as one manifest.
Manifest LoadManifestFolder(const std::string& folder);

} // namespace datagen
