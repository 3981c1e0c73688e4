#pragma once
// Finds the text keys the game's sources look up with a key written out in the code, so a test
// can check that the placeholder tables hold every one.
//
// It sees a wide literal that looks like a key (letters, digits and "_") when it is
// - the first argument of a text lookup: a table's Get (not a texture's or the settings'),
//   FindStringInAllTables, or one of the scene and HUD helpers that pass their key on to a table
//   (kLookups in TextKeyScanner.cpp), or
// - an entry of a key table: an array named kKeys, k...CommentKeys, k...TextKeys or k...Texts, or
// - the value of a row's field named ...Key, given (`.bodyKey = L"..."`) or its default
//   (`const wchar_t* titleKey = L"..."`).
// It cannot see keys built while the game runs (swprintf, appended numbers), keys passed on
// through variables or other helpers, nor keys that data files name (scene XML, dialogues).
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace datagentest {

struct TextKeyUse {
    std::string key;   // as the code spells it
    std::string where; // "file:line"
};

class TextKeyScanner {
public:
    // One source text; name goes into the "where" of what it finds.
    void ScanSource(const std::string& text, const std::string& name);
    // Every .cpp and .h file below the folder; names are relative to root.
    void ScanFolder(const std::filesystem::path& root, const std::string& folder);

    const std::vector<TextKeyUse>& Uses() const { return m_uses; }
    int FilesScanned() const { return m_files; }

private:
    std::vector<TextKeyUse> m_uses;
    int m_files = 0;
};

// The key as the tables match it: letter case does not count.
std::string FoldKey(const std::string& key);

} // namespace datagentest
