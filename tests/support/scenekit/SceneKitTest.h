#pragma once
#include "Engine/dev/core/cTimer.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "engine/gui/GuiManagerTestSupport.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "platform/os/DataPath.h"
#include "platform/os/Random.h"
#include "support/TempDir.h"
#include "support/scenekit/FakeDialogues.h"
#include "support/scenekit/FakeVideos.h"
#include "support/scenekit/ManifestPictures.h"
#include "support/scenekit/ProfileBuilder.h"
#include "support/scenekit/SceneEventRecorder.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace scenekit_test {

// The component's hit rectangle has the corners of the logical pixels, in world units.
inline void ExpectHitRectAtPixels(iGUIComponent* c, int x1, int y1, int x2, int y2)
{
    ASSERT_NE(c, nullptr);
    const Vec2 a = pixelToWorld(x1, y1);
    const Vec2 b = pixelToWorld(x2, y2);
    const sWorldRect* rect = c->GetHitRect();
    EXPECT_FLOAT_EQ(rect->left, a.x);
    EXPECT_FLOAT_EQ(rect->top, a.y);
    EXPECT_FLOAT_EQ(rect->right, b.x);
    EXPECT_FLOAT_EQ(rect->bottom, b.y);
}

// Fails for each component of the puzzle's board that the GUI would give a press; answers how
// many components the board has.
inline std::size_t ExpectNoBoardPress(const cPuzzleLifecycle& puzzle)
{
    std::vector<iGUIComponent*> board;
    puzzle.GetBoard(board);
    for (iGUIComponent* c : board)
        EXPECT_FALSE(cPuzzleLifecycle::TakesPress(c)) << c->GetId();
    return board.size();
}

// What every scene test starts from: the GUI manager over a recording graphics device, the
// event queue on a stepped clock with a listener that keeps the HUD and menu records, the
// engine's random numbers from a fixed seed, the working folder in a fresh temp tree (data
// paths are relative to it), a current profile built in memory, dialogues that end when told
// and videos with the length and frame the test gives.
class SceneKitTest : public guimgr::GuiManagerGfxTest {
public:
    static constexpr double kFrameStep = 1.0 / 60.0;
protected:
    static constexpr unsigned kSeed = 1234;

    void SetUp() override
    {
        guimgr::GuiManagerGfxTest::SetUp();
        // No scene test reads the device's pixels: keeping a copy of every loaded picture was
        // much of a scene test's set-up.
        m_scope->Device().SetPixelsKept(false);
        ASSERT_NE(getcwd(m_previous, sizeof m_previous), nullptr);
        ASSERT_EQ(chdir(m_tree.Path().c_str()), 0);
        plat::ClearDataPathCache();
        plat::SetRandomSource(nullptr);
        plat::SeedRandom(kSeed);
        GameClockTimer().Reset();
        Recorder().Clear();
        Recorder().Attach();
        m_profile = std::make_unique<ProfileBuilder>(m_tree / "profiles/");
        m_dialogues = std::make_unique<FakeDialogues>();
        Scene() = nullptr;
        cEventQueue::Instance().AddListener(&Forward);
    }

    void TearDown() override
    {
        Scene() = nullptr;
        m_dialogues.reset();
        m_profile.reset();
        Recorder().Clear();
        EXPECT_EQ(chdir(m_previous), 0);
        plat::ClearDataPathCache();
        guimgr::GuiManagerGfxTest::TearDown();
    }

    SceneEventRecorder& Recorder() { return SceneEventRecorder::Instance(); }
    ProfileBuilder& Profile() { return *m_profile; }
    FakeDialogues& Dialogues() { return *m_dialogues; }
    FakeVideos& Videos() { return m_videos; }
    const TempDir& Tree() const { return m_tree; }

    // The pictures of a scene folder at the sizes of the placeholder manifests.
    int WriteManifestPictures(const std::string& folder)
    {
        return Manifests().WriteFolder(folder, m_tree);
    }
    // Lines a test parses into m_manifests stand in for the repository's manifests, which do
    // not change while the tests run and are read once per process.
    const ManifestPictures& Manifests() const
    {
        static const ManifestPictures repository = [] {
            ManifestPictures m;
            m.LoadFolder(ManifestPictures::RepositoryFolder());
            return m;
        }();
        return m_manifests.Count() > 0 ? m_manifests : repository;
    }

    // As the scene container enters a scene: Init on registration, then active and Start.
    // From then on the scene hears every dispatched event while it is active.
    void Enter(iFrameworkCartridge& scene)
    {
        Scene() = &scene;
        scene.Init();
        scene.SetActive(true);
        scene.Start();
    }
    // As the container leaves it: Stop, inactive, Release.
    void Leave(iFrameworkCartridge& scene)
    {
        scene.Stop();
        scene.SetActive(false);
        scene.Release();
        if (Scene() == &scene)
            Scene() = nullptr;
    }

    // One logic frame after the seconds: the game clock, the GUI manager (tweens, the queue's
    // delayed events, timers), then the cartridge's Update when one is given.
    void Frame(double seconds, iFrameworkCartridge* cartridge = nullptr)
    {
        m_clock.Advance(seconds);
        GameClockTimer().Update();
        Recorder().NextFrame();
        Gui().Update();
        if (!cartridge)
            cartridge = Scene();
        if (cartridge && cartridge->IsActive())
            cartridge->Update();
        cEventQueue::Instance().ClearFrameLog();
    }

    // Logic frames of 1/60 s for the seconds.
    void Run(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrameStep)
            Frame(kFrameStep);
    }
    // Seconds of frames until the event is dispatched, or -1.
    double RunUntil(int eventId, double limit)
    {
        const int before = Recorder().Count(eventId);
        for (double t = 0.0; t <= limit; t += kFrameStep) {
            if (Recorder().Count(eventId) > before)
                return t;
            Frame(kFrameStep);
        }
        return -1.0;
    }
    // The component, or null: never a group's fallback component.
    iGUIComponent* Component(int group, int id)
    {
        cGUIMenu* g = Gui().FindGroup(group);
        return g && g->HasComponent(id) ? g->GetComponent(id) : nullptr;
    }

    static iFrameworkCartridge*& Scene()
    {
        static iFrameworkCartridge* scene = nullptr;
        return scene;
    }
    static void Forward(int eventId, void* data, int param)
    {
        if (Scene() && Scene()->IsActive())
            Scene()->OnEvent(eventId, data, param);
    }

    TempDir m_tree;
    char m_previous[4096] = {};
    std::unique_ptr<ProfileBuilder> m_profile;
    ManifestPictures m_manifests;
    std::unique_ptr<FakeDialogues> m_dialogues;
    FakeVideos m_videos;
};

} // namespace scenekit_test
