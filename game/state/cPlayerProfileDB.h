#pragma once
#include "game/state/cPlayerProfile.h"

#include <list>
#include <string>
#include <vector>

class cStringTable;

// The store of player profiles: the folder of the profile files, at most four loaded
// profiles (newest file first), the current one, and the files found damaged. The rest of the
// game reaches the player's progress only through GetCurrentProfile.
class cPlayerProfileDB {
public:
    static constexpr int kMaxProfiles = 4;
    // The name of the profile made when no other exists.
    static constexpr const wchar_t* kDefaultProfileName = L"tq__";

    // The one database of the run; it also makes the current profile the source of the
    // progress that condition records test.
    static cPlayerProfileDB& Instance();

    cPlayerProfileDB() = default;
    cPlayerProfileDB(const cPlayerProfileDB&) = delete;
    cPlayerProfileDB& operator=(const cPlayerProfileDB&) = delete;

    // The folder that holds the profile files; null falls back to "data/core/" (reported).
    // Paths are always built inside it, so a missing final separator is added.
    void SetFolder(const wchar_t* folder);
    const std::wstring& GetFolder() const { return m_folder; }
    // Where Reload reads "lastprofile" (the table read from "settings.ini"); null: none.
    void SetSettingsTable(const cStringTable* table) { m_settings = table; }

    cPlayerProfile* GetCurrentProfile() const { return m_current; }
    int GetProfileCount() const { return static_cast<int>(m_profiles.size()); }
    cPlayerProfile* GetProfileAt(int index);
    // Compared without regard to case; null for a null name or no match.
    cPlayerProfile* FindProfile(const wchar_t* name);
    // True for a null name.
    bool HasProfileNamed(const wchar_t* name);
    // Makes the named profile current (saving the one that was, when asked); null and no
    // change when there is none.
    cPlayerProfile* SelectProfile(const wchar_t* name, bool saveCurrent);
    // Switches to the named profile, or adds it and saves it at once; nothing for a null name,
    // a name unfit for a file name, or four profiles. True when that profile is now current.
    bool CreateProfile(const wchar_t* name);
    // -1: fewer than two profiles or no name; 0: no such profile, or a profile that was not
    // current was deleted; 1: the current one was deleted and its neighbour is current.
    int DeleteProfile(const wchar_t* name);
    void Clear();
    // Loads up to four "*.pro" files, newest first. Damaged files are named in the corrupted
    // list and moved aside to "<file>.corrupt"; files that cannot be read stay where they are.
    void LoadAll();
    // Clear, LoadAll, then select the "lastprofile" of the settings table or the first profile.
    void Reload();
    // Writes the current profile into the folder; false when none is current or it failed.
    bool SaveCurrent();

    bool HasCorruptedProfiles() const { return !m_corruptedNames.empty(); }
    void ClearCorruptedNames() { m_corruptedNames.clear(); }
    const std::vector<std::wstring>& GetCorruptedNames() const { return m_corruptedNames; }
    // " name1, name2. ": a blank, then the first four damaged file names without ".pro".
    void FormatCorruptedNames(std::wstring& out) const;

private:
    std::wstring m_folder;
    std::list<cPlayerProfile> m_profiles;
    cPlayerProfile* m_current = nullptr;
    std::vector<std::wstring> m_corruptedNames;
    const cStringTable* m_settings = nullptr;
};

// Shortcuts on the current profile (false when there is none).
bool HasInventoryObject(int id);
bool IsItemUsed(int id);
