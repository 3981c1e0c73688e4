// Hostile scene data, one row each: what a scene's files hold, the bound it meets and what must
// still happen, played in the game's frames over the stepped clock. The scripts' real clock is
// LuaTickingClock, so the frame's script time is counted in looks at it, whatever the machine's
// speed.
#include "framework/flowgraph/SceneNodesTestSupport.h"

#include "Engine/dev/core/eventIds.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/lua/cLuaInstructionBudget.h"
#include "platform/os/DebugOutput.h"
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
// What one frame may take: a call that begins late runs on up to the frame's script time of its
// own; a look to begin and one to end each call, and the stop's.
constexpr int kMostLooksPerFrame = 2 * kLooksPerFrame + 8;
// Frame 0 loads the scene, frame 1 starts it (as a travel's switch and entry come in two
// frames), the rest take the row's input.
constexpr int kFrames = 6;
constexpr int kEveryFrame = -1;
constexpr int kTypedA = 'a';

const std::string kUp = std::to_string(EVT_GO_MOUSE_UP);

// Sprite guid of the scene with the given components.
std::string Sprite(int guid, const std::string& components)
{
    return "<sprite guid=\"" + std::to_string(guid) + "\" x=\"" + std::to_string(100 + 150 * (guid - 10)) +
           "\" y=\"100\" texture=\"pic.png\"><components>" + components + "</components></sprite>";
}
std::string ScriptComponent(const std::string& name, const std::string& src)
{
    return "<component type=\"script\" name=\"" + name + "\" src=\"" + src + "\"/>";
}
// A sprite with one script of its own, s<guid>.lua.
std::string Scripted(int guid)
{
    return Sprite(guid, ScriptComponent("brain", "s" + std::to_string(guid) + ".lua"));
}
std::string Busy(int iterations)
{
    return " for i = 1, " + std::to_string(iterations) + " do end ";
}

// One event of a frame: posted while the frame's window messages are dispatched (a typed
// character, as the window procedure posts it), or by the frame's logic (a hover, a click).
struct sInput {
    int frame; // kEveryFrame: each frame from 2 on
    bool message;
    int id;
    int param;
};
sInput Hover(int frame, int guid) { return {frame, false, EVT_GO_MOUSE_OVER, guid}; }
sInput Click(int frame, int guid) { return {frame, false, EVT_GO_MOUSE_UP, guid}; }
sInput Typed(int frame, int character) { return {frame, true, character, EVT_KEY_CHAR}; }

// What a row's run left behind.
struct sOutcome {
    // The texts the scripts wrote with DEBUG, in order.
    std::string calls;
    std::string log;
    std::string debug;
    std::vector<int64_t> looks; // per frame
};

struct sRow {
    const char* name;
    // The data: files of the scene's folder, its sprites, its flowgraph.
    std::vector<std::pair<std::string, std::string>> files;
    std::string layer;
    std::string nodes;
    std::string links;
    std::vector<sInput> input;
    // The bound it meets.
    const char* bound;
    // What must still happen: the calls, the states stopped (each halted with two lines), the
    // frames that dropped calls once their script time was spent, and whatever else the row
    // checks over the outcome.
    std::string calls;
    int stopped;
    int droppedFrames;
    std::function<void(const sOutcome&)> also = nullptr;
    int mostLooksPerFrame = kMostLooksPerFrame;
};

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The DEBUG texts of the debug output, in order.
std::string Calls(const std::string& debug)
{
    std::string calls;
    for (size_t at = debug.find("LUA: '"); at != std::string::npos; at = debug.find("LUA: '", at + 1))
        calls += debug.substr(at + 6, debug.find('\'', at + 6) - at - 6);
    return calls;
}

// The events dispatched with this id and parameter.
int Dispatched(int id, int param)
{
    int n = 0;
    for (const guimgr::sSeen& e : guimgr::Events())
        n += e.id == id && e.param == param;
    return n;
}

int Waiting(int id)
{
    int n = 0;
    cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { n += e.id == id; });
    return n;
}

class HostileSceneDataTest : public nodetest::SceneNodesTest {
protected:
    void SetUp() override
    {
        nodetest::SceneNodesTest::SetUp();
        plat::SetDebugOutputSink([this](std::string_view text) { m_debug += text; });
        cSOGameObject::InstallFactory();
        WritePng("data/Scene15/pic.png", 64, 32);
    }
    void TearDown() override
    {
        m_scene.reset();
        iFrameworkScene::SetGameObjectFactory(nullptr);
        plat::SetDebugOutputSink(nullptr);
        nodetest::SceneNodesTest::TearDown();
    }

    // A frame as the main loop runs it: the frame's messages are dispatched under a script time
    // that the frame's own then takes over, so both share one bound.
    void RunFrame(const std::function<void()>& messages, const std::function<void()>& logic)
    {
        std::optional<cLuaInstructionBudget::cFrameScope> messagesTime;
        if (messages) {
            messagesTime.emplace();
            messages();
        }
        const cLuaInstructionBudget::cFrameScope scriptTime;
        messagesTime.reset();
        logic();
    }

    sOutcome Play(const sRow& row)
    {
        for (const auto& [name, text] : row.files)
            Write("data/Scene15/" + name, text);
        const size_t logStart = m_log.Text().size();
        m_debug.clear();
        guimgr::Events().clear();
        sOutcome outcome;
        for (int frame = 0; frame < kFrames; ++frame) {
            const int64_t before = LuaTickingClock::Looks();
            const auto post = [&](bool messages) {
                for (const sInput& in : row.input)
                    if (in.message == messages && (in.frame == frame || (in.frame == kEveryFrame && frame >= 2)))
                        cEventQueue::Instance().Post(in.id, nullptr, in.param);
            };
            RunFrame([&] { post(true); },
                     [&] {
                         if (frame == 0)
                             LoadScene(row.layer, row.nodes, row.links, false);
                         else if (frame == 1)
                             m_scene->Start();
                         post(false);
                         Frame(1.0 / 30.0);
                     });
            outcome.looks.push_back(LuaTickingClock::Looks() - before);
        }
        outcome.debug = m_debug;
        outcome.calls = Calls(m_debug);
        outcome.log = m_log.Text().substr(logStart);
        return outcome;
    }

    void Done()
    {
        m_scene->Stop();
        m_scene.reset();
        cEventQueue::Instance().Reset();
        cEventQueue::Instance().AddListener(&guimgr::Listener);
    }

    std::string m_debug;
};

TEST_F(HostileSceneDataTest, EachRowIsBoundedAndWhatKeptItsLimitsGoesOn)
{
    const sRow rows[] = {
        // The frame's script time ---------------------------------------------------------
        {"three clicks of about a third of the frame's script time each, in every frame",
         {{"s10.lua", "function OnMouseUp()" + Busy(700) + "DEBUG(10) end"},
          {"s11.lua", "function OnMouseUp()" + Busy(700) + "DEBUG(11) end"},
          {"s12.lua", "function OnMouseUp()" + Busy(700) + "DEBUG(12) end"}},
         Scripted(10) + Scripted(11) + Scripted(12),
         "",
         "",
         {Click(kEveryFrame, 10), Click(kEveryFrame, 11), Click(kEveryFrame, 12)},
         "the frame's script time, spent by the three together: none of them spent it alone",
         // Each writes once done: the third, begun with less than its run left of the frame, runs
         // to its end.
         "101112101112101112101112",
         0,
         0},
        {"a runaway hover that begins late in every frame, after a short one",
         {{"s10.lua", "function OnMouseOver() DEBUG(10) end"},
          {"s11.lua", "function OnMouseOver() DEBUG(11) while true do end end"}},
         Scripted(10) + Scripted(11),
         "",
         "",
         {Hover(kEveryFrame, 10), Hover(kEveryFrame, 11)},
         "the frame's whole script time in one call: halted, not cut short frame after frame",
         "10111010" "10",
         1,
         0},
        {"a runaway main chunk before a second script on the same sprite",
         {{"a.lua", "while true do end"},
          {"b.lua", "function OnStart() DEBUG('start') end function OnMouseUp() DEBUG('up') end"}},
         Sprite(10, ScriptComponent("a", "a.lua") + ScriptComponent("b", "b.lua")),
         "",
         "",
         {Click(3, 10)},
         "the load frame's script time, spent by the first: the second's loading is not dropped",
         "startup",
         1,
         0},
        {"a key-driven Script node that runs 0.55 s at each typed character, beside a hover",
         {{"typed.lua", "DEBUG('k')" + Busy(20 * 550) + "DEBUG('done')"},
          {"s10.lua", "function OnMouseOver() DEBUG('h') end"}},
         Scripted(10),
         Start() + Number("key", std::to_string(kTypedA)) +
             Node("OnEvent", "on", In("In") + In("eventId") + Out("Sync") + Out("onEvent")) +
             Node("Script", "sc", In("In") + Out("Sync"), "src=\"typed\""),
         Link("s", "Out", "on", "In") + Link("key", "Value", "on", "eventId") + Link("on", "onEvent", "sc", "In"),
         {Typed(2, kTypedA), Typed(3, kTypedA), Hover(kEveryFrame, 10)},
         "the frame's script time, shared by the frame's messages and its logic",
         // The first character's run spends its frame: that frame's hover is dropped.
         "k" "hhh",
         1,
         1},
        // Last rounds' scripts ---------------------------------------------------------------
        {"a pattern with a large set, clicked in two frames, beside a hover",
         {{"s10.lua", "local b, a = ('b'):rep(2^16), ('a'):rep(2^16)\n"
                      "function OnMouseUp() DEBUG('set') return b:find('[' .. a .. ']') end"},
          {"s11.lua", "function OnMouseOver() DEBUG(11) end"}},
         Scripted(10) + Scripted(11),
         "",
         "",
         {Hover(kEveryFrame, 11), Click(2, 10), Click(3, 10)},
         "the frame's script time, counted in pattern steps",
         "11set111111",
         1,
         0},
        {"a click posting delayed clicks in a loop",
         {{"s10.lua", "function OnMouseUp() DEBUG('post') while true do SEND_EVENT(" + kUp + ", 10, 0.01) end end"}},
         Scripted(10),
         "",
         "",
         {Click(2, 10)},
         "each post counts the queue's length as work: the frame's script time, then the halt",
         "post",
         1,
         0,
         [](const sOutcome&) {
             EXPECT_EQ(Dispatched(EVT_GO_MOUSE_UP, 10), 1) << "the halted state's posts were cancelled";
             EXPECT_EQ(Waiting(EVT_GO_MOUSE_UP), 0);
         }},
        {"a hover that fails with an error text of three mebibytes in every frame",
         {{"s10.lua", "function OnMouseOver() DEBUG('e') error(('x'):rep(3 * 2^20)) end"}},
         Scripted(10),
         "",
         "",
         {Hover(kEveryFrame, 10)},
         "the error line, cut after a kibibyte, once per handler",
         "eeee",
         0,
         0,
         [](const sOutcome& out) {
             EXPECT_EQ(Count(out.log, "Lua script error="), 1) << "a failure is no stop: the handler runs on";
             const size_t at = out.log.find("Lua script error=");
             ASSERT_NE(at, std::string::npos);
             EXPECT_LT(out.log.find('\n', at) - at, 1200u) << "a short line";
             EXPECT_LT(out.debug.size(), 4096u) << "the debug output is cut too";
         }},
        {"a hover that never returns, beside another hover",
         {{"s10.lua", "function OnMouseOver() DEBUG(10) while true do end end"},
          {"s11.lua", "function OnMouseOver() DEBUG(11) end"}},
         Scripted(10) + Scripted(11),
         "",
         "",
         {Hover(kEveryFrame, 10), Hover(kEveryFrame, 11)},
         "the frame's script time, spent alone by the first hover",
         // Its frame's time went to the stop: 11's first hover is dropped.
         "10" "111111",
         1,
         1},
        {"a click that posts itself twice and never returns",
         {{"s10.lua", "function OnMouseUp() DEBUG(10) SEND_EVENT(" + kUp + ", 10, 0.01) SEND_EVENT(" + kUp +
                          ", 10, 0.01) while true do end end"}},
         Scripted(10),
         "",
         "",
         {Click(2, 10)},
         "the frame's script time, then the halt of its state",
         "10",
         1,
         0,
         [](const sOutcome&) {
             EXPECT_EQ(Dispatched(EVT_GO_MOUSE_UP, 10), 1) << "a halted state's posts are cancelled";
         }},
        // Rows to come, in the same form: memory over all the scripts of a scene, the logs and
        // the debug output of failing Script nodes, a burst of travel posts.
    };

    Watchdog watchdog;
    cLuaInstructionBudget::sLimits limits;
    limits.callTime = std::chrono::seconds(1);
    const ScopedLuaLimits scoped(limits, std::chrono::milliseconds(kLooksPerFrame));
    const LuaTickingClock clock;
    for (const sRow& row : rows) {
        SCOPED_TRACE(row.name);
        SCOPED_TRACE(row.bound);
        watchdog.Step(row.name);
        const sOutcome out = Play(row);
        EXPECT_EQ(out.calls, row.calls);
        EXPECT_EQ(Count(out.log, "Lua script stopped="), row.stopped) << out.log.substr(0, 4096);
        EXPECT_EQ(Count(out.log, "Lua script halted="), row.stopped) << out.log.substr(0, 4096);
        EXPECT_EQ(Count(out.log, "Lua scripts dropped="), row.droppedFrames) << out.log.substr(0, 4096);
        for (size_t frame = 0; frame < out.looks.size(); ++frame)
            EXPECT_LE(out.looks[frame], row.mostLooksPerFrame) << "frame " << frame;
        if (row.also)
            row.also(out);
        Done();
    }
}

} // namespace
