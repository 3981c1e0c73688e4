/*
 * Copies the saved profiles into numbered folders while a play-through runs. Two paths lead to
 * Keep: AfterFrame copies the profile folder once the main menu has stood for a while after a
 * scene, and KeepSectionPoint writes the save read at the last scene entry. OnStep notices a
 * change of section and OnSceneEntered reads the save; whichever finds section and entry agreeing
 * on the scene completes the section's point. Errors met in these two callbacks wait in m_finding
 * until the next AfterFrame returns them.
 */
#include "game/app/soak/cSoakStoryPoints.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "game/screens/mainPage.h"
#include "game/state/cEntryCartridge.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneTable.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

namespace {

void Log(const std::string& text)
{
    GetLogger().Log(("Soak: " + text).c_str());
}

std::string SceneText(int scene)
{
    return scene < 0 ? "no scene" : "scene " + std::to_string(scene);
}

} // namespace

cSoakStoryPoints::cSoakStoryPoints(std::string folder) : m_folder(std::move(folder)) {}

cSoakStoryPoints::~cSoakStoryPoints()
{
    ForgetSection();
    Log(std::to_string(m_kept) + " story points kept in " + m_folder);
}

int cSoakStoryPoints::SectionScene(const std::string& section)
{
    const std::string stem = std::filesystem::path(section).stem().string();
    constexpr std::string_view kPrefix = "scene";
    if (stem.compare(0, kPrefix.size(), kPrefix) != 0)
        return -1;
    size_t end = kPrefix.size();
    int scene = 0;
    while (end < stem.size() && end < kPrefix.size() + 3 && stem[end] >= '0' && stem[end] <= '9')
        scene = scene * 10 + (stem[end++] - '0');
    // At most three digits are read, and they must end the stem or be followed by a dash:
    // "scene33-door" gives 33, "scene1234" stops before its 4 and gives -1, as does "scene-door"
    // without a digit.
    if (end == kPrefix.size() || (end < stem.size() && stem[end] != '-'))
        return -1;
    return cSceneTable::FindScene(scene) ? scene : -1;
}

void cSoakStoryPoints::OnStep(const sPlaythroughStep& step, int scene)
{
    if (step.section == m_section)
        return;
    // Comes before the new section is stored, because it reports the old one's missing point from
    // m_section and m_sectionScene.
    ForgetSection();
    m_section = step.section;
    m_sectionScene = SectionScene(m_section);
    // A section without a scene counts as kept from the start, so no entry tries to keep it and
    // ForgetSection does not report it.
    m_sectionKept = m_sectionScene < 0;
    // Begun in its scene: the save of the switch that entered it is where the section begins.
    if (!m_sectionKept && scene == m_sectionScene && m_entryScene == scene)
        KeepSectionPoint();
}

void cSoakStoryPoints::OnSceneEntered(int scene)
{
    m_entryScene = scene;
    if (std::string error = ReadSave(m_entrySave); !error.empty()) {
        // A failed read may leave m_entrySave partly filled; without an entry scene OnStep cannot
        // take it for a section's beginning.
        m_entryScene = -1;
        if (m_finding.empty())
            m_finding = error;
        return;
    }
    if (!m_sectionKept && scene == m_sectionScene)
        KeepSectionPoint();
}

void cSoakStoryPoints::KeepSectionPoint()
{
    // Set before the copy is tried: a copy that fails is reported through m_finding and not tried
    // again at a later entry.
    m_sectionKept = true;
    const std::string name = "at-" + std::filesystem::path(m_section).stem().string();
    if (std::string error = Keep(name, m_entrySave, m_sectionScene); !error.empty() && m_finding.empty())
        m_finding = error;
}

void cSoakStoryPoints::ForgetSection()
{
    if (!m_sectionKept)
        Log("no story point where " + std::filesystem::path(m_section).filename().string()
            + " begins: it never was in scene " + std::to_string(m_sectionScene));
    m_section.clear();
    m_sectionScene = -1;
    // "Kept" is also the state of no section, so a second call, such as the destructor's, logs
    // nothing.
    m_sectionKept = true;
}

std::string cSoakStoryPoints::AfterFrame(long frame)
{
    if (!m_finding.empty())
        return std::exchange(m_finding, {});
    cGUIManager* gui = cGUIManager::Instance();
    const bool menu = gui && gui->IsGroupShown(kMainPageGroup);
    if (!menu) {
        m_menuSince = -1;
        const cCartridgeManager& cartridges = cCartridgeManager::Instance();
        // When several scenes are loaded at once, the one latest in the table's order gives the
        // point its name.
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
    // A menu first seen at frame 100 is copied at frame 130; leaving the menu before that restarts
    // the count.
    if (frame - m_menuSince < kSettleFrames)
        return {};
    // Cleared before anything below can fail or return, so a return to the menu gets one try until
    // a scene is loaded again.
    m_sceneSinceKept = false;
    // After the game's end, Play only shows the end notice: no run could start from there.
    const cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (profile && profile->chapterindex == kGameEndChapter) {
        Log("no story point after the game's end");
        return {};
    }
    Save save;
    if (std::string error = ReadSave(save); !error.empty())
        return error;
    return Keep("scene" + std::to_string(m_lastScene), save, -1);
}

std::string cSoakStoryPoints::ReadSave(Save& save)
{
    namespace fs = std::filesystem;
    save.clear();
    const fs::path source(cPlayerProfileDB::Instance().GetFolder());
    std::error_code ec;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".pro")
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that did not open yields empty bytes; without this check it would be kept as an
        // empty profile.
        if (!in.is_open() || in.bad())
            return "cannot read the saved profile " + it->path().string();
        save.push_back({it->path().filename().string(), std::move(bytes)});
    }
    // The loop ends on an error as well as at the folder's end, and ec tells the two apart.
    if (ec)
        return "cannot read the profile folder " + source.string() + ": " + ec.message();
    return {};
}

std::string cSoakStoryPoints::Keep(const std::string& name, const Save& save, int resumes)
{
    namespace fs = std::filesystem;
    char number[16];
    // m_kept rises after the last file is written, so a failed point's number goes to the next
    // one: with 4 kept, the folder starts with "005-".
    std::snprintf(number, sizeof number, "%03d-", m_kept + 1);
    const std::string point = number + name;
    const fs::path target = fs::path(m_folder) / point;
    if (save.empty())
        return "cannot keep the story point " + target.string() + ": no saved profile";
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec)
        return "cannot keep the story point " + target.string() + ": " + ec.message();
    for (const sSavedFile& file : save) {
        std::ofstream out(target / file.name, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        // Closed before the check, so that a failure to write out the buffered bytes counts too.
        out.close();
        if (!out)
            return "cannot keep the story point " + target.string() + ": cannot write " + file.name;
    }
    ++m_kept;
    std::string note = "story point " + point + " kept";
    // The read-back shapes the log line alone: a point that resumes elsewhere is still kept and
    // returns no error.
    if (resumes >= 0) {
        // Read back as the game will read it at a start with this folder.
        int scene = -1;
        const cPlayerProfile* current = cPlayerProfileDB::Instance().GetCurrentProfile();
        cPlayerProfile kept;
        const bool loaded = current && kept.LoadFile((target / current->GetFileName()).wstring())
                                           == cPlayerProfile::eLoadResult::kLoaded;
        if (loaded)
            scene = cEntryCartridge::ResumedScene(kept);
        if (scene == resumes)
            note += ", resumes in " + SceneText(scene);
        else if (loaded && kept.IsSceneVisited(resumes))
            note += ", resumes in " + SceneText(scene) + ", where the player came from: the game resumes no "
                    "scene whose round is over, as " + SceneText(resumes) + "'s is";
        else
            note += ", but Play resumes it in " + SceneText(scene) + ", not in " + SceneText(resumes);
    }
    Log(note);
    return {};
}
