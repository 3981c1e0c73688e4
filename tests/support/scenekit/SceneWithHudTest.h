#pragma once
#include "support/scenekit/ManifestFiles.h"
#include "support/scenekit/SceneKitTest.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/frameTime.h"
#include "Engine/dev/core/utils.h"
#include "game/hud/cUICartridge.h"
#include "game/hud/hudRecords.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenes/installGameScenes.h"
#include "game/state/cEntryCartridge.h"
#include "game/state/cGameSettings.h"
#include "game/state/cPlayerProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace scenekit_test {

// Game pixels.
struct sPoint {
    int x, y;
};
struct sPixelRect {
    float left, top, right, bottom;
};

// A scene made by the game's own factory on the placeholder data of its manifest, with the HUD
// the game runs beside it: every event reaches both, and a press goes through the GUI to the
// scene's components and to the back area alike. Each press is made in a visit of its own when
// it may leave: a press that leaves ends the visit in the game.
class SceneWithHudTest : public SceneKitTest {
public:
    // Frames of the HUD and the scene.
    void Play(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrameStep) {
            m_hud->Update();
            Frame(kFrameStep);
        }
    }
    iGUIComponent* Part(int group, int id)
    {
        iGUIComponent* c = Component(group, id);
        EXPECT_NE(c, nullptr) << "group " << group << ", id " << id;
        return c;
    }
    // A click of the component as the GUI posts it.
    void Click(int group, int id)
    {
        if (iGUIComponent* c = Part(group, id))
            cEventQueue::Instance().Post(c->GetClickEvent(0.0f, 0.0f), c, c->GetEventTag(), 0.0f);
    }
    // A press that picks the component up to drag it, the pointer on it.
    void PressToDrag(int group, int id)
    {
        iGUIComponent* c = Part(group, id);
        if (!c)
            return;
        m_pointer.PointAt(c->GetCentre());
        EXPECT_TRUE(cPuzzleLifecycle::PostPress(c)) << "id " << id;
        Play(kFrameStep);
    }
    // A press and release at the game pixel through the GUI, as the player makes them.
    void Press(sPoint at)
    {
        m_pointer.PointAt(pixelToWorld(at.x, at.y));
        const Vec2 p = getMouseWorldPos();
        EXPECT_TRUE(Gui().IsPointInInputRects(p.x, p.y)) << "the GUI takes no press";
        Gui().OnMouseMove(p.x, p.y);
        Gui().OnLeftDown(p.x, p.y);
        Play(kFrameStep);
        Gui().OnLeftUp(p.x, p.y);
        Play(kFrameStep);
    }
    cUICartridge& Hud() { return *m_hud; }

protected:
    // The scene by its number, entered with the progress prepare makes (null: a new profile's);
    // barHides unlocks the inventory bar, so that it slides away from the pointer and its opaque
    // part no longer covers the lower back area (locked open by default).
    void SetUpScene(int scene, void (*prepare)(ProfileBuilder&), bool barHides)
    {
        SetFrameTime(static_cast<float>(kFrameStep));
        m_savedLock = cGameSettings::Live().lockinv;
        cGameSettings::Live().lockinv = !barHides;
        InstallGameScenes();
        m_parts.Install(GameParts::kAll);
        if (prepare)
            prepare(Profile());
        m_start = Profile().Get();
        cEntryCartridge::SceneFactory make = cEntryCartridge::GetSceneFactory(scene);
        ASSERT_NE(make, nullptr) << "scene " << scene;
        m_scene = make();
        WriteFiles(scene);
        cCartridgeManager::Instance().Shutdown();
        cEventQueue::Instance().AddListener(&BroadcastToCartridges);
        m_hud = std::make_unique<cUICartridge>();
        cCartridgeManager::Instance().Register(m_hud.get(), cUICartridge::kCartridgeId);
        cCartridgeManager::Instance().Start(cUICartridge::kCartridgeId);
    }
    void TearDown() override
    {
        if (m_in)
            Leave(*m_scene);
        cCartridgeManager::Instance().Shutdown();
        m_hud.reset();
        m_scene.reset();
        m_parts.Undo();
        Actions::ReleaseActions();
        cGameSettings::Live().lockinv = m_savedLock;
        SetFrameTime(0.0f);
        SceneKitTest::TearDown();
    }

    // As the scene container travels: the scene left and the HUD told, every group hidden, the
    // scene started while the HUD hears it, then the HUD started again, which shows its bar
    // over the scene's group. The progress is the prepared one each time.
    void Visit()
    {
        if (m_in) {
            Leave(*m_scene);
            m_in = false;
            cEventQueue::Instance().Post(EVT_SCENES_UNLOADED, nullptr, -1, 0.0f);
            Play(0.2);
        }
        Profile().Get() = m_start;
        Gui().HideAllGroups();
        Enter(*m_scene);
        m_in = true;
        cCartridgeManager::Instance().Start(cUICartridge::kCartridgeId);
        m_pointer.PointAt(pixelToWorld(kRestX, kRestY));
        Play(1.0);
    }

    int BackTarget() const { return m_hud->GetBackNavigation().GetBackTarget(); }
    // A press at the game pixel: true when the back area posted the way back.
    bool PressLeaves(sPoint at)
    {
        const int back = BackTarget();
        EXPECT_GE(back, 0) << "the back area leads nowhere";
        const int before = Recorder().Count(back);
        Press(at);
        return Recorder().Count(back) > before;
    }

    // Where the pointer rests: over the scene, clear of the bar.
    static constexpr int kRestX = 600;
    static constexpr int kRestY = 300;

    std::unique_ptr<iFrameworkCartridge> m_scene;
    std::unique_ptr<cUICartridge> m_hud;
    TestPointer m_pointer{{kRestX, kRestY}};

private:
    static void BroadcastToCartridges(int eventId, void* data, int param)
    {
        cCartridgeManager::Instance().Broadcast(eventId, data, param);
    }

    // The scene's own manifest and the folders every scene and the HUD share.
    void WriteFiles(int scene)
    {
        char own[32];
        std::snprintf(own, sizeof own, "scene%02d.manifest:", scene);
        const int written = m_files.WriteIf(Tree(), [&](const datagen::ManifestEntry& entry) {
            const std::string path = ManifestFiles::Folded(entry.path);
            return entry.where.rfind(own, 0) == 0 || path.rfind("data/common/", 0) == 0 ||
                   path.rfind("data/ui/", 0) == 0;
        });
        ASSERT_GT(written, 0);
    }

    cPlayerProfile m_start;
    GameParts m_parts;
    ManifestFiles m_files;
    bool m_savedLock = true;
    bool m_in = false;
};

} // namespace scenekit_test
