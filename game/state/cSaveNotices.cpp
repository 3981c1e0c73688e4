#include "game/state/cSaveNotices.h"

#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cStringTable.h"
#include "platform/os/TextConv.h"

#include <algorithm>

cSaveNotices& cSaveNotices::Instance()
{
    static cSaveNotices notices;
    return notices;
}

std::vector<std::wstring> cSaveNotices::AsideFoldersFor(const std::wstring& folder) const
{
    std::vector<std::wstring> folders{folder};
    for (const std::wstring& other : m_asideFolders)
        if (std::find(folders.begin(), folders.end(), other) == folders.end())
            folders.push_back(other);
    return folders;
}

bool cSaveNotices::Report(const sNotice& notice)
{
    const cLogger::cBlock block(GetLogger());
    const std::string file = plat::WideToUtf8(notice.file);
    if (notice.what == eWhat::kSettings)
        GetLogger().LogText("Settings not saved", file.c_str());
    else if (notice.keptAt.empty())
        GetLogger().LogText("Progress not saved, nor kept anywhere", file.c_str());
    else
        GetLogger().LogText("Progress not saved, kept aside", (file + " -> " + plat::WideToUtf8(notice.keptAt)).c_str());
    const auto same = [&](const sNotice& told) {
        return told.what == notice.what && told.problem == notice.problem &&
               FoldKeyCase(told.name) == FoldKeyCase(notice.name);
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
