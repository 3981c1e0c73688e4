// Hostile scene data, one row each: what a scene's files hold, the bound it meets and what must
// still happen, played in the game's frames over the stepped clock, in one visit or more. The
// scripts' real clock is LuaTickingClock, so the frame's script time is counted in looks at it,
// whatever the machine's speed.
#include "framework/flowgraph/SceneNodesTestSupport.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/eventIds.h"
#include "game/framework/flowgraph/ActivationBudget.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/flowgraph/script/CScript.h"
#include "game/framework/gameobjects/cGameObjectScript.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/lua/cLuaDebugOutput.h"
#include "game/framework/lua/cLuaHost.h"
#include "game/framework/lua/cLuaInstructionBudget.h"
#include "game/framework/lua/cLuaMemoryLimit.h"
#include "game/framework/lua/cLuaSceneStates.h"
#include "platform/os/DebugOutput.h"
#include "support/ListeningCartridge.h"
#include "support/ScopedLuaLimits.h"
#include "support/Watchdog.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The frame's script time, in looks at the ticking clock.
constexpr int kLooksPerFrame = 100;
// A frame's script time for rows whose bound is not time: their scripts' own calls take up to a
// second (the call limit), more than the frame's usual share.
constexpr int kRoomyLooksPerFrame = 1000;
// The load's script time, in looks: the game's, and one for rows whose bound is not time.
constexpr int kLoadLooks = static_cast<int>(cLuaInstructionBudget::kLoadTime / std::chrono::milliseconds(1));
// A look is turned into one millisecond when the limits are set, so this gives a load a thousand
// seconds of the ticking clock. Rows about memory or the number of states take it, so that time
// can't stop a load before the bound under test does.
constexpr int kVastLoadLooks = 1'000'000;
// Frame 0 loads the scene, frame 1 starts it (as a travel's switch and entry come in two
// frames), the rest take the row's input.
constexpr int kFrames = 6;
// Frames are counted from 0, so -1 can't be mistaken for a real frame. The player takes it as
// frame 2 and later, which leaves the load and start frames without this input.
constexpr int kEveryFrame = -1;
// Held as an int because it serves twice: as the id of the posted character and, through
// std::to_string, as the number in a Number node linked to OnEvent's eventId. Both must be the
// same value, or the flow would not be set off.
constexpr int kTypedA = 'a';

// The event's number as text, ready to be spliced into Lua source, since the scripts here pass
// SEND_EVENT a plain number.
const std::string kUp = std::to_string(EVT_GO_MOUSE_UP);

// Sprite guid of the scene with the given components.
std::string Sprite(int guid, const std::string& components, const std::string& attributes = "")
{
    // Sprites are laid out from the guid: 10 stands at x = 100, 11 at 250 and 12 at 400. With the
    // picture of SetUp at 64 by 32 they don't overlap. Attributes must begin with a blank, as they
    // are joined straight after the texture's closing quote.
    return "<sprite guid=\"" + std::to_string(guid) + "\" x=\"" + std::to_string(100 + 150 * (guid - 10)) +
           "\" y=\"100\" texture=\"pic.png\"" + attributes + "><components>" + components + "</components></sprite>";
}
std::string Hidden(int guid)
{
    // A sprite that begins invisible and has no script of its own. Rows use guid 12 as a witness:
    // a script calls SHOW(12), and finding it visible later proves that the call was reached and
    // worked.
    return Sprite(guid, "", " visible=\"false\"");
}
std::string ScriptComponent(const std::string& name, const std::string& src)
{
    // The name is what ScriptHost later searches for, so a row that looks up a host needs names
    // unique in its scene. The src is given with its .lua ending here, unlike the src of a Script
    // node.
    return "<component type=\"script\" name=\"" + name + "\" src=\"" + src + "\"/>";
}
// A sprite with one script of its own, s<guid>.lua.
std::string Scripted(int guid)
{
    // Each of these components is named "brain", so ScriptHost can't tell two such sprites apart.
    // A row that must inspect one script builds its sprite with ScriptComponent and a name of its
    // own.
    return Sprite(guid, ScriptComponent("brain", "s" + std::to_string(guid) + ".lua"));
}
std::string Busy(int iterations)
{
    // The blanks at both ends let the loop be joined between two pieces of Lua without running
    // into them. The rows reckon about 20 rounds to a look: 700 rounds are some 35 looks, a third
    // of a frame of 100, and 20 * 550 rounds are 0.55 s.
    return " for i = 1, " + std::to_string(iterations) + " do end ";
}

// One event of a frame: posted while the frame's window messages are dispatched (a typed
// character, as the window procedure posts it), or by the frame's logic (a hover, a click).
struct sInput {
    int frame; // kEveryFrame: each frame from 2 on
    // Chooses the half of the frame that posts the event. True posts it under the messages' script
    // time, false under the logic's, just before the scene's step.
    bool message;
    // For a mouse event this is the event's number and param is the sprite's guid. For a typed
    // character the character itself is the id, and param says that it is a key.
    int id;
    int param;
};
sInput Hover(int frame, int guid) { return {frame, false, EVT_GO_MOUSE_OVER, guid}; }
sInput Click(int frame, int guid) { return {frame, false, EVT_GO_MOUSE_UP, guid}; }
// The character goes in as the id and EVT_KEY_CHAR as the parameter, the other way round from what
// the mouse helpers might suggest. An OnEvent node waiting for 97 is therefore set off by a typed
// 'a'.
sInput Typed(int frame, int character) { return {frame, true, character, EVT_KEY_CHAR}; }

// What one visit of a row left behind, taken while its scene still lives.
struct sOutcome {
    int visit;
    // The texts the scripts wrote with DEBUG, in order.
    std::string calls;
    // Just the part of the log written since the visit began, so counts of lines are per visit and
    // a line due once per visit is counted as 1 in the second visit too.
    std::string log;
    std::string debug;
    // Per frame: the debug output written, the looks at the clock, and the most the scripts'
    // states held together beyond their own parts within it.
    std::vector<std::string> written;
    // Index 0 is the load frame, which has a larger bound than the others. The values are
    // differences of the clock's running count, taken before and after the whole frame, its
    // messages included.
    std::vector<int64_t> looks;
    std::vector<size_t> shared;
    // Per frame: the most all the states held, their own parts too.
    std::vector<size_t> all;
};

// The members have defaults so that a row names just what it needs. Designated initializers must
// follow the order of declaration, so moving a member here means moving it in the rows as well.
struct sRow {
    // The data: in words, then the files of the scene's folder, its sprites, its flowgraph and
    // the input of its frames.
    const char* data = "";
    // File name and text. They are written again at the start of each visit, so a check that
    // changes a file on the disk at the end of one visit does not alter what the next one loads.
    std::vector<std::pair<std::string, std::string>> files = {};
    std::string layer = "";
    std::string nodes = "";
    std::string links = "";
    // Events due in the same frame are posted in this order. Rows depend on it: a hover listed
    // first can spend the frame before the second one is reached, and that decides whose texts
    // appear in calls.
    std::vector<sInput> input = {};
    // The bound it meets.
    const char* bound = "";
    // What must still happen: in words, then the DEBUG texts of each visit (unset: the row checks
    // its output itself), the states stopped (each halted with two lines), the frames that
    // dropped calls once their script time was spent, and whatever else the row checks at the
    // end of each visit, its scene still there.
    const char* still = "";
    // An empty string and an unset value differ. "" demands that no script wrote a DEBUG text at
    // all, while nullopt skips the comparison for rows that check the raw output frame by frame.
    std::optional<std::string> calls = std::nullopt;
    // Compared with two counts, the "stopped" and the "halted" lines, so the default 0 also proves
    // that no script was stopped. Further stops of a load are counted by cLuaSceneStates, not
    // logged, which is why 150 runaways still have 1 here.
    int stopped = 0;
    int droppedFrames = 0;
    // Runs once per visit after the common checks and before Done, because it may look up nodes,
    // hosts and sprites of the living scene. A null function is skipped.
    std::function<void(const sOutcome&)> also = nullptr;
    // How it is played: frames and visits, and the frame's script time.
    int frames = kFrames;
    int visits = 1;
    int looksPerFrame = kLooksPerFrame;
    int loadLooks = kLoadLooks;
};

// What a frame may take: a call that begins late runs on up to the frame's script time of its
// own; a look to begin and one to end each call, and the stop's.
int MostLooksPerFrame(const sRow& row)
{
    // With the usual 100 looks this allows 208: up to 100 already spent when the last call begins,
    // 100 for that call, and 8 for the looks around calls.
    return 2 * row.looksPerFrame + 8;
}

int Count(const std::string& text, const std::string& what)
{
    // The search moves on by one character after a match, so overlapping matches count too: "aa"
    // is found twice in "aaa". The log lines searched for here don't overlap themselves, so each
    // line counts once.
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The load frame also takes its scripts' loading: the load's script time, then a share for each
// script, with a look to begin, one to end, one to read its text and the stop's.
int MostLooksOfLoadFrame(const sRow& row)
{
    const int share = static_cast<int>(cLuaInstructionBudget::kLoadShare / std::chrono::milliseconds(1));
    // The number of scripts is read from the layer's text by counting its script components. A
    // layer with 150 components and one after them adds 151 shares, each with the four looks named
    // above, to the frame's and the load's own time.
    return MostLooksPerFrame(row) + row.loadLooks + Count(row.layer, "type=\"script\"") * (share + 4);
}

// The error lines of the log that name the source.
int ErrorsFrom(const std::string& log, const std::string& source)
{
    // The comma after the source is part of the search, so "cLuaHost" doesn't also count lines of
    // a source whose name merely begins with it.
    return Count(log, "--->Error in file: " + source + ",");
}

// The DEBUG texts of the debug output, in order.
std::string Calls(const std::string& debug)
{
    std::string calls;
    // The opening quote belongs to the search text, six characters long, hence the 6. Lines such
    // as "LUA: Load file error" or the one about dropped texts have no quote there and are left
    // out. Texts are joined without a separator: '10' then 'h' gives "10h".
    for (size_t at = debug.find("LUA: '"); at != std::string::npos; at = debug.find("LUA: '", at + 1))
        calls += debug.substr(at + 6, debug.find('\'', at + 6) - at - 6);
    return calls;
}

// The events dispatched with this id and parameter.
int Dispatched(int id, int param)
{
    // Guimgr::Events() is the listener's record, emptied when a visit begins, so the count covers
    // that visit. An event posted but cancelled before its time is not in it, which lets a row
    // prove that a cancelled post was not delivered.
    int n = 0;
    for (const guimgr::sSeen& e : guimgr::Events())
        n += e.id == id && e.param == param;
    return n;
}

// Events of this id still in the queue, whatever their parameter. Together with Dispatched it
// covers both ends of a post: neither delivered already nor still due to come.
int Waiting(int id)
{
    int n = 0;
    cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { n += e.id == id; });
    return n;
}

// A script within its own part of memory: a click that shows 12.
const std::string kPlainScript = "function OnMouseUp() local t = {} for i = 1, 2000 do t[i] = 'item ' .. i end "
                                 "if #t[2000] == 9 then SHOW(12) end end";

// Many script components on one sprite, each keeping a string of kKept bytes, and a few that
// fill what the first ones left of the scene's bytes to the last few.
constexpr int kHogs = 150;
// 150 such strings would need 1,050,000,000 bytes, which the rows expect to be past the scene's
// bytes. It also stands in both bounds on how many strings fit, so changing it moves those bounds
// along.
constexpr int kKept = 7'000'000;

// The same word names the component and its file. An error line naming hog7.lua therefore points
// at the component hog7, which is how the row finds out which one was refused first.
std::string Hog(int i)
{
    return "hog" + std::to_string(i);
}
std::vector<std::pair<std::string, std::string>> HogFiles()
{
    // Each component gets a file of its own although the texts are alike, so that the single line
    // for the refused ones can be checked to name the first of them and not just some file.
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < kHogs; ++i)
        files.emplace_back(Hog(i) + ".lua", "function Kept() return keep and #keep or 0 end\nkeep = ('x'):rep(" +
                                                std::to_string(kKept) + ")");
    // Each fill adds strings of one size until an allocation fails, then the next size takes over:
    // 65,536 bytes, 1,024, then 16. The pcall keeps the failure inside the loop, so the main chunk
    // returns normally and the state isn't closed with what it holds.
    files.emplace_back("filler.lua", R"(
        t = {}
        local function fill(size) repeat until not pcall(function() t[#t + 1] = ('x'):rep(size) end) end
        fill(2^16) fill(2^10) fill(2^4))");
    // Its click shows sprite 12 just if the table was built to the end: 'item 2000' has nine
    // characters, which is what the script tests. A run cut short by a memory error would leave 12
    // hidden.
    files.emplace_back("plain.lua", kPlainScript);
    return files;
}
std::string HogLayer()
{
    // Order matters here. The strings come first, the fillers then take what is left of the
    // scene's bytes, and the plain script comes last on its own sprite, so it loads and runs with
    // the shared bytes already spent.
    std::string components;
    for (int i = 0; i < kHogs; ++i)
        components += ScriptComponent(Hog(i), Hog(i) + ".lua");
    for (int i = 0; i < 3; ++i)
        components += ScriptComponent("filler" + std::to_string(i), "filler.lua");
    return Sprite(10, components) + Sprite(11, ScriptComponent("plain", "plain.lua")) + Hidden(12);
}

// A Script node run at each typed character, its Sync output leading on to a node that counts
// its runs, beside a sound node that counts its own.
constexpr int kNodeRuns = 1000;
// The main chunk runs again at each run of the node while its globals stay, so runs counts up from
// nil: 1, 2, 3. A state opened anew would begin at 1 again. NodeRuns reads the value back from the
// node.
const std::string kCounting = "runs = (runs or 0) + 1";

std::string NodesOfFailingScript(const std::string& src)
{
    // A Script node names its file without the ending: src "counting" runs counting.lua. Rows must
    // write the file with .lua and give the node the bare name.
    const auto script = [](const std::string& guid, const std::string& file) {
        return Node("Script", guid, In("In") + Out("Sync"), "src=\"" + file + "\"");
    };
    // The node "after" proves that the flow leaves a failing script through its Sync, while
    // "sound" is set off by the same event without passing through it. Both run the counting file
    // but keep their own count.
    return Start() + Number("key", std::to_string(kTypedA)) +
           Node("OnEvent", "on", In("In") + In("eventId") + Out("Sync") + Out("onEvent")) + script("sc", src) +
           script("after", "counting") + script("sound", "counting");
}
std::string LinksOfFailingScript()
{
    // The Start node sets OnEvent listening, the Number gives it the character to wait for, and
    // onEvent leads to both "sc" and "sound". Since "after" hangs on the Sync of "sc" alone, its
    // count can't rise unless "sc" lets the flow pass.
    return Link("s", "Out", "on", "In") + Link("key", "Value", "on", "eventId") + Link("on", "onEvent", "sc", "In") +
           Link("on", "onEvent", "sound", "In") + Link("sc", "Sync", "after", "In");
}

// What DEBUG writes for a text, and once a frame's bytes are spent.
std::string Written(const std::string& text)
{
    // The newlines on both sides are part of what is written, so two texts in a row have an empty
    // line between them. Checks compare whole frames for equality and would fail on any other
    // layout.
    return "\nLUA: '" + text + "'\n";
}
const std::string kPlain = Written("hello") + Written("12");
// Has no quote after "LUA: ", so Calls passes it over, and rows that want it must search the raw
// output. The limit is taken from cLuaDebugOutput, so the expected line follows a change of that
// constant.
const std::string kDropped = "\nLUA: DEBUG texts past " + std::to_string(cLuaDebugOutput::kFrameBytes) +
                             " bytes in this frame, the frame's others dropped\n";

// Flowgraph work: a For node, the lines of a trigger's and a frame's spent activations, and what
// a Print node writes once a frame's bytes are spent.
std::string ForNode(const std::string& guid)
{
    // Rows that leave start and end unlinked get the loop from 0 to 0, one round. Linking another
    // number to end makes it long; Sync leads to the body and value carries the round's number.
    return Node("For", guid, In("In") + In("start") + In("end") + Out("Sync") + Out("value"));
}
std::string LargestEnd(const std::string& forGuid)
{
    // The largest value of a signed 32-bit int, so the loop can't come to its end within a test
    // and must be ended by a bound. The node's guid is built from the loop's, "f" giving "fEnd",
    // and LinkLargestEnd relies on that name.
    return Number(forGuid + "End", "2147483647");
}
std::string LinkLargestEnd(const std::string& forGuid)
{
    return Link(forGuid + "End", "Value", forGuid, "end");
}
// Includes the line's ending, as the log writes it, so counting this text counts complete lines.
// The trigger's and the frame's lines differ in wording after the number, which keeps their counts
// apart.
const std::string kTriggerSpent = "Flowgraph work dropped=more than " + std::to_string(ActivationBudget::kPerTrigger) +
                                  " activations in one trigger, the rest of it dropped\r\n";
const std::string kFrameSpent = "Flowgraph work dropped=more than " + std::to_string(ActivationBudget::kPerFrame) +
                                " activations in this frame, the rest dropped until the next frame\r\n";
// Print has wording of its own but shares the frame's bytes with DEBUG. Which of the two lines
// appears tells which of them first met the spent limit in that frame.
const std::string kPrintDropped = "\nPrint: texts past " + std::to_string(cLuaDebugOutput::kFrameBytes) +
                                  " bytes in this frame, the frame's others dropped\n";
// Forty Add nodes whose value requests double at each (DoublingNodes): 2^41 unbounded.
constexpr int kDoublings = 40;
// Its beginning, "Flowgraph work dropped=", is shared with the two activation lines. A row can
// therefore count this exact line and then the common beginning, to show that no other budget was
// met.
const std::string kRequestsSpent = "Flowgraph work dropped=more than " +
                                   std::to_string(ActivationBudget::kRequestsPerTrigger) +
                                   " value requests in one trigger, the rest of it dropped\r\n";

// Script text and a load's total: many script components on one sprite, each naming the same file,
// after them a script that starts and takes a click.
constexpr int kMany = 150;
constexpr size_t kTextBytes = 7'000'000;
// Writes 'start' and then 'up', which Calls joins to "startup". That one word in a row's calls
// proves that the script loaded, was started and took exactly one click, in that order.
const std::string kStartAndClick = "function OnStart() DEBUG('start') end function OnMouseUp() DEBUG('up') end";

std::string Many(int i)
{
    return "many" + std::to_string(i);
}
// The script "last" sits on the same sprite behind the 150 others. It shows that refusing or
// stopping the ones before it neither ends the sprite's loading nor keeps a click from reaching
// it.
std::string ManyScriptsLayer(const std::string& file)
{
    std::string components;
    for (int i = 0; i < kMany; ++i)
        components += ScriptComponent(Many(i), file);
    return Sprite(10, components + ScriptComponent("last", "last.lua"));
}
// A hover returning a string literal of kLiteralBytes: the file is kTextBytes long.
constexpr size_t kLiteralBytes = kTextBytes - (sizeof("function OnMouseOver() return '' end") - 1);
std::string LongLiteral()
{
    // The words around the literal take 36 characters; sizeof counts the string's closing zero
    // too, hence the 1 taken off. With 6,999,964 letters between the quotes the file is exactly
    // 7,000,000 bytes long.
    return "function OnMouseOver() return '" + std::string(kLiteralBytes, 'x') + "' end";
}
// Comment lines: no memory, only reading.
std::string Comments(size_t bytes)
{
    // A line is 70 bytes: three for the dashes and the blank, 66 dashes and the newline. The text
    // ends with a newline, so code appended to it begins on a line of its own and isn't swallowed
    // by the comment.
    const std::string line = "-- " + std::string(66, '-') + "\n";
    std::string text;
    // Whole lines only, and not past the size asked for. 7,000,000 bytes hold exactly 100,000
    // lines; 256 KiB, 262,144 bytes, hold 3,744 lines or 262,080 bytes, so the text may fall short
    // by less than one line.
    while (text.size() + line.size() <= bytes)
        text += line;
    return text;
}
// A Script node's file, run kNodeReads times: what it runs, and comment lines of kNodeTextBytes.
constexpr int kNodeReads = 20;
constexpr size_t kNodeTextBytes = 256 * 1024;
// The code stands before the comment lines, so the file has to be read to its end although all it
// does is on the first line. The version text lets a row tell this file from one written over it
// later.
const std::string kNodeText = "version = 'first' runs = (runs or 0) + 1\n" + Comments(kNodeTextBytes);

// Played from frame 2 on: its first run read the text, a look at least for each 64 KiB; later
// ones read nothing.
void ExpectTextReadAtTheFirstRunOnly(const sOutcome& out)
{
    // Frame 2 is the first with a typed character, so it holds the first run. 262,144 >> 16 is 4:
    // that frame must show at least four looks more than each later one, which run the same code
    // without reading.
    for (size_t frame = 3; frame < out.looks.size(); ++frame)
        EXPECT_GE(out.looks[2] - out.looks[frame], static_cast<int64_t>(kNodeTextBytes >> 16))
            << "its text read at its first run only: " << frame;
}

// More script components than a visit makes states, on one sprite after a plain script's sprite.
constexpr int kStates = cLuaSceneStates::kMostStates + 44;
// One fewer than the visit's limit, because the plain script on sprite 11 is loaded first and
// takes a state. Of the kMostStates + 44 scripts that follow, kMostStates - 1 get a state and 45
// are refused.
constexpr int kStatesMade = cLuaSceneStates::kMostStates - 1;

// Used as a component's name and as a node's guid, so the rows with components and the one with
// Script nodes can share their loops and counts.
std::string State(int i)
{
    return "state" + std::to_string(i);
}
std::string StatesLayer(const std::string& file)
{
    std::string components;
    for (int i = 0; i < kStates; ++i)
        components += ScriptComponent(State(i), file);
    // The plain script's sprite must come first. Placed after the many components it would be past
    // the limit, and its click could not show that a visit at its limit still serves the scripts
    // it loaded.
    return Sprite(11, ScriptComponent("plain", "plain.lua")) + Hidden(12) + Sprite(10, components);
}
// As many Script nodes, each run once as the flow starts.
std::string StateNodes(const std::string& src)
{
    std::string nodes = Start();
    // Each has an In of its own, linked straight from the Start node, rather than being chained. A
    // node that is stopped or gets no state therefore can't keep the next one from being run.
    for (int i = 0; i < kStates; ++i)
        nodes += Node("Script", State(i), In("In") + Out("Sync"), "src=\"" + src + "\"");
    return nodes;
}
std::string StateNodeLinks()
{
    std::string links;
    for (int i = 0; i < kStates; ++i)
        links += Link("s", "Out", State(i), "In");
    return links;
}
// Expected once per visit however many scripts are refused, their number being kept by
// cLuaSceneStates::Refused. The beginning, "Lua states refused=", is also counted alone to catch a
// second line with other words.
const std::string kNotMade = "Lua states refused=the scene's visit made its " +
                             std::to_string(cLuaSceneStates::kMostStates) +
                             " Lua states: the scripts past them are not loaded\r\n";

// Adds to the scene-node fixture what hostile scenes need: real game objects with script
// components, a picture for their sprites and a record of the debug output. Play and Done belong
// together, since Play leaves the scene alive for the checks and Done ends it.
class HostileSceneDataTest : public nodetest::SceneNodesTest {
protected:
    void SetUp() override
    {
        nodetest::SceneNodesTest::SetUp();
        // The sink holds this fixture's address, so it must be taken away again before the fixture
        // goes. It appends without a limit; keeping the output short is what the rows check of the
        // code that writes it.
        plat::SetDebugOutputSink([this](std::string_view text) { m_debug += text; });
        cSOGameObject::InstallFactory();
        WritePng("data/Scene15/pic.png", 64, 32);
    }
    void TearDown() override
    {
        // The scene goes first, while the factory and the debug sink still stand, so whatever its
        // scripts write on closing still has a place to go. The base class is torn down last, the
        // reverse of SetUp.
        m_scene.reset();
        iFrameworkScene::SetGameObjectFactory(nullptr);
        plat::SetDebugOutputSink(nullptr);
        nodetest::SceneNodesTest::TearDown();
    }

    // A frame as the main loop runs it: the frame's messages are dispatched under a script time
    // that the frame's own then takes over, so both share one bound.
    void RunFrame(const std::function<void()>& messages, const std::function<void()>& logic)
    {
        // Optional, since the first scope has to end in the middle of this function and not at a
        // brace. With an empty messages function no such scope is made and the frame's own is the
        // only one.
        std::optional<cLuaInstructionBudget::cFrameScope> messagesTime;
        if (messages) {
            messagesTime.emplace();
            messages();
        }
        // Built while the messages' scope is still alive; that overlap is what lets it take over
        // the time already spent. Were the first scope reset before this line, a typed character's
        // run and a later hover would be measured apart, and the row that expects the hover to be
        // dropped would fail.
        const cLuaInstructionBudget::cFrameScope scriptTime;
        messagesTime.reset();
        logic();
    }

    // One visit: the scene loaded, started and played; it is still there after.
    sOutcome Play(const sRow& row, int visit)
    {
        for (const auto& [name, text] : row.files)
            Write("data/Scene15/" + name, text);
        // The log grows through the whole test. Remembering its length now lets the outcome hold
        // this visit's lines alone; the debug text and the event record are simply emptied
        // instead.
        const size_t logStart = m_log.Text().size();
        m_debug.clear();
        guimgr::Events().clear();
        sOutcome outcome;
        outcome.visit = visit;
        for (int frame = 0; frame < row.frames; ++frame) {
            const int64_t before = LuaTickingClock::Looks();
            const size_t written = m_debug.size();
            // Peaks are kept until reset, so without this a high load frame would be reported
            // again for the frames after it. It comes before the messages, whose scripts belong to
            // the frame too.
            cLuaMemoryLimit::ResetSharedPeak();
            // Called twice a frame, with true for the window messages and false for the logic's
            // events, so each input is posted in exactly one half. An event for every frame comes
            // in frames 2 to 5 of a usual row, four times.
            const auto post = [&](bool messages) {
                for (const sInput& in : row.input)
                    if (in.message == messages && (in.frame == frame || (in.frame == kEveryFrame && frame >= 2)))
                        cEventQueue::Instance().Post(in.id, nullptr, in.param);
            };
            // The messages run even in frames with nothing to post, so each frame goes through the
            // same two script-time scopes. The difference in looks between frames then comes from
            // the scripts and not from the setup.
            RunFrame([&] { post(true); },
                     [&] {
                         if (frame == 0)
                             LoadScene(row.layer, row.nodes, row.links, false);
                         else if (frame == 1)
                             m_scene->Start();
                         // Posted after loading or starting and before the step, so the events are
                         // in the queue when Frame runs the scene. Posted after it they would come
                         // a frame late and the expected order of texts would shift.
                         post(false);
                         // A step is about 0.033 s of the stepped clock. A script's post delayed
                         // by 0.01 s is therefore due by the next frame, well before a row ends,
                         // so its absence means it was cancelled and not merely late.
                         Frame(1.0 / 30.0);
                     });
            outcome.looks.push_back(LuaTickingClock::Looks() - before);
            // Cut from the length noted when the frame began, so each entry holds one frame's
            // text. This works because nothing empties m_debug between the start of a visit and
            // its end.
            outcome.written.push_back(m_debug.substr(written));
            outcome.shared.push_back(cLuaMemoryLimit::SharedPeak());
            outcome.all.push_back(cLuaMemoryLimit::AllPeak());
        }
        outcome.debug = m_debug;
        outcome.calls = Calls(m_debug);
        outcome.log = m_log.Text().substr(logStart);
        return outcome;
    }

    // Ends a visit in order: the scene is stopped, then destroyed, then the queue is emptied so no
    // post reaches the next visit. The listener is added again after the reset, so that the next
    // visit's events are recorded. The caller then checks that no shared memory is left in use.
    void Done()
    {
        m_scene->Stop();
        m_scene.reset();
        cEventQueue::Instance().Reset();
        cEventQueue::Instance().AddListener(&guimgr::Listener);
    }

    // The host of the script component of that name; null when there is none.
    cLuaHost* ScriptHost(const std::string& name) const
    {
        // Returns the first match among the scene's objects. A component that is there but whose
        // state was closed or not made also yields null, and the rows use that to tell refused
        // scripts from running ones.
        for (iSceneObject* o : m_scene->GetOwnedList())
            if (auto* object = dynamic_cast<cSOGameObject*>(o))
                if (auto* script = dynamic_cast<cGameObjectScript*>(object->FindComponent(name)))
                    return script->GetHost();
        return nullptr;
    }
    int NodeRuns(const std::string& guid)
    {
        // Gives -1 both for a missing node and for one whose script did not set runs, so it means
        // "did not run to that line". A count of 0 can't come from the counting script, whose
        // first run already makes 1.
        const Value* runs = N(guid) ? N(guid)->GetValue("runs") : nullptr;
        return runs ? runs->AsInt() : -1;
    }

    // Filled by the sink of SetUp and emptied when a visit begins. Play keeps offsets into it
    // during the visit, so it must not be shortened in between.
    std::string m_debug;
};

// The rows are built as one table and played in turn by the loop at the end, which applies the
// common bounds to each. Usual rows have six frames, of which 2 to 5 bring input, so a hover in
// every frame writes four times: "hhhh". Where a runaway spends frame 2, the hover behind it is
// dropped there and writes three times.
TEST_F(HostileSceneDataTest, EachRowIsBoundedAndWhatKeptItsLimitsGoesOn)
{
    // A Script node whose file fails at every run, run at every frame.
    const auto failingNode = [this](const char* data, const std::string& src, const std::string& text) {
        // An empty text writes no file under the name, which makes the row with the missing file
        // out of the same helper. The counting file is written in any case, as the two nodes
        // beside the failing one need it.
        std::vector<std::pair<std::string, std::string>> files = {{"counting.lua", kCounting}};
        if (!text.empty())
            files.emplace_back(src + ".lua", text);
        return sRow{
            .data = data,
            .files = files,
            .nodes = NodesOfFailingScript(src),
            .links = LinksOfFailingScript(),
            .input = {Typed(kEveryFrame, kTypedA)},
            .bound = "one failure line, one error line and one load error in the debug output per visit",
            .still = "the flow goes on at every run, a sound Script node beside it runs its file at every run, and "
                     "the node's state opened again logs its failure again",
            .calls = "",
            .also =
                [this, src](const sOutcome& out) {
                    // Holds the text from the file's path up to the chunk's name, whatever the
                    // failure: not compiled, raised, out of memory or missing. One match after a
                    // thousand runs shows that the later failures added no line.
                    EXPECT_EQ(Count(out.log, "Lua script error=data/Scene15/" + src + ".lua, (main chunk): "), 1)
                        << out.log;
                    EXPECT_EQ(ErrorsFrom(out.log, "cLuaHost"), 1);
                    EXPECT_EQ(Count(out.debug, "LUA: Load file error"), 1);
                    EXPECT_EQ(NodeRuns("after"), kNodeRuns) << "the flow goes on at every run";
                    EXPECT_EQ(NodeRuns("sound"), kNodeRuns) << "a sound node beside it runs at every run";

                    // The same node's state opened again is a new visit's.
                    auto* failing = dynamic_cast<Main::Script::CScript*>(N("sc"));
                    // Checked with ASSERT because the lines below use the pointer. It returns from
                    // this function alone, so the visit is still ended by Done.
                    ASSERT_NE(failing, nullptr);
                    // A visit object is opened around the new state, so what is kept per visit,
                    // such as lines already logged, begins afresh.
                    const cLuaSceneStates::cVisit next;
                    const int before = ErrorsFrom(m_log.Text(), "cLuaHost");
                    ASSERT_TRUE(failing->GetHost()->Init());
                    // Two runs in the opened state but just one more error line: the first shows
                    // that the failure is logged again after a new Init, the second that it is
                    // again logged once.
                    failing->Activate();
                    failing->Activate();
                    EXPECT_EQ(ErrorsFrom(m_log.Text(), "cLuaHost"), before + 1);
                },
            .frames = 2 + kNodeRuns,
            .visits = 2,
        };
    };
    // A Script node run at each typed character whose file (reader.lua) holds text, in two
    // visits: its text is read at its first run of each visit only.
    const auto readingNode = [](const char* data, const std::string& text, const char* bound, const char* still,
                                std::function<void(const sOutcome&)> also) {
        // The captured function is copied into the row, since the helper's parameters are gone
        // when the row is played. With 2 + 20 frames and one character in each from frame 2 on,
        // the node runs 20 times a visit.
        return sRow{
            .data = data,
            .files = {{"reader.lua", text}, {"counting.lua", kCounting}},
            .nodes = NodesOfFailingScript("reader"),
            .links = LinksOfFailingScript(),
            .input = {Typed(kEveryFrame, kTypedA)},
            .bound = bound,
            .still = still,
            .calls = "",
            .also =
                [also](const sOutcome& out) {
                    ExpectTextReadAtTheFirstRunOnly(out);
                    also(out);
                },
            .frames = 2 + kNodeReads,
            .visits = 2,
        };
    };
    // The tail of a memory error's line, built from the limits' own constants. It is put after a
    // file's path and ended by the log's line ending, so a match means a complete line about that
    // file.
    const std::string refused = ", (main chunk): not enough memory (the scene's scripts' limit is " +
                                std::to_string(cLuaMemoryLimit::kSceneBytes) + " bytes together beyond " +
                                std::to_string(cLuaMemoryLimit::kOwnBytes) + " each)\r\n";
    // What is left of a text of 2^20 characters: its first 1,024, then a note with the full
    // length, 1,048,576. The note stands inside the quotes, so the whole is still one DEBUG text.
    const std::string cut = Written(std::string(1024, 'x') + "... (cut, 1048576 bytes)");

    // Some of the checks below hold references to the strings just made, so those must outlive
    // this table and the loop that plays it. Each row is played under limits of its own and
    // doesn't depend on the rows before it.
    const sRow rows[] = {
        // The frame's script time ---------------------------------------------------------
        {
            .data = "three clicks of about a third of the frame's script time each, in every frame",
            .files = {{"s10.lua", "function OnMouseUp()" + Busy(700) + "DEBUG(10) end"},
                      {"s11.lua", "function OnMouseUp()" + Busy(700) + "DEBUG(11) end"},
                      {"s12.lua", "function OnMouseUp()" + Busy(700) + "DEBUG(12) end"}},
            .layer = Scripted(10) + Scripted(11) + Scripted(12),
            .input = {Click(kEveryFrame, 10), Click(kEveryFrame, 11), Click(kEveryFrame, 12)},
            .bound = "the frame's script time, spent by the three together: none of them spent it alone",
            .still = "each click runs to its end in every frame, none halted",
            // Each writes once done: the third, begun with less than its run left of the frame,
            // runs to its end.
            .calls = "101112101112101112101112",
        },
        {
            .data = "a runaway hover that begins late in every frame, after a short one",
            .files = {{"s10.lua", "function OnMouseOver() DEBUG(10) end"},
                      {"s11.lua", "function OnMouseOver() DEBUG(11) while true do end end"}},
            .layer = Scripted(10) + Scripted(11),
            .input = {Hover(kEveryFrame, 10), Hover(kEveryFrame, 11)},
            .bound = "the frame's whole script time in one call: halted, not cut short frame after frame",
            .still = "the short hover runs in every frame",
            .calls = "10111010" "10",
            .stopped = 1,
        },
        {
            .data = "a runaway main chunk before a second script on the same sprite",
            .files = {{"a.lua", "while true do end"},
                      {"b.lua", "function OnStart() DEBUG('start') end function OnMouseUp() DEBUG('up') end"}},
            .layer = Sprite(10, ScriptComponent("a", "a.lua") + ScriptComponent("b", "b.lua")),
            .input = {Click(3, 10)},
            .bound = "the load frame's script time, spent by the first: the second's loading is not dropped",
            .still = "the second loads, starts and takes its click",
            .calls = "startup",
            .stopped = 1,
        },
        {
            .data = "a key-driven Script node that runs 0.55 s at each typed character, beside a hover",
            .files = {{"typed.lua", "DEBUG('k')" + Busy(20 * 550) + "DEBUG('done')"},
                      {"s10.lua", "function OnMouseOver() DEBUG('h') end"}},
            .layer = Scripted(10),
            .nodes = Start() + Number("key", std::to_string(kTypedA)) +
                     Node("OnEvent", "on", In("In") + In("eventId") + Out("Sync") + Out("onEvent")) +
                     Node("Script", "sc", In("In") + Out("Sync"), "src=\"typed\""),
            .links = Link("s", "Out", "on", "In") + Link("key", "Value", "on", "eventId") +
                     Link("on", "onEvent", "sc", "In"),
            .input = {Typed(2, kTypedA), Typed(3, kTypedA), Hover(kEveryFrame, 10)},
            .bound = "the frame's script time, shared by the frame's messages and its logic",
            .still = "the hover runs in the frames after the first character's",
            // The first character's run spends its frame: that frame's hover is dropped.
            .calls = "k" "hhh",
            .stopped = 1,
            .droppedFrames = 1,
        },
        // Last rounds' scripts ---------------------------------------------------------------
        {
            .data = "a pattern with a large set, clicked in two frames, beside a hover",
            .files = {{"s10.lua", "local b, a = ('b'):rep(2^16), ('a'):rep(2^16)\n"
                                  "function OnMouseUp() DEBUG('set') return b:find('[' .. a .. ']') end"},
                      {"s11.lua", "function OnMouseOver() DEBUG(11) end"}},
            .layer = Scripted(10) + Scripted(11),
            .input = {Hover(kEveryFrame, 11), Click(2, 10), Click(3, 10)},
            .bound = "the frame's script time, counted in pattern steps",
            .still = "the hover runs in every frame",
            .calls = "11set111111",
            .stopped = 1,
        },
        {
            .data = "a click posting delayed clicks in a loop",
            .files = {{"s10.lua",
                       "function OnMouseUp() DEBUG('post') while true do SEND_EVENT(" + kUp + ", 10, 0.01) end end"}},
            .layer = Scripted(10),
            .input = {Click(2, 10)},
            .bound = "each post counts the queue's length as work: the frame's script time, then the halt",
            .still = "none of its posts comes or waits",
            .calls = "post",
            .stopped = 1,
            .also =
                [](const sOutcome&) {
                    // The one event counted is the row's own click. Had a post of the loop
                    // survived the halt, its 0.01 s would have passed by the next frame and this
                    // would be 2 or more.
                    EXPECT_EQ(Dispatched(EVT_GO_MOUSE_UP, 10), 1) << "the halted state's posts were cancelled";
                    EXPECT_EQ(Waiting(EVT_GO_MOUSE_UP), 0);
                },
        },
        {
            .data = "a hover that fails with an error text of three mebibytes in every frame",
            .files = {{"s10.lua", "function OnMouseOver() DEBUG('e') error(('x'):rep(3 * 2^20)) end"}},
            .layer = Scripted(10),
            .input = {Hover(kEveryFrame, 10)},
            .bound = "the error line, cut after a kibibyte, once per handler",
            .still = "a failure is no stop: the handler runs at every hover",
            .calls = "eeee",
            .also =
                [](const sOutcome& out) {
                    // The hover failed four times, as its four 'e' texts show, but the line was
                    // logged once. Failing does not stop the state, which is why the row expects
                    // no stopped or halted line.
                    EXPECT_EQ(Count(out.log, "Lua script error="), 1);
                    const size_t at = out.log.find("Lua script error=");
                    ASSERT_NE(at, std::string::npos);
                    // 1,024 characters of the message are kept, which leaves under 200 for the
                    // file, the handler and the note of the cut. Without the cut the line would be
                    // over 3,145,728 characters long.
                    EXPECT_LT(out.log.find('\n', at) - at, 1200u) << "a short line";
                    // Covers the whole visit, four failures and four short texts together, so a
                    // cut message repeated at each failure would still have to fit.
                    EXPECT_LT(out.debug.size(), 4096u) << "the debug output is cut too";
                },
        },
        {
            .data = "a hover that never returns, beside another hover",
            .files = {{"s10.lua", "function OnMouseOver() DEBUG(10) while true do end end"},
                      {"s11.lua", "function OnMouseOver() DEBUG(11) end"}},
            .layer = Scripted(10) + Scripted(11),
            .input = {Hover(kEveryFrame, 10), Hover(kEveryFrame, 11)},
            .bound = "the frame's script time, spent alone by the first hover",
            .still = "the other hover runs in every frame after the first",
            // Its frame's time went to the stop: 11's first hover is dropped.
            .calls = "10" "111111",
            .stopped = 1,
            .droppedFrames = 1,
        },
        {
            .data = "a click that posts itself twice and never returns",
            .files = {{"s10.lua", "function OnMouseUp() DEBUG(10) SEND_EVENT(" + kUp + ", 10, 0.01) SEND_EVENT(" +
                                      kUp + ", 10, 0.01) while true do end end"}},
            .layer = Scripted(10),
            .input = {Click(2, 10)},
            .bound = "the frame's script time, then the halt of its state",
            .still = "none of its posts comes",
            .calls = "10",
            .stopped = 1,
            .also =
                [](const sOutcome&) {
                    EXPECT_EQ(Dispatched(EVT_GO_MOUSE_UP, 10), 1) << "a halted state's posts are cancelled";
                },
        },
        // Memory over all the scripts of a scene ----------------------------------------------
        {
            .data = "150 script components on one sprite, each keeping a 7 MB string, and a plain script on "
                    "another sprite",
            .files = HogFiles(),
            .layer = HogLayer(),
            .input = {Click(2, 11)},
            .bound = "the scene's scripts hold no more than the scene's bytes beyond each one's own part: the later "
                     "ones get the memory error and their states are closed at once, one line naming the first",
            .still = "the first scripts keep their strings and their states run on, the plain script takes its "
                     "click, and the next visit's scripts get their memory anew",
            .calls = "",
            .also =
                [this, &refused](const sOutcome& out) {
                    // The fillers left gaps smaller than their last 16-byte strings could use, so
                    // nearly the whole of the scene's bytes must be in use. The 16 KiB allowed
                    // covers what a table's growth or a string's overhead can't fill.
                    EXPECT_GT(cLuaMemoryLimit::SharedInUse(), cLuaMemoryLimit::kSceneBytes - 16 * 1024)
                        << "the scene's bytes are taken";
                    int kept = 0;
                    for (int i = 0; i < kHogs; ++i) {
                        // A refused one's state was closed as its main chunk returned.
                        cLuaHost* host = ScriptHost(Hog(i));
                        if (!host)
                            continue;
                        // Kept counts the hosts found so far, so equality with i means there was
                        // no gap before this one. Once a script has been refused, a later one that
                        // still had its string would fail here.
                        EXPECT_EQ(kept, i) << "the first scripts get their memory";
                        ++kept;
                        cLuaValue length;
                        // Calls into the state from the test, after the scene's bytes were spent.
                        // The length returned must be the full 7,000,000, which shows that the
                        // refusals of others took nothing from this state.
                        EXPECT_TRUE(host->CallGlobal("Kept", {}, &length)) << "its state runs on: " << i;
                        EXPECT_EQ(length.number, kKept) << i;
                    }
                    EXPECT_EQ(cLuaSceneStates::Refused(cLuaSceneStates::eRefusal::kMemory), kHogs - kept);
                    // As there are no gaps, the number kept is also the index of the first one
                    // refused: with 40 kept, hog0 to hog39 run and hog40 is the file named.
                    EXPECT_EQ(Count(out.log, "Lua script error=data/Scene15/" + Hog(kept) + ".lua" + refused), 1)
                        << "one line names the first refused";
                    EXPECT_EQ(Count(out.log, "Lua script error="), 1);
                    // A string and, until it is collected, the buffer it was built in, each beyond
                    // the state's own part (in the next visit too: the last one's gave theirs back).
                    EXPECT_GE(kept, static_cast<int>(cLuaMemoryLimit::kSceneBytes / (2 * kKept)));
                    // The most that can fit: each script puts kOwnBytes of its string into its own
                    // part and at least the rest into the shared bytes. More scripts than this
                    // would mean that shared memory went uncounted.
                    EXPECT_LE(kept,
                              static_cast<int>(cLuaMemoryLimit::kSceneBytes / (kKept - cLuaMemoryLimit::kOwnBytes)));
                    // The plain script's click, taken with the scene's bytes spent, adds none.
                    EXPECT_EQ(ErrorsFrom(out.log, "cLuaHost"), 1);
                    EXPECT_TRUE(C(12)->IsVisible()) << "a script within its own part runs whatever the others hold";
                },
            .visits = 2,
            .looksPerFrame = kRoomyLooksPerFrame,
            .loadLooks = kVastLoadLooks,
        },
        // Logs and output ----------------------------------------------------------------------
        failingNode("a Script node whose file does not compile, run at every frame for 1000 frames, in two visits",
                    "broken", "function Run( end"),
        failingNode("a Script node whose file raises an error at every run, run at every frame for 1000 frames, in "
                    "two visits",
                    "raising", "runs = (runs or 0) + 1 error('failing at run ' .. runs)"),
        failingNode("a Script node whose file takes more than its state's memory at every run, run at every frame "
                    "for 1000 frames, in two visits",
                    "greedy", "keep = ('x'):rep(2^25)"),
        failingNode("a Script node whose file is missing, run at every frame for 1000 frames, in two visits",
                    "missing", ""),
        {
            .data = "DEBUG of 1 MiB in a hover, in every frame for 50 frames",
            .files = {{"s10.lua", "big = ('x'):rep(2^20) function OnMouseOver() DEBUG(big) DEBUG('on') end"}},
            .layer = Scripted(10),
            .input = {Hover(kEveryFrame, 10)},
            .bound = "each text cut after 1 KiB, saying its length",
            .still = "every hover writes its cut text and goes on",
            .also =
                [&cut](const sOutcome& out) {
                    // Equality for the whole frame: the cut text, then 'on' from the same handler.
                    // It shows that the long text neither raised an error nor kept the next DEBUG
                    // from being written.
                    for (size_t frame = 2; frame < out.written.size(); ++frame)
                        EXPECT_EQ(out.written[frame], cut + Written("on")) << frame;
                },
            .frames = 2 + 50,
        },
        {
            .data = "DEBUG of a thousand short texts in a hover, in each of three frames, before another hover "
                    "of two short texts in every frame",
            .files = {{"s10.lua", "function OnMouseOver() for i = 1, 1000 do DEBUG(i) end loops = (loops or 0) + 1 end"},
                      {"s11.lua", "function OnMouseOver() DEBUG('hello') DEBUG(12) end"}},
            .layer = Sprite(10, ScriptComponent("loop", "s10.lua")) + Scripted(11),
            .input = {Hover(2, 10), Hover(4, 10), Hover(6, 10), Hover(kEveryFrame, 11)},
            .bound = "a frame's DEBUG texts within the frame's bytes, then one line says the frame's others are "
                     "dropped",
            .still = "the loop runs to its end, the frame's first texts come whole and in order, and the next frame "
                     "writes again",
            .also =
                [this](const sOutcome& out) {
                    for (size_t frame = 2; frame < out.written.size(); ++frame) {
                        const std::string& written = out.written[frame];
                        // The loop is hovered in frames 2, 4 and 6, so odd frames hold the other
                        // sprite's two texts alone. Finding them exactly there shows that the
                        // frame's count of bytes begins anew after a frame that spent it.
                        if (frame % 2 == 1) {
                            EXPECT_EQ(written, kPlain) << frame;
                            continue;
                        }
                        EXPECT_LE(written.size(), cLuaDebugOutput::kFrameBytes + kDropped.size()) << frame;
                        // Rfind from position 0 tests for a beginning. The first three texts must
                        // be whole and in order, so the limit cuts off the end of the output and
                        // doesn't thin it out.
                        EXPECT_EQ(written.rfind(Written("1") + Written("2") + Written("3"), 0), 0u) << frame;
                        EXPECT_EQ(Count(written, kDropped), 1) << frame;
                        // The second sprite's texts come after the loop's in that frame. They are
                        // dropped without another line, so the notice is the last thing written.
                        EXPECT_TRUE(written.ends_with(kDropped)) << "nothing after it: " << frame;
                    }
                    cLuaHost* loop = ScriptHost("loop");
                    ASSERT_NE(loop, nullptr);
                    // Three hovers, three complete loops. The counter stands after the thousand
                    // DEBUG calls, so it rises just if dropping the texts did not end the handler.
                    EXPECT_EQ(loop->GetGlobal("loops").number, 3.0);
                },
            .frames = 8,
            .looksPerFrame = kRoomyLooksPerFrame,
        },
        {
            .data = "hovers passing NaN and an infinity to host functions in every frame, on two sprites, in two "
                    "visits",
            .files = {{"s10.lua", "function OnMouseOver() SHOW(0/0) SEND_EVENT(1/0) SHOW(0/0) SHOW(12) DEBUG('h') end"},
                      {"s11.lua", "function OnMouseOver() SHOW(-1/0) DEBUG('i') end"}},
            .layer = Scripted(10) + Scripted(11) + Hidden(12),
            .input = {Hover(kEveryFrame, 10), Hover(kEveryFrame, 11)},
            .bound = "the error line of a number that is not finite, once per host function and script state",
            .still = "the calls do nothing and the hovers run on in every frame: a sound SHOW beside them shows",
            .calls = "hihihihi",
            .also =
                [this](const sOutcome& out) {
                    // Five bad calls a frame would be expected to log far more than this. Sprite
                    // 10 calls SHOW(0/0) twice and SEND_EVENT(1/0) once and gets two lines; sprite
                    // 11 has a state of its own and gets one for SHOW(-1/0).
                    EXPECT_EQ(ErrorsFrom(out.log, "cLuaHost"), 3) << "SHOW and SEND_EVENT of one state, SHOW of the "
                                                                   "other";
                    // SHOW(12) stands after the bad calls in the same handler, so a visible sprite
                    // shows that they returned without raising an error.
                    EXPECT_TRUE(C(12)->IsVisible());
                },
            .visits = 2,
        },
        {
            .data = "two short DEBUG texts in a hover, in every frame for 300 frames (benign)",
            .files = {{"s10.lua", "function OnMouseOver() DEBUG('hello') DEBUG(12) end"}},
            .layer = Scripted(10),
            .input = {Hover(kEveryFrame, 10)},
            .bound = "none: a frame's few texts stay far within its bytes",
            .still = "every text written as it always was, and no line of dropped texts",
            .also =
                [](const sOutcome& out) {
                    for (size_t frame = 2; frame < out.written.size(); ++frame)
                        EXPECT_EQ(out.written[frame], kPlain) << frame;
                },
            .frames = 2 + 300,
        },
        // Rows to come, in the same form: a burst of travel posts.

        // Flowgraph work per trigger and per frame, and Print's output --------------------------
        {
            .data = "a For from 0 to 0 whose Sync is linked twice to its own In, started with the scene, beside a "
                    "hover",
            .files = {{"s10.lua", "function OnMouseOver() DEBUG('h') end"}},
            .layer = Scripted(10),
            .nodes = Start() + ForNode("f"),
            .links = Link("s", "Out", "f", "In") + Link("f", "Sync", "f", "In") + Link("f", "Sync", "f", "In"),
            .input = {Hover(kEveryFrame, 10)},
            .bound = "the second link refused at load with one line; the loop left stops at the depth bound with "
                     "one line",
            .still = "the frame ends and the hover runs in every frame after",
            .calls = "hhhh",
            .also =
                [](const sOutcome& out) {
                    // The repeated link is refused while the scene loads, so the loop runs along
                    // one link. With two it would double at each level, and the depth bound alone
                    // would not keep the work small.
                    EXPECT_EQ(ErrorsFrom(out.log, "Group"), 1);
                    EXPECT_EQ(ErrorsFrom(out.log, "IAnchor"), 1);
                    // One activation leading to one more stays within the trigger's budget down to
                    // the depth bound, so neither budget has anything to report.
                    EXPECT_EQ(Count(out.log, "Flowgraph work dropped="), 0);
                },
        },
        {
            .data = "a For from 0 to 0 whose Sync leads to its own In and to its own start, started with the scene",
            .files = {{"s10.lua", "function OnMouseOver() DEBUG('h') end"}},
            .layer = Scripted(10),
            .nodes = Start() + ForNode("f"),
            .links = Link("s", "Out", "f", "In") + Link("f", "Sync", "f", "In") + Link("f", "Sync", "f", "start"),
            .input = {Hover(kEveryFrame, 10)},
            .bound = "the trigger's activations, with one line, and the depth line once",
            .still = "the frame ends and the hover runs in every frame after",
            .calls = "hhhh",
            .also =
                [](const sOutcome& out) {
                    // Links to two different inputs are both accepted, so the branching reaches
                    // the trigger's budget. The depth bound is met on the way as well, and its
                    // line comes once although many branches meet it.
                    EXPECT_EQ(Count(out.log, kTriggerSpent), 1);
                    EXPECT_EQ(Count(out.log, kFrameSpent), 0);
                    EXPECT_EQ(ErrorsFrom(out.log, "IAnchor"), 1);
                },
        },
        {
            .data = "a Script node whose Sync is linked twice to its own In, started with the scene",
            .files = {{"again.lua", kCounting}},
            .nodes = Start() + Node("Script", "sc", In("In") + Out("Sync"), "src=\"again\""),
            .links = Link("s", "Out", "sc", "In") + Link("sc", "Sync", "sc", "In") + Link("sc", "Sync", "sc", "In"),
            .bound = "the second link refused at load with one line; the loop left stops at the depth bound with "
                     "one line, its scripts within the frame's script time",
            .still = "the frame ends",
            .calls = "",
            .droppedFrames = 1,
            .also =
                [this](const sOutcome& out) {
                    EXPECT_EQ(ErrorsFrom(out.log, "Group"), 1);
                    EXPECT_EQ(ErrorsFrom(out.log, "IAnchor"), 1);
                    EXPECT_GT(NodeRuns("sc"), 0);
                    // The node activates itself down to the depth bound, but the load frame's
                    // script time runs out earlier. Activations after that are still counted by
                    // the flow while their script calls are dropped, so the count of runs stays
                    // below the depth.
                    EXPECT_LT(NodeRuns("sc"), IAnchor::kMaxDepth);
                },
        },
        {
            .data = "a For from 0 to 2147483647 into a Script node, started with the scene",
            .files = {{"counting.lua", kCounting}},
            .nodes = Start() + ForNode("f") + LargestEnd("f") + Node("Script", "sc", In("In") + Out("Sync"),
                                                                    "src=\"counting\""),
            .links = Link("s", "Out", "f", "In") + LinkLargestEnd("f") + Link("f", "Sync", "sc", "In"),
            .bound = "the trigger's activations, each round one and each run of the node one, with one line; the "
                     "frame's script time",
            .still = "the frame ends",
            .calls = "",
            .droppedFrames = 1,
            .also =
                [this](const sOutcome& out) {
                    EXPECT_EQ(Count(out.log, kTriggerSpent), 1);
                    // The script's time is spent long before the loop's budget, so the exact
                    // number of runs isn't fixed. That some ran shows the loop did reach its body.
                    EXPECT_GT(NodeRuns("sc"), 0);
                },
        },
        {
            .data = "a For from 0 to 2147483647 leading nowhere, started with the scene",
            .nodes = Start() + ForNode("f") + LargestEnd("f"),
            .links = Link("s", "Out", "f", "In") + LinkLargestEnd("f"),
            .bound = "the trigger's activations, each round one, with one line",
            .still = "the frame ends",
            .calls = "",
            .also = [](const sOutcome& out) { EXPECT_EQ(Count(out.log, kTriggerSpent), 1); },
        },
        {
            .data = "a For from 0 to 2147483647 set off by each of twelve typed characters in one frame and by one "
                    "in the next",
            .nodes = Start() + Number("key", std::to_string(kTypedA)) +
                     Node("OnEvent", "on", In("In") + In("eventId") + Out("Sync") + Out("onEvent")) + ForNode("f") +
                     LargestEnd("f"),
            .links = Link("s", "Out", "on", "In") + Link("key", "Value", "on", "eventId") +
                     Link("on", "onEvent", "f", "In") + LinkLargestEnd("f"),
            .input = {Typed(2, kTypedA), Typed(2, kTypedA), Typed(2, kTypedA), Typed(2, kTypedA),
                      Typed(2, kTypedA), Typed(2, kTypedA), Typed(2, kTypedA), Typed(2, kTypedA),
                      Typed(2, kTypedA), Typed(2, kTypedA), Typed(2, kTypedA), Typed(2, kTypedA),
                      Typed(3, kTypedA)},
            .bound = "each trigger's activations, and the frame's over them all: one line of each in the frame",
            .still = "the next frame's character sets the For off again",
            .calls = "",
            .also =
                [](const sOutcome& out) {
                    // Twelve characters in frame 2 together pass the frame's budget, which adds
                    // one line. The single character of frame 3 spends its own trigger's budget
                    // and stays within the frame's.
                    EXPECT_EQ(Count(out.log, kFrameSpent), 1);
                    // The trigger's line comes once a frame however many triggers spend theirs.
                    // The one in frame 3 also shows that the frame's budget was given anew, since
                    // otherwise the loop could not have run far enough.
                    EXPECT_EQ(Count(out.log, kTriggerSpent), 2) << "one in each frame";
                },
        },
        {
            .data = "a For of 200,000 rounds into a Print node, set off by a typed character, before a hover's DEBUG "
                    "in the same frame and in every frame",
            .files = {{"s10.lua", "function OnMouseOver() DEBUG('h') end"}},
            .layer = Scripted(10),
            .nodes = Start() + Number("key", std::to_string(kTypedA)) +
                     Node("OnEvent", "on", In("In") + In("eventId") + Out("Sync") + Out("onEvent")) + ForNode("f") +
                     Number("last", "199999") + Print("p"),
            .links = Link("s", "Out", "on", "In") + Link("key", "Value", "on", "eventId") +
                     Link("on", "onEvent", "f", "In") + Link("last", "Value", "f", "end") +
                     Link("f", "Sync", "p", "In") + Link("f", "value", "p", "text"),
            .input = {Typed(2, kTypedA), Hover(kEveryFrame, 10)},
            .bound = "the frame's bytes of the debug output, shared by Print and DEBUG, then one line",
            .still = "the Print node's first texts come whole, and the hover writes again from the next frame",
            .calls = "hhh",
            .also =
                [](const sOutcome& out) {
                    // Index 2 is the frame of the typed character. Its run comes with the
                    // messages, ahead of the hover, so Print uses up the bytes before DEBUG asks
                    // for some.
                    const std::string& written = out.written[2];
                    EXPECT_LE(written.size(), cLuaDebugOutput::kFrameBytes + kPrintDropped.size());
                    EXPECT_EQ(written.rfind("\nPrint: '0'\n\nPrint: '1'\n", 0), 0u);
                    EXPECT_EQ(Count(written, kPrintDropped), 1);
                    EXPECT_TRUE(written.ends_with(kPrintDropped)) << "the hover's DEBUG text in that frame dropped";
                    // From the next frame on, the hover's text is the frame's whole output.
                    // Print's remaining rounds were dropped and not put off to later frames.
                    for (size_t frame = 3; frame < out.written.size(); ++frame)
                        EXPECT_EQ(out.written[frame], Written("h")) << frame;
                },
        },
        {
            .data = "forty Add nodes, each one's value linked to both inputs of the one before, the first one's value "
                    "into a For's end, started with the scene, beside a hover",
            .files = {{"s10.lua", "function OnMouseOver() DEBUG('h') end"}},
            .layer = Scripted(10),
            .nodes = Start() + ForNode("f") + DoublingNodes(kDoublings),
            .links = Link("s", "Out", "f", "In") + DoublingLinks(kDoublings) + Link("d0", "Value", "f", "end"),
            .input = {Hover(kEveryFrame, 10)},
            .bound = "the trigger's value requests, with one line; the For has no end and its rounds are dropped",
            .still = "the frame ends and the hover runs in every frame after",
            .calls = "hhhh",
            .also =
                [this](const sOutcome& out) {
                    EXPECT_EQ(Count(out.log, kRequestsSpent), 1);
                    // The exact line was counted just above; counting its common beginning too
                    // shows that no line about activations came, so the loop's rounds were not run
                    // against that budget.
                    EXPECT_EQ(Count(out.log, "Flowgraph work dropped="), 1);
                    EXPECT_EQ(N("f")->GetValue("value")->AsInt(), 1) << "no round ran";
                },
        },
        {
            .data = "the same forty Add nodes into a Script node's input, its Sync into a second Script node, "
                    "started with the scene",
            .files = {{"counting.lua", kCounting}},
            .nodes = Start() + DoublingNodes(kDoublings) +
                     Node("Script", "sc", In("In") + In("x") + Out("Sync"), "src=\"counting\"") +
                     Node("Script", "next", In("In") + Out("Sync"), "src=\"counting\""),
            .links = Link("s", "Out", "sc", "In") + DoublingLinks(kDoublings) + Link("d0", "Value", "sc", "x") +
                     Link("sc", "Sync", "next", "In"),
            .bound = "the trigger's value requests, with one line; the input has no value",
            .still = "the frame ends; the node runs its file once, without the input, and what its Sync leads to "
                     "is dropped",
            .calls = "",
            .also =
                [this](const sOutcome& out) {
                    // The forty nodes ask for the value behind them twice each, so the requests
                    // double from node to node until the budget ends them. The script itself is
                    // still run, though its input "x" has no value.
                    EXPECT_EQ(Count(out.log, kRequestsSpent), 1);
                    EXPECT_EQ(NodeRuns("sc"), 1);
                    // -1 means the second node's script was not run. The requests belong to the
                    // same trigger as the flow, so once they are spent the trigger's remaining
                    // activations are dropped as well.
                    EXPECT_EQ(NodeRuns("next"), -1);
                },
        },
        {
            .data = "the same forty Add nodes into a Script node's input, the node set off by every typed "
                    "character, beside a hover",
            .files = {{"counting.lua", kCounting}, {"s10.lua", "function OnMouseOver() DEBUG('h') end"}},
            .layer = Scripted(10),
            .nodes = Start() + Number("key", std::to_string(kTypedA)) +
                     Node("OnEvent", "on", In("In") + In("eventId") + Out("Sync") + Out("onEvent")) +
                     DoublingNodes(kDoublings) + Node("Script", "sc", In("In") + In("x") + Out("Sync"), "src=\"counting\""),
            .links = Link("s", "Out", "on", "In") + Link("key", "Value", "on", "eventId") +
                     Link("on", "onEvent", "sc", "In") + DoublingLinks(kDoublings) + Link("d0", "Value", "sc", "x"),
            .input = {Typed(kEveryFrame, kTypedA), Typed(kEveryFrame, kTypedA), Hover(kEveryFrame, 10)},
            .bound = "each trigger's value requests; the line once a frame",
            .still = "every frame ends, the node runs at every character and the hover in every frame",
            .calls = "hhhh",
            .also =
                [this](const sOutcome& out) {
                    // Two characters in each of four frames make eight triggers, each of which
                    // spends its requests. The line comes once a frame, so four in all.
                    EXPECT_EQ(Count(out.log, kRequestsSpent), 4) << "one in each frame of two characters";
                    // Each trigger has a budget of its own: eight characters, eight runs. A spent
                    // trigger doesn't take the next one's work, even within the same frame.
                    EXPECT_EQ(NodeRuns("sc"), 8);
                },
        },
        // Script text and a load's total --------------------------------------------------------
        {
            .data = "150 script components on one sprite, each naming the same script file of 7 MB (a hover "
                    "returning a 7 MB string), after them a script, and a plain script on another sprite",
            .files = {{"big.lua", LongLiteral()}, {"last.lua", kStartAndClick}, {"plain.lua", kPlainScript}},
            .layer = ManyScriptsLayer("big.lua") + Sprite(11, ScriptComponent("plain", "plain.lua")) + Hidden(12),
            .input = {Click(2, 10), Click(2, 11)},
            .bound = "a file's text is parsed within its state's memory: past the scene's bytes its load fails and "
                     "its state is closed, one line naming the file for them all",
            .still = "the first ones keep their text and answer their hover, the script after them and the plain "
                     "script load and take their clicks",
            .calls = "startup",
            .also =
                [this, &refused](const sOutcome& out) {
                    int kept = 0;
                    for (int i = 0; i < kMany; ++i) {
                        cLuaHost* host = ScriptHost(Many(i));
                        if (!host)
                            continue;
                        // As with the kept strings, no gap is allowed: the components that got
                        // memory must be the first ones, counted from many0 on.
                        EXPECT_EQ(kept, i) << "the first ones get their memory";
                        ++kept;
                        cLuaValue text;
                        EXPECT_TRUE(host->CallGlobal("OnMouseOver", {}, &text)) << i;
                        // The hover returns the literal from the file's text. Its full length,
                        // 6,999,964, proves that the text was read and parsed whole in this state.
                        EXPECT_EQ(text.text.size(), kLiteralBytes) << i;
                    }
                    // The text, and while it is parsed the buffer it is read into, beyond each
                    // state's own part.
                    EXPECT_GE(kept, static_cast<int>(cLuaMemoryLimit::kSceneBytes / (2 * kTextBytes)));
                    // The file's 7,000,000 bytes less the state's own part is the least each
                    // loaded script takes of the shared bytes, which limits how many can be
                    // loaded.
                    EXPECT_LE(kept, static_cast<int>(cLuaMemoryLimit::kSceneBytes /
                                                     (kTextBytes - cLuaMemoryLimit::kOwnBytes)));
                    // The components name the same file, so the line can't tell which of them was
                    // refused. One line stands for them all, and the number comes from the count
                    // of refusals.
                    EXPECT_EQ(Count(out.log, "Lua script error=data/Scene15/big.lua" + refused), 1);
                    EXPECT_EQ(ErrorsFrom(out.log, "cLuaHost"), 1);
                    EXPECT_EQ(cLuaSceneStates::Refused(cLuaSceneStates::eRefusal::kMemory), kMany - kept);
                    EXPECT_TRUE(C(12)->IsVisible()) << "a script within its own part runs whatever the others hold";
                },
            .looksPerFrame = kRoomyLooksPerFrame,
            .loadLooks = kVastLoadLooks,
        },
        {
            .data = "150 script components on one sprite, each naming the same file of 7 MB of comment lines, "
                    "after them a script",
            .files = {{"blank.lua", Comments(kTextBytes)}, {"last.lua", kStartAndClick}},
            .layer = ManyScriptsLayer("blank.lua"),
            .input = {Click(2, 10)},
            .bound = "the text read counts in the run of its file: the frame's script time for each, the load's in "
                     "all, then a share each; the components whose text was never parsed are dropped",
            .still = "the script after them loads, starts and takes its click",
            .calls = "startup",
            .stopped = 1,
            .also =
                [this](const sOutcome& out) {
                    // Shows that the one stop logged came while the text was being read and not
                    // while a script ran. Comment lines leave nothing to run, so the time has to
                    // be counted in the reading for this to be stopped at all.
                    EXPECT_EQ(Count(out.log, ", reading a script's text"), 1) << out.log.substr(0, 4096);
                    // Counts the components stopped while reading together with those whose
                    // reading was dropped for want of time: all 150, though one was logged. The
                    // script after them isn't among them.
                    EXPECT_EQ(cLuaSceneStates::Refused(cLuaSceneStates::eRefusal::kStopped), kMany);
                    for (int i = 0; i < kMany; ++i)
                        EXPECT_EQ(ScriptHost(Many(i)), nullptr) << i;
                },
        },
        {
            .data = "150 runaway main chunks on one sprite, after them a script",
            .files = {{"runaway.lua", "while true do end"}, {"last.lua", kStartAndClick}},
            .layer = ManyScriptsLayer("runaway.lua"),
            .input = {Click(2, 10)},
            .bound = "the load's script time: the frame's script time for each until it is spent, then a small "
                     "share each; one stop logged, the others counted",
            .still = "the script after them loads, starts and takes its click",
            .calls = "startup",
            .stopped = 1,
            .also =
                [this](const sOutcome&) {
                    // The full number is checked here because the log holds one stop for the 150.
                    // The script behind them must not be counted, and its "startup" shows that its
                    // share of the load's time was left to it.
                    EXPECT_EQ(cLuaSceneStates::Refused(cLuaSceneStates::eRefusal::kStopped), kMany);
                    for (int i = 0; i < kMany; ++i)
                        EXPECT_EQ(ScriptHost(Many(i)), nullptr) << "closed at once: " << i;
                },
        },
        readingNode("a Script node whose file holds 256 KiB of comment lines, run at each typed character, in two "
                    "visits",
                    kNodeText, "the node's file read and parsed at its first run of the visit only",
                    "it runs at every typed character, and the flow goes on",
                    [this](const sOutcome& /*out*/) {
                        EXPECT_EQ(NodeRuns("sc"), kNodeReads);
                        EXPECT_EQ(NodeRuns("after"), kNodeReads);
                        // Its file changed on the disk: the node runs what it read.
                        Write("data/Scene15/reader.lua", "version = 'second' runs = (runs or 0) + 1");
                        // Run from the test after the last frame, with the new text already on the
                        // disk. The count goes from 20 to 21 and the version is still 'first', so
                        // the node ran the text it had kept.
                        N("sc")->Activate();
                        EXPECT_EQ(NodeRuns("sc"), kNodeReads + 1);
                        EXPECT_STREQ(N("sc")->GetValue("version")->AsString(), "first");
                    }),
        readingNode("a Script node whose file fails to compile at the end of 256 KiB of comment lines, run at each "
                    "typed character, in two visits",
                    "runs = (runs or 0) + 1\n" + Comments(kNodeTextBytes) + "x = = 1",
                    "the node's file read and parsed at its first run of the visit only, its failure kept",
                    "one failure line per visit, and the flow goes on",
                    [this](const sOutcome& out) {
                        // Twenty runs and one line. The error is at the very end of the file, so a
                        // node that compiled again at each run would also show in the looks of the
                        // later frames.
                        EXPECT_EQ(ErrorsFrom(out.log, "cLuaHost"), 1);
                        EXPECT_EQ(NodeRuns("after"), kNodeReads);
                        // Mended on the disk: the node is not read again until its next visit.
                        Write("data/Scene15/reader.lua", "runs = (runs or 0) + 1");
                        N("sc")->Activate();
                        // The file did not compile, so its first line was not run either and runs
                        // was not set. Had the activation read the mended file, the count would be
                        // 1.
                        EXPECT_EQ(NodeRuns("sc"), -1);
                    }),
        // The scene's states as a whole ---------------------------------------------------------
        {
            .data = "300 script components on one sprite, each keeping a string of 240,000 bytes (about its own "
                    "part), after a plain script on a sprite before them",
            .files = {{"keeping.lua", "X = ('x'):rep(240000)"}, {"plain.lua", kPlainScript}},
            .layer = StatesLayer("keeping.lua"),
            .input = {Click(2, 11)},
            .bound = "a visit makes so many states: the scripts past them are not loaded, one line for them all",
            .still = "the states made keep their strings, and the plain script takes its click",
            .calls = "",
            .also =
                [this](const sOutcome& out) {
                    for (int i = 0; i < kStates; ++i) {
                        cLuaHost* host = ScriptHost(State(i));
                        // Checks both sides of the limit at once: each component below kStatesMade
                        // must have a host and each one from there on must have none, so the limit
                        // follows the order of loading.
                        EXPECT_EQ(host != nullptr, i < kStatesMade) << i;
                        if (host) {
                            EXPECT_EQ(host->GetGlobal("X").text.size(), 240000u) << i;
                        }
                    }
                    // kMostStates + 44 components less the kMostStates - 1 made leaves 45,
                    // whatever the limit's value. They are counted as not made, apart from those
                    // refused for memory or stopped.
                    EXPECT_EQ(cLuaSceneStates::Refused(cLuaSceneStates::eRefusal::kNotMade), kStates - kStatesMade);
                    EXPECT_EQ(Count(out.log, kNotMade), 1) << out.log.substr(0, 4096);
                    EXPECT_EQ(Count(out.log, "Lua states refused="), 1);
                    EXPECT_EQ(ErrorsFrom(out.log, "cLuaHost"), 1);
                    // One line for 45 scripts, so the visit's log stays under a kibibyte. The
                    // limit would catch a line per script even if its wording were not the one
                    // counted above.
                    EXPECT_LT(out.log.size(), 1024u) << out.log.substr(0, 4096);
                    EXPECT_TRUE(C(12)->IsVisible()) << "the plain script's click";
                },
            .visits = 2,
            .looksPerFrame = kRoomyLooksPerFrame,
            .loadLooks = kVastLoadLooks,
        },
        {
            .data = "300 tiny script components on one sprite (a handler each), after a plain script on a sprite "
                    "before them",
            .files = {{"tiny.lua", "function OnMouseUp() SHOW(12) end"}, {"plain.lua", kPlainScript}},
            .layer = StatesLayer("tiny.lua"),
            .input = {Click(2, 11)},
            .bound = "a visit makes so many states, each state's making within its own part",
            .still = "the plain script takes its click, the tiny ones made answer",
            .calls = "",
            .also =
                [this](const sOutcome& out) {
                    // Looks at the load frame, where the states are made. The most held at once
                    // must fit into one own part per state, so making the tables and host
                    // functions of a state draws nothing from the shared bytes.
                    EXPECT_LE(out.all[0], cLuaSceneStates::kMostStates * cLuaMemoryLimit::kOwnBytes)
                        << "no state went past its own part";
                    int made = 0;
                    for (int i = 0; i < kStates; ++i)
                        made += ScriptHost(State(i)) != nullptr;
                    EXPECT_EQ(made, kStatesMade);
                    // Calls the handler of the first small script directly, as the row's click
                    // goes to the other sprite. It shows that the states made at the limit are
                    // usable and not just counted.
                    EXPECT_TRUE(ScriptHost(State(0))->CallGlobal("OnMouseUp"));
                    EXPECT_EQ(Count(out.log, kNotMade), 1) << out.log.substr(0, 4096);
                    EXPECT_LT(out.log.size(), 1024u) << out.log.substr(0, 4096);
                    EXPECT_TRUE(C(12)->IsVisible());
                },
            .looksPerFrame = kRoomyLooksPerFrame,
        },
        {
            .data = "300 runaway main chunks on one sprite, each keeping 100,000 bytes first, after a plain script "
                    "on a sprite before them",
            .files = {{"runaway.lua", "X = ('x'):rep(100000) while true do end"}, {"plain.lua", kPlainScript}},
            .layer = StatesLayer("runaway.lua"),
            .input = {Click(2, 11)},
            .bound = "the load's script time, and a visit makes so many states; each stopped one is closed at "
                     "once, one line for the first stop and one for the states not made",
            .still = "the plain script takes its click",
            .calls = "",
            .stopped = 1,
            .also =
                [this](const sOutcome& out) {
                    for (int i = 0; i < kStates; ++i)
                        EXPECT_EQ(ScriptHost(State(i)), nullptr) << "closed at once: " << i;
                    // Stopped and not-made scripts are counted apart. A closed state still counts
                    // against the visit's number of states; otherwise each stopped script would
                    // free its place and none would be refused as not made.
                    EXPECT_EQ(cLuaSceneStates::Refused(cLuaSceneStates::eRefusal::kStopped), kStatesMade);
                    EXPECT_EQ(cLuaSceneStates::Refused(cLuaSceneStates::eRefusal::kNotMade), kStates - kStatesMade);
                    // Each script takes 100,000 bytes before it runs away. If they were closed at
                    // the end of the load and not at once, hundreds of such strings would lie
                    // together and the peak would pass four own parts.
                    EXPECT_LT(out.all[0], 4 * cLuaMemoryLimit::kOwnBytes) << "none kept what it took";
                    EXPECT_EQ(Count(out.log, kNotMade), 1) << out.log.substr(0, 4096);
                    // One for the first stop and one for the states not made. The other stopped
                    // scripts add no lines, just to the count.
                    EXPECT_EQ(ErrorsFrom(out.log, "cLuaHost"), 2);
                    EXPECT_LT(out.log.size(), 2048u) << out.log.substr(0, 4096);
                    EXPECT_TRUE(C(12)->IsVisible());
                },
            .looksPerFrame = kRoomyLooksPerFrame,
        },
        {
            .data = "300 Script nodes run as the flow starts, each keeping 100,000 bytes and running away, after a "
                    "plain script",
            .files = {{"greedy.lua", "X = ('x'):rep(100000) while true do end"}, {"plain.lua", kPlainScript}},
            .layer = Sprite(11, ScriptComponent("plain", "plain.lua")) + Hidden(12),
            .nodes = StateNodes("greedy"),
            .links = StateNodeLinks(),
            .input = {Click(2, 11)},
            .bound = "each run's time, and a visit makes so many states: each stopped node's state is closed as its "
                     "run returns, one line for the first stop and one for the states not made",
            .still = "the nodes keep no memory, and the plain script takes its click",
            .calls = "",
            .stopped = 1,
            .also =
                [this](const sOutcome& out) {
                    int made = 0;
                    for (int i = 0; i < kStates; ++i) {
                        auto* node = dynamic_cast<Main::Script::CScript*>(N(State(i)));
                        ASSERT_NE(node, nullptr) << i;
                        // A node refused a state has no host, while a stopped one keeps its host,
                        // marked as refused and with its state gone. Components differ: for a
                        // stopped one ScriptHost finds no host at all.
                        if (cLuaHost* host = node->GetHost()) {
                            ++made;
                            EXPECT_TRUE(host->IsRefused()) << i;
                            EXPECT_EQ(host->GetState(), nullptr) << "closed at once: " << i;
                        }
                    }
                    EXPECT_EQ(made, kStatesMade);
                    // Measured at the end of the visit: the plain script is the one still running,
                    // and what is in use must fit into a few own parts. Strings kept by the
                    // stopped nodes would come to many times that.
                    EXPECT_LT(cLuaMemoryLimit::AllInUse(), 4 * cLuaMemoryLimit::kOwnBytes)
                        << "the stopped states gave their memory back";
                    EXPECT_EQ(cLuaSceneStates::Refused(cLuaSceneStates::eRefusal::kStopped), kStatesMade);
                    EXPECT_EQ(cLuaSceneStates::Refused(cLuaSceneStates::eRefusal::kNotMade), kStates - kStatesMade);
                    EXPECT_EQ(Count(out.log, kNotMade), 1) << out.log.substr(0, 4096);
                    EXPECT_LT(out.log.size(), 2048u) << out.log.substr(0, 4096);
                    EXPECT_TRUE(C(12)->IsVisible());
                },
            // Only each run's own time stops it.
            .looksPerFrame = kVastLoadLooks,
        },
    };

    // One for all the rows, told of each visit before it begins, so a visit that hangs can be
    // named.
    Watchdog watchdog;
    // One second is 1,000 looks of the ticking clock. That is more than a usual frame's 100, so in
    // such rows the frame's time ends a call first; in the last row, with its vast frame, this
    // limit does.
    cLuaInstructionBudget::sLimits limits;
    limits.callTime = std::chrono::seconds(1);
    const LuaTickingClock clock;
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.data);
        SCOPED_TRACE(std::string("bound: ") + row.bound + " | still: " + row.still);
        // Made once per row and put back at the end of the row, so one row's roomy times don't
        // reach the next. It covers the visits and also the calls the row's own check makes into
        // the scripts.
        const ScopedLuaLimits scoped(limits, std::chrono::milliseconds(row.looksPerFrame),
                                     std::chrono::milliseconds(row.loadLooks));
        for (int visit = 0; visit < row.visits; ++visit) {
            SCOPED_TRACE("visit " + std::to_string(visit));
            watchdog.Step(std::string(row.data) + ", visit " + std::to_string(visit));
            const sOutcome out = Play(row, visit);
            if (row.calls) {
                EXPECT_EQ(out.calls, *row.calls);
            }
            EXPECT_EQ(Count(out.log, "Lua script stopped="), row.stopped) << out.log.substr(0, 4096);
            EXPECT_EQ(Count(out.log, "Lua script halted="), row.stopped) << out.log.substr(0, 4096);
            EXPECT_EQ(Count(out.log, "Lua scripts dropped="), row.droppedFrames) << out.log.substr(0, 4096);
            // The load frame is measured against its own, larger bound. The memory limits are the
            // same for both kinds of frame, and being peaks they also catch memory that was taken
            // and given back within a frame.
            for (size_t frame = 0; frame < out.looks.size(); ++frame) {
                EXPECT_LE(out.looks[frame], frame == 0 ? MostLooksOfLoadFrame(row) : MostLooksPerFrame(row))
                    << "frame " << frame;
                EXPECT_LE(out.shared[frame], cLuaMemoryLimit::kSceneBytes) << "frame " << frame;
                EXPECT_LE(out.all[frame], cLuaSceneStates::kMostBytes) << "frame " << frame;
            }
            if (row.also)
                row.also(out);
            Done();
            // Read after Done has destroyed the scene. Anything left would shrink the next visit's
            // share, and rows with two visits expect the same number of scripts to fit in both.
            EXPECT_EQ(cLuaMemoryLimit::SharedInUse(), 0u) << "the visit's scripts gave it all back";
        }
    }
}

// Scripts and flows asking, from inside a call of their own scene, for what removes that scene:
// the shell's events that unload every scene, restart them or leave to the menu. Here the scene
// is a cartridge behind a shell that removes it on those events, as the game's menu does (and,
// for a restart, registers and starts it again two frames later, as the scene container's switch
// does); every entry into the scene's data is tried: a main chunk, OnStart, a click, OnEnd, a
// Script node as the flow starts and on an event, and a delayed post.
namespace leaving {

// The scene is registered, started and removed by this number, in the shell as well as in the
// test, so the shell's removal must name the same one.
constexpr int kSceneCartridge = 110015;
constexpr int kShellCartridge = 1;
// Posted and answered by the shell alone. It carries the restart over to a later frame, so that
// the scene isn't registered again inside the call that removed it.
constexpr int kReload = 990017;
// The menu's events: unload every scene, back to the menu; then the four that restart them.
constexpr int kUnloadIds[] = {107478, 107509};
constexpr int kRestartIds[] = {107507, 107442, 107446, 107595};

// Removes the scene on its event; for a restart, registers and starts it again two frames later.
struct sShell {
    // The handler keeps this shell's address and a reference to the scene, so the shell must not
    // be copied or moved once built, and the scene must outlive it.
    sShell(iFrameworkCartridge& scene, int leaveId, bool restarts)
    {
        cartridge.onEvent = [this, &scene, leaveId, restarts](int eventId, void*, int param) {
            // A typed character arrives with the character as its id, so its number must not be
            // compared with the events'. The parameter tells the two kinds apart.
            if (IsKeyboardEvent(param))
                return;
            cCartridgeManager& cartridges = cCartridgeManager::Instance();
            if (eventId == leaveId) {
                // Counted before the removal, which can come back here: stopping the scene runs
                // OnEnd, and a script there may send the same event again while Remove is still at
                // work.
                ++leaves;
                // Runs while the script that sent the event is still being executed, in all
                // entries but the delayed one. The scene therefore can't be released here and now;
                // that has to wait until the script's call has returned.
                cartridges.Remove(kSceneCartridge);
                // A scene that restarts at each start would do so for ever: twice is enough.
                if (restarts && reloads < 2)
                    cEventQueue::Instance().PostAfterFrames(kReload, nullptr, -1, 2);
            } else if (eventId == kReload) {
                // Counted first, since registering or starting the scene may run a script that
                // asks to leave at once. With the count already raised, the test on reloads sees
                // this restart: a scene that leaves at each start comes back twice and then stays
                // away.
                ++reloads;
                cartridges.Register(&scene, kSceneCartridge);
                cartridges.Start(kSceneCartridge);
            }
        };
    }
    ListeningCartridge cartridge;
    int leaves = 0;
    int reloads = 0;
};

// One way into a scene's scripts. The default sprite has the script s10.lua; the rows about the
// flow set an empty layer so that no other script can answer for them.
struct sEntryRow {
    const char* entry;
    // The scene's files, with ID for the event's number; its sprites, flow and input.
    std::vector<std::pair<std::string, std::string>> files;
    std::string layer = Scripted(10);
    std::string nodes = "";
    std::string links = "";
    std::vector<sInput> input = {};
};

std::string WithId(std::string text, int id)
{
    // The search goes on from the same place after a replacement, which is fine because the digits
    // put in can't form "ID" again. Any "ID" in a script is replaced, so these texts must not use
    // the two capitals for something else. SEND_EVENT(ID) becomes SEND_EVENT(107478).
    for (size_t at = text.find("ID"); at != std::string::npos; at = text.find("ID", at))
        text.replace(at, 2, std::to_string(id));
    return text;
}

// Stands behind the event in the same run, or in the node that the run's Sync leads to. Its text
// shows that the call went on after asking for its own scene's removal.
const std::string kAfter = "DEBUG('after')";
// The guid is the file's name too: the node "leave" runs leave.lua. Both scripts of a flow can
// thus be set apart without a second parameter.
std::string ScriptNode(const std::string& guid)
{
    return Node("Script", guid, In("In") + Out("Sync"), "src=\"" + guid + "\"");
}

} // namespace leaving

// Seven entries and six events are tried in every pairing, 42 scenes in all. Each gets its own
// scene and shell, plays ten frames through the cartridge manager and is then taken down
// completely, so that no pairing begins with something left by the one before.
TEST_F(HostileSceneDataTest, ASceneRemovedFromInsideItsOwnCallIsReleasedWhenTheCallReturns)
{
    using namespace leaving;
    const sEntryRow entries[] = {
        {.entry = "its main chunk, as the scene loads", .files = {{"s10.lua", "SEND_EVENT(ID) " + kAfter}}},
        {.entry = "OnStart", .files = {{"s10.lua", "function OnStart() SEND_EVENT(ID) " + kAfter + " end"}}},
        {.entry = "a click handler",
         .files = {{"s10.lua", "function OnMouseUp() SEND_EVENT(ID) " + kAfter + " end"}},
         .input = {Click(2, 10)}},
        {.entry = "OnEnd, as a click's removal stops the scene",
         .files = {{"s10.lua", "function OnEnd() SEND_EVENT(ID) " + kAfter + " end"},
                   {"s11.lua", "function OnMouseUp() SEND_EVENT(ID) end"}},
         .layer = Scripted(10) + Scripted(11),
         .input = {Click(2, 11)}},
        {.entry = "a Script node as the flow starts, its Sync leading on",
         .files = {{"leave.lua", "SEND_EVENT(ID)"}, {"after.lua", kAfter}},
         .layer = "",
         .nodes = Start() + ScriptNode("leave") + ScriptNode("after"),
         .links = Link("s", "Out", "leave", "In") + Link("leave", "Sync", "after", "In")},
        {.entry = "a Script node on a typed character, its Sync leading on",
         .files = {{"leave.lua", "SEND_EVENT(ID)"}, {"after.lua", kAfter}},
         .layer = "",
         .nodes = Start() + Number("key", std::to_string(kTypedA)) +
                  Node("OnEvent", "on", In("In") + In("eventId") + Out("Sync") + Out("onEvent")) +
                  ScriptNode("leave") + ScriptNode("after"),
         .links = Link("s", "Out", "on", "In") + Link("key", "Value", "on", "eventId") +
                  Link("on", "onEvent", "leave", "In") + Link("leave", "Sync", "after", "In"),
         .input = {Typed(2, kTypedA)}},
        {.entry = "a delayed post from a click (dispatched by the queue's step, outside the scene's calls)",
         .files = {{"s10.lua", "function OnMouseUp() SEND_EVENT(ID, -1, 0.01) " + kAfter + " end"}},
         .input = {Click(2, 10)}},
    };
    // Pairs each event with whether the shell must bring the scene back after it. The same entry
    // is thereby tried with a scene that stays away and with one that returns.
    std::vector<std::pair<int, bool>> ids;
    for (int id : kUnloadIds)
        ids.emplace_back(id, false);
    for (int id : kRestartIds)
        ids.emplace_back(id, true);

    Watchdog watchdog;
    cLuaInstructionBudget::sLimits limits;
    limits.callTime = std::chrono::seconds(1);
    const LuaTickingClock clock;
    const ScopedLuaLimits scoped(limits, std::chrono::milliseconds(kRoomyLooksPerFrame));
    for (const sEntryRow& entry : entries) {
        for (const auto& [id, restarts] : ids) {
            const std::string what = std::string(entry.entry) + ", event " + std::to_string(id);
            SCOPED_TRACE(what);
            watchdog.Step(what);
            // Written for each event as well as for each entry, because the number is part of the
            // script's text.
            for (const auto& [name, text] : entry.files)
                Write("data/Scene15/" + name, WithId(text, id));
            // The scene's own files are written by hand here, since the cartridge manager loads
            // the scene and not LoadScene. On a restart the scene is loaded again from the same
            // files.
            Write("data/Scene15/scene.mis", "<scene><layers><layer>" + entry.layer +
                                                "</layer></layers><flowgraph src=\"flow.xml\"/></scene>");
            Write("data/Scene15/flow.xml", "<flowgraph><node><nodes>" + entry.nodes + "</nodes><links>" +
                                               entry.links + "</links></node></flowgraph>");
            const size_t logStart = m_log.Text().size();
            m_debug.clear();
            m_scene = std::make_unique<scenetest::TestScene>();
            // Made after the scene it refers to and gone at the end of this round. The manager is
            // given its cartridge's address, so the manager has to be shut down before that.
            sShell shell(*m_scene, id, restarts);
            cCartridgeManager& cartridges = cCartridgeManager::Instance();
            shell.cartridge.SetActive(true);
            cartridges.Register(&shell.cartridge, kShellCartridge);
            // Passes the events on to the cartridges, so a script's SEND_EVENT reaches the shell
            // from within the script's own call. It captures nothing and finds the manager anew,
            // and is taken away again when the pairing ends.
            guimgr::OnEvent() = [](int eventId, void* data, int param) {
                cCartridgeManager::Instance().Broadcast(eventId, data, param);
            };

            // Long enough for the slowest case: input in frame 2, then a scene that leaves at each
            // start and returns twice, two frames after each leaving.
            for (int frame = 0; frame < 10; ++frame) {
                const auto post = [&](bool messages) {
                    for (const sInput& in : entry.input)
                        if (in.message == messages && in.frame == frame)
                            cEventQueue::Instance().Post(in.id, nullptr, in.param);
                };
                RunFrame([&] { post(true); },
                         [&] {
                             if (frame == 0)
                                 cartridges.Register(m_scene.get(), kSceneCartridge);
                             else if (frame == 1)
                                 cartridges.Start(kSceneCartridge);
                             post(false);
                             // The manager's update comes after the posts and before the step that
                             // moves the queue's clock. A delayed event sent from a click is thus
                             // dispatched by a step, when no script of the scene is running.
                             cartridges.Update();
                             Step(1.0 / 30.0);
                         });
            }
            const std::string calls = Calls(m_debug);
            const std::string log = m_log.Text().substr(logStart);

            // At least one, not exactly one: a scene that asks again from OnEnd, or at each new
            // start, makes the shell count more.
            EXPECT_GE(shell.leaves, 1) << "the data's event reached the shell";
            EXPECT_GE(Count(calls, "after"), 1) << "the run that asked goes on to its end";
            // Removing, registering and starting in the midst of a call must be accepted by the
            // manager without an error line, and so must a second request for a scene already on
            // its way out.
            EXPECT_EQ(ErrorsFrom(log, "cCartridgeManager"), 0) << log;
            if (restarts) {
                EXPECT_GE(shell.reloads, 1) << "the scene came back";
            }
            // Whether a restarted scene is still there after ten frames depends on the entry: a
            // click's scene comes back and stays, one that leaves at each start ends removed. Both
            // are accepted, but nothing in between: objects present if registered, none if not.
            if (cartridges.IsRegistered(m_scene.get())) {
                EXPECT_FALSE(m_scene->GetOwnedList().empty()) << "its new visit stands whole";
            } else {
                EXPECT_TRUE(m_scene->GetOwnedList().empty()) << "the scene was released";
                // Looked at before the scene object itself is destroyed, so it proves that the
                // removal closed the states and not the destructor.
                EXPECT_EQ(cLuaMemoryLimit::SharedInUse(), 0u) << "its scripts' states were closed";
            }
            // The manager holds the addresses of both cartridges, so it lets go of them while both
            // still live. The event hook goes next, then the scene, and last the queue, which gets
            // its listener back for the following pairing.
            cartridges.Shutdown();
            guimgr::OnEvent() = nullptr;
            m_scene.reset();
            cEventQueue::Instance().Reset();
            cEventQueue::Instance().AddListener(&guimgr::Listener);
            EXPECT_EQ(cLuaMemoryLimit::SharedInUse(), 0u);
        }
    }
}

} // namespace
