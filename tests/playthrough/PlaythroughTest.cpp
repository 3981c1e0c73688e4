// The play-through: the real game on freshly generated greybox data, driven by its script.
#include "PlaythroughRun.h"
#include "SceneSections.h"

#include "game/app/playthrough/cPlaythroughScript.h"
#include "game/state/cEntryCartridge.h"
#include "game/state/cPlayerProfile.h"
#include "platform/gfx/ImageDecoder.h"
#include "support/GameInChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace {

using namespace std::chrono_literals;
// The game counts as hung when its log stands still this long: every script step writes a
// line, and so does every 600th frame. A busy machine makes the run longer, never hung: the
// longest still stretch of the whole-game script (in scene 68) took 6 s on a fast machine and
// 33 s at a quarter of its speed, so a machine four times slower running the tests eight at a
// time on two cores needs a few minutes.
constexpr auto kStallLimit = 600s;

// Reports about the machine rather than the data: the off-screen video driver lists no
// display modes.
bool AboutTheMachine(const std::string& report)
{
    for (const char* site : {"cDirect3D9Graphics, on line:212", "cDirect3D9Graphics, on line:318",
                             "cDirect3D9Graphics, on line:488"})
        if (report == site)
            return true;
    return false;
}

// Every other error report fails a play-through: a file the manifests do not cover, or one
// that the game cannot read.
std::vector<std::string> DataErrors(const PlaythroughResult& result)
{
    std::vector<std::string> errors = result.ErrorReports();
    errors.erase(std::remove_if(errors.begin(), errors.end(), AboutTheMachine), errors.end());
    return errors;
}

// The scenes the log says were entered, once each in the order of their first entry: how far
// a failed run got.
std::string ScenesEntered(const std::string& log)
{
    const std::string marker = "Playthrough: entered ";
    std::vector<std::string> scenes;
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const size_t start = at + marker.size();
        std::string scene = log.substr(start, log.find_first_of("\r\n", start) - start);
        if (scene.rfind("scene ", 0) == 0)
            scene.erase(0, 6);
        else
            scene = "intro";
        if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end())
            scenes.push_back(scene);
    }
    std::string text = "scenes entered (" + std::to_string(scenes.size()) + "):";
    for (const std::string& scene : scenes)
        text += " " + scene;
    return text;
}

// The errors with the files the game asked for and did not find, for the failure message.
std::string Explain(const PlaythroughResult& result)
{
    std::string text = (result.stalled ? "stalled: the log stood still for " + std::to_string(kStallLimit.count()) + " s\n"
                                       : "exit code " + std::to_string(result.exitCode) + "\n")
        + result.errors + ScenesEntered(result.log) + "\n";
    for (const std::string& error : DataErrors(result))
        text += "error report: " + error + "\n";
    const std::string hint = "Playthrough: data file not found: ";
    for (size_t at = result.log.find(hint); at != std::string::npos; at = result.log.find(hint, at + 1))
        text += "not in the manifests: " + result.log.substr(at + hint.size(), result.log.find('\r', at) - at - hint.size()) + "\n";
    return text;
}

bool Uniform(const plat::CpuImage& image)
{
    const uint32_t first = image.GetArgb(0, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.GetArgb(x, y) != first)
                return false;
    return true;
}

// Where each scene's section of the whole-game script begins (a file it includes named after
// its scene, scenes/scene33-door.play), the story points hold one ("NNN-at-scene33-door"), in
// the script's order, whose saved profile Play resumes in that scene; or, for a scene whose
// round the profile has finished (a second round's section), which the game resumes in no
// profile, in the scene the player came from. The sections are the scene table's
// (SceneSections.h): a section lost from the script takes its point along, and fails here.
void ExpectAPointWhereEverySceneSectionBegins(const std::string& script, const std::string& points)
{
    namespace fs = std::filesystem;
    cPlaythroughScript parsed;
    ASSERT_TRUE(parsed.Load(script)) << parsed.Error();
    const std::vector<std::string> sections = SceneSectionsOf(parsed);
    const std::vector<std::string> expected = ExpectedSceneSections();
    for (const std::string& fault : SceneSectionFaults(parsed, expected))
        ADD_FAILURE() << fault;
    const std::regex sceneSection("scene0*([0-9]+)(-.*)?");

    std::vector<fs::path> kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(points))
        kept.push_back(entry.path());
    std::sort(kept.begin(), kept.end());
    const std::regex sectionPoint("[0-9]{3}-at-(.*)");
    std::vector<std::string> pointSections;
    for (const fs::path& point : kept) {
        std::smatch match;
        const std::string name = point.filename().string();
        if (!std::regex_match(name, match, sectionPoint))
            continue;
        pointSections.push_back(match[1]);
        std::smatch scene;
        const std::string section = match[1];
        ASSERT_TRUE(std::regex_match(section, scene, sceneSection)) << name;
        std::vector<fs::path> profiles;
        for (const fs::directory_entry& entry : fs::directory_iterator(point))
            if (entry.path().extension() == ".pro")
                profiles.push_back(entry.path());
        ASSERT_EQ(profiles.size(), 1u) << name << ": the script's one profile";
        cPlayerProfile profile;
        ASSERT_EQ(profile.LoadFile(profiles[0].wstring()), cPlayerProfile::eLoadResult::kLoaded) << name;
        const int sectionScene = std::stoi(scene[1]);
        const int cameFrom = profile.lastScene == sectionScene ? profile.prevLastScene : -1;
        const int resumes = profile.IsSceneVisited(sectionScene) ? cameFrom : sectionScene;
        EXPECT_NE(resumes, -1) << name << ": the scene the player came from";
        EXPECT_EQ(cEntryCartridge::ResumedScene(profile), resumes) << name << ": where Play resumes";
    }
    EXPECT_EQ(pointSections, sections);
    std::sort(pointSections.begin(), pointSections.end());
    std::vector<std::string> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(pointSections, sortedExpected) << "the points where the scene table's sections begin";
}

GAME_IN_CHILD_PROCESS(Playthrough);

TEST(Playthrough, PlaysTheGreyboxGameFromStartUpToTheMainMenu)
{
    TempDir dir;
    PlaythroughRun run(dir, Generate(dir, ProjectManifests().entries), PLAYTHROUGH_SCRIPT);
    run.AddEnvironment("FENMARCH_SOAK_STORY_POINTS=" + (dir / "story"));
    const PlaythroughResult result = run.Run(kStallLimit);
    ASSERT_EQ(result.exitCode, 0) << Explain(result);
    EXPECT_TRUE(DataErrors(result).empty()) << Explain(result);
    EXPECT_NE(result.log.find("Main menu started"), std::string::npos) << result.log;

    const plat::ImageResult picture = plat::DecodeImageFile(run.Checkpoints() + "/main-menu.png");
    ASSERT_TRUE(picture.Ok()) << "no picture of the main menu";
    EXPECT_GE(picture.image.width, 1024);
    EXPECT_GE(picture.image.height, 768);
    // The stand-in main menu of the early shell draws nothing; the real one must show its
    // greybox pictures.
    if (result.log.find("Main menu built (placeholder") == std::string::npos) {
        EXPECT_FALSE(Uniform(picture.image)) << "the main menu's picture is blank";
    }
    ExpectAPointWhereEverySceneSectionBegins(PLAYTHROUGH_SCRIPT, dir / "story");
}

// The other modes from a new profile, each by a short script of the first scenes: the hardest,
// where the hint and the map are not to be had, and the middle one, played up to the first
// puzzle, where the hint, the skip and the map's amulet recharge at half speed.
struct ModeScript {
    const char* mode;
    const char* script;
};

GAME_IN_CHILD_PROCESS(OtherModes);

class OtherModes : public ::testing::TestWithParam<ModeScript> {};

TEST_P(OtherModes, PlayTheFirstScenes)
{
    TempDir dir;
    PlaythroughRun run(dir, Generate(dir, ProjectManifests().entries), GetParam().script);
    const PlaythroughResult result = run.Run(kStallLimit);
    ASSERT_EQ(result.exitCode, 0) << Explain(result);
    EXPECT_TRUE(DataErrors(result).empty()) << Explain(result);
}

INSTANTIATE_TEST_SUITE_P(Playthrough, OtherModes,
                         ::testing::Values(ModeScript{"Hard", PLAYTHROUGH_HARD_SCRIPT},
                                           ModeScript{"Middle", PLAYTHROUGH_MEDIUM_SCRIPT}),
                         [](const ::testing::TestParamInfo<ModeScript>& info) { return info.param.mode; });

TEST(Playthrough, FailsWhenAFileOfTheStartUpIsMissingFromTheManifests)
{
    const datagen::Manifest project = ProjectManifests();
    for (size_t dropped = 0; dropped < project.entries.size(); ++dropped) {
        if (project.entries[dropped].where.rfind("startup.manifest:", 0) != 0)
            continue;
        SCOPED_TRACE("without " + project.entries[dropped].path);
        std::vector<datagen::ManifestEntry> entries = project.entries;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(dropped));
        TempDir dir;
        // Start-up ends on the main menu (EVT_START_MAIN_MENU); the rest of the game is not
        // what this test is about.
        const std::string script = dir.Write("startup.play", "wait-event 107543 30\nwait 1\nquit\n");
        PlaythroughRun run(dir, Generate(dir, entries), script);
        const PlaythroughResult result = run.Run(kStallLimit);
        EXPECT_FALSE(DataErrors(result).empty()) << "the play-through passed without the file";
        EXPECT_NE(result.log.find("Playthrough: data file not found: " + project.entries[dropped].path), std::string::npos)
            << result.log;
    }
}

TEST(Playthrough, AFailedExpectationEndsTheGameWithItsLine)
{
    TempDir dir;
    const std::string script = dir.Write("fail.play", "wait 0.2\nexpect-shown 424242\nquit\n");
    PlaythroughRun run(dir, Generate(dir, ProjectManifests().entries), script);
    const PlaythroughResult result = run.Run(kStallLimit);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.errors.find("FAILED at line 2 (expect-shown 424242): expected group 424242 shown"), std::string::npos)
        << result.errors;
    EXPECT_NE(result.log.find("Exiting game..."), std::string::npos) << "the game did not shut down in order";
}

// The ribbon lies over the main page's play button as a faint shade; made opaque, it hides the
// button, and the click on it fails the play-through, naming both.
TEST(Playthrough, AClickOnAComponentAPlayerCannotSeeFailsNamingWhatCoversIt)
{
    const std::string clickPlay = "wait-event 107543 30\nwait-shown 103168 10\nwait 3\nclick 103168 10\nwait 1\nquit\n";
    for (const bool covered : {false, true}) {
        SCOPED_TRACE(covered ? "with an opaque ribbon" : "as generated");
        std::vector<datagen::ManifestEntry> entries = ProjectManifests().entries;
        const auto ribbon = std::find_if(entries.begin(), entries.end(), [](const datagen::ManifestEntry& e) {
            return e.path == "data/MainMenu/ribbon.png";
        });
        ASSERT_NE(ribbon, entries.end());
        if (covered)
            ribbon->keys["colour"] = "#A06030FF";
        TempDir dir;
        PlaythroughRun run(dir, Generate(dir, entries), dir.Write("play.play", clickPlay));
        const PlaythroughResult result = run.Run(kStallLimit);
        if (!covered) {
            EXPECT_EQ(result.exitCode, 0) << Explain(result);
            continue;
        }
        EXPECT_EQ(result.exitCode, 3) << Explain(result);
        EXPECT_NE(result.errors.find("FAILED at line 4 (click 103168 10): a player does not see what is pressed: "
                                     "component 10 of group 103168"),
                  std::string::npos)
            << result.errors;
        EXPECT_NE(result.errors.find("ribbon.png"), std::string::npos) << result.errors;
    }
}

// One press, one action. Scene 55's lower arrows lie over the HUD's back area, which the scene
// fences off while they take presses; with the fence taken down (the HUD's ignore rectangles
// cleared), a press on an arrow there slides a column and leaves the scene as well. The run fails
// naming both, also where the sight checks are only reported (as the soak asks). A press on the
// back area beside the arrows, or on an arrow above it, does one thing.
struct OnePressCase {
    const char* name;
    const char* steps; // in scene 55, once it is shown
    bool report;       // the sight checks only reported
    const char* found; // in stderr, where the run fails; empty: nothing found
};

GAME_IN_CHILD_PROCESS(OnePressOneAction);

TEST(OnePressOneAction, APressOverTheBackAreaDoesOneThing)
{
    // The arrow beneath the unfenced back area takes the release, so the back area stays: the
    // scene's fences are no longer what keeps one press to one action.
    const OnePressCase cases[] = {
        {"an arrow over the unfenced back area",
         "post EVT_HUD_IGNORE_RECTS_CLEAR\nclick-at 500 630\nwait 1\nexpect-no-event GOTO_SCENE_6\n", false, ""},
        {"the same, with the sight checks reported",
         "post EVT_HUD_IGNORE_RECTS_CLEAR\nclick-at 500 630\nwait 1\nexpect-no-event GOTO_SCENE_6\n", true, ""},
        {"the unfenced back area beside the arrows",
         "post EVT_HUD_IGNORE_RECTS_CLEAR\nclick-at 220 640\nwait-event GOTO_SCENE_6 3\n", false, ""},
        {"an arrow above the back area", "click S55_GUID 104\nwait-event S55_EVT_COLUMN_BACK_END 2\n", false, ""},
    };
    // A new profile in the middle mode (no tutorial), the opening room's greeting skipped, then
    // scene 55 at once.
    const std::string names = (std::filesystem::path(PLAYTHROUGH_SCRIPT).parent_path() / "names.play").string();
    const std::string start = "include " + names + "\n"
        "wait-event EVT_START_MAIN_MENU 30\nwait-shown MAIN_PAGE_GROUP 10\nwait 3\nclick MAIN_PAGE_GROUP 10\n"
        "wait-shown PLAYER_PROFILE_PAGES_NEW_PLAYER_GROUP 5\nwait 0.3\n"
        "press Back\npress Back\npress Back\npress Back\npress Back\npress Back\ntype Mila\npress Return\n"
        "wait-event EVT_CREATE_FIRST\nwait-shown DIFFICULTY_PAGE_GROUP 5\nwait 0.3\n"
        "click DIFFICULTY_PAGE_GROUP DIFFICULTY_PAGE_MEDIUM_BOX\nwait 0.2\nclick DIFFICULTY_PAGE_GROUP 4\n"
        "wait-shown HUD_MAIN_GROUP 30\nwait-shown S40_ROOM 30\n"
        "wait-event EVT_DIALOG_EXCLUSIVE 5\nwait 0.8\nclick DIALOGUE_FRAME_GROUP 102\n"
        "wait-event EVT_DIALOG_EXCLUSIVE_FOLLOWED 2\nwait 1\n"
        "travel 55\nwait-shown S55_GUID 30\nwait 1\n";
    const std::vector<datagen::ManifestEntry> entries = ProjectManifests().entries;
    for (const OnePressCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        PlaythroughRun run(dir, Generate(dir, entries), dir.Write("press.play", start + c.steps + "quit\n"));
        if (c.report)
            run.AddEnvironment("FENMARCH_SIGHT=report");
        const PlaythroughResult result = run.Run(kStallLimit);
        EXPECT_NE(result.log.find("Playthrough: one press, one action: "), std::string::npos)
            << "the run's figures are missing";
        if (*c.found) {
            EXPECT_EQ(result.exitCode, 3) << Explain(result);
            EXPECT_NE(result.errors.find(std::string("(click-at 500 630): ") + c.found), std::string::npos)
                << result.errors;
            continue;
        }
        EXPECT_EQ(result.exitCode, 0) << Explain(result);
        EXPECT_EQ(result.log.find("one press, two actions"), std::string::npos) << result.log;
    }
}

TEST(Playthrough, ABadScriptIsRefusedBeforeTheGameStarts)
{
    TempDir dir;
    const std::string script = dir.Write("bad.play", "seed 3\n\njump 2\n");
    PlaythroughRun run(dir, Generate(dir, ProjectManifests().entries), script);
    const PlaythroughResult result = run.Run(kStallLimit);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.errors.find("line 3: unknown command \"jump\""), std::string::npos) << result.errors;
    EXPECT_EQ(result.log, "") << "the game started";
}

} // namespace
