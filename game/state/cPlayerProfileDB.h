#pragma once
#include "game/state/cPlayerProfile.h"
#include "game/state/cProfileFolder.h"

#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

class cStringTable;

// The store of player profiles: the folder of the profile files, at most four loaded
// profiles (newest file first), the current one, the files found damaged and the files that
// could not be read. The rest of the game reaches the player's progress only through
// GetCurrentProfile. A profile file that is there and was not loaded is never written over,
// moved or deleted (only a damaged one is moved aside).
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
    // True for a null name, and for a name whose file is one the game left as it found it
    // (it could not be read, or was not loaded): a new player may not take it.
    bool HasProfileNamed(const wchar_t* name);
    // Why a new player may not take a name, as the new player's page tells it.
    enum class eNameRefusal { kNone, kPlayerExists, kFileKept, kFileUnreadable };
    struct sNameRefusal {
        eNameRefusal reason = eNameRefusal::kNone;
        cProfileFolder::eReadProblem problem = cProfileFolder::eReadProblem::kOther; // kFileUnreadable
    };
    sNameRefusal WhyNameRefused(const wchar_t* name) const;
    // Changes whenever a name may be refused otherwise (players made, deleted or loaded, files
    // kept), so a page that asks every frame asks again only then.
    unsigned NamesVersion() const { return m_namesVersion; }
    // Makes the named profile current (saving the one that was, when asked); null and no
    // change when there is none.
    cPlayerProfile* SelectProfile(const wchar_t* name, bool saveCurrent);
    // Switches to the named profile, or adds it and saves it at once; nothing for a null name,
    // a name unfit for a file name, four profiles, or a name whose file is already there (a
    // file the game did not load). True when that profile is now current.
    bool CreateProfile(const wchar_t* name);
    // -1: fewer than two profiles or no name; 0: no such profile, or a profile that was not
    // current was deleted; 1: the current one was deleted and its neighbour is current.
    int DeleteProfile(const wchar_t* name);
    void Clear();
    // Loads up to four "*.pro" files, newest first. Damaged files are named in the corrupted
    // list and moved aside to "<file>.corrupt"; files that cannot be read are named in the
    // unreadable list and stay where they are, as do the files not loaded.
    void LoadAll();
    // Clear, LoadAll, then select the "lastprofile" of the settings table or the first profile.
    void Reload();
    // Tells the player of the progress saves of earlier runs kept aside, beside the profiles
    // or in the folders cSaveNotices keeps it in, and not taken up since; true when any is. A
    // kept file that holds its profile's very bytes holds nothing new: it is removed, untold.
    bool ReportKeptProgress();
    // Writes the current profile into the folder; false when none is current or it failed.
    bool SaveCurrent();

    bool HasCorruptedProfiles() const { return !m_corruptedNames.empty(); }
    void ClearCorruptedNames() { m_corruptedNames.clear(); }
    const std::vector<std::wstring>& GetCorruptedNames() const { return m_corruptedNames; }
    // " name1, name2. ": a blank, then the first four damaged file names without ".pro".
    void FormatCorruptedNames(std::wstring& out) const;

    // A profile file left where it is because it could not be read.
    struct sUnreadableFile {
        std::wstring fileName;
        cProfileFolder::eReadProblem problem;
    };
    const std::vector<sUnreadableFile>& GetUnreadableFiles() const { return m_unreadable; }
    void ClearUnreadableFiles() { m_unreadable.clear(); }
    // As FormatCorruptedNames, each name followed by " (<why>)".
    void FormatUnreadableNames(std::wstring& out,
                               const std::function<std::wstring(cProfileFolder::eReadProblem)>& why) const;

private:
    bool IsKeptFileName(const std::wstring& fileName) const;
    // unreadable: why the game could not read it; none when it could (or did not try).
    void Keep(const std::wstring& fileName, std::optional<cProfileFolder::eReadProblem> unreadable = std::nullopt);
    // Keeps what a look at the folder found holding the name, finding whether it can be read.
    void KeepFound(const std::wstring& fileName);
    // Keeps the file where it is, names it for the notice and says why in the log.
    void ReportUnreadable(const std::wstring& fileName);

    std::wstring m_folder;
    std::list<cPlayerProfile> m_profiles;
    cPlayerProfile* m_current = nullptr;
    std::vector<std::wstring> m_corruptedNames;
    std::vector<sUnreadableFile> m_unreadable;
    // Every profile file of the folder that is there and was not loaded, its case folded as
    // names are compared, and why it was not (a file the game can read, or not and why).
    struct sKeptFile {
        std::wstring foldedName;
        bool readable = true;
        cProfileFolder::eReadProblem problem = cProfileFolder::eReadProblem::kOther;
    };
    const sKeptFile* FindKept(const std::wstring& fileName) const;
    std::vector<sKeptFile> m_keptFiles;
    const cStringTable* m_settings = nullptr;
    unsigned m_namesVersion = 0;
};

// Shortcuts on the current profile (false when there is none).
bool HasInventoryObject(int id);
bool IsItemUsed(int id);
