#include "game/app/soak/cSoakStoryPoints.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "game/screens/mainPage.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneTable.h"

#include <cstdio>
#include <filesystem>

cSoakStoryPoints::cSoakStoryPoints(std::string folder) : m_folder(std::move(folder)) {}

std::string cSoakStoryPoints::AfterFrame(long frame)
{
    cGUIManager* gui = cGUIManager::Instance();
    const bool menu = gui && gui->IsGroupShown(kMainPageGroup);
    if (!menu) {
        m_menuSince = -1;
        const cCartridgeManager& cartridges = cCartridgeManager::Instance();
        for (const sSceneTableRow& row : cSceneTable::Rows())
            if (row.scene != cSceneTable::kIntroMovie && cartridges.Find(row.cartridgeId)) {
                m_lastScene = row.scene;
                m_sceneSinceKept = true;
            }
        return {};
    }
    if (!m_sceneSinceKept)
        return {};
    if (m_menuSince < 0)
        m_menuSince = frame;
    if (frame - m_menuSince < kSettleFrames)
        return {};
    m_sceneSinceKept = false;
    // After the game's end, Play only shows the end notice: no run could start from there.
    const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (profile && profile->chapterindex == kGameEndChapter) {
        GetLogger().Log("Soak: no story point after the game's end");
        return {};
    }
    return Keep();
}

std::string cSoakStoryPoints::Keep()
{
    namespace fs = std::filesystem;
    char name[32];
    std::snprintf(name, sizeof name, "%03d-scene%d", m_kept + 1, m_lastScene);
    const fs::path target = fs::path(m_folder) / name;
    std::error_code ec;
    fs::create_directories(target, ec);
    int copied = 0;
    const fs::path source(cPlayerProfileDB::Instance().GetFolder());
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".pro")
            continue;
        fs::copy_file(it->path(), target / it->path().filename(), fs::copy_options::overwrite_existing, ec);
        if (ec)
            break;
        ++copied;
    }
    if (ec || copied == 0)
        return "cannot keep the story point " + target.string() + (ec ? ": " + ec.message() : ": no saved profile");
    ++m_kept;
    GetLogger().Log(("Soak: story point " + std::string(name) + " kept").c_str());
    return {};
}
