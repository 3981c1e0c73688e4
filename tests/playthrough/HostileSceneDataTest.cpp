// The greybox game on hostile scene data: each row replaces a file of a scene's data, plays a
// short script into that scene and says what must still happen there.
#include "PlaythroughRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

using namespace std::chrono_literals;

// As the whole-game play-through: the game is only called hung when its log stands still.
constexpr auto kStallLimit = 600s;
// A frame that runs on and on while it logs is not a stall: this ends such a game. The rows
// reach their quit in a few seconds; a slow machine starting the game under load takes a good
// share of a minute, far below this.
constexpr auto kRunLimit = 300s;
// A play into a scene and on to the quit logs a small part of this.
constexpr size_t kLogAtMost = 2 << 20;

// A new player from the main page into the opening room (scene 40), then the hall (scene 17);
// the hall's figure script runs as the hall starts.
constexpr const char* kIntoTheHall = R"(
wait-event EVT_START_MAIN_MENU 30
wait-shown MAIN_PAGE_GROUP 10
wait 3
click MAIN_PAGE_GROUP 10
wait-shown PLAYER_PROFILE_PAGES_NEW_PLAYER_GROUP 5
wait 0.3
press Back
press Back
press Back
press Back
press Back
press Back
type Anna
press Return
# the profile is made (EVT_CREATE_FIRST); play goes on with the top mode
wait-event 107411
wait-shown DIFFICULTY_PAGE_GROUP 5
wait 0.3
click DIFFICULTY_PAGE_GROUP 4
wait-shown S40_ROOM 30
wait 1
travel 17
# scene 17 entered
wait-event 116421 10
)";

struct HostileRow {
    const char* name;
    const char* path; // the data file replaced
    const char* text;
    const char* script; // played after kIntoTheHall; ends with quit
    int scene;          // the scene the data sends the player to
    int enteredAtMost;  // times that scene may be entered
};

void PrintTo(const HostileRow& row, std::ostream* os)
{
    *os << row.name;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class HostileSceneData : public ::testing::TestWithParam<HostileRow> {};

TEST_P(HostileSceneData, IsBoundedAndTheGameGoesOnToItsQuit)
{
    const HostileRow& row = GetParam();
    std::vector<datagen::ManifestEntry> entries = ProjectManifests().entries;
    const auto file = std::find_if(entries.begin(), entries.end(),
                                   [&](const datagen::ManifestEntry& e) { return e.path == row.path; });
    ASSERT_NE(file, entries.end()) << row.path;
    file->block = {row.text};
    TempDir dir;
    PlaythroughRun run(dir, Generate(dir, entries), dir.Write("hostile.play", std::string(kIntoTheHall) + row.script));
    const PlaythroughResult result = run.Run(kStallLimit, kRunLimit);

    ASSERT_EQ(result.exitCode, 0) << (result.overran ? "still running at the limit\n" : "") << result.errors;
    const int entered = Count(result.log, "Playthrough: entered scene " + std::to_string(row.scene) + "\r\n");
    EXPECT_GE(entered, 1);
    EXPECT_LE(entered, row.enteredAtMost);
    // What the data set off is reported in a line or two, not a line for each thing it did.
    const std::vector<std::string> reports = result.ErrorReports();
    const auto fromTimers = std::count_if(reports.begin(), reports.end(),
                                          [](const std::string& r) { return r.rfind("cTimer,", 0) == 0; });
    EXPECT_EQ(fromTimers, 0);
    EXPECT_LE(reports.size(), 4u);
    // Nor does it fill the log.
    EXPECT_LT(result.log.size(), kLogAtMost);
}

// Scene 28's flowgraph as the game has it, with nodes and links added.
std::string Scene28Flow(const std::string& nodes, const std::string& links)
{
    return R"(<flowgraph><node><nodes>
<node name="Start" guid="start"><output name="Out"/></node>
<node name="Number" guid="inputOn" value="16008"><output name="Value"/></node>
<node name="Number" guid="openingBit" value="5"><output name="Value"/></node>
<node name="OnEvent" guid="openingOver"><input name="In"/><input name="eventId"/><output name="Sync"/><output name="onEvent"/></node>
<node name="TrueBit" guid="markPlayed"><input name="In"/><input name="bitId"/><input name="sceneId"/><output name="Sync"/></node>
)" + nodes + R"(</nodes><links>
<link node1="start" anchor1="Out" node2="openingOver" anchor2="In"/>
<link node1="inputOn" anchor1="Value" node2="openingOver" anchor2="eventId"/>
<link node1="openingOver" anchor1="onEvent" node2="markPlayed" anchor2="In"/>
<link node1="openingBit" anchor1="Value" node2="markPlayed" anchor2="bitId"/>
)" + links + "</links></node></flowgraph>";
}
const std::string kLoopNode = R"(<node name="For" guid="loop"><input name="In"/><input name="start"/><input name="end"/>)"
                              R"(<output name="Sync"/><output name="value"/></node>)";
const std::string kScriptNode = R"(<node name="Script" guid="run" src="zodod1"><input name="In"/>)"
                                R"(<output name="Sync"/></node>)";
const std::string kStartsLoop = R"(<link node1="start" anchor1="Out" node2="loop" anchor2="In"/>)";
// A For from 0 to 0 whose Sync is linked twice to its own In.
const std::string kForLinkedTwiceToItself =
    Scene28Flow(kLoopNode, kStartsLoop + R"(<link node1="loop" anchor1="Sync" node2="loop" anchor2="In"/>)"
                                         R"(<link node1="loop" anchor1="Sync" node2="loop" anchor2="In"/>)");
// A Script node (running the figure's script file) whose Sync is linked twice to its own In.
const std::string kScriptLinkedTwiceToItself =
    Scene28Flow(kScriptNode, R"(<link node1="start" anchor1="Out" node2="run" anchor2="In"/>)"
                             R"(<link node1="run" anchor1="Sync" node2="run" anchor2="In"/>)"
                             R"(<link node1="run" anchor1="Sync" node2="run" anchor2="In"/>)");
// A For from 0 to 2147483647 into that Script node.
const std::string kForToTheLargestEndIntoAScript =
    Scene28Flow(kLoopNode + kScriptNode + R"(<node name="Number" guid="last" value="2147483647"><output name="Value"/></node>)",
                kStartsLoop + R"(<link node1="last" anchor1="Value" node2="loop" anchor2="end"/>)"
                              R"(<link node1="loop" anchor1="Sync" node2="run" anchor2="In"/>)");
constexpr const char* kIntoScene28 = "travel 28\n# scene 28 entered\nwait-event 116432 10\nwait 2\nquit\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileSceneData,
    ::testing::Values(
        // 3000 travel posts to scene 27 as the hall starts: one switch, and on to the quit.
        HostileRow{"TravelBurst", "data/Scene17/zodod1.lua",
                   "function OnStart() for i = 1, 3000 do SEND_EVENT(110114) end end",
                   "# scene 27 entered\nwait-event 116431 10\nwait 2\nquit\n", 27, 2},
        // Flowgraph loops in scene 28's flow, set off as it starts: each ends within its frame.
        HostileRow{"FlowForLinkedTwiceToItself", "data/Scene28/flow.xml", kForLinkedTwiceToItself.c_str(),
                   kIntoScene28, 28, 1},
        HostileRow{"FlowScriptLinkedTwiceToItself", "data/Scene28/flow.xml", kScriptLinkedTwiceToItself.c_str(),
                   kIntoScene28, 28, 1},
        HostileRow{"FlowForToTheLargestEndIntoAScript", "data/Scene28/flow.xml",
                   kForToTheLargestEndIntoAScript.c_str(), kIntoScene28, 28, 1}),
    [](const ::testing::TestParamInfo<HostileRow>& info) { return std::string(info.param.name); });

} // namespace
