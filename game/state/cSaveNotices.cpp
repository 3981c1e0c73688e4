/*
 * Collects what the player should hear about saves that did not land, and logs it. Report logs a
 * failed save every time but queues its notice only when no equal one was told since the last
 * Reset. ReportKeptEarlier sorts and logs the copies, then sends a single notice down the same
 * path. Screens drain the queue with TakeNew, while the told list stays behind to hold back
 * repeats.
 */
#include "game/state/cSaveNotices.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "game/state/cProfileFolder.h"
#include "platform/os/TextConv.h"

#include <algorithm>
#include <ctime>

cSaveNotices& cSaveNotices::Instance()
{
    static cSaveNotices notices;
    return notices;
}

std::wstring cSaveNotices::FolderOf(const std::wstring& path)
{
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::vector<std::wstring> cSaveNotices::AsideFoldersFor(const std::wstring& folder) const
{
    std::vector<std::wstring> folders{folder};
    // Paths are compared exactly, so only a folder spelled the same way is dropped as a repeat.
    for (const std::wstring& other : m_asideFolders)
        if (std::find(folders.begin(), folders.end(), other) == folders.end())
            folders.push_back(other);
    return folders;
}

std::wstring cSaveNotices::When(int64_t when)
{
    // Whole seconds, the rest cut off: 1500000000 gives 1.
    const time_t seconds = static_cast<time_t>(when / 1000000000);
    std::tm local {};
    char text[32] = {};
    if (!::localtime_r(&seconds, &local) || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0)
        return L"?";
    return plat::Utf8ToWide(text);
}

bool cSaveNotices::ReportKeptEarlier(std::vector<sKeptCopy> copies, const std::wstring& profileFolder)
{
    if (copies.empty())
        return false;
    // Equal times are ordered by path, so which copy counts as newest does not depend on the order
    // given.
    std::sort(copies.begin(), copies.end(), [](const sKeptCopy& a, const sKeptCopy& b) {
        return a.when != b.when ? a.when > b.when : a.path > b.path;
    });
    {
        // The inner scope ends this log block before Report opens its own.
        const cLogger::cBlock block(GetLogger());
        for (const sKeptCopy& copy : copies)
            GetLogger().LogText("Progress kept aside by an earlier run",
                                (plat::WideToUtf8(copy.path) + " (kept " + plat::WideToUtf8(When(copy.when)) + ")").c_str());
    }
    const std::wstring& newest = copies.front().path;
    // The folder is cut off first: "a/x.pro.unsaved2" leads to "x.pro".
    const std::wstring profile = cProfileFolder::KeptAsideProfileFileName(newest.substr(FolderOf(newest).size()));
    sNotice notice{eWhat::kKeptEarlier, L"", cProfileFolder::NormalizeFolder(profileFolder) + profile, eSaveProblem::kNone,
                   0, newest, static_cast<int>(copies.size()) - 1};
    // Moved in last, since the newest path and the count above are read from copies.
    notice.earlier = std::move(copies);
    return Report(notice);
}

bool cSaveNotices::Report(const sNotice& notice)
{
    const cLogger::cBlock block(GetLogger());
    const std::string file = plat::WideToUtf8(notice.file);
    // What an earlier run kept is in the log already, file by file.
    if (notice.what == eWhat::kSettings)
        GetLogger().LogText("Settings not saved", file.c_str());
    else if (notice.what == eWhat::kProgress && notice.keptAt.empty())
        GetLogger().LogText("Progress not saved, nor kept anywhere", file.c_str());
    else if (notice.what == eWhat::kProgress)
        GetLogger().LogText("Progress not saved, kept aside", (file + " -> " + plat::WideToUtf8(notice.keptAt)).c_str());
    // Kept in another folder, or now nowhere, is news to the player; what earlier runs kept is
    // told once whatever it names.
    const auto same = [&](const sNotice& told) {
        // The error number and file are not compared. Every notice told so far is searched, so a
        // save kept in "a/", then "b/", then "a/" again is told twice, not three times.
        return told.what == notice.what && told.problem == notice.problem &&
               FoldKeyCase(told.name) == FoldKeyCase(notice.name) &&
               (notice.what == eWhat::kKeptEarlier || FolderOf(told.keptAt) == FolderOf(notice.keptAt));
    };
    if (std::any_of(m_told.begin(), m_told.end(), same))
        return false;
    m_told.push_back(notice);
    m_new.push_back(notice);
    return true;
}

std::vector<cSaveNotices::sNotice> cSaveNotices::TakeNew()
{
    std::vector<sNotice> taken;
    taken.swap(m_new);
    return taken;
}

// The aside folders go too, so they must be set again afterwards.
void cSaveNotices::Reset()
{
    m_told.clear();
    m_new.clear();
    m_asideFolders.clear();
}
