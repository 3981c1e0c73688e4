#include "framework/SceneTestSupport.h"

#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/framework/flowgraph/IAnchor.h"
#include "game/framework/flowgraph/INode.h"
#include "game/framework/iScene.h"
#include "game/framework/lua/cLuaHost.h"
#include "game/framework/lua/cLuaPostedEvents.h"
#include "game/framework/lua/luaHostFunctions.h"
#include "game/framework/sceneCoords.h"
#include "platform/os/DataPath.h"
#include "platform/os/DebugOutput.h"
#include "support/LogCapture.h"
#include "support/ScopedLuaLimits.h"
#include "support/Watchdog.h"

#include <lua5.2/lua.hpp>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <optional>
#include <cmath>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace scenetest;
using guimgr::Events;
using guimgr::sSeen;

namespace {

constexpr int kHere = 121900;  // the current scene's group (scene 1)
constexpr int kOther = 135900; // scene 15's group

class LuaHostTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        plat::SetDebugOutputSink([this](std::string_view text) { m_debug += text; });
        m_scene.SetSceneGuid(kHere);
        m_scene.SetSceneNumber(1);
        SetCurrentScene(&m_scene);
        m_here = AddWindow(kHere, 5);
        m_other = AddWindow(kOther, 5);
        m_host = cLuaHost::New();
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override
    {
        m_host.reset();
        plat::SetDebugOutputSink(nullptr);
        SceneTest::TearDown();
    }

    cWindow* AddWindow(int group, int id)
    {
        Gui().AddGroup(group);
        cWindow* w = Gui().AddWindow(group);
        w->Init(1, id, &GetNullTexture(), Vec2{0.0f, 0.0f}, Vec2{0.2f, 0.1f});
        w->SetVisible(false);
        return w;
    }

    // Runs a chunk of Lua; the answer is whether it ran without error.
    bool Run(const char* code)
    {
        lua_State* L = m_host->GetState();
        const int top = lua_gettop(L);
        bool ok = luaL_loadstring(L, code) == LUA_OK && lua_pcall(L, 0, 0, 0) == LUA_OK;
        if (!ok)
            ADD_FAILURE() << lua_tostring(L, -1) << " in: " << code;
        lua_settop(L, top);
        return ok;
    }
    // The log line that starts with start, empty when there is none.
    std::string LogLine(const std::string& start) const
    {
        const std::string text = m_log.Text();
        const size_t at = text.find(start);
        return at == std::string::npos ? std::string() : text.substr(at, text.find("\r\n", at) - at);
    }
    cLuaValue Eval(const std::string& expression)
    {
        EXPECT_TRUE(Run(("__result = " + expression).c_str()));
        return m_host->GetGlobal("__result");
    }

    iScene m_scene;
    cWindow* m_here = nullptr;
    cWindow* m_other = nullptr;
    std::unique_ptr<cLuaHost> m_host;
    std::string m_debug;
};

TEST_F(LuaHostTest, LibrariesAreOpenedWithoutBecomingGlobals)
{
    struct Case {
        const char* expression;
        bool isNil;
    } cases[] = {
        {"os", true},      {"debug", true},      {"coroutine", true}, {"bit32", true},
        {"io", true},      {"table", true},      {"string", true},    {"math", true},
        {"package", true}, {"require", false},   {"print", false},    {"pairs", false},
        {"load", false},   {"SHOW", false},      {"SYNC", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression).IsNil(), c.isNil) << c.expression;

    // Strings keep their methods.
    EXPECT_EQ(Eval("('%d'):format(3)").text, "3");
    EXPECT_EQ(Eval("('abc'):upper() .. #('abcd'):sub(2)").text, "ABC3");
}

// The host's pattern functions count their steps, and its rep makes an empty result at once,
// but they answer as Lua's own library does: every case gives the same results, or the same
// error, in a state with the standard library.
TEST_F(LuaHostTest, StringFunctionsAnswerAsLuasOwn)
{
    const char* helpers = R"(
        function answer(...)
          local out = tostring(select('#', ...))
          for i = 1, select('#', ...) do
            local v = select(i, ...)
            out = out .. '|' .. type(v) .. ':' .. tostring(v)
          end
          return out
        end
        function collect(iterator)
          local out = ''
          for a, b, c in iterator do out = out .. '[' .. tostring(a) .. ',' .. tostring(b) .. ',' .. tostring(c) .. ']' end
          return out
        end)";
    lua_State* reference = luaL_newstate();
    luaL_openlibs(reference);
    ASSERT_EQ(luaL_dostring(reference, helpers), LUA_OK);
    ASSERT_TRUE(Run(helpers));
    // The answer of one state, its error included.
    auto answer = [](lua_State* L, const std::string& expression) {
        const std::string chunk = "return answer(pcall(function() return " + expression + " end))";
        const int top = lua_gettop(L);
        std::string text = luaL_dostring(L, chunk.c_str()) == LUA_OK ? lua_tostring(L, -1) : "(failed to run)";
        lua_settop(L, top);
        return text;
    };

    const char* cases[] = {
        // find: positions, plain text, anchors, captures.
        "('hello world'):find('o w')",
        "('hello world'):find('o', 6)",
        "('hello world'):find('l', -3)",
        "('hello world'):find('l', -30)",
        "('hello'):find('', 10)",
        "('hello'):find('', 6)",
        "('hello'):find('')",
        "('a.b'):find('.', 1, true)",
        "('a+b'):find('+', 2, true)",
        "('abcabc'):find('cab', 1, true)",
        "('aab'):find('ab', 1, true)",
        "('x\\0y\\0z'):find('\\0z')",
        "('x\\0y'):find('[\\0]y')",
        "('hello world'):find('(o)(r)')",
        "('hello world'):find('()ll()')",
        "('hello'):find('l+', 1, false)",
        "('hello'):find('^h')",
        "('hello'):find('^e')",
        "('hello'):find('^e', 2)",
        "('a'):find('a', 1.9)",
        // match: classes, sets, repetitions, balances, frontiers, back references.
        "('  key = value  '):match('^%s*(%w+)%s*=%s*(%w+)%s*$')",
        "('abc'):match('b$')",
        "('ab$c'):match('b$c')",
        "('THE (quick) fox'):match('%((%a+)%)')",
        "('f(a(b)c)d'):match('%b()')",
        "('f(a(b c'):match('%b()')",
        "('THE (quick) fox'):find('%f[%a]%a+', 5)",
        "('hello'):match('%f[%l]')",
        "('hello hello'):match('(h%a+) %1')",
        "('[x]'):match('[]]')",
        "('a-z'):match('[a%-z]+')",
        "('b-y'):match('[a-z]+')",
        "('abc123'):match('[^%d]+')",
        "('x^y'):match('[%^x]+')",
        "('x^y'):match('[x^]+')",
        "('aaa'):match('a-b')",
        "('aaab'):match('a-b')",
        "('aaa'):match('a*')",
        "('aaab'):match('a+b')",
        "('ab'):match('a?b?c?')",
        "('%d'):match('%%d')",
        "('hello'):match('.-(l+)(.*)')",
        "('date: 2024-05-01'):match('(%d+)-(%d+)-(%d+)')",
        "('abc'):match('()', 4)",
        "('abc'):match('', 5)",
        "('abc'):match('(a)(b)', 2)",
        "('abc'):match('((a)(b))')",
        "('a\\0b'):match('%z')",
        "('Hello World'):match('%u%l+')",
        "(' \\t\\nx'):match('%s+')",
        "('a,b'):match('%p')",
        "('0xfF'):match('%x+$')",
        "('a\\1'):match('%c')",
        "('ab cd'):match('%g+')",
        "('aBc'):match('%U+')",
        "('x1 '):match('%W')",
        "('x1'):match('%D')",
        "('Ab1_'):match('[%w_]+')",
        "('b'):rep(300):find('[' .. ('a'):rep(300) .. 'b]')",
        "('b'):rep(300):find('[^' .. ('a'):rep(300) .. ']+$')",
        "(('b'):rep(300) .. 'a'):find('%f[' .. ('a'):rep(300) .. ']')",
        "('ab'):match('%f[^%l]')",
        "('\\200\\255'):match('[\\128-\\255]+')",
        // gsub: string, table and function replacements, counts, empty matches.
        "('one two  three'):gsub('%s+', ' ')",
        "('hello'):gsub('', '-')",
        "('hello world'):gsub('o', '0', 1)",
        "('hello world'):gsub('o', '0', 0)",
        "('hello world'):gsub('o', '0', -1)",
        "('hello world'):gsub('', '-', -5)",
        "('hello world'):gsub('^h', 'H', -1)",
        "('abc'):gsub('[a', 'x', -1)",
        "('abc'):gsub('[a', 'x', 0)",
        "('hello world'):gsub('(%w+)', '<%1>')",
        "('hello world'):gsub('%w+', '%0 %0')",
        "('abc'):gsub('%w', '%%')",
        "('$name is $age'):gsub('%$(%w+)', {name = 'Ann', age = 7})",
        "('abc'):gsub('%w', function(c) return c:byte() end)",
        "('abc'):gsub('%w', function(c) if c == 'b' then return false end return c:upper() end)",
        "('abc'):gsub('(%w)(%w)', function(a, b) return b .. a end)",
        "('aaa'):gsub('^a', 'x')",
        "('abc'):gsub('()', '%1')",
        "('abc'):gsub('b', 5)",
        "(''):gsub('x*', '-')",
        "('abc'):gsub('x*', '-')",
        "('abc'):gsub('.-', '-')",
        "('a b'):gsub('%f[%w]%w+', 'W')",
        // gmatch: a caret is no anchor there.
        "collect(('one two three'):gmatch('%a+'))",
        "collect(('k1=v1, k2=v2'):gmatch('(%w+)=(%w+)'))",
        "collect(('abc'):gmatch(''))",
        "collect(('^a^b'):gmatch('^%a'))",
        "collect(('abc'):gmatch('()b()'))",
        "collect(('ab12cd'):gmatch('%a*'))",
        // Errors.
        "('abc'):find('%')",
        "('abc'):find('[a')",
        "('abc'):find('[^')",
        "('abc'):find('(a')",
        "('abc'):find('a)')",
        "('abc'):match('%1')",
        "('abc'):match('(a%1)')",
        "('abc'):match('%0')",
        "('abc'):match('%f')",
        "('abc'):match('%fx')",
        "('abc'):match('%b')",
        "('abc'):match('%ba')",
        "('abc'):gsub('a', '%2')",
        "('abc'):gsub('(a)', '%2')",
        "('abc'):gsub('a', '%x')",
        "('abc'):gsub('a', '%')",
        "('abc'):gsub('a', {a = {}})",
        "('abc'):gsub('a', true)",
        "('abc'):gsub('a')",
        "('abc'):find()",
        "('abc'):find({})",
        "('abc'):gmatch()",
        "('a'):rep(300):match(('a?'):rep(300))",
        "('a'):match(('('):rep(33))",
        "('a'):match(('()'):rep(33))",
        "('abc'):find('b', 'x')",
        // Long subjects that take many steps, but fewer than a budget.
        "(('x'):rep(100000) .. 'needle'):find('needle')",
        "(('x'):rep(100000) .. 'needle'):find('n%a+')",
        "select(2, ('ab'):rep(50000):gsub('b', 'c'))",
        "#(('ab'):rep(50000):match('.-$'))",
        // rep, which makes an empty result at once.
        "(''):rep(5)",
        "(''):rep(2^20, '')",
        "(''):rep(0)",
        "(''):rep(-1, ',')",
        "(''):rep(3, ',')",
        "('ab'):rep(3)",
        "('ab'):rep(3, ',')",
        "('ab'):rep(0, ',')",
        "(''):rep()",
        "(''):rep('x')",
        "(''):rep(1, {})",
    };
    for (const char* expression : cases) {
        const std::string expected = answer(reference, expression);
        ASSERT_NE(expected, "(failed to run)") << expression;
        EXPECT_EQ(answer(m_host->GetState(), expression), expected) << expression;
    }
    lua_close(reference);
}

// The game folder is "game" inside the temp folder, so that files can lie just outside it.
class LuaDataFolderTest : public LuaHostTest {
protected:
    void SetUp() override
    {
        LuaHostTest::SetUp();
        Write("game/data/inside.lua", "inside = (inside or 0) + 1 return 'in'");
        Write("game/data/mods/helper.lua", "return 5");
        Write("game/data/mods/pkg/init.lua", "return 6");
        Write("game/notdata.lua", "escaped = true return 'game'");
        Write("outside.lua", "escaped = true return 'outside'");
        Write("game/data/io.lua", "local f = io.open('data/inside.lua') reached = f ~= nil");
        ASSERT_EQ(chdir((m_dir / "game").c_str()), 0);
        plat::ClearDataPathCache();
        m_outside = m_dir / "outside.lua";
    }

    // A precompiled chunk as luac would write it.
    std::string Compiled(const char* code)
    {
        lua_State* L = luaL_newstate();
        std::string bytes;
        if (luaL_loadstring(L, code) == LUA_OK) {
            lua_dump(
                L,
                [](lua_State*, const void* p, size_t n, void* out) {
                    static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
                    return 0;
                },
                &bytes);
        }
        lua_close(L);
        return bytes;
    }

    std::string m_outside;
};

TEST_F(LuaDataFolderTest, ADataScriptCannotOpenFiles)
{
    EXPECT_FALSE(m_host->RunFile("data/io.lua"));
    EXPECT_NE(m_debug.find("io"), std::string::npos) << m_debug;
    EXPECT_TRUE(m_host->GetGlobal("reached").IsNil());
}

TEST_F(LuaDataFolderTest, PrecompiledChunksAreRefusedEverywhere)
{
    const std::string compiled = Compiled("escaped = true return 42");
    ASSERT_GT(compiled.size(), 4u);
    ASSERT_EQ(compiled[0], '\x1b');
    Write("game/data/compiled.lua", compiled);
    plat::ClearDataPathCache();

    bool ran = true;
    EXPECT_FALSE(m_host->RunFile("data/compiled.lua", &ran));
    EXPECT_FALSE(ran);
    EXPECT_NE(m_debug.find("binary"), std::string::npos) << m_debug;

    // A script's own ways of loading a chunk, including one it dumps itself.
    const char* refused[] = {
        "loadfile('data/compiled.lua')",
        "load(('').dump(function() escaped = true end))",
        "load(('').dump(function() escaped = true end), 'x', 'b')",
        "select(2, pcall(dofile, 'data/compiled.lua')) and nil",
        "loadstring and loadstring(('').dump(function() escaped = true end))",
    };
    for (const char* expression : refused)
        EXPECT_TRUE(Eval(expression).IsNil()) << expression;
    EXPECT_FALSE(Eval("pcall(dofile, 'data/compiled.lua')").boolean);
    EXPECT_TRUE(m_host->GetGlobal("escaped").IsNil());

    // Text chunks load as before, with or without an environment.
    EXPECT_EQ(Eval("load('return 7')()").number, 7.0);
    EXPECT_EQ(Eval("load('return x', 'c', 'bt', {x = 5})()").number, 5.0);
    EXPECT_EQ(Eval("loadfile('DATA/INSIDE.LUA')()").text, "in");
    EXPECT_EQ(Eval("dofile('data/inside.lua')").text, "in");
    EXPECT_EQ(Eval("loadfile('data/inside.lua', 't', {})() and inside").number, 2.0);
}

TEST_F(LuaDataFolderTest, FilesOutsideTheDataFolderAreNeverLoaded)
{
    const std::string absolute = m_outside;
    const char* names[] = {"notdata.lua", "../outside.lua", "data/../../outside.lua", "data/../notdata.lua",
                           absolute.c_str(), "/etc/passwd", "../../etc/passwd"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_host->RunFile(name));
        ASSERT_TRUE(Run((std::string("__path = [[") + name + "]]").c_str()));
        EXPECT_TRUE(Eval("loadfile(__path)").IsNil());
        EXPECT_FALSE(Eval("pcall(dofile, __path)").boolean);
    }
    EXPECT_TRUE(m_host->GetGlobal("escaped").IsNil());

    // require reads the data folder, whatever the module name tries.
    EXPECT_EQ(Eval("require 'data.mods.helper'").number, 5.0);
    EXPECT_EQ(Eval("require 'data.mods.pkg'").number, 6.0);
    const char* modules[] = {"notdata", "outside", "..outside", "data...outside", "data/../../outside",
                             "/etc/passwd", "string", "io"};
    for (const char* module : modules)
        EXPECT_FALSE(Eval(std::string("pcall(require, [[") + module + "]])").boolean) << module;
    EXPECT_TRUE(m_host->GetGlobal("escaped").IsNil());
}

// A script file is read as Lua's own loadfile reads it: a UTF-8 byte order mark skipped, a first
// line starting with '#' read as a line break, a precompiled chunk refused; every case loads and
// runs with the same result, or fails with the same message, as in a state of the standard library.
TEST_F(LuaDataFolderTest, AScriptFileIsReadAsLuasOwnLoadfileReadsIt)
{
    const std::string texts[] = {
        "return 'plain'",
        "",
        "#",
        "#!/usr/bin/lua",
        "#!/usr/bin/lua\nreturn 'after a first line'",
        "#!/usr/bin/lua\nx = 1\nerror('on line three')",
        "\xEF\xBB\xBFreturn 'after a mark'",
        "\xEF\xBB\xBF#!lua\nerror('on line two')",
        "\xEF\xBBreturn 'part of a mark'",
        "\xEFreturn 1",
        "\x1bLua",
        "return 'one' end",
        std::string(20000, '\n') + "error('far down')",
        "return '" + std::string(20000, 'x') + "'",
    };
    const auto own = [](const std::string& real) {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        std::string result;
        if (luaL_loadfilex(L, real.c_str(), "t") != LUA_OK)
            result = std::string("load: ") + lua_tostring(L, -1);
        else if (lua_pcall(L, 0, 1, 0) != LUA_OK)
            result = std::string("error: ") + lua_tostring(L, -1);
        else
            result = std::string("ran: ") + (lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1));
        lua_close(L);
        return result;
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        Write("game/data/start.lua", text);
        plat::ClearDataPathCache();
        const std::optional<std::string> real = plat::ResolveDataPathFromData(std::string_view("data/start.lua"));
        ASSERT_TRUE(real);
        const std::string ours = Eval("(function() local f, e = loadfile('data/start.lua') "
                                      "if not f then return 'load: ' .. e end local ok, r = pcall(f) "
                                      "return (ok and 'ran: ' or 'error: ') .. tostring(r) end)()")
                                     .text;
        EXPECT_EQ(ours, own(*real));
    }
}

// Whatever reads a script's text (its file's own run, loadfile, dofile, require or load) counts
// it in the run it is read in, a byte an instruction: past the budget the load is stopped and
// the state halted; within it the text loads and runs as ever.
TEST_F(LuaDataFolderTest, ScriptTextCountsInTheBudgetWhereverItIsRead)
{
    constexpr int64_t kInstructions = 100'000;
    std::string text;
    while (text.size() < 2 * kInstructions)
        text += "-- a comment line of a long script text\n";
    text += "read = (read or 0) + 1 return true";
    Write("game/data/long.lua", text);
    const std::pair<const char*, const char*> readers[] = {
        {"data/long.lua", nullptr},
        {"data/loadfile.lua", "loadfile('data/long.lua')()"},
        {"data/dofile.lua", "dofile('data/long.lua')"},
        {"data/require.lua", "require('data.long')"},
        {"data/load.lua", "load(long)()"},
        {"data/caught.lua", "pcall(dofile, 'data/long.lua')"},
    };
    for (const auto& [file, code] : readers) {
        if (code)
            Write(std::string("game/") + file, code);
    }
    plat::ClearDataPathCache();
    int reports = 0;
    for (const auto& [file, code] : readers) {
        SCOPED_TRACE(file);
        for (const int64_t instructions : {4 * kInstructions, kInstructions}) {
            ASSERT_TRUE(m_host->Init());
            cLuaInstructionBudget::sLimits limits = ScopedLuaLimits::InstructionsOnly();
            limits.instructions = instructions;
            m_host->SetLimits(limits);
            m_host->SetGlobal("long", cLuaValue::Str(text));
            const bool within = instructions > static_cast<int64_t>(text.size());
            EXPECT_EQ(m_host->RunFile(file), within);
            EXPECT_EQ(m_host->IsHalted(), !within);
            if (within) {
                EXPECT_EQ(m_host->GetGlobal("read").number, 1.0);
                EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), reports);
                continue;
            }
            EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), ++reports);
            const std::string line = LogLine("Lua script stopped=" + std::string(file) + ", (main chunk): ");
            EXPECT_NE(line.find("stopped: more than 100000 instructions in one call, reading a script's text"),
                      std::string::npos)
                << m_log.Text();
        }
    }
}

TEST_F(LuaHostTest, ShowHideActivateTakeTheCurrentSceneGroupOrAnExplicitOne)
{
    ASSERT_TRUE(Run("SHOW(5)"));
    EXPECT_TRUE(m_here->IsVisible());
    EXPECT_FALSE(m_other->IsVisible());

    ASSERT_TRUE(Run("SHOW(135900, 5)"));
    EXPECT_TRUE(m_other->IsVisible());

    ASSERT_TRUE(Run("HIDE(5) DEACTIVATE(135900, 5)"));
    EXPECT_FALSE(m_here->IsVisible());
    EXPECT_FALSE(m_other->IsEnabled());
    ASSERT_TRUE(Run("ACTIVATE(135900, 5)"));
    EXPECT_TRUE(m_other->IsEnabled());
}

TEST_F(LuaHostTest, WrongArgumentCountsDoNothing)
{
    m_here->SetPosition({0.25f, 0.5f});
    const Vec2 before = *m_here->GetPosition();
    const char* calls[] = {
        "SHOW()", "SHOW(121900, 5, 1)", "SHOW('five')", "MOVE(5, 300, 200)", "MOVE(121900, 5, 300, 200, true, 1)",
        "ROTATE_CENTERED(5)", "START_TRANSLATION(121900, 5, 300, 200, 1, 100)", "SEND_EVENT()",
        "SEND_EVENT(16003, 1, 1, 1)", "DEBUG()", "SYNC()",
    };
    for (const char* call : calls) {
        ASSERT_TRUE(Run(call)) << call;
        EXPECT_FALSE(m_here->IsVisible()) << call;
        EXPECT_EQ(m_here->GetPosition()->x, before.x) << call;
        EXPECT_EQ(m_here->GetPosition()->y, before.y) << call;
        EXPECT_EQ(m_here->GetRotation(), 0.0f) << call;
    }
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(m_debug.empty());
    EXPECT_TRUE(Eval("GET_ALPHA()").IsNil());
    EXPECT_EQ(m_host->GetGlobal("__result").kind, cLuaValue::eKind::Nil);
}

TEST_F(LuaHostTest, SendEventPostsNullDataAtOnceOrAfterTheDelay)
{
    ASSERT_TRUE(Run("SEND_EVENT(16003)"));
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0], (sSeen{16003, nullptr, -1}));
    Events().clear();

    ASSERT_TRUE(Run("SEND_EVENT(16003, 2, 1.5)"));
    EXPECT_TRUE(Events().empty());
    Step(1.4);
    EXPECT_TRUE(Events().empty());
    Step(0.2);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0], (sSeen{16003, nullptr, 2}));
    Events().clear();

    // A delay past the longest comes after the longest.
    ASSERT_TRUE(Run("SEND_EVENT(16003, 3, 1e30)"));
    Step(cLuaPostedEvents::kLongestDelay - 1.0);
    EXPECT_TRUE(Events().empty());
    Step(1.5);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0], (sSeen{16003, nullptr, 3}));
}

TEST_F(LuaHostTest, SceneIdsAndComponentReadings)
{
    EXPECT_EQ(Eval("GET_SCENE_GUID(15)").number, 135900.0);
    EXPECT_EQ(Eval("GET_SCENE_GUID()").number, kHere);
    EXPECT_EQ(Eval("GET_SCENE_ID()").number, 1.0);

    m_other->SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(Eval("GET_ALPHA(135900, 5)").number, 0.25);
    ASSERT_TRUE(Run("ROTATE_CENTERED(5, 0.5)"));
    EXPECT_FLOAT_EQ(Eval("GET_ANGLE(5)").number, 0.5);
}

TEST_F(LuaHostTest, MoveAndTranslationUseScenePixels)
{
    ASSERT_TRUE(Run("MOVE(5, 228, 100, false)"));
    const Vec2 topLeft = ToScenePoint(228, 100);
    EXPECT_FLOAT_EQ(m_here->GetPosition()->x, topLeft.x);
    EXPECT_FLOAT_EQ(m_here->GetPosition()->y, topLeft.y);

    ASSERT_TRUE(Run("MOVE(135900, 5, 640, 384, true)"));
    const Vec2 centre = ToScenePoint(640, 384);
    EXPECT_NEAR(m_other->GetCentre().x, centre.x, 1e-5f);
    EXPECT_NEAR(m_other->GetCentre().y, centre.y, 1e-5f);

    ASSERT_TRUE(Run("START_TRANSLATION(121900, 5, 328, 100, 1.0, 100, false)"));
    Step(1.1);
    const Vec2 target = ToScenePoint(328, 100);
    EXPECT_NEAR(m_here->GetPosition()->x, target.x, 1e-4f);
    EXPECT_NEAR(m_here->GetPosition()->y, target.y, 1e-4f);
}

TEST_F(LuaHostTest, DebugWritesTheQuotedText)
{
    ASSERT_TRUE(Run("DEBUG('hello') DEBUG(12)"));
    EXPECT_EQ(m_debug, "\nLUA: 'hello'\n\nLUA: '12'\n");
}

TEST_F(LuaHostTest, BrokenScriptsReportOnceAndLeaveTheStackAsItWas)
{
    Write("data/broken.lua", "function OnStart( print('x') end");
    Write("data/fails.lua", "x = 1\nfunction Tick() error('boom') end\nerror('late')");
    lua_State* L = m_host->GetState();
    const int top = lua_gettop(L);

    bool compiled = true;
    EXPECT_FALSE(m_host->RunFile("data/broken.lua", &compiled));
    EXPECT_FALSE(compiled);
    EXPECT_NE(m_debug.find("LUA: Load file error\n"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), 1);
    EXPECT_NE(LogLine("Lua script error=data/broken.lua, (main chunk): ").find("broken.lua:1:"), std::string::npos)
        << m_log.Text();

    EXPECT_FALSE(m_host->RunFile("DATA/FAILS.LUA", &compiled)); // through the resolver
    EXPECT_TRUE(compiled);
    EXPECT_EQ(m_host->GetGlobal("x").number, 1.0);
    EXPECT_NE(LogLine("Lua script error=DATA/FAILS.LUA, (main chunk): ").find("fails.lua:3: late"), std::string::npos)
        << m_log.Text();
    EXPECT_FALSE(m_host->RunFile("data/missing.lua"));
    EXPECT_NE(LogLine("Lua script error=data/missing.lua, (main chunk): ").find("cannot open"), std::string::npos)
        << m_log.Text();
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), 3);

    m_debug.clear();
    for (int frame = 0; frame < 10000; ++frame)
        ASSERT_FALSE(m_host->CallGlobal("Tick"));
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), 4);
    size_t first = m_debug.find("boom");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(m_debug.find("boom", first + 1), std::string::npos);
    EXPECT_NE(LogLine("Lua script error=DATA/FAILS.LUA, Tick: ").find("fails.lua:2: boom"), std::string::npos)
        << "the script last loaded: " << m_log.Text();

    EXPECT_FALSE(m_host->CallGlobal("Undefined"));
    EXPECT_TRUE(m_host->CallGlobal(nullptr));
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), 4);
}

TEST_F(LuaHostTest, CallGlobalPassesArgumentsAndReadsTheFirstResult)
{
    ASSERT_TRUE(Run("function Join(a, b, c) return tostring(a) .. b .. tostring(c) end "
                    "function Delay() return '2.5' end"));
    const cLuaValue args[] = {cLuaValue::Num(1.5), cLuaValue::Str("x"), cLuaValue::Bool(true)};
    cLuaValue result;
    ASSERT_TRUE(m_host->CallGlobal("Join", args, &result));
    EXPECT_EQ(result.text, "1.5xtrue");
    ASSERT_TRUE(m_host->CallGlobal("Delay", {}, &result));
    EXPECT_TRUE(result.IsNumeric());
    EXPECT_EQ(result.number, 2.5);
}

// A node whose activation calls a function of a host, as a Call node does.
class CallingNode : public INode {
public:
    CallingNode(cLuaHost& host, const char* function)
        : INode("Call"), m_host(host), m_function(function)
    {
        AddInput("in");
    }
    void Activate() override { m_host.CallGlobal(m_function); }

private:
    cLuaHost& m_host;
    const char* m_function;
};

// Work done in C that counts its steps in the budget but takes long for each: it ends by itself
// after a few seconds when nothing stops it.
int SlowSteps(lua_State* L)
{
    cLuaInstructionBudget* budget = cLuaInstructionBudget::Of(L);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        budget->Spend(L, 1, "counting slow steps");
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return 0;
}

// The delayed events with this id that still wait in the queue.
int Waiting(int eventId)
{
    int count = 0;
    cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { count += e.id == eventId ? 1 : 0; });
    return count;
}

// A script that runs too long is stopped within its instruction budget, whatever it does to
// catch the stop, and so is one that backtracks in a pattern, tries a long set at many places,
// takes memory again and again, posts delayed events in a loop, or calls itself back through a
// host function, whose nested calls spend the same budget; one whose instructions or counted
// steps in C each take long (comparing long strings, collecting) is stopped on the real clock,
// while the game's clock stands still; one that takes too much memory at once fails with Lua's
// memory error, and one cannot set a finalizer, which Lua would run where no budget reaches.
// The log names the script, the function and the reason, in a short line however long the
// script's message; a state keeps only so many delayed events waiting. A stopped state is
// halted: its next call does not run, what it posted is cancelled, and it runs again once
// loaded again; after any other failure the next call runs.
// Each row sets the limits so that only the one it names can stop it (the time rows have an
// instruction count far beyond reach), so no row races another limit on a slower or faster
// machine.
TEST_F(LuaHostTest, ScriptsThatRunTooLongAreStoppedAndTheirStateHalted)
{
    Watchdog watchdog;
    Write("data/runaway.lua", R"(
        function OnStart() while true do end end
        function InPcall() while true do pcall(function() while true do end end) end end
        function InXpcall()
          while true do xpcall(function() while true do end end, function() while true do end end) end
        end
        function InLoadReader() while true do load(function() while true do end end) end end
        function InLibraryCallback() return ('aaa'):gsub('a', function() while true do end end) end
        function InTostring() return tostring(setmetatable({}, {__tostring = function() while true do end end})) end
        function Finalizer() setmetatable({}, {__gc = function() while true do end end}) collectgarbage() end
        function FinalizerSetLater()
          local mt = setmetatable({}, {__gc = true})
          mt.__gc = function() while true do end end
        end
        function FinalizerAddedLater()
          local mt = {}
          setmetatable({}, mt)
          mt.__gc = function() while true do end end
          collectgarbage()
          return 'collected'
        end
        local slow, never = ('a?'):rep(40) .. ('a'):rep(40) .. 'c', ('a'):rep(40) .. 'b'
        function Backtracking() return never:find(slow) end
        function BacktrackingMatch() return never:match(slow) end
        function BacktrackingGmatch() for m in never:gmatch(slow) do end end
        function BacktrackingGsub() return never:gsub(slow, '') end
        function PatternsInALoop()
          local s = ('a'):rep(16) .. 'b'
          while true do s:find(('a?'):rep(8) .. ('a'):rep(8) .. 'c') end
        end
        function PlainFind() return ('a'):rep(2^21):find(('a'):rep(2^20) .. 'b', 1, true) end
        function Doubling() local s = 'x' while true do s = s .. s end end
        function HugeRep() return ('x'):rep(2^30) end
        function MemoryInPcall() while true do pcall(function() local s = 'x' while true do s = s .. s end end) end end
        function CopyingInALoop() local big = ('x'):rep(2^20) while true do local copy = big .. 'y' end end
        function Again() end
        function Reentering() while true do SYNC('again') end end
        function RepeatingNothing() while true do local nothing = (''):rep(2^31 - 1, '') end end
        function ComparingLongStrings()
          local a = ('x'):rep(2^21)
          local b = a:sub(1)
          while true do local same = a == b end
        end
        function OrderingLongStrings() local zeros = ('\0'):rep(2^21) repeat until zeros < zeros end
        function Collecting() local t = {} for i = 1, 5e4 do t[i] = {} end while true do collectgarbage() end end
        function Recursing() return 1 + Recursing() end
        local b, a = ('b'):rep(2^16), ('a'):rep(2^16)
        function LargeSet() return b:find('[' .. a .. ']') end
        function LargeFrontier() return b:find('%f[' .. a .. ']') end
        function LargeSetRepeated() return b:match('[' .. a .. ']*$') end
        function SlowWorkInC() SlowSteps() end
        function PostingLoop() while true do SEND_EVENT(16004, 0, 1e30) end end
        function PostingTwo() SEND_EVENT(16004, 0, 1e30) SEND_EVENT(16004, 0, 1e30) end
        function SyncLoop() while true do SYNC('again', 1e30) end end
        function HugeError() error(('x'):rep(3 * 2^20)) end
        function ZeroInError() error('before\0after' .. ('x'):rep(2^11)) end
        function Busy(n) local x = 0 for i = 1, n do x = x + i end return x end
        function OnEnd() DEBUG('end') return 7 end)");
    // SYNC('again') calls back into the script, as a Call node linked to the script's own node does.
    INode script("Script");
    CallingNode again(*m_host, "Again");
    script.AddOutput("again")->Connect(again.FindInput("in"));
    const auto load = [&](const cLuaInstructionBudget::sLimits& limits) {
        ASSERT_TRUE(m_host->Init());
        m_host->SetLimits(limits);
        ASSERT_TRUE(m_host->RunFile("data/runaway.lua"));
        lua_register(m_host->GetState(), "SlowSteps", SlowSteps);
        m_host->SetGlobal("__NODE__", cLuaValue::Int(script.GetHandle()));
    };

    const std::string tooLong = "more than 10000000 instructions in one call";
    const std::string tooSlow = "stopped: more than 0.1 s in one call";
    const std::string tooMuch = "not enough memory (the script's limit is 16777216 bytes)";
    const std::string finalizer = "a metatable with __gc: scene scripts cannot have finalizers";
    const std::string refused = "more than 256 delayed events waiting, posts refused";
    const cLuaInstructionBudget::sLimits counted = ScopedLuaLimits::InstructionsOnly();
    const cLuaInstructionBudget::sLimits timed = ScopedLuaLimits::TimeOnly(std::chrono::milliseconds(100));
    struct Case {
        const char* function;
        bool stopped; // or failed
        std::string reason;
        // Only this limit can stop it.
        cLuaInstructionBudget::sLimits limits;
        // The error lines it writes: a refused post has one of its own.
        int errorLines = 1;
    } cases[] = {
        {"OnStart", true, tooLong, counted},
        {"InPcall", true, tooLong, counted},
        {"InXpcall", true, tooLong, counted},
        {"InLoadReader", true, tooLong, counted},
        {"InLibraryCallback", true, tooLong, counted},
        {"InTostring", true, tooLong, counted},
        {"Finalizer", false, finalizer, counted},
        {"FinalizerSetLater", false, finalizer, counted},
        {"Backtracking", true, tooLong + ", matching a pattern", counted},
        {"BacktrackingMatch", true, tooLong + ", matching a pattern", counted},
        {"BacktrackingGmatch", true, tooLong + ", matching a pattern", counted},
        {"BacktrackingGsub", true, tooLong + ", matching a pattern", counted},
        {"PatternsInALoop", true, tooLong + ", matching a pattern", counted},
        {"PlainFind", true, tooLong + ", matching a pattern", counted},
        {"ComparingLongStrings", true, tooSlow, timed},
        {"OrderingLongStrings", true, tooSlow, timed},
        {"Collecting", true, tooSlow, timed},
        {"SlowWorkInC", true, tooSlow + ", counting slow steps", timed},
        {"LargeSet", true, tooLong + ", matching a pattern", counted},
        {"LargeFrontier", true, tooLong + ", matching a pattern", counted},
        {"LargeSetRepeated", true, tooLong + ", matching a pattern", counted},
        {"PostingLoop", true, tooLong, counted, 2},
        {"SyncLoop", true, tooLong, counted, 2},
        {"HugeError", false, ": xxxxxxxx", counted},
        {"ZeroInError", false, ": before\\0afterxxx", counted},
        {"Doubling", false, tooMuch, counted},
        {"HugeRep", false, tooMuch, counted},
        {"MemoryInPcall", true, "more than 268435456 bytes allocated in one call", counted},
        {"CopyingInALoop", true, "more than 268435456 bytes allocated in one call", counted},
        {"Reentering", true, tooLong, counted},
        {"RepeatingNothing", true, tooLong, counted},
    };
    int reports = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        watchdog.Step(c.function);
        load(c.limits);
        cLuaValue result = cLuaValue::Int(3);
        // The game's clock stands still throughout, as within a frame of the stepped clock.
        EXPECT_FALSE(m_host->CallGlobal(c.function, {}, &result));
        EXPECT_EQ(result.kind, cLuaValue::eKind::Nil) << "the scene gets no result";
        reports += c.errorLines;
        EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), reports);
        const std::string line =
            LogLine(std::string(c.stopped ? "Lua script stopped" : "Lua script error") + "=data/runaway.lua, " +
                    c.function + ": ");
        EXPECT_NE(line.find(c.reason), std::string::npos) << m_log.Text().substr(0, 4096);
        EXPECT_LT(line.size(), 1200u) << "a short line";
        // A memory error happens nowhere in particular.
        if (c.reason != tooMuch) {
            EXPECT_NE(line.find("runaway.lua:"), std::string::npos) << "where it was stopped: " << line;
        }
        EXPECT_EQ(m_host->IsHalted(), c.stopped);
        EXPECT_EQ(Waiting(16004), 0) << "a stopped state's delayed events are cancelled";

        watchdog.Step(std::string("OnEnd after ") + c.function);
        cLuaValue next;
        m_debug.clear();
        EXPECT_EQ(m_host->CallGlobal("OnEnd", {}, &next), !c.stopped);
        EXPECT_EQ(next.number, c.stopped ? 0.0 : 7.0);
        EXPECT_EQ(m_debug, c.stopped ? "" : "\nLUA: 'end'\n");
        EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), reports) << "a halted state is skipped without a line";
    }
    // One line for each halted state.
    const std::string halted = "Lua script halted=data/runaway.lua: not called again";
    int haltedLines = 0;
    for (size_t at = m_log.Text().find(halted); at != std::string::npos; at = m_log.Text().find(halted, at + 1))
        ++haltedLines;
    EXPECT_EQ(haltedLines, static_cast<int>(std::count_if(std::begin(cases), std::end(cases),
                                                          [](const Case& c) { return c.stopped; })));

    // The posting loops left the bound waiting until their stop, with one line for each state.
    const std::string refusedLine = LogLine("Lua script refused=");
    EXPECT_NE(refusedLine.find("runaway.lua:"), std::string::npos) << refusedLine;
    EXPECT_NE(refusedLine.find(refused), std::string::npos) << refusedLine;
    EXPECT_EQ(Waiting(EVT_NODE_SYNC), 0);
    // The huge message was cut, saying how long it was.
    const std::string hugeLine = LogLine("Lua script error=data/runaway.lua, HugeError: ");
    const size_t cut = hugeLine.find("xxx... (cut, ");
    ASSERT_NE(cut, std::string::npos) << hugeLine.substr(0, 200);
    // Its place ("data/runaway.lua:<line>: "), then the three mebibytes.
    const size_t place = hugeLine.find("data/runaway.lua:", hugeLine.find("HugeError: "));
    const size_t length = hugeLine.find(": x", place) + 2 - place + 3 * (1u << 20);
    EXPECT_EQ(hugeLine.substr(cut + 3), "... (cut, " + std::to_string(length) + " bytes)");
    EXPECT_LT(m_debug.size(), 4096u) << "the debug output is cut too";
    // A zero byte neither ends the message nor its length.
    const std::string zeroLine = LogLine("Lua script error=data/runaway.lua, ZeroInError: ");
    const size_t zeroPlace = zeroLine.find("data/runaway.lua:", zeroLine.find("ZeroInError: "));
    const size_t zeroLength = zeroLine.find(": before", zeroPlace) + 2 - zeroPlace + 12 + 2048;
    EXPECT_NE(zeroLine.find("xxx... (cut, " + std::to_string(zeroLength) + " bytes)"), std::string::npos) << zeroLine;

    // A field added after the metatable was set arms nothing.
    watchdog.Step("FinalizerAddedLater");
    load(counted);
    cLuaValue collected;
    EXPECT_TRUE(m_host->CallGlobal("FinalizerAddedLater", {}, &collected));
    EXPECT_EQ(collected.text, "collected");

    // A deep recursion is an ordinary error; each call has a budget of its own.
    watchdog.Step("Recursing");
    EXPECT_FALSE(m_host->CallGlobal("Recursing"));
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), ++reports);
    EXPECT_NE(LogLine("Lua script error=data/runaway.lua, Recursing: "), "");
    EXPECT_EQ(LogLine("Lua script stopped=data/runaway.lua, Recursing: "), "");
    EXPECT_FALSE(m_host->IsHalted());
    const cLuaValue most[] = {cLuaValue::Int(cLuaInstructionBudget::kInstructions / 6)};
    for (int call = 0; call < 3; ++call) {
        watchdog.Step("Busy");
        cLuaValue sum;
        EXPECT_TRUE(m_host->CallGlobal("Busy", most, &sum));
        EXPECT_GT(sum.number, 0.0);
    }
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), reports);

    watchdog.Step("closing the state");
    EXPECT_TRUE(m_host->CallGlobal("PostingTwo"));
    EXPECT_EQ(Waiting(16004), 2);
    m_host->Close();
    EXPECT_EQ(m_host->GetState(), nullptr);
    EXPECT_EQ(Waiting(16004), 0) << "a closed state's events wait no more";
}

// Scripts that call back into themselves or into each other through a host function (here an
// event dispatched at once to the next state of a ring) nest only so deep, in one state or
// across many (a ring long enough to overflow the C stack otherwise): the run or call that
// would go deeper fails with its log line, the ones above it return, and every state runs on.
TEST_F(LuaHostTest, ScriptsCallingBackIntoScriptsNestOnlySoDeep)
{
    Watchdog watchdog;
    Write("data/ring.lua", "function Down() SEND_EVENT(16003, following) end\n"
                           "function OnEnd() return 'still here' end");
    for (const int states : {1, 256}) {
        SCOPED_TRACE(states);
        watchdog.Step("a ring of " + std::to_string(states));
        LogCapture log;
        std::vector<std::unique_ptr<cLuaHost>> ring;
        for (int i = 0; i < states; ++i) {
            ring.push_back(cLuaHost::New());
            ASSERT_TRUE(ring.back()->RunFile("data/ring.lua"));
            ring.back()->SetGlobal("following", cLuaValue::Int((i + 1) % states));
        }
        int depth = 0;
        int deepest = 0;
        guimgr::OnEvent() = [&](int id, void*, int param) {
            if (id != 16003)
                return;
            deepest = std::max(deepest, ++depth);
            ring[static_cast<size_t>(param)]->CallGlobal("Down");
            --depth;
        };
        EXPECT_TRUE(ring[0]->CallGlobal("Down"));
        guimgr::OnEvent() = nullptr;

        EXPECT_LE(deepest, cLuaInstructionBudget::kMostNested);
        EXPECT_EQ(log.ErrorsFrom("cLuaHost"), 1);
        EXPECT_NE(log.Text().find("Lua script error=data/ring.lua, Down: runs and calls nest more than 64 deep"),
                  std::string::npos)
            << log.Text();
        for (const auto& host : ring) {
            cLuaValue result;
            EXPECT_TRUE(host->CallGlobal("OnEnd", {}, &result));
            EXPECT_EQ(result.text, "still here");
        }
    }
}

// A file whose main chunk never ends, and metamethods of the globals that the host's own
// lookups run, are stopped in the same way, and halt the state until it is opened again.
TEST_F(LuaHostTest, RunawayChunksAndMetamethodsAreStopped)
{
    Watchdog watchdog;
    m_host->SetLimits(ScopedLuaLimits::InstructionsOnly());
    Write("data/endless.lua", "x = 1\nwhile true do end");
    bool compiled = false;
    EXPECT_FALSE(m_host->RunFile("data/endless.lua", &compiled));
    EXPECT_TRUE(compiled);
    EXPECT_TRUE(m_host->IsHalted());
    EXPECT_NE(LogLine("Lua script stopped=data/endless.lua, (main chunk): ").find("endless.lua:2:"), std::string::npos)
        << m_log.Text();
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), 1);
    EXPECT_EQ(m_host->GetGlobal("x").kind, cLuaValue::eKind::Nil) << "nothing of a halted state runs";
    EXPECT_FALSE(m_host->RunFile("data/endless.lua", &compiled));
    EXPECT_FALSE(compiled);
    EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), 1);

    Write("data/lookups.lua", "function OnEnd() return 'still here' end "
                              "setmetatable(_G, {__index = function() while true do end end, "
                              "__newindex = function() while true do end end})");
    const std::pair<const char*, std::function<void()>> lookups[] = {
        {"Missing", [&] { EXPECT_FALSE(m_host->CallGlobal("Missing")); }},
        {"missing", [&] { EXPECT_EQ(m_host->GetGlobal("missing").kind, cLuaValue::eKind::Nil); }},
        {"fresh", [&] { m_host->SetGlobal("fresh", cLuaValue::Int(1)); }},
    };
    int reports = 1;
    for (const auto& [name, lookup] : lookups) {
        SCOPED_TRACE(name);
        watchdog.Step(name);
        ASSERT_TRUE(m_host->Init());
        EXPECT_FALSE(m_host->IsHalted());
        ASSERT_TRUE(m_host->RunFile("data/lookups.lua"));
        cLuaValue result;
        ASSERT_TRUE(m_host->CallGlobal("OnEnd", {}, &result));
        EXPECT_EQ(result.text, "still here");
        lookup();
        EXPECT_EQ(m_log.ErrorsFrom("cLuaHost"), ++reports);
        EXPECT_NE(LogLine(std::string("Lua script stopped=data/lookups.lua, ") + name + ": "), "");
        EXPECT_TRUE(m_host->IsHalted());
        EXPECT_FALSE(m_host->CallGlobal("OnEnd"));
    }
}

// A node that counts its activations.
class CountingNode : public INode {
public:
    CountingNode() : INode("Counter") { AddInput("in"); }
    void Activate() override { ++count; }
    int count = 0;
};

TEST_F(LuaHostTest, SyncFiresTheScriptNodesPortAtOnceOrThroughTheQueue)
{
    INode script("Script");
    IAnchor* other = script.AddOutput("other");
    IAnchor* out = script.AddOutput("out");
    CountingNode target;
    out->Connect(target.FindInput("in"));
    (void)other;

    ASSERT_TRUE(Run("SYNC('out')"));
    EXPECT_EQ(target.count, 0); // no __NODE__: a script component
    m_host->SetGlobal("__NODE__", cLuaValue::Int(script.GetHandle()));

    ASSERT_TRUE(Run("SYNC('out') SYNC('nope')"));
    EXPECT_EQ(target.count, 1);

    ASSERT_TRUE(Run("SYNC('out', 0.5)"));
    EXPECT_TRUE(Events().empty());
    Step(0.6);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].id, EVT_NODE_SYNC);
    EXPECT_EQ(Events()[0].data, &script);
    EXPECT_EQ(PortOfSyncParam(script, Events()[0].param), out);
    EXPECT_EQ(PortOfSyncParam(script, 0), nullptr);
    Events().clear();

    // A delay past the longest comes after the longest.
    ASSERT_TRUE(Run("SYNC('out', 1e30)"));
    Step(cLuaPostedEvents::kLongestDelay - 1.0);
    EXPECT_TRUE(Events().empty());
    Step(1.5);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].data, &script);
}

TEST_F(LuaHostTest, NaNAndInfiniteNumbersAreRefusedWithAnErrorLine)
{
    INode script("Script");
    IAnchor* out = script.AddOutput("out");
    CountingNode target;
    out->Connect(target.FindInput("in"));
    const std::string node = std::to_string(script.GetHandle());
    m_here->SetPosition({0.25f, 0.5f});
    const Vec2 before = *m_here->GetPosition();
    const bool enabled = m_here->IsEnabled();
    const int hover = m_here->GetHoverEvent(0.0f, 0.0f);

    // Each call or reading takes one number that is NaN or infinite (1e39 is infinite as a
    // float) and so does nothing, with one error line in its state however often it is made.
    const std::string calls[] = {
        "SHOW(0/0)",
        "SHOW(1/0, 5)",
        "SHOW(121900, -1e309)",
        "DEACTIVATE(0/0)",
        "SEND_EVENT(0/0)",
        "SEND_EVENT(16003, 1/0)",
        "SEND_EVENT(16003, 1, 0/0)",
        "SEND_EVENT(16003, 1, 1e39)",
        "MOVE(5, 0/0, 100, false)",
        "MOVE(121900, 5, 100, 1/0, true)",
        "ROTATE(5, 0/0, 1, 1)",
        "ROTATE(5, 1, 1e309, 1)",
        "ROTATE_CENTERED(5, 1/0)",
        "ROTATE_CENTERED(121900, 5, -1e39)",
        "SET_ON_MOUSEOVER_EVENT(5, 0/0)",
        "SET_ON_MOUSE_LEFTCLICK_EVENT(1/0, 5, 16003)",
        "START_TRANSLATION(121900, 5, 300, 200, 0/0, 100, false)",
        "START_TRANSLATION(121900, 5, 300, 200, 1, -1/0, false)",
        "SYNC('out', 0/0)",
        "SYNC('out', -1/0)",
        "__NODE__ = 0/0 SYNC('out') __NODE__ = " + node,
        "__result = GET_ANGLE(0/0)",
        "__result = GET_ALPHA(121900, 1/0)",
        "__result = GET_SCENE_GUID(0/0)",
    };
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        LogCapture log;
        ASSERT_TRUE(m_host->Init());
        m_host->SetGlobal("__NODE__", cLuaValue::Int(script.GetHandle()));
        m_host->SetGlobal("__result", cLuaValue::Int(7));
        ASSERT_TRUE(Run(call.c_str()));
        ASSERT_TRUE(Run(call.c_str()));
        Step(1.0);
        EXPECT_EQ(log.ErrorsFrom("cLuaHost"), 1);
        EXPECT_FALSE(m_here->IsVisible());
        EXPECT_EQ(m_here->IsEnabled(), enabled);
        EXPECT_EQ(m_here->GetPosition()->x, before.x);
        EXPECT_EQ(m_here->GetPosition()->y, before.y);
        EXPECT_EQ(m_here->GetRotation(), 0.0f);
        EXPECT_EQ(m_here->GetHoverEvent(0.0f, 0.0f), hover);
        EXPECT_TRUE(Events().empty());
        EXPECT_EQ(target.count, 0);
        if (call.starts_with("__result")) {
            EXPECT_TRUE(m_host->GetGlobal("__result").IsNil());
        }
    }

    // Large finite numbers are still numbers.
    LogCapture log;
    ASSERT_TRUE(Run("ROTATE_CENTERED(5, 1e30) SEND_EVENT(16003, 1e300)"));
    EXPECT_EQ(log.ErrorsFrom("cLuaHost"), 0);
    EXPECT_FLOAT_EQ(m_here->GetRotation(), 1e30f);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0], (sSeen{16003, nullptr, INT_MAX}));
}

} // namespace
