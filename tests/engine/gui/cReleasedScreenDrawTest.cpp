// A screen let go in the middle of a frame, from what the GUI manager's update runs after it
// deleted the removed groups (the event queue, timers, the groups' own updates): its group is
// still drawn to the end of that frame, so nothing it showed may be freed before then. Every
// kind of thing a screen draws, against every way into such a release.
#include "../video/VideoPlayerTestSupport.h"
#include "GuiManagerTestSupport.h"

#include "Engine/dev/core/CallbackTarget.h"
#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventTimer.h"
#include "Engine/dev/core/iFrameworkCartridge.h"
#include "Engine/dev/gfx/cFont.h"
#include "Engine/dev/gfx/cRetiredResources.h"
#include "Engine/dev/gfx/cTexture.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cAnimatedWindow.h"
#include "Engine/dev/gui/cMesh.h"
#include "Engine/dev/gui/cText.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/video/cLibtheoraPlayer.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "support/ListeningCartridge.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace guimgr {
namespace {

constexpr int kScreen = 7;
constexpr int kGroup = 70;
constexpr int kLeave = 501; // heard by the shell: it removes the screen
constexpr int kEnter = 502; // heard by the shell: it starts the screen
constexpr int kTick = 503;

// What the screen shows, made in its Init from what it owns.
enum class eKind { kPicture, kAnimation, kMesh, kParticles, kText, kVideo };

// How its release is asked for while the GUI manager updates.
enum class eWay { kDelayedEvent, kCallback, kEventTimer, kGroupUpdate, kOwnStart };

// A component of the screen's group that asks for the release from its update.
class Asker : public iGUIComponent {
public:
    void Update() override
    {
        if (armed) {
            armed = false;
            cEventQueue::Instance().Post(kLeave);
        }
    }
    bool armed = false;
};

// A screen in small, as the scenes hold theirs: pictures in a texture group, a font and a video
// player of its own, and one group drawing them; Release lets go of all of it.
class Screen : public iFrameworkCartridge, public CallbackTarget {
public:
    Screen(eKind kind, std::wstring clip)
        : m_kind(kind)
        , m_clip(std::move(clip))
    {
    }

    void Init() override
    {
        cGUIManager& gui = *cGUIManager::Instance();
        gui.AddGroup(kGroup);
        m_textures.AddEmpty(L"picture");
        m_textures.AddEmpty(L"second");
        cTexture* picture = m_textures.Find(L"picture");
        picture->Create(16, 16, plat::PixelFormat::A8R8G8B8);
        picture->Fill(1.0f, 0.5f, 0.25f, 1.0f);
        m_textures.Find(L"second")->Create(8, 8, plat::PixelFormat::A8R8G8B8);
        switch (m_kind) {
        case eKind::kPicture:
            gui.AddWindow(kGroup)->Init(1, 1, picture, {-0.5f, 0.5f}, {1.0f, 1.0f});
            break;
        case eKind::kAnimation: {
            cAnimatedWindow* animation = gui.AddAnimatedWindow(kGroup);
            animation->Init(1, 1, {-0.5f, 0.5f}, {1.0f, 1.0f}, 1.0f, 0);
            animation->AddFrame(picture, 1);
            animation->AddFrame(m_textures.Find(L"second"), 1);
            animation->SetLoop(true);
            animation->Play();
            break;
        }
        case eKind::kMesh:
            gui.AddMesh(kGroup)->Init(1, 1, picture, {-0.5f, 0.5f}, {1.0f, 1.0f}, 4);
            break;
        case eKind::kParticles: {
            cEmitter* emitter = gui.AddEmitter(kGroup);
            emitter->Init(1, 1, {0.2f, 0.2f}, {0.0f, 0.0f}, picture, {5.0f, 5.0f}, {0.1f, 0.1f}, {0.1f, 0.1f},
                          {0.0f, 0.0f}, {0.0f, 0.0f}, {0.1f, 0.1f}, 0.0f, 0, 8, 0, {255.0f, 255.0f},
                          {255.0f, 255.0f}, {255.0f, 255.0f}, 32);
            emitter->Emit();
            emitter->Start();
            break;
        }
        case eKind::kText:
            m_font = resourceManager::Instance().CreateFont();
            m_font->Create(33334444, 20, L"Arial", false);
            gui.AddText(kGroup)->Init(1, 1, m_font, 0, {-0.5f, 0.5f}, {1.0f, 0.2f}, L"Fenmarch");
            break;
        case eKind::kVideo:
            // The player decodes into a texture of the group, drawn by a window.
            m_player = resourceManager::Instance().CreateVideo();
            EXPECT_TRUE(m_player->Load(m_clip.c_str(), picture, false));
            m_player->Play();
            gui.AddWindow(kGroup)->Init(1, 1, picture, {-0.5f, 0.5f}, {1.0f, 1.0f});
            break;
        }
        m_asker = new Asker();
        gui.GetGroup(kGroup)->AddComponent(m_asker);
        gui.ShowGroup(kGroup);
    }
    void Start() override
    {
        if (startLeaves)
            cEventQueue::Instance().Post(kLeave);
    }
    void Stop() override { CancelAllCallbacks(); }
    void Update() override
    {
        if (m_player)
            m_player->Update();
    }
    // As the scenes do: the player at once (it only writes into its texture, on this thread),
    // the rest handed back, then the group removed.
    void Release() override
    {
        CancelAllCallbacks();
        resourceManager& rm = resourceManager::Instance();
        rm.Release(m_player);
        m_player = nullptr;
        m_textures.ReleaseAll();
        cRetiredResources::Retire(m_font);
        m_font = nullptr;
        m_asker = nullptr;
        cGUIManager::Instance()->RemoveGroup(kGroup);
    }
    void OnEvent(int, void*, int) override {}
    void OnCallback(int) override { cEventQueue::Instance().Post(kLeave); }

    // What the group draws, while the screen holds it.
    std::vector<const iResource*> Drawn() const
    {
        std::vector<const iResource*> drawn{m_textures.GetAt(0), m_textures.GetAt(1)};
        if (m_font)
            drawn.push_back(m_font);
        return drawn;
    }
    Asker* GetAsker() const { return m_asker; }

    bool startLeaves = false;

private:
    eKind m_kind;
    std::wstring m_clip;
    cTextureGroup m_textures;
    cFont* m_font = nullptr;
    cLibtheoraPlayer* m_player = nullptr;
    Asker* m_asker = nullptr;
};

struct sKindRow {
    const char* name;
    eKind kind;
};

const sKindRow kKinds[] = {
    {"a picture", eKind::kPicture},     {"an animation's frames", eKind::kAnimation},
    {"a mesh", eKind::kMesh},           {"particles", eKind::kParticles},
    {"a text in its font", eKind::kText}, {"a video's frames", eKind::kVideo},
};

struct sWayRow {
    const char* name;
    eWay way;
};

const sWayRow kWays[] = {
    {"a delayed event the queue dispatches", eWay::kDelayedEvent},
    {"a callback the queue fires", eWay::kCallback},
    {"an event timer's tick", eWay::kEventTimer},
    {"a component of its group, updating", eWay::kGroupUpdate},
    {"its own Start, run from a queued event (the release waits for its end)", eWay::kOwnStart},
};

class ReleasedScreenDrawTest : public GuiManagerGfxTest {
protected:
    void SetUp() override
    {
        GuiManagerGfxTest::SetUp();
        SetTheoraDecodeMode(plat::TheoraDecodeMode::Synchronous);
        cEventQueue::Instance().AddListener(&ReleasedScreenDrawTest::ToCartridges);
        const std::string bytes = testsupport::MakeTheoraClip(videoplayertest::Clip(16, 16, 50));
        ASSERT_FALSE(bytes.empty());
        m_clip = videoplayertest::Wide(m_dir.Write("clip.ogv", bytes));
    }
    void TearDown() override
    {
        cCartridgeManager::Instance().Shutdown();
        GuiManagerGfxTest::TearDown();
    }

    static void ToCartridges(int eventId, void* data, int param)
    {
        cCartridgeManager::Instance().Broadcast(eventId, data, param);
    }

    // A frame as the game runs it: the update, then the draw of the shown groups.
    void Frame()
    {
        Step(1.0 / 60.0);
        Gui().Render();
        Gui().DrawSprites();
    }

    TempDir m_dir;
    std::wstring m_clip;
};

TEST_F(ReleasedScreenDrawTest, WhatAScreenLetGoDuringTheUpdateShowedOutlivesThatFramesDrawAndGoesAtTheNextUpdate)
{
    for (const sKindRow& kind : kKinds) {
        for (const sWayRow& way : kWays) {
            SCOPED_TRACE(std::string(kind.name) + ", released from " + way.name);
            Clean();
            cEventQueue::Instance().AddListener(&ReleasedScreenDrawTest::ToCartridges);
            cCartridgeManager& cartridges = cCartridgeManager::Instance();
            cartridges.Shutdown();
            ListeningCartridge shell;
            shell.SetActive(true);
            shell.onEvent = [&](int eventId, void*, int) {
                if (eventId == kLeave)
                    cartridges.Remove(kScreen);
                if (eventId == kEnter)
                    cartridges.Start(kScreen);
            };
            cartridges.Register(&shell, 1);
            Screen screen(kind.kind, m_clip);
            cartridges.Register(&screen, kScreen);
            if (way.way != eWay::kOwnStart)
                cartridges.Start(kScreen);
            Frame();
            Frame();
            const std::vector<const iResource*> drawn = screen.Drawn();
            resourceManager& rm = resourceManager::Instance();
            for (const iResource* resource : drawn)
                ASSERT_TRUE(rm.Contains(resource));

            cEventTimer timer;
            switch (way.way) {
            case eWay::kDelayedEvent:
                cEventQueue::Instance().Post(kLeave, nullptr, -1, 0.01f);
                break;
            case eWay::kCallback:
                screen.Schedule(0, 0.01f);
                break;
            case eWay::kEventTimer:
                shell.onEvent = [&](int eventId, void*, int) {
                    if (eventId == kTick)
                        cartridges.Remove(kScreen);
                };
                timer.Start(1.0f, 0.01f, kTick, nullptr, -1, -1);
                break;
            case eWay::kGroupUpdate:
                screen.GetAsker()->armed = true;
                break;
            case eWay::kOwnStart:
                screen.startLeaves = true;
                cEventQueue::Instance().Post(kEnter, nullptr, -1, 0.01f);
                break;
            }
            // The frame of the release: the update lets the screen go, the draw still shows it.
            Step(1.0 / 60.0);
            ASSERT_EQ(cartridges.Find(kScreen), nullptr) << "released in that update";
            ASSERT_TRUE(Gui().IsGroupShown(kGroup));
            for (const iResource* resource : drawn)
                EXPECT_TRUE(rm.Contains(resource)) << "freed while its group is still drawn";
            Gui().Render();
            Gui().DrawSprites();

            // The next update deletes the group, and what it drew goes with it.
            Frame();
            EXPECT_FALSE(Gui().IsGroupShown(kGroup));
            for (const iResource* resource : drawn)
                EXPECT_FALSE(rm.Contains(resource)) << "kept after its group went";
            EXPECT_EQ(cRetiredResources::GetWaitingCount(), 0u);
            cartridges.Shutdown();
        }
    }
}

// Outside such a frame nothing waits: a screen let go where no group of it can be drawn before
// the next update (its group was never shown, or no GUI manager runs) frees at that update, or
// at once without a manager; and a manager that goes takes what waited with it.
TEST_F(ReleasedScreenDrawTest, RetiredResourcesWaitOnlyWhileAManagerCanStillDrawThem)
{
    resourceManager& rm = resourceManager::Instance();
    Gui();
    cTexture* kept = rm.CreateTexture();
    cTexture* retired = rm.CreateTexture();
    cRetiredResources::Retire(retired);
    EXPECT_TRUE(rm.Contains(retired));
    rm.Release(retired); // handed back ahead of its turn: forgotten, not released twice
    EXPECT_EQ(cRetiredResources::GetWaitingCount(), 0u);

    // A retired font leaves the lookup by id at once: a font made again under that id is found.
    cFont* font = rm.CreateFont();
    font->Create(55556666, 20, L"Arial", false);
    ASSERT_EQ(FindFontById(55556666), font);
    cRetiredResources::Retire(font);
    EXPECT_EQ(FindFontById(55556666), nullptr);
    EXPECT_TRUE(rm.Contains(font));
    Step(1.0 / 60.0);
    EXPECT_FALSE(rm.Contains(font)) << "no group was removed: the next update releases it";

    cTexture* waiting = rm.CreateTexture();
    cRetiredResources::Retire(waiting);
    cRetiredResources::Retire(waiting);
    EXPECT_EQ(cRetiredResources::GetWaitingCount(), 1u);
    cGUIManager::Reset();
    EXPECT_FALSE(rm.Contains(waiting)) << "the manager's end releases what waited";
    EXPECT_TRUE(rm.Contains(kept));

    cTexture* atOnce = rm.CreateTexture();
    cRetiredResources::Retire(atOnce);
    EXPECT_FALSE(rm.Contains(atOnce)) << "no manager draws it: released at once";
}

} // namespace
} // namespace guimgr
