// The greybox game on hostile scene data: each row replaces a file of a scene's data, plays a
// short script into that scene and says what must still happen there.
#include "PlaythroughRun.h"

#include "game/app/playthrough/playthroughCodeNames.h"
#include "game/framework/flowgraph/ActivationBudget.h"
#include "game/state/cSceneTable.h"
#include "support/GameInChildProcess.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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

// A new player into the opening room (scene 40), then the hall (scene 17); the hall's figure
// script runs as the hall starts.
const std::string kIntoTheHall = std::string(kNewPlayerInTheOpeningRoom) + R"(travel 17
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
    // A file the data adds beside the one replaced (null: none).
    const char* addedPath = nullptr;
    const char* addedText = nullptr;
    // Written by the data's script (DEBUG) once the post returned (null: nothing looked for).
    const char* debugAfter = nullptr;
    // The error reports the row may leave.
    size_t reportsAtMost = 4;
    // Further changes to the data, and what else its run must show.
    std::function<void(std::vector<datagen::ManifestEntry>&)> edit = nullptr;
    std::function<void(const PlaythroughResult&)> also = nullptr;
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

// The copies of a line in the log: those written in full, and those its repeat rule only counted
// ("<line> ... repeated N times").
int Copies(const std::string& log, const std::string& line)
{
    int n = Count(log, line + "\r\n");
    const std::string repeated = line + " ... repeated ";
    for (size_t at = log.find(repeated); at != std::string::npos; at = log.find(repeated, at + 1))
        n += std::atoi(log.c_str() + at + repeated.size());
    return n;
}

// The hall's figure (sprite 214) posts the event when clicked.
HostileRow LeavingFromAClick(const char* name, int eventId, int enteredAtMost)
{
    static std::deque<std::string> texts; // the rows point into it
    texts.push_back("function OnMouseUp() SEND_EVENT(" + std::to_string(eventId) + ") DEBUG('after') end");
    return {name,    "data/Scene17/zodod1.lua", texts.back().c_str(), "wait 5\nclick S17_GUID 214\nwait 3\nquit\n",
            17,      enteredAtMost,             nullptr,              nullptr,
            "after"};
}

// What a row plays once in its scene: a few seconds there, then the quit. A row whose scenes
// start afresh within a few frames of each entry stays half a second: some ten restarts, each a
// whole load of the scene (a second or two on the sanitized game), where three seconds would be
// sixty.
constexpr const char* kStayAndQuit = "wait 3\nquit\n";
constexpr const char* kAFewRestartsAndQuit = "wait 0.5\nquit\n";

// The cable car's flow (scene 28) runs a Script node that posts the event as it starts, and goes
// on by the node's Sync to the flow it had.
constexpr int kRestartsAtMost = 100;
// The cable car's flow with a Script node "leave" that the given nodes and links start; the
// node's Sync goes on to the flow the scene had.
std::string Scene28FlowThroughScriptNode(const std::string& nodes, const std::string& links)
{
    return R"(<flowgraph><node><nodes>
  <node name="Start" guid="start"><output name="Out"/></node>
  <node name="Script" guid="leave" src="leave"><input name="In"/><output name="Sync"/></node>
  <node name="Number" guid="inputOn" value="16008"><output name="Value"/></node>
  <node name="Number" guid="openingBit" value="5"><output name="Value"/></node>
  <node name="OnEvent" guid="openingOver"><input name="In"/><input name="eventId"/><output name="Sync"/><output name="onEvent"/></node>
  <node name="TrueBit" guid="markPlayed"><input name="In"/><input name="bitId"/><input name="sceneId"/><output name="Sync"/></node>
)" + nodes + R"(</nodes><links>
)" + links + R"(
  <link node1="leave" anchor1="Sync" node2="openingOver" anchor2="In"/>
  <link node1="inputOn" anchor1="Value" node2="openingOver" anchor2="eventId"/>
  <link node1="openingOver" anchor1="onEvent" node2="markPlayed" anchor2="In"/>
  <link node1="openingBit" anchor1="Value" node2="markPlayed" anchor2="bitId"/>
</links></node></flowgraph>)";
}

// The node runs as the flow starts.
const std::string kScene28FlowWithScriptNode =
    Scene28FlowThroughScriptNode("", R"(  <link node1="start" anchor1="Out" node2="leave" anchor2="In"/>)");

HostileRow LeavingFromAScriptNode(const char* name, int eventId, int enteredAtMost,
                                  const char* stay = kStayAndQuit)
{
    static std::deque<std::string> texts, scripts; // the rows point into them
    texts.push_back("SEND_EVENT(" + std::to_string(eventId) + ") DEBUG('after')");
    scripts.push_back(std::string("travel 28\n# scene 28 entered\nwait-event 116432 10\n") + stay);
    return {name,
            "data/Scene28/flow.xml",
            kScene28FlowWithScriptNode.c_str(),
            scripts.back().c_str(),
            28,
            enteredAtMost,
            "data/Scene28/leave.lua",
            texts.back().c_str(),
            "after"};
}

// The hall's figure posts the event as the hall starts.
HostileRow LeavingFromOnStart(const char* name, int eventId, int enteredAtMost, const char* stay = kStayAndQuit)
{
    static std::deque<std::string> texts; // the rows point into it
    texts.push_back("function OnStart() SEND_EVENT(" + std::to_string(eventId) + ") DEBUG('after') end");
    HostileRow row = LeavingFromAClick(name, eventId, enteredAtMost);
    row.text = texts.back().c_str();
    row.script = stay;
    return row;
}

// The figure's click posts the event with a delay: the queue's step dispatches it.
HostileRow LeavingFromADelayedPost(const char* name, int eventId, int enteredAtMost)
{
    static std::deque<std::string> texts; // the rows point into it
    texts.push_back("function OnMouseUp() SEND_EVENT(" + std::to_string(eventId) + ", -1, 0.01) DEBUG('after') end");
    HostileRow row = LeavingFromAClick(name, eventId, enteredAtMost);
    row.text = texts.back().c_str();
    return row;
}

// As LeavingFromAScriptNode, with the Script node run by a Delay half a second after the start:
// the queue's step fires it. A restart waits that half second again: in the row's three seconds
// in the scene, the first entry and six restarts at most.
constexpr int kDelayedRestartsAtMost = 7;
const std::string kScene28FlowWithDelayedScriptNode = Scene28FlowThroughScriptNode(
    R"(  <node name="Float" guid="later" value="0.5"><output name="Value"/></node>
  <node name="Delay" guid="wait"><input name="In"/><input name="time"/><output name="Sync"/></node>
)",
    R"(  <link node1="start" anchor1="Out" node2="wait" anchor2="In"/>
  <link node1="later" anchor1="Value" node2="wait" anchor2="time"/>
  <link node1="wait" anchor1="Sync" node2="leave" anchor2="In"/>)");

HostileRow LeavingFromADelayedScriptNode(const char* name, int eventId, int enteredAtMost)
{
    HostileRow row = LeavingFromAScriptNode(name, eventId, enteredAtMost);
    row.text = kScene28FlowWithDelayedScriptNode.c_str();
    return row;
}

// Every event id the game knows (its EVT_ constants and every scene's go-to, switch and entered
// events) as a Lua list, each posted in turn by SEND_EVENT with the given further arguments.
std::string PostEveryId(const std::string& arguments)
{
    std::string ids;
    const auto add = [&ids](int id) { ids += std::to_string(id) + ","; };
    for (const auto& [name, id] : PlaythroughCodeNameRows())
        if (name.rfind("EVT_", 0) == 0)
            add(id);
    for (const sSceneTableRow& row : cSceneTable::Rows()) {
        add(row.gotoEvent);
        add(row.switchEvent);
        add(row.enteredEvent);
    }
    return "for _, id in ipairs({" + ids + "}) do SEND_EVENT(id" + arguments + ") end DEBUG('after')";
}

// Whatever the ids do (the menu, a restart, the quit, travel, pages and notices opened on
// nothing), the game goes on to its quit and reports what it refused in a few lines. Posted at
// once, their handlers' work counts in the posting call's time: the call may be stopped at the
// frame's script time before the list's end (where depends on the machine; the quit does not).
constexpr size_t kEveryIdReportsAtMost = 40;

HostileRow EveryIdFromAClick(const char* name, const std::string& arguments, const char* debugAfter)
{
    static std::deque<std::string> texts;
    texts.push_back("function OnMouseUp() " + PostEveryId(arguments) + " end");
    HostileRow row = LeavingFromAClick(name, 0, kRestartsAtMost);
    row.text = texts.back().c_str();
    row.debugAfter = debugAfter;
    row.reportsAtMost = kEveryIdReportsAtMost;
    return row;
}

HostileRow EveryIdFromAScriptNode(const char* name)
{
    static std::deque<std::string> texts;
    texts.push_back(PostEveryId(""));
    HostileRow row = LeavingFromAScriptNode(name, 0, kRestartsAtMost);
    row.addedText = texts.back().c_str();
    row.debugAfter = nullptr;
    row.reportsAtMost = kEveryIdReportsAtMost;
    return row;
}

HostileRow EveryIdFromADelayedScriptNode(const char* name)
{
    HostileRow row = EveryIdFromAScriptNode(name);
    row.text = kScene28FlowWithDelayedScriptNode.c_str();
    return row;
}

// What the log says of the scripts.
std::string LuaLines(const std::string& log)
{
    std::string lines;
    for (size_t at = log.find("Lua"); at != std::string::npos; at = log.find("Lua", at + 1)) {
        const size_t begin = log.rfind('\n', at) + 1;
        const size_t end = log.find('\n', at);
        lines += log.substr(begin, end - begin) + "\n";
        at = end == std::string::npos ? log.size() : end;
    }
    return lines;
}

GAME_IN_CHILD_PROCESS(HostileSceneData);

class HostileSceneData : public ::testing::TestWithParam<HostileRow> {};

TEST_P(HostileSceneData, IsBoundedAndTheGameGoesOnToItsQuit)
{
    const HostileRow& row = GetParam();
    std::vector<datagen::ManifestEntry> entries = ProjectManifests().entries;
    const auto file = std::find_if(entries.begin(), entries.end(),
                                   [&](const datagen::ManifestEntry& e) { return e.path == row.path; });
    ASSERT_NE(file, entries.end()) << row.path;
    file->block = {row.text};
    if (row.addedPath)
        entries.push_back({row.addedPath, "text", {}, {row.addedText}, "hostile row"});
    if (row.edit)
        row.edit(entries);
    TempDir dir;
    PlaythroughRun run(dir, Generate(dir, entries), dir.Write("hostile.play", std::string(kIntoTheHall) + row.script));
    const PlaythroughResult result = run.Run(kStallLimit, kRunLimit);

    EXPECT_EQ(SanitizerReport(result.errors), "");
    ASSERT_EQ(result.exitCode, 0) << (result.overran ? "still running at the limit\n" : "") << result.errors;
    const int entered = Copies(result.log, "Playthrough: entered scene " + std::to_string(row.scene));
    EXPECT_GE(entered, 1);
    EXPECT_LE(entered, row.enteredAtMost);
    if (row.debugAfter) {
        EXPECT_NE(result.errors.find(std::string("LUA: '") + row.debugAfter + "'"), std::string::npos)
            << "the script that asked ran on to its end\n" << LuaLines(result.log);
    }
    // What the data set off is reported in a line or two, not a line for each thing it did.
    const std::vector<std::string> reports = result.ErrorReports();
    const auto fromTimers = std::count_if(reports.begin(), reports.end(),
                                          [](const std::string& r) { return r.rfind("cTimer,", 0) == 0; });
    EXPECT_EQ(fromTimers, 0);
    EXPECT_LE(reports.size(), row.reportsAtMost);
    // Nor does it fill the log.
    EXPECT_LT(result.log.size(), kLogAtMost);
    if (row.also)
        row.also(result);
}

// Script text: the hall's figure given kTexts script components naming its script, made a file
// of 7 MB (a hover returning a string of that size).
constexpr int kTexts = 150;
constexpr size_t kTextBytes = 7'000'000;

const std::string& LongLiteral()
{
    static const std::string text = [] {
        const std::string before = "function OnMouseOver() return '";
        const std::string after = "' end";
        return before + std::string(kTextBytes - before.size() - after.size(), 'x') + after;
    }();
    return text;
}

// The hall's figure given `count` script components more after its own, named prefix0.. and
// running `file`.
void AddFigureScripts(std::vector<datagen::ManifestEntry>& entries, int first, int count, const char* prefix,
                      const std::string& file)
{
    const auto scene = std::find_if(entries.begin(), entries.end(),
                                    [](const datagen::ManifestEntry& e) { return e.path == "data/Scene17/scene.mis"; });
    ASSERT_NE(scene, entries.end());
    const std::string figure = "<component type=\"script\" src=\"zodod1.lua\"/>";
    std::string more;
    for (int i = first; i < first + count; ++i)
        more += "<component type=\"script\" name=\"" + std::string(prefix) + std::to_string(i) + "\" src=\"" + file +
                "\"/>";
    int found = 0;
    for (std::string& line : scene->block) {
        if (const size_t at = line.find(figure); at != std::string::npos) {
            line.insert(at + figure.size(), more);
            ++found;
        }
    }
    ASSERT_EQ(found, 1);
}

void FigureOfManyScripts(std::vector<datagen::ManifestEntry>& entries)
{
    AddFigureScripts(entries, 1, kTexts - 1, "text", "zodod1.lua");
}

// The first ones keep their text within the load's script time and the scene's scripts' shared
// bytes, far from what all the texts would take; the others are stopped or refused memory, their
// states closed, one line naming the file for the first of each kind (with its error report).
constexpr size_t kTextReportsAtMost = 4;
void AtMostAFewKeepTheirText(const PlaythroughResult& result)
{
    EXPECT_LT(result.peakKilobytes, static_cast<long>(kTexts * kTextBytes / 1024));
    const int lines = Count(result.log, "=data/Scene17/zodod1.lua, (main chunk): ");
    EXPECT_GE(lines, 1) << result.log.substr(0, 4096);
    EXPECT_LE(lines, 2) << result.log.substr(0, 4096);
}

// The scene's states as a whole: the hall's figure given kStates script components more after
// its own, each keeping a string of 240,000 bytes (about a state's own part), or running away.
// The figure's own script, its press posting 16015, says when it has started.
constexpr int kStates = 10'000;
constexpr const char* kFigureScript = "function OnStart() SET_ON_MOUSE_LEFTCLICK_EVENT(137900, 214, 16015) "
                                      "SET_ON_MOUSEOVER_EVENT(137900, 214, 107029) DEBUG('figure') end";
constexpr const char* kPressTheFigure = "wait 2\nclick S17_GUID 214\nwait-event 16015 5\nquit\n";
// Today's game plays into the hall within some 400 MB; a visit's states hold 128 MiB at most.
constexpr long kStatesPeakKilobytes = 700 * 1024;

template <const char* kFile>
void FigureOfManyStates(std::vector<datagen::ManifestEntry>& entries)
{
    AddFigureScripts(entries, 0, kStates, "s", kFile);
}
constexpr char kKeeping[] = "keeping.lua";
constexpr char kRunaway[] = "runaway.lua";

// A visit's states within their bound, far below what all would take, and a few lines for all.
void FewStatesAndLines(const PlaythroughResult& result)
{
    EXPECT_LT(result.peakKilobytes, kStatesPeakKilobytes);
    EXPECT_EQ(Count(result.log, "Lua states refused=the scene's visit made its "), 1) << LuaLines(result.log);
    EXPECT_LE(Count(result.log, "Lua states refused="), 3) << LuaLines(result.log);
    EXPECT_LT(result.log.size(), size_t{64} << 10);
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
// Forty Add nodes a0..a39, each one's value linked to both inputs of the one before (a39's to a
// Number): asking a0's value makes 2^41 requests unbounded.
std::string DoublingNodes()
{
    std::string nodes = R"(<node name="Number" guid="one" value="1"><output name="Value"/></node>)";
    for (int k = 0; k < 40; ++k)
        nodes += "<node name=\"Add\" guid=\"a" + std::to_string(k) +
                 R"("><input name="A"/><input name="B"/><output name="Value"/></node>)";
    return nodes;
}
std::string DoublingLinks()
{
    std::string links;
    for (int k = 0; k < 40; ++k) {
        const std::string next = k < 39 ? "a" + std::to_string(k + 1) : "one";
        for (const char* input : {"A", "B"})
            links += "<link node1=\"" + next + "\" anchor1=\"Value\" node2=\"a" + std::to_string(k) +
                     "\" anchor2=\"" + input + "\"/>";
    }
    return links;
}
// The chain into a For's end, the For started as the flow starts.
const std::string kDoublingIntoAForEnd =
    Scene28Flow(kLoopNode + DoublingNodes(), kStartsLoop + DoublingLinks() +
                                                 R"(<link node1="a0" anchor1="Value" node2="loop" anchor2="end"/>)");
// The chain into a Script node's input, the node (running a file that says so) started as the
// flow starts.
const std::string kDoublingIntoAScriptInput = Scene28Flow(
    R"(<node name="Script" guid="doubled" src="doubled"><input name="In"/><input name="x"/><output name="Sync"/></node>)" +
        DoublingNodes(),
    R"(<link node1="start" anchor1="Out" node2="doubled" anchor2="In"/>)" + DoublingLinks() +
        R"(<link node1="a0" anchor1="Value" node2="doubled" anchor2="x"/>)");

void OneLineOfValueRequests(const PlaythroughResult& result)
{
    EXPECT_EQ(Count(result.log, "Flowgraph work dropped=more than " + std::to_string(ActivationBudget::kRequestsPerTrigger) +
                                    " value requests in one trigger, the rest of it dropped"),
              1);
}

// A Delay shorter than a frame that starts itself again and, at each end, a For to the largest
// end: the flow meets its trigger's bound at every frame for as long as the scene is open.
const std::string kBoundMetEveryFrame = Scene28Flow(
    kLoopNode + R"(<node name="Delay" guid="tick"><input name="In"/><input name="time"/><output name="Sync"/></node>)"
                R"(<node name="Float" guid="soon" value="0.01"><output name="Value"/></node>)"
                R"(<node name="Number" guid="last" value="2147483647"><output name="Value"/></node>)",
    R"(<link node1="start" anchor1="Out" node2="tick" anchor2="In"/>)"
    R"(<link node1="soon" anchor1="Value" node2="tick" anchor2="time"/>)"
    R"(<link node1="tick" anchor1="Sync" node2="tick" anchor2="In"/>)"
    R"(<link node1="tick" anchor1="Sync" node2="loop" anchor2="In"/>)"
    R"(<link node1="last" anchor1="Value" node2="loop" anchor2="end"/>)");
constexpr const char* kAMinuteInScene28 = "travel 28\n# scene 28 entered\nwait-event 116432 10\nwait 60\nquit\n";
// A minute of it: the bound's line a few times, then its count now and then, not a line a frame.
void TheBoundsLineIsCounted(const PlaythroughResult& result)
{
    const std::string line = "Flowgraph work dropped=more than 10000 activations in one trigger, the rest of it dropped";
    EXPECT_GE(Count(result.log, line + "\r\n"), 1);
    EXPECT_LE(Count(result.log, line), 20);
    EXPECT_GE(Count(result.log, line + " ... repeated "), 1);
    EXPECT_LT(result.log.size(), 64u << 10);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileSceneData,
    ::testing::Values(
        // 3000 travel posts to scene 27 as the hall starts: one switch, and on to the quit.
        HostileRow{"TravelBurst", "data/Scene17/zodod1.lua",
                   "function OnStart() for i = 1, 3000 do SEND_EVENT(110114) end end",
                   "# scene 27 entered\nwait-event 116431 10\nwait 2\nquit\n", 27, 2},
        // The shell's events that unload, restart or leave the scenes, asked for from inside a call
        // of the scene they unload: the hall's figure's click handler, and a Script node as the
        // cable car's flow starts. The game goes on (to the menu, or back into the scene) to its
        // quit. A restart from the flow's start restarts again at each entry, until the quit.
        LeavingFromAClick("UnloadAllScenesFromAClick", 107478, 1),
        LeavingFromAClick("RestoreMenuFromAClick", 107509, 1),
        LeavingFromAClick("RestartScenesFromAClick", 107507, 2),
        LeavingFromAClick("EnterPlayFromAClick", 107442, 2),
        LeavingFromAClick("MenuPlayFromAClick", 107446, 2),
        LeavingFromAClick("DifficultyConfirmedFromAClick", 107595, 2),
        LeavingFromAScriptNode("UnloadAllScenesFromAScriptNode", 107478, 1),
        LeavingFromAScriptNode("RestoreMenuFromAScriptNode", 107509, 1),
        LeavingFromAScriptNode("RestartScenesFromAScriptNode", 107507, kRestartsAtMost, kAFewRestartsAndQuit),
        LeavingFromAScriptNode("EnterPlayFromAScriptNode", 107442, kRestartsAtMost, kAFewRestartsAndQuit),
        LeavingFromAScriptNode("MenuPlayFromAScriptNode", 107446, kRestartsAtMost),
        LeavingFromAScriptNode("DifficultyConfirmedFromAScriptNode", 107595, kRestartsAtMost),
        // Every id the game knows, one after the other from one handler: from the click, from the
        // Script node, and posted by the click with a delay (dispatched by the queue's step).
        EveryIdFromAClick("EveryIdFromAClick", "", nullptr),
        EveryIdFromAScriptNode("EveryIdFromAScriptNode"),
        EveryIdFromAClick("EveryIdDelayedFromAClick", ", -1, 0.01", "after"),
        // The same shell events as the hall starts (its figure's OnStart), from a Script node a
        // Delay runs after the cable car's flow starts, and posted with a delay by the click:
        // the last two are dispatched by the queue's step, in the frame whose end still draws
        // the scene they let go. Then every id from that delayed Script node.
        LeavingFromOnStart("UnloadAllScenesFromOnStart", 107478, 1),
        LeavingFromOnStart("RestoreMenuFromOnStart", 107509, 1),
        LeavingFromOnStart("RestartScenesFromOnStart", 107507, kRestartsAtMost, kAFewRestartsAndQuit),
        LeavingFromOnStart("EnterPlayFromOnStart", 107442, kRestartsAtMost, kAFewRestartsAndQuit),
        LeavingFromOnStart("MenuPlayFromOnStart", 107446, kRestartsAtMost),
        LeavingFromOnStart("DifficultyConfirmedFromOnStart", 107595, kRestartsAtMost),
        LeavingFromADelayedScriptNode("UnloadAllScenesFromADelayedScriptNode", 107478, 1),
        LeavingFromADelayedScriptNode("RestoreMenuFromADelayedScriptNode", 107509, 1),
        LeavingFromADelayedScriptNode("RestartScenesFromADelayedScriptNode", 107507, kDelayedRestartsAtMost),
        LeavingFromADelayedScriptNode("EnterPlayFromADelayedScriptNode", 107442, kDelayedRestartsAtMost),
        LeavingFromADelayedScriptNode("MenuPlayFromADelayedScriptNode", 107446, kDelayedRestartsAtMost),
        LeavingFromADelayedScriptNode("DifficultyConfirmedFromADelayedScriptNode", 107595, kDelayedRestartsAtMost),
        LeavingFromADelayedPost("UnloadAllScenesFromADelayedPost", 107478, 1),
        LeavingFromADelayedPost("RestoreMenuFromADelayedPost", 107509, 1),
        LeavingFromADelayedPost("RestartScenesFromADelayedPost", 107507, 2),
        LeavingFromADelayedPost("EnterPlayFromADelayedPost", 107442, 2),
        LeavingFromADelayedPost("MenuPlayFromADelayedPost", 107446, 2),
        LeavingFromADelayedPost("DifficultyConfirmedFromADelayedPost", 107595, 2),
        EveryIdFromADelayedScriptNode("EveryIdFromADelayedScriptNode"),
        // Flowgraph loops in scene 28's flow, set off as it starts: each ends within its frame.
        HostileRow{"FlowForLinkedTwiceToItself", "data/Scene28/flow.xml", kForLinkedTwiceToItself.c_str(),
                   kIntoScene28, 28, 1},
        HostileRow{"FlowScriptLinkedTwiceToItself", "data/Scene28/flow.xml", kScriptLinkedTwiceToItself.c_str(),
                   kIntoScene28, 28, 1},
        HostileRow{"FlowForToTheLargestEndIntoAScript", "data/Scene28/flow.xml",
                   kForToTheLargestEndIntoAScript.c_str(), kIntoScene28, 28, 1},
        // Value requests that double at each of forty nodes, into a For's end and into a Script
        // node's input: each ends within its frame with one line; the node runs its file.
        HostileRow{"FlowDoublingValuesIntoAForEnd", "data/Scene28/flow.xml", kDoublingIntoAForEnd.c_str(),
                   kIntoScene28, 28, 1, nullptr, nullptr, nullptr, 4, nullptr, OneLineOfValueRequests},
        HostileRow{"FlowDoublingValuesIntoAScriptInput", "data/Scene28/flow.xml", kDoublingIntoAScriptInput.c_str(),
                   kIntoScene28, 28, 1, "data/Scene28/doubled.lua", "DEBUG('ran with ' .. tostring(x))",
                   "ran with nil", 4, nullptr, OneLineOfValueRequests},
        HostileRow{"FlowMeetsItsBoundEveryFrameForAMinute", "data/Scene28/flow.xml", kBoundMetEveryFrame.c_str(),
                   kAMinuteInScene28, 28, 1, nullptr, nullptr, nullptr, 4, nullptr, TheBoundsLineIsCounted},

        // Script text ---------------------------------------------------------------------------
        HostileRow{"ScriptTextOf7MB", "data/Scene17/zodod1.lua", LongLiteral().c_str(), "wait 2\nquit\n", 17, 1,
                   nullptr, nullptr, nullptr, kTextReportsAtMost, FigureOfManyScripts, AtMostAFewKeepTheirText},

        // The scene's states as a whole ---------------------------------------------------------
        HostileRow{"ManyScriptStatesKeepingTheirOwnPart", "data/Scene17/zodod1.lua", kFigureScript, kPressTheFigure, 17,
                   1, "data/Scene17/keeping.lua", "X = ('x'):rep(240000)", "figure", 4, FigureOfManyStates<kKeeping>,
                   FewStatesAndLines},
        HostileRow{"ManyRunawayScriptStates", "data/Scene17/zodod1.lua", kFigureScript, kPressTheFigure, 17, 1,
                   "data/Scene17/runaway.lua", "while true do end", "figure", 4, FigureOfManyStates<kRunaway>,
                   FewStatesAndLines}),
    [](const ::testing::TestParamInfo<HostileRow>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A FIFO nobody writes to, or a file larger than any data file may be (sparse, as a scene pack
// may carry one), in place of a file of a scene's data: it is refused as a missing file is (the
// same lines, and for the large file a line that names it and its size each time) and the game
// goes on to its quit within seconds.
struct SpecialFileRow {
    const char* name;
    const char* path; // made a FIFO or a large file in the generated game folder
    const char* said; // the line that refuses it, as a missing file's
    int scene = 17;   // the scene it belongs to, played into from the hall
};

void PrintTo(const SpecialFileRow& row, std::ostream* os)
{
    *os << row.name;
}

GAME_IN_CHILD_PROCESS(SpecialFileInSceneData);

class SpecialFileInSceneData : public ::testing::TestWithParam<SpecialFileRow> {};

// Plays into the row's scene with its file made missing, a FIFO or a file over its bound.
PlaythroughResult PlayWithout(const SpecialFileRow& row, specialfiles::eKind kind)
{
    TempDir dir;
    const std::string game = Generate(dir, ProjectManifests().entries);
    const std::string file = game + "/" + row.path;
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << row.path;
    EXPECT_TRUE(specialfiles::Make(file, kind));
    // Into the hall as the other rows go, without waiting on its entered event: a hall without
    // its scene file may start otherwise.
    // Another scene is travelled to once the hall has been entered.
    const std::string intoTheHall = kIntoTheHall;
    const std::string script = row.scene == 17
        ? intoTheHall.substr(0, intoTheHall.find("# scene 17 entered")) + "wait 3\nquit\n"
        : intoTheHall + "travel " + std::to_string(row.scene) + "\nwait 3\nquit\n";
    PlaythroughRun run(dir, game, dir.Write("special.play", script));
    // A game blocked in the open logs nothing more: the stall limit, generous for any machine,
    // ends it.
    return run.Run(std::chrono::seconds(120), kRunLimit);
}

TEST_P(SpecialFileInSceneData, IsRefusedAsAMissingFileAndTheGameGoesOnToItsQuit)
{
    const SpecialFileRow& row = GetParam();
    const PlaythroughResult missing = PlayWithout(row, specialfiles::eKind::kMissing);
    ASSERT_EQ(missing.exitCode, 0) << missing.errors;
    const int refusals = Count(missing.log, row.said);
    EXPECT_GE(refusals, 1) << "the missing file is refused in a line";
    const std::string entered = "Playthrough: entered scene " + std::to_string(row.scene) + "\r\n";
    for (specialfiles::eKind kind : {specialfiles::eKind::kFifo, specialfiles::eKind::kOverBound}) {
        SCOPED_TRACE(specialfiles::Name(kind));
        const PlaythroughResult run = PlayWithout(row, kind);
        ASSERT_EQ(run.exitCode, 0) << (run.stalled ? "blocked: the log stood still for two minutes\n" : "")
                                   << (run.overran ? "still running at the limit\n" : "") << run.errors;
        EXPECT_GE(Count(run.log, entered), 1);
        EXPECT_EQ(Count(run.log, row.said), refusals) << "the file is refused in the missing file's lines";
        EXPECT_EQ(run.ErrorReports(), missing.ErrorReports()) << "the reports of a missing file, no more";
        const int sized = Count(run.log, std::string(row.path) + " holds " + specialfiles::kOverBoundSize);
        EXPECT_EQ(sized, kind == specialfiles::eKind::kOverBound ? refusals : 0)
            << "a line names the large file and its size at each refusal";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SpecialFileInSceneData,
    ::testing::Values(SpecialFileRow{"FigureScript", "data/Scene17/zodod1.lua",
                                     "(main chunk): cannot open data/Scene17/zodod1.lua\r\n"},
                      SpecialFileRow{"SceneFile", "data/Scene17/scene.mis", "--->Error in file: iScene, on line:101\r\n"},
                      SpecialFileRow{"Background", "data/Scene17/bg_0.jpg",
                                     "Texture not loaded=data/Scene17/bg_0.jpg (no such file)\r\n"},
                      SpecialFileRow{"CableCarFlow", "data/Scene28/flow.xml", "--->Error in file: Graph, on line:41\r\n", 28}),
    [](const ::testing::TestParamInfo<SpecialFileRow>& info) { return std::string(info.param.name); });

} // namespace
