// A press on a part of the HUD drawn over a scene reaches nothing of the scene beneath it, and
// one a scene's component beneath the HUD's back area takes does not go back too. Each
// row starts the greybox game from a story point (the profiles where a section of the
// whole-game script begins), brings up a panel or a dialogue line over a way, an item or a hot
// spot of the scene, and presses there: the press only closes or advances the panel or line (or,
// just beside the line, only does the scene's one thing). The game
// stays in the scene, no item is taken, and the play-through's one-press rule finds nothing
// (it fails the run, naming both, when the scene takes the press too).
#include "PlaythroughRun.h"
#include "StoryPoint.h"

#include "game/scenekit/sceneIds.h"
#include "game/state/cSceneTable.h"
#include "support/GameInChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kStallLimit = 600s;
constexpr auto kRunLimit = 300s;

struct HudPressRow {
    const char* name;
    const char* section; // the story point: where this section of the whole-game script begins
    int scene;           // Play resumes there, and the press must leave the game there
    std::string before;  // brings the panel up
    std::string press;   // the press, on a button over a way or an item of the scene
    std::string after;   // what the press did to the panel
    // The scene resumed from its story point shows covered pieces, which the sight check would
    // fail on before the press is looked at: list them instead.
    bool sightReportOnly = false;
};

void PrintTo(const HudPressRow& row, std::ostream* os)
{
    *os << row.name;
}

// Every row's section, in the rows' order (below).
std::vector<std::string> RowSections();

// The rows' story points, made once per run of the suite's process by one play to the last.
std::string StoryPointOf(const std::string& gameFolder, const std::string& section)
{
    static TempDir dir;
    static const std::vector<std::string> sections = RowSections();
    static const std::vector<std::string> points = MakeStoryPoints(dir, gameFolder, sections);
    for (size_t i = 0; i < sections.size(); ++i)
        if (sections[i] == section)
            return points[i];
    return {};
}

GAME_IN_CHILD_PROCESS(HudPress);

class HudPress : public ::testing::TestWithParam<HudPressRow> {
protected:
    static void SetUpTestSuite() { s_data = std::make_unique<TempDir>(); }
    static void TearDownTestSuite() { s_data.reset(); }

    static const std::string& GameFolder()
    {
        static std::string folder;
        if (folder.empty())
            folder = Generate(*s_data, ProjectManifests().entries);
        return folder;
    }

    static std::unique_ptr<TempDir> s_data;
};

std::unique_ptr<TempDir> HudPress::s_data;

TEST_P(HudPress, OnlyTheHudTakesThePress)
{
    const HudPressRow& row = GetParam();
    const std::string point = StoryPointOf(GameFolder(), row.section);
    ASSERT_FALSE(point.empty());
    const sSceneTableRow* scene = cSceneTable::FindScene(row.scene);
    ASSERT_NE(scene, nullptr);

    TempDir dir;
    UseStoryPoint(dir, point);
    const std::string names = (std::filesystem::path(PLAYTHROUGH_SCRIPT).parent_path() / "names.play").string();
    const std::string script = "include " + names + "\n"
        "wait-event EVT_START_MAIN_MENU 30\nwait-shown MAIN_PAGE_GROUP 10\nwait 3\nclick MAIN_PAGE_GROUP 10\n"
        "wait-event " + std::to_string(scene->enteredEvent) + " 60\n" + row.before + row.press +
        "wait 2\nexpect-no-event EVT_COLLECT_ITEM\n" + row.after +
        "expect-shown " + std::to_string(SceneGroupId(row.scene)) + "\nquit\n";
    PlaythroughRun run(dir, GameFolder(), dir.Write("press.play", script));
    if (row.sightReportOnly)
        run.AddEnvironment("FENMARCH_SIGHT=report");
    const PlaythroughResult result = run.Run(kStallLimit, kRunLimit);
    // The script's expectations and the one-press rule end the game with 3, naming what failed.
    ASSERT_EQ(result.exitCode, 0) << (result.overran ? "still running at the limit\n" : "") << result.errors;
    const std::string pressed = ": " + row.press.substr(0, row.press.find('\n'));
    const size_t at = result.log.find(pressed);
    ASSERT_NE(at, std::string::npos) << result.log;
    EXPECT_EQ(result.log.find("Playthrough: entered scene", at), std::string::npos)
        << "the press took the game to another scene:\n" << result.log.substr(at);
    EXPECT_EQ(result.log.find("one press, two actions", at), std::string::npos) << result.log.substr(at);
}

// The tutorial panel shown on a scene's first visit, the scene's group shown first.
std::string TutorialOver(const std::string& sceneGroup)
{
    return "wait-shown " + sceneGroup + " 30\nwait 2\nwait-shown TUTORIAL_PANEL_GROUP 10\nwait 0.5\n";
}

const std::string kPanelClosed = "expect-hidden TUTORIAL_PANEL_GROUP\n";

// Scene 80's boat once the opening is over, Jane's line on the sea's first click shown at the
// top, over the sea (the scene's background, whose click gets her line, then the hint).
const std::string kJaneOverTheSea = "wait-event S80_OPENING 30\nwait-event S80_CUT_SCENE_ENDED 30\nwait-event S80_INPUT_BACK 5\nwait 1\n"
                                    "click-at 120 520\nwait-event S80_SAY_JANE_1 2\nwait 0.5\n"
                                    "expect-visible DIALOGUE_FRAME_GROUP 0\n";
// The sea's click: ScenePrivateEvent(80, 18).
const std::string kNoSeaClick = "expect-no-event 200018\n";

const HudPressRow kRows[] = {
    // A dialogue line over a scene's hot spot: a press on the line only takes the line on; one
    // just below it is the scene's alone, though the hint it shows dismisses the line.
    HudPressRow{"Scene80JanesLineOverTheSea", "scene80", 80, kJaneOverTheSea, "click-at 512 40\n",
                kNoSeaClick + "expect-no-event EVT_SHOW_TEXT\n"},
    HudPressRow{"Scene80TheSeaJustBelowJanesLine", "scene80", 80, kJaneOverTheSea, "click-at 498 77\n",
                "expect-event EVT_SHOW_TEXT\n"},
    // Where the tutorial panel's skip button (at the top right, 940 x 40) lies over a scene's way or
    // item. Each press closes the panel and ends the tutorial; the scene keeps what lies beneath.
    // The golem location (scene 67): the north-east way to scene 2.
    HudPressRow{"Scene67SkipTutorialOverTheWayToScene2", "scene67", 67, TutorialOver("S67_LOCATION"),
                "click-at 939 45\n", kPanelClosed + "expect-no-event S67_TO_SCENE_2\n"},
    // The turtle-piece round (scene 52): the sixth piece, which a click collects.
    HudPressRow{"Scene52SkipTutorialOverAPiece", "scene52", 52, TutorialOver("S52_GROUP"), "click-at 889 66\n",
                kPanelClosed + "expect-no-event EVT_HO_OBJECT_CLICKED\nexpect-visible S52_GROUP 1725\n"},
    // The fire-and-water board (scene 56): the water bowl, which a click pours.
    HudPressRow{"Scene56SkipTutorialOverTheWaterBowl", "scene56", 56, TutorialOver("S56_BOARD"),
                "click-at 889 66\n", kPanelClosed + "expect-no-event S56_POUR_WATER\n"},
    // The hidden-object room above the garden's hatch (scene 59): the fan, one of the
    // round's objects.
    HudPressRow{"Scene59SkipTutorialOverTheFan", "scene59-net", 59, TutorialOver("S59_GUID"),
                "click-at 914 66\n",
                kPanelClosed + "expect-no-event EVT_HO_OBJECT_CLICKED\nexpect-visible S59_GUID 146\n"},
    // The HUD's back area over the vine puzzle (scene 48): the puzzle area beneath it (component 169)
    // takes the press and its release, and the back area leaves the click to it.
    HudPressRow{"Scene48AKnotBeneathTheBackArea", "scene48", 48, "wait-shown S48_GUID 30\nwait 1.5\n",
                "click-at 604 649\n", "expect-event 16001\n", true},
    // The offering spot of scene 57 (component 148 of group 177900) beneath the back area, clicked
    // empty-handed: the scene's remark answers it, and the back area stays.
    HudPressRow{"Scene57TheOfferingSpotEmptyHanded", "scene57", 57, "wait-shown S57_GUID 30\nwait 1.5\n",
                "click-at 392 622\n", "expect-event EVT_SHOW_TEXT\n", true}};

std::vector<std::string> RowSections()
{
    std::vector<std::string> sections;
    for (const HudPressRow& row : kRows)
        sections.push_back(row.section);
    return sections;
}

INSTANTIATE_TEST_SUITE_P(Rows, HudPress, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<HudPressRow>& info) { return std::string(info.param.name); });

} // namespace
