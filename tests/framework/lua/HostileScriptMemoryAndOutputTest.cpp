/*
 * Plays hostile scene data in real game objects and checks that each resource bound holds while
 * everything beside it still works. One test builds a table of rows. Each row carries three
 * descriptive texts and a closure, and the closures run one after another once the table is
 * complete. The memory row loads whole scenes through Visit, the failing-node rows drive Script
 * nodes directly, and the DEBUG rows call functions of a bare host through Frame. All debug output
 * gathers in m_debug through a sink. Script memory and the frame's DEBUG allowance outlive a
 * single row, so the loop and TearDown must release or end them before anything else runs.
 */
#include "framework/SceneTestSupport.h"

#include "Engine/dev/gui/cGUIMenu.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/INode.h"
#include "game/framework/flowgraph/Value.h"
#include "game/framework/flowgraph/script/CScript.h"
#include "game/framework/gameobjects/cGameObjectScript.h"
#include "game/framework/gameobjects/cSOGameObject.h"
#include "game/framework/lua/cLuaDebugOutput.h"
#include "game/framework/lua/cLuaHost.h"
#include "game/framework/lua/cLuaMemoryLimit.h"
#include "platform/os/DebugOutput.h"
#include "support/LogCapture.h"
#include "support/Watchdog.h"

#include <tinyxml2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace scenetest;

namespace {

// The window group of scene 15, the scene whose files the fixture writes under data/Scene15.
constexpr int kGroup = 135900;

// Counts overlapping matches too, since each search resumes one character after the last hit: "aa"
// is found twice in "aaa".
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A node that counts its activations.
class CountingNode : public INode {
public:
    // The input must be called "in", the name ScriptNode looks up to connect the Sync output.
    CountingNode() : INode("Counter") { AddInput("in"); }
    void Activate() override { ++count; }
    int count = 0;
};

// A flowgraph Script node as a scene's graph makes one (without a scene: src is the path of the
// file without ".lua"), its Sync output leading on to a counter.
class ScriptNode {
public:
    explicit ScriptNode(const std::string& src)
    {
        tinyxml2::XMLDocument document;
        // The path goes into the attribute unescaped, so src must hold no quotes, ampersands or
        // angle brackets.
        document.Parse(
            ("<node name=\"Script\" guid=\"sc\" src=\"" + src + "\"><input name=\"In\"/><output name=\"Sync\"/></node>")
                .c_str());
        // Load comes before the connection because the Sync output is declared in this XML and the
        // result of FindOutput is dereferenced at once.
        node.Load(document.RootElement());
        node.FindOutput("Sync")->Connect(after.FindInput("in"));
    }

    Main::Script::CScript node;
    CountingNode after;
};

// One row of hostile scene data: what the data is, the bound it meets, what must still happen,
// and the play that does the data and checks both.
struct sRow {
    // The three texts only label a failure trace and the watchdog step; nothing compares them with
    // what play does, so they must be kept in step with it by hand.
    const char* data;
    const char* bound;
    const char* still;
    std::function<void()> play;
};

} // namespace

// Hostile scene data against the bounds a scene's scripts meet as a whole: the memory all its
// script states hold, the log of a Script node that fails at every run, and what DEBUG writes.
// Each row plays its data in the game's own objects (a loaded scene, Script nodes, a host) and
// checks the bound and what must still happen beside it.
class HostileScriptMemoryAndOutputTest : public SceneTest {
protected:
    // The sink and the factory are global and the sink captures this fixture, so TearDown has to
    // take both out again.
    void SetUp() override
    {
        SceneTest::SetUp();
        plat::SetDebugOutputSink([this](std::string_view text) { m_debug += text; });
        cSOGameObject::InstallFactory();
        WritePng("data/Scene15/pic.png", 64, 32);
    }
    // The event handler goes first because it captures this fixture, and the scene goes while the
    // factory and the sink are still in place. Ending the DEBUG frame keeps this test's output
    // from counting against a later test's first frame.
    void TearDown() override
    {
        guimgr::OnEvent() = nullptr;
        m_scene.reset();
        iFrameworkScene::SetGameObjectFactory(nullptr);
        plat::SetDebugOutputSink(nullptr);
        cLuaDebugOutput::EndFrame();
        SceneTest::TearDown();
    }

    // A visit: the scene loaded from sceneFile and started, its events handed to it.
    void Visit(const std::string& sceneFile)
    {
        // The old scene must be gone before the new one is built. Assigning over it would keep the
        // old scripts alive while the new scene is constructed, and their memory counts in the
        // same shared total.
        m_scene.reset();
        Write("data/Scene15/scene.mis", sceneFile);
        m_scene = std::make_unique<TestScene>();
        m_scene->Init();
        // Installed only after Init, so events raised while loading do not reach the scene this
        // way. The null test matters because a row resets m_scene with the handler still
        // installed, and unique_ptr is already empty while the scene's destructor runs.
        guimgr::OnEvent() = [this](int id, void* data, int param) {
            if (m_scene)
                m_scene->OnEvent(id, data, param);
        };
        m_scene->Start();
    }
    // Finds the first script component of that name on any object of the scene, or gives null. The
    // host belongs to the component, so the pointer is good only until m_scene is reset.
    cLuaHost* ScriptHost(const std::string& name) const
    {
        for (iSceneObject* o : m_scene->GetOwnedList())
            if (auto* object = dynamic_cast<cSOGameObject*>(o))
                if (auto* script = dynamic_cast<cGameObjectScript*>(object->FindComponent(name)))
                    return script->GetHost();
        return nullptr;
    }
    // The id is the sprite's guid in the scene file; the scene must have been loaded, as the group
    // is dereferenced directly.
    iGUIComponent* Window(int id) { return Gui().GetGroup(kGroup)->GetComponent(id); }
    // Sends the mouse release straight to the group at the window's centre. The sprites stand 200
    // pixels apart with a picture 64 wide, so the point meets no neighbour.
    void Click(int id)
    {
        const Vec2 centre = Window(id)->GetCentre();
        Gui().GetGroup(kGroup)->OnLeftUp(centre.x, centre.y);
    }
    // What DEBUG wrote in one frame of calls (the frame then ends).
    std::string Frame(const std::function<void()>& calls)
    {
        m_debug.clear();
        calls();
        // Copied before Step, so anything written while the frame ends stays out of the result.
        const std::string written = m_debug;
        Step(0.02);
        return written;
    }

    std::unique_ptr<TestScene> m_scene;
    // Grows with every debug write of the whole process while the sink is set; each check clears
    // it first to see only its own output.
    std::string m_debug;
};

TEST_F(HostileScriptMemoryAndOutputTest, EachRowMeetsItsBoundAndTheRestStillHappens)
{
    Watchdog watchdog;

    // --- Memory over all the script states of a scene ---
    constexpr int kHogs = 150;
    // Chosen so that one script alone would succeed: the string and its build buffer take about
    // 14,000,000 bytes, under a state's own limit of 16,777,216. A refusal therefore comes from
    // the limit the scene's scripts share.
    constexpr int kKept = 7'000'000;
    const auto hogs = [&] {
        std::string components;
        for (int i = 0; i < kHogs; ++i) {
            const std::string n = std::to_string(i);
            // Kept is defined before the allocation, so it exists even where the main chunk fails
            // at rep; keep is then nil and Kept answers 0.
            Write("data/Scene15/hog" + n + ".lua",
                  "function Kept() return keep and #keep or 0 end\nkeep = ('x'):rep(" + std::to_string(kKept) + ")");
            components += "<component type=\"script\" name=\"hog" + n + "\" src=\"hog" + n + ".lua\"/>";
        }
        // What the first scripts left of the scene's bytes, taken to the last few.
        Write("data/Scene15/filler.lua", R"(
            t = {}
            local function fill(size) repeat until not pcall(function() t[#t + 1] = ('x'):rep(size) end) end
            fill(2^16) fill(2^10) fill(2^4))");
        // The fillers follow the hogs in the component list and so take what those leave. A filler
        // moves on at any memory error, its own state's limit included, so several are used to let
        // a later one continue where an earlier one had to stop.
        for (int i = 0; i < 3; ++i)
            components += "<component type=\"script\" name=\"filler" + std::to_string(i) + "\" src=\"filler.lua\"/>";
        // 'item 2000' has 9 characters, so the check passes only if the table was filled to its
        // end. SHOW(12) then reveals the sprite that the scene file starts as invisible.
        Write("data/Scene15/plain.lua",
              "function OnMouseUp() local t = {} for i = 1, 2000 do t[i] = 'item ' .. i end "
              "if #t[2000] == 9 then SHOW(12) end end");
        const std::string scene =
            R"(<scene><layers><layer><sprite guid="10" x="200" y="100" texture="pic.png"><components>)" + components +
            R"(</components></sprite><sprite guid="11" x="400" y="100" texture="pic.png"><components>)"
            R"(<component type="script" name="plain" src="plain.lua"/></components></sprite>)"
            R"(<sprite guid="12" x="600" y="100" texture="pic.png" visible="false"/></layer></layers></scene>)";
        // The text is matched right after "hogN.lua", so hog1 is not mistaken for hog10, and the
        // closing line break pins the end of the message.
        const std::string refused = ", (main chunk): not enough memory (the scene's scripts' limit is " +
                                    std::to_string(cLuaMemoryLimit::kSceneBytes) + " bytes together beyond " +
                                    std::to_string(cLuaMemoryLimit::kOwnBytes) + " each)\r\n";
        // The second visit repeats the same checks, which would fail if the first had left memory
        // counted.
        for (int visit = 0; visit < 2; ++visit) {
            SCOPED_TRACE("visit " + std::to_string(visit));
            watchdog.Step("hogs, visit " + std::to_string(visit));
            LogCapture log;
            Visit(scene);
            EXPECT_LE(cLuaMemoryLimit::SharedInUse(), cLuaMemoryLimit::kSceneBytes);
            // The fillers' last pieces are 16 bytes, so only a small remainder may be left; this
            // proves the limit was really reached and the later checks run under full pressure.
            EXPECT_GT(cLuaMemoryLimit::SharedInUse(), cLuaMemoryLimit::kSceneBytes - 16 * 1024)
                << "the scene's bytes are taken";
            int kept = 0;
            for (int i = 0; i < kHogs; ++i) {
                cLuaHost* host = ScriptHost("hog" + std::to_string(i));
                ASSERT_NE(host, nullptr) << i;
                cLuaValue length;
                EXPECT_TRUE(host->CallGlobal("Kept", {}, &length)) << "every state runs on: " << i;
                EXPECT_FALSE(host->IsHalted()) << i;
                if (length.number == kKept) {
                    // Holds only if the successful scripts form an unbroken run from the first: if
                    // hog 5 were refused and hog 6 served, kept would be 5 at i = 6.
                    EXPECT_EQ(kept, i) << "the first scripts get their memory";
                    ++kept;
                } else {
                    EXPECT_EQ(length.number, 0.0) << i;
                    EXPECT_EQ(Count(log.Text(), "Lua script error=data/Scene15/hog" + std::to_string(i) + ".lua" +
                                                    refused),
                              1)
                        << "one line names the script: " << i;
                }
            }
            // A string and, until it is collected, the buffer it was built in, each beyond the
            // state's own part (in the next visit too: the last one's gave theirs back).
            EXPECT_GE(kept, static_cast<int>(cLuaMemoryLimit::kSceneBytes / (2 * kKept)));
            // The lower bound charges each script for string and buffer in full; this upper one
            // charges only the string, less the part the state has for itself.
            EXPECT_LE(kept, static_cast<int>(cLuaMemoryLimit::kSceneBytes / (kKept - cLuaMemoryLimit::kOwnBytes)));
            // The fillers add no lines because their failures are caught by pcall inside the
            // script.
            EXPECT_EQ(log.ErrorsFrom("cLuaHost"), kHogs - kept);

            Click(11);
            EXPECT_TRUE(Window(12)->IsVisible()) << "a script within its own part runs whatever the others hold";
            EXPECT_EQ(log.ErrorsFrom("cLuaHost"), kHogs - kept);
            // The scene must be destroyed before the total is read, since its hosts hold the
            // memory.
            m_scene.reset();
            EXPECT_EQ(cLuaMemoryLimit::SharedInUse(), 0u) << "the visit's scripts gave it all back";
        }
    };

    // --- A flowgraph Script node that fails at every run ---
    constexpr int kRuns = 1000; // 20 s of runs every 0.02 s
    const auto failingNode = [&](const std::string& file, const std::string& text) {
        // file and text are copied because the closure runs long after failingNode has returned;
        // the rest lives in the test body and is captured by reference.
        return [&, file, text] {
            // Empty text stands for a missing file: nothing is written, so the load itself fails.
            if (!text.empty())
                Write("data/" + file + ".lua", text);
            // The count lives in a global, so it reaches kRuns only if the node keeps one state
            // through all its runs.
            Write("data/sound.lua", "runs = (runs or 0) + 1");
            for (int visit = 0; visit < 2; ++visit) {
                SCOPED_TRACE("visit " + std::to_string(visit));
                watchdog.Step(file + ", visit " + std::to_string(visit));
                LogCapture log;
                m_debug.clear();
                // New nodes for each visit bring new states, which is why the one report per state
                // is expected again in the second visit.
                ScriptNode failing("data/" + file);
                ScriptNode sound("data/sound");
                for (int run = 0; run < kRuns; ++run) {
                    failing.node.Activate();
                    sound.node.Activate();
                    Step(0.02);
                }
                EXPECT_EQ(Count(log.Text(), "Lua script error=data/" + file + ".lua, (main chunk): "), 1) << log.Text();
                // Counts all error lines of both nodes, so it also shows that the sound node
                // reported nothing.
                EXPECT_EQ(log.ErrorsFrom("cLuaHost"), 1);
                EXPECT_EQ(Count(m_debug, "LUA: Load file error"), 1);
                EXPECT_EQ(failing.after.count, kRuns) << "the flow goes on at every run";
                const Value* runs = sound.node.GetValue("runs");
                ASSERT_NE(runs, nullptr);
                EXPECT_EQ(runs->AsInt(), kRuns) << "a sound node beside it runs at every run";

                // The same node's state opened again is a new visit's.
                ASSERT_TRUE(failing.node.GetHost()->Init());
                failing.node.Activate();
                failing.node.Activate();
                // Two more failing runs add one line, not two: the reopened state reports its
                // first failure and stays quiet at the second.
                EXPECT_EQ(log.ErrorsFrom("cLuaHost"), 2);
            }
        };
    };

    // --- DEBUG ---
    Write("data/debug.lua", R"(
        big = ('x'):rep(2^20)
        function Big() DEBUG(big) return 7 end
        function Loop() for i = 1, 100000 do DEBUG(i) end return 'done' end
        function Plain() DEBUG('hello') DEBUG(12) return 1 end)");
    // Declared outside the rows because their closures share it by reference; each DEBUG row fills
    // it through load and the loop empties it afterwards.
    std::unique_ptr<cLuaHost> host;
    const auto load = [&] {
        host = cLuaHost::New();
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(host->RunFile("data/debug.lua"));
    };
    const std::string plain = "\nLUA: 'hello'\n\nLUA: '12'\n";
    // Built from the constant so that the expected line follows a change of the limit.
    const std::string dropped = "\nLUA: DEBUG texts past " + std::to_string(cLuaDebugOutput::kFrameBytes) +
                                " bytes in this frame, the frame's others dropped\n";

    // Filling the table only builds closures; no scene, node or host is made until the loop calls
    // play.
    const sRow rows[] = {
        {"150 script components on one sprite, each keeping a 7 MB string, and a plain script on another sprite",
         "the scene's scripts hold no more than the scene's bytes beyond each one's own part: the later ones get the "
         "memory error, one line each naming the script",
         "the first scripts keep their strings and every state runs on, the plain script takes its click, and the "
         "next visit's scripts get their memory anew",
         hogs},
        {"a Script node whose file does not compile, run every 0.02 s for 20 s, in two visits",
         "one failure line, one error line and one load error in the debug output per visit",
         "the flow goes on at every run, a sound Script node beside it runs its file at every run",
         failingNode("broken", "function Run( end")},
        {"a Script node whose file raises an error at every run, run every 0.02 s for 20 s, in two visits",
         "one failure line, one error line and one load error in the debug output per visit",
         "the flow goes on at every run, a sound Script node beside it runs its file at every run",
         failingNode("raising", "runs = (runs or 0) + 1 error('failing at run ' .. runs)")},
        {"a Script node whose file takes more than its state's memory at every run, every 0.02 s for 20 s",
         "one failure line, one error line and one load error in the debug output per visit",
         "the flow goes on at every run, a sound Script node beside it runs its file at every run",
         failingNode("greedy", "keep = ('x'):rep(2^25)")},
        {"a Script node whose file is missing, run every 0.02 s for 20 s, in two visits",
         "one failure line, one error line and one load error in the debug output per visit",
         "the flow goes on at every run, a sound Script node beside it runs its file at every run",
         failingNode("missing", "")},
        {"DEBUG of 1 MiB at every run, a run each frame for 50 frames",
         "each text cut after 1 KiB, saying its length",
         "every run writes its cut text and returns its result",
         [&] {
             load();
             for (int frame = 0; frame < 50; ++frame) {
                 cLuaValue result;
                 // 2^20 bytes give the 1048576 in the message. The cut applies to each text on its
                 // own, so all 50 frames must show the same line.
                 EXPECT_EQ(Frame([&] { EXPECT_TRUE(host->CallGlobal("Big", {}, &result)); }),
                           "\nLUA: '" + std::string(1024, 'x') + "... (cut, 1048576 bytes)'\n")
                     << frame;
                 EXPECT_EQ(result.number, 7.0);
             }
         }},
        {"DEBUG of 100000 short texts in one call, in each of three frames",
         "a frame's DEBUG texts within the frame's bytes, then one line says the frame's others are dropped",
         "the call returns its result, the frame's first texts come whole and in order, and the next frame writes "
         "again",
         [&] {
             load();
             for (int frame = 0; frame < 3; ++frame) {
                 cLuaValue result;
                 const std::string written = Frame([&] {
                     EXPECT_TRUE(host->CallGlobal("Loop", {}, &result));
                     // Called in the same frame, after Loop has used it up, to show that a further
                     // call's texts are dropped as well and without a second notice.
                     EXPECT_TRUE(host->CallGlobal("Plain"));
                 });
                 EXPECT_EQ(result.text, "done");
                 // The notice is written on top of the frame's allowance, so its length is added
                 // to the bound.
                 EXPECT_LE(written.size(), cLuaDebugOutput::kFrameBytes + dropped.size()) << frame;
                 // rfind from position 0 can match only at the start, so this tests the beginning
                 // of the output.
                 EXPECT_EQ(written.rfind("\nLUA: '1'\n\nLUA: '2'\n\nLUA: '3'\n", 0), 0u) << frame;
                 EXPECT_EQ(Count(written, dropped), 1) << frame;
                 EXPECT_TRUE(written.ends_with(dropped)) << "nothing after it: " << frame;
                 // Frame has stepped the clock since the flood, so both texts must come through
                 // whole again.
                 EXPECT_EQ(Frame([&] { EXPECT_TRUE(host->CallGlobal("Plain")); }), plain) << frame;
             }
         }},
        {"two short DEBUG texts at every run, a run each frame for 300 frames (benign)",
         "none: a frame's few texts stay far within its bytes",
         "every text written as it always was, and no line of dropped texts",
         [&] {
             load();
             // The two texts take 14 and 11 bytes, 25 a frame.
             for (int frame = 0; frame < 300; ++frame)
                 EXPECT_EQ(Frame([&] { EXPECT_TRUE(host->CallGlobal("Plain")); }), plain) << frame;
         }},
    };
    for (const sRow& row : rows) {
        SCOPED_TRACE(std::string(row.data) + " | bound: " + row.bound + " | still: " + row.still);
        watchdog.Step(row.data);
        m_debug.clear();
        // Gives each row a full DEBUG allowance, whatever the row before it wrote.
        cLuaDebugOutput::EndFrame();
        row.play();
        // A failed ASSERT inside a play leaves only that closure, so its host or scene may still
        // be alive; releasing both here returns their memory before the next row.
        host.reset();
        m_scene.reset();
    }
}
