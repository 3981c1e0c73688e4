// One press, one action wherever a scene's component lies beneath the HUD's back area. The whole-
// game script is played once, the game listing, two seconds after each entry of a scene, every
// component of the scene's groups that takes the left button where the back area lies too, with
// a pixel inside both (FENMARCH_BACK_AREA_SPOTS). Then each scene with such spots is started from
// its story point and every spot pressed there, empty-handed and with the bag's first item in
// hand, the scene travelled to again after each press. A press does the scene's thing (a remark,
// a sound, a way, the item used) or goes back, never both: the play-through's one-press rule ends
// the game with 3, naming both, where it did two.
#include "PlaythroughRun.h"
#include "StoryPoint.h"

#include "game/hud/cBottomBarBuilder.h"
#include "game/hud/cInventoryBag.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cSceneTable.h"
#include "support/GameInChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kStallLimit = 600s;
constexpr auto kRunLimit = 900s;

struct sSpot {
    int group = -1;
    int component = -1;
    int tag = -1;
    int x = 0;
    int y = 0;
};

// The enabled spots of each scene, each component once, as the log lists them.
std::map<int, std::vector<sSpot>> SpotsOf(const std::string& log)
{
    std::map<int, std::vector<sSpot>> spots;
    const std::string lead = "over the back area: ";
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(lead);
        if (at == std::string::npos)
            continue;
        int scene = 0;
        sSpot s;
        char state[16] = {};
        if (std::sscanf(line.c_str() + at + lead.size(), "scene %d: component %d of group %d, tag %d, %15[a-z], at (%d, %d)",
                        &scene, &s.component, &s.group, &s.tag, state, &s.x, &s.y) != 7) {
            ADD_FAILURE() << "not understood: " << line;
            continue;
        }
        if (std::string(state) != "enabled")
            continue;
        std::vector<sSpot>& list = spots[scene];
        bool known = false;
        for (const sSpot& k : list)
            known = known || (k.group == s.group && k.component == s.component);
        if (!known)
            list.push_back(s);
    }
    return spots;
}

// The scene's first section of its own ("scene07", "scene07-return"); empty when it has none.
std::string SectionOf(int scene, const std::vector<std::string>& sections)
{
    char name[16];
    std::snprintf(name, sizeof name, "scene%02d", scene);
    for (const std::string& s : sections)
        if (s == name || s.rfind(std::string(name) + "-", 0) == 0)
            return s;
    return {};
}

// What each press did, from the log: "went back to scene M" or "stayed".
std::string Outcomes(const std::string& log, int scene)
{
    std::string table;
    size_t at = 0;
    while ((at = log.find(": click-at ", at)) != std::string::npos) {
        const size_t end = log.find(": travel ", at);
        const std::string part = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::string pressed = part.substr(2, part.find('\n') - 2);
        const size_t entered = part.find("entered scene ");
        table += "  scene " + std::to_string(scene) + ", " + pressed + ": "
            + (entered == std::string::npos ? "stayed" : "left, " + part.substr(entered, part.find('\n', entered) - entered))
            + "\n";
        at += 10;
    }
    return table;
}

GAME_IN_CHILD_PROCESS(BackAreaSpots);

TEST(BackAreaSpots, EveryPressDoesOneThing)
{
    TempDir data;
    const std::string game = Generate(data, ProjectManifests().entries);
    const std::vector<std::string> sections = WholeGameSections();
    ASSERT_FALSE(sections.empty());
    TempDir stories;
    std::string log;
    const std::vector<std::string> points
        = MakeStoryPoints(stories, game, sections, {"FENMARCH_BACK_AREA_SPOTS=1", "FENMARCH_SIGHT=report"}, &log);
    ASSERT_FALSE(HasFailure());
    const std::map<int, std::vector<sSpot>> spots = SpotsOf(log);
    ASSERT_FALSE(spots.empty()) << "no scene lies beneath the back area";
    const std::string names = (std::filesystem::path(PLAYTHROUGH_SCRIPT).parent_path() / "names.play").string();
    std::string table;
    std::string unreached;
    for (const auto& [scene, list] : spots) {
        const std::string section = SectionOf(scene, sections);
        const sSceneTableRow* row = cSceneTable::FindScene(scene);
        if (section.empty() || !row) {
            unreached += " " + std::to_string(scene);
            continue;
        }
        const std::string point = points[static_cast<size_t>(std::find(sections.begin(), sections.end(), section) - sections.begin())];
        const std::string entered = std::to_string(row->enteredEvent);
        const std::string again = "travel " + std::to_string(scene) + "\nwait-shown "
            + std::to_string(SceneGroupId(scene)) + " 60\nwait 3\n";
        std::string script = "include " + names + "\n"
            "wait-event EVT_START_MAIN_MENU 30\nwait-shown MAIN_PAGE_GROUP 10\nwait 3\nclick MAIN_PAGE_GROUP 10\n"
            "wait-event " + entered + " 60\nwait 3\n";
        for (const bool held : {false, true})
            for (const sSpot& s : list) {
                if (held)
                    script += "click " + std::to_string(cBottomBarBuilder::kGroup) + " " + std::to_string(cInventoryBag::kFirstSlot)
                        + "\nwait 0.5\n";
                script += "click-at " + std::to_string(s.x) + " " + std::to_string(s.y) + "\nwait 2\n" + again;
            }
        script += "quit\n";
        TempDir dir;
        UseStoryPoint(dir, point);
        PlaythroughRun run(dir, game, dir.Write("spots.play", script));
        // What lies covered at a story point is listed, not failed: the press is what is looked at.
        run.AddEnvironment("FENMARCH_SIGHT=report");
        const PlaythroughResult result = run.Run(kStallLimit, kRunLimit);
        table += Outcomes(result.log, scene);
        const size_t doubled = result.log.find("one press, two actions");
        EXPECT_EQ(doubled, std::string::npos)
            << "scene " << scene << " from " << section << ": " << result.log.substr(doubled, result.log.find('\n', doubled) - doubled);
        EXPECT_EQ(result.exitCode, 0) << "scene " << scene << " from " << section << "\n" << result.errors;
    }
    std::printf("The presses beneath the back area (each empty-handed, then with the bag's first item):\n%s", table.c_str());
    if (!unreached.empty())
        std::printf("Scenes with spots but no section of their own, pressed only as the whole game plays them:%s\n",
                    unreached.c_str());
}

} // namespace
