#pragma once
#include "game/state/cAtomicIniWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// What the player is told of saves that did not land: each kind of file (a player's progress,
// the settings) and cause once in a run, not at every save, with where the progress was kept
// instead. Screens take the new notices and show them.
class cSaveNotices {
public:
    // kKeptEarlier: progress an earlier run kept aside, found at the start.
    enum class eWhat { kProgress, kSettings, kKeptEarlier };
    // A file an earlier run kept the progress in, and when it was last written (nanoseconds
    // since the epoch).
    struct sKeptCopy {
        std::wstring path;
        int64_t when = 0;
    };
    struct sNotice {
        eWhat what = eWhat::kProgress;
        std::wstring name;   // the player's, for progress
        std::wstring file;   // the file that was not written
        eSaveProblem problem = eSaveProblem::kNone;
        int error = 0;       // the system's error number behind the problem
        std::wstring keptAt; // where the progress was kept instead; empty: nowhere
        int moreKept = 0;    // kKeptEarlier: the files kept besides keptAt
        // kKeptEarlier: every one, the newest (keptAt) first. Its own initializer lets the
        // notices of a save that failed be written without it.
        std::vector<sKeptCopy> earlier{};
    };

    static cSaveNotices& Instance();

    // Where a save that did not land is kept, after its own folder: folders the game may
    // write to (the player's documents, say).
    void SetAsideFolders(std::vector<std::wstring> folders) { m_asideFolders = std::move(folders); }
    // The folder of the save first, then the others.
    std::vector<std::wstring> AsideFoldersFor(const std::wstring& folder) const;

    // A save did not land. True when it is new for the player (this what, name, cause and
    // the folder it was kept in, or nowhere); the same again is not.
    bool Report(const sNotice& notice);
    // Progress earlier runs kept aside, each in the log with when it was kept; the player is
    // told once a run, the newest first, since the copy kept last holds the latest play.
    // Nothing for none.
    bool ReportKeptEarlier(std::vector<sKeptCopy> copies, const std::wstring& profileFolder);
    bool HasNew() const { return !m_new.empty(); }
    // The notices not shown yet, which then count as shown.
    std::vector<sNotice> TakeNew();
    void Reset();

    // When a file was kept, as the player reads it: "2026-12-18 05:40", local time.
    static std::wstring When(int64_t when);
    // The folder part of a path, its last '/' included; empty for none.
    static std::wstring FolderOf(const std::wstring& path);

private:
    std::vector<sNotice> m_told;
    std::vector<sNotice> m_new;
    std::vector<std::wstring> m_asideFolders;
};
