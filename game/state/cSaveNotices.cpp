#include "game/state/cSaveNotices.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "game/state/cProfileFolder.h"
#include "platform/os/TextConv.h"

#include <algorithm>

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
    for (const std::wstring& other : m_asideFolders)
        if (std::find(folders.begin(), folders.end(), other) == folders.end())
            folders.push_back(other);
    return folders;
}

bool cSaveNotices::ReportKeptEarlier(const std::vector<std::wstring>& paths, const std::wstring& profileFolder)
{
    if (paths.empty())
        return false;
    {
        const cLogger::cBlock block(GetLogger());
        for (const std::wstring& path : paths)
            GetLogger().LogText("Progress kept aside by an earlier run", plat::WideToUtf8(path).c_str());
    }
    const std::wstring& first = paths.front();
    const std::wstring profile = cProfileFolder::KeptAsideProfileFileName(first.substr(FolderOf(first).size()));
    return Report({eWhat::kKeptEarlier, L"", cProfileFolder::NormalizeFolder(profileFolder) + profile, eSaveProblem::kNone,
                   0, first, static_cast<int>(paths.size()) - 1});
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

void cSaveNotices::Reset()
{
    m_told.clear();
    m_new.clear();
    m_asideFolders.clear();
}
