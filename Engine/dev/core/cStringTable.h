#pragma once
#include "platform/os/FileStamp.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

// A table of key=value texts from a UTF-16 file, looked up without regard to case. Every
// live table is registered so that a key can be looked up across all of them.
class cStringTable {
public:
    cStringTable();
    ~cStringTable();
    cStringTable(const cStringTable&) = delete;
    cStringTable& operator=(const cStringTable&) = delete;

    // Appends the file's entries in file order (several loads accumulate). A missing file
    // adds nothing. Answers the file read (none when none was).
    plat::FileStamp Load(const wchar_t* path);
    // As Load, with every ch in a value turned into a line feed (the tables use '^').
    void LoadWithNewline(const wchar_t* path, wchar_t ch);
    // The value of the first entry whose key matches ignoring case, or null. The pointer
    // stays valid until Clear or destruction. A key no table has is logged, once, by name.
    const wchar_t* Get(const wchar_t* key) const;
    // Whether the key is there, without logging: for probes of optional keys.
    bool Has(const wchar_t* key) const { return Find(key) != nullptr; }
    // Off for tables of settings rather than texts, where a missing key is a default.
    void SetLogMissing(bool on) { m_logMissing = on; }
    void Clear();
    int GetCount() const { return static_cast<int>(m_entries.size()); }

private:
    struct Entry {
        std::wstring value;
        std::wstring key;
    };
    plat::FileStamp LoadInternal(const wchar_t* path, bool replace, wchar_t ch);
    const wchar_t* Find(const wchar_t* key) const;
    friend const wchar_t* FindStringInAllTables(const wchar_t* key);

    // A deque keeps the entries in place as more are appended, so handed-out values stay put.
    std::deque<Entry> m_entries;
    // Folded key -> first entry with that key.
    std::unordered_map<std::wstring, size_t> m_index;
    bool m_logMissing = true;
};

// The first table, in construction order, that has the key; its value, or null.
const wchar_t* FindStringInAllTables(const wchar_t* key);

// Letter case folded the same way in every locale (ASCII, Latin-1, Latin Extended-A,
// Greek, Cyrillic), for keys looked up without regard to case.
std::wstring FoldKeyCase(std::wstring_view key);

// The path of a data file in the current language's sub-folder when that file exists
// there, else the path unchanged. The language is never set in the game, so paths come
// back as given.
std::wstring getLocalizedPath(std::wstring_view path);
// 0 = no language folder; 1 "ru", 2 "de", 3 "fr", 4 "es", 5 "jp", 6 "dk", 7 "pt", 8 "it",
// 9 "nl", 10 "sv", 14 "nl_kovel"; any other index has no folder.
void SetLanguageIndex(int index);
int GetLanguageIndex();
