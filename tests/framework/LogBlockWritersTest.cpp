// Every place that writes lines that belong together (a report and what it reports, a dump, a
// summary) writes them as one block of the log: however often it comes, the same or differing,
// each block is in the log whole, and a block that repeats is counted only as a whole.
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/cScreenGeometry.h"
#include "Engine/dev/core/dataPathConfinement.h"
#include "Engine/dev/gfx/cDirect3D9Graphics.h"
#include "Engine/dev/gfx/cRenderTargetTexture.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/resourceManager.h"
#include "game/framework/lua/cLuaHost.h"
#include "game/framework/lua/cLuaSceneStates.h"
#include "platform/gfx/RecordingGfxAdapter.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/GameWindow.h"
#include "platform/os/MessageBox.h"
#include "support/LogCapture.h"
#include "support/ScopedLuaLimits.h"

#include <lua5.2/lua.hpp>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes its block once; copy 0 always writes the same one.
using Writer = std::function<void(int copy)>;

struct sWriterRow {
    const char* name;
    // Sets up what the writer needs (for as long as the writer lives) and gives the writer.
    std::function<Writer()> make;
    // Copies can differ: the block carries what it reports.
    bool differs = true;
};

void PrintTo(const sWriterRow& row, std::ostream* os)
{
    *os << row.name;
}

// The graphics object on a recording adapter and a virtual window, as the game starts it.
struct sGraphics {
    explicit sGraphics(bool fullscreen)
    {
        cScreenGeometry::Reset();
        plat::RecordingGfxAdapter::Config config;
        config.desktop = {1280, 1024, 60, plat::PixelFormat::X8R8G8B8};
        config.modes = {{1024, 768, 60, plat::PixelFormat::X8R8G8B8}};
        adapter = std::make_shared<plat::RecordingGfxAdapter>(config);
        plat::SetGfxAdapter(adapter);
        cDirect3D9Graphics& graphics = cDirect3D9Graphics::Instance();
        const plat::Vec2 client = graphics.GetWindowClientSize();
        window = plat::GameWindow::CreateVirtual(100, 50, static_cast<int>(client.x), static_cast<int>(client.y));
        EXPECT_TRUE(graphics.Init(window.get(), fullscreen));
    }
    ~sGraphics()
    {
        cDirect3D9Graphics::DestroyInstance();
        resourceManager::DestroyInstance();
        plat::SetGfxAdapter(nullptr);
        cScreenGeometry::Reset();
    }

    plat::MessageBoxRecorder boxes;
    std::shared_ptr<plat::RecordingGfxAdapter> adapter;
    std::unique_ptr<plat::GameWindow> window;
};

// A script host whose runs stop after a few instructions, its debug output kept out of the way.
struct sLua {
    sLua()
        : limits(Limits())
    {
        plat::SetDebugOutputSink([](std::string_view) {});
        host = cLuaHost::New();
    }
    ~sLua()
    {
        host.reset();
        plat::SetDebugOutputSink(nullptr);
        cEventQueue::Instance().Reset();
    }
    static ScopedLuaLimits::sLimits Limits()
    {
        ScopedLuaLimits::sLimits limits = ScopedLuaLimits::InstructionsOnly();
        limits.instructions = 100'000;
        return limits;
    }
    // A fresh state that defines the chunk's functions, then a call of one of them.
    void Call(const std::string& chunk, const char* function, int argument)
    {
        ASSERT_TRUE(host->Init());
        ASSERT_EQ(luaL_dostring(host->GetState(), chunk.c_str()), LUA_OK);
        const cLuaValue args[] = {cLuaValue::Int(argument)};
        host->CallGlobal(function, args);
    }

    ScopedLuaLimits limits;
    std::unique_ptr<cLuaHost> host;
};

template <typename T, typename... Args>
std::shared_ptr<T> Keep(Args&&... args)
{
    return std::make_shared<T>(std::forward<Args>(args)...);
}

const sWriterRow kWriters[] = {
    {"ErrorReportWithTheFramesEvents",
     [] {
         cEventQueue::Instance().Reset();
         return [](int copy) {
             cEventQueue& queue = cEventQueue::Instance();
             queue.ClearFrameLog();
             queue.Post(107416, nullptr, copy);
             queue.Post(107417, nullptr, 7);
             ReportErrorLineAndEvents("cHOList", 31);
         };
     }},
    {"ErrorReport", [] { return [](int copy) { ReportErrorLine("cTimer", 96 + copy); }; }},
    {"VideoAdapterLog",
     [] {
         auto graphics = Keep<sGraphics>(false);
         return [graphics](int copy) {
             graphics->adapter->GetConfig().identifier.deviceName = "display " + std::to_string(copy);
             cDirect3D9Graphics::Instance().LogAdapterInfo();
         };
     }},
    {"FullscreenToggleThatThrew",
     [] {
         auto graphics = Keep<sGraphics>(true);
         graphics->adapter->GetConfig().desktopFails = true;
         return [graphics](int) { cDirect3D9Graphics::Instance().TryToggleFullscreen(false); };
     },
     false},
    {"RenderTargetNotMade",
     [] {
         std::shared_ptr<cRenderTargetTexture> target(resourceManager::Instance().CreateRenderTarget(),
                                                      [](cRenderTargetTexture*) { resourceManager::DestroyInstance(); });
         return [target](int) { target->Create(16, 16, plat::PixelFormat::A8R8G8B8); };
     },
     false},
    {"PictureNotLoaded",
     [] {
         std::shared_ptr<cTexture> texture(resourceManager::Instance().CreateTexture(),
                                           [](cTexture*) { resourceManager::DestroyInstance(); });
         return [texture](int copy) {
             const std::wstring path = L"data/missing" + std::to_wstring(copy) + L".png";
             texture->Load(path.c_str(), plat::PixelFormat::A8R8G8B8, false);
         };
     }},
    {"DataPathRefused",
     [] {
         return [](int copy) { AcceptDataPath("/nowhere/outside" + std::to_string(copy) + ".lua", "cLuaHost", 61); };
     }},
    {"LuaCallFailed",
     [] {
         auto lua = Keep<sLua>();
         return [lua](int copy) { lua->Call("function Fail(x) error('bad ' .. x, 0) end", "Fail", copy); };
     }},
    {"LuaScriptStoppedAndHalted",
     [] {
         auto lua = Keep<sLua>();
         return [lua](int copy) {
             const std::string name = "Spin" + std::to_string(copy);
             lua->Call("function " + name + "() while true do end end", name.c_str(), 0);
         };
     }},
    {"LuaPostsRefused",
     [] {
         auto lua = Keep<sLua>();
         return [lua](int copy) {
             // The queue let go of the copy before's posts: each copy costs its script alike.
             cEventQueue::Instance().Reset();
             // The line of the refused post tells the copies apart.
             lua->Call(std::string(static_cast<size_t>(copy), '\n') +
                           "function Post() for i = 1, 300 do SEND_EVENT(16004, i, 5) end end",
                       "Post", 0);
         };
     }},
    {"LuaStateRefused",
     [] {
         auto lua = Keep<sLua>();
         return [lua](int) {
             const cLuaSceneStates::cVisit visit;
             while (cLuaSceneStates::TakeState()) {
             }
             lua->host->Init();
         };
     },
     false},
    {"LuaRefusalsOfAVisit",
     [] {
         return [](int copy) {
             const cLuaSceneStates::cVisit visit;
             for (int i = 0; i < 2 + copy; ++i)
                 cLuaSceneStates::Refuse(cLuaSceneStates::eRefusal::kMemory);
             for (int i = 0; i < 2; ++i)
                 cLuaSceneStates::Refuse(cLuaSceneStates::eRefusal::kStopped);
         };
     }},
};

constexpr int kCopies = 25;
// A run writes this many copies in full.
constexpr int kInFull = 10;

int LineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// "<first line> (and the N lines after it) ... repeated <times> times"
std::string CountLine(const std::string& block, int times)
{
    std::string line = block.substr(0, block.find("\r\n"));
    const int after = LineCount(block) - 1;
    if (after == 1)
        line += " (and the line after it)";
    else if (after > 1)
        line += " (and the " + std::to_string(after) + " lines after it)";
    return line + " ... repeated " + std::to_string(times) + " times\r\n";
}

class LogBlockWriters : public ::testing::TestWithParam<sWriterRow> {
protected:
    // Each copy's block, every line written: what the writer logs at that copy.
    std::vector<std::string> Blocks(const std::vector<int>& copies)
    {
        LogCapture setUp;
        const Writer write = GetParam().make();
        std::vector<std::string> blocks;
        for (const int copy : copies) {
            LogCapture log;
            write(copy);
            blocks.push_back(log.Text());
        }
        return blocks;
    }
    // The log of the copies under the game's repeat rule, a tenth of a second apart.
    std::string Written(const std::vector<int>& copies)
    {
        LogCapture setUp;
        const Writer write = GetParam().make();
        LogCapture log(LogCapture::eRepeats::kCounted);
        for (const int copy : copies) {
            write(copy);
            m_clock.Advance(0.1);
        }
        GetLogger().Flush();
        return log.Text();
    }

    plat::FakeClock m_clock;
};

TEST_P(LogBlockWriters, TheSameBlockIsWholeAndCountedWhole)
{
    const std::vector<int> copies(kCopies, 0);
    const std::vector<std::string> blocks = Blocks(copies);
    ASSERT_FALSE(blocks[0].empty());
    for (const std::string& block : blocks)
        ASSERT_EQ(block, blocks[0]) << "the copies are the same";
    std::string expected;
    for (int i = 0; i < kInFull; ++i)
        expected += blocks[0];
    expected += CountLine(blocks[0], kCopies - kInFull);
    EXPECT_EQ(Written(copies), expected);
}

// The places whose block can differ from one copy to the next.
class LogBlockWritersThatDiffer : public LogBlockWriters {};

std::vector<sWriterRow> WritersThatDiffer()
{
    std::vector<sWriterRow> rows;
    for (const sWriterRow& row : kWriters)
        if (row.differs)
            rows.push_back(row);
    return rows;
}

TEST_P(LogBlockWritersThatDiffer, DifferingBlocksAreEachWhole)
{
    std::vector<int> copies;
    for (int i = 0; i < kCopies; ++i)
        copies.push_back(i);
    const std::vector<std::string> blocks = Blocks(copies);
    std::string expected;
    for (size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_FALSE(blocks[i].empty());
        if (i > 0) {
            ASSERT_NE(blocks[i], blocks[i - 1]) << "the copies differ";
        }
        expected += blocks[i];
    }
    EXPECT_EQ(Written(copies), expected);
}

INSTANTIATE_TEST_SUITE_P(Places, LogBlockWriters, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<sWriterRow>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Places, LogBlockWritersThatDiffer, ::testing::ValuesIn(WritersThatDiffer()),
                         [](const ::testing::TestParamInfo<sWriterRow>& info) { return std::string(info.param.name); });

} // namespace
