/*
 * Runs a hidden-object scene through a small subclass and checks what it posts and what it stores
 * in the player's profile. The fixture writes a scene file with its pictures, and StartScene loads
 * and starts a fresh scene on them with a fixed random seed. Click then hands window events
 * straight to the scene, and the tests read the recorded GUI events, the active object list and
 * the profile's scene record. After a find the scene ignores further clicks in the same frame, so
 * NextFrame has to run between clicks that should both count.
 */
#include "game/framework/iHidenObjectScene.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cWindow.h"
#include "SceneTestSupport.h"
#include "game/framework/sceneCoords.h"
#include "game/state/TaskPopupParams.h"
#include "platform/os/Random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kGuid = 135900;
constexpr int kSceneNumber = 31;

class HOScene : public iHidenObjectScene {
public:
    HOScene()
    {
        SetSceneNumber(kSceneNumber);
        SetSceneGuid(kGuid);
        SetFolder("data/Scene31/");
    }
    // Release runs here, while the object is still a complete HOScene; during a base class
    // destructor, virtual calls no longer reach this class.
    ~HOScene() override { Release(); }
    void Init() override { Load(GetFolder().c_str(), "scene.mis", kGuid); }
    // Each round asks for 5 objects from the set that object 1001 belongs to, or from set 0 when
    // the file gave no such object. The tests count on exactly 5 active objects after a fresh
    // start.
    void PrepareHiddenObjects() override
    {
        cHiddenObject* first = GetHiddenObjects().FindById(1001);
        PrepareRound(5, first ? first->GetSetNumber() : 0);
    }
};

// Builds guids 1001 to 1012 in a row, x running from 150 to 590 and menuY in steps of 20, so 1004
// (i = 3) gets menuY 60. 2000 has no menu position and only half a hint point; 2001 lacks
// "found_tex" and must not become an object.
std::string SceneFile()
{
    std::string objects;
    for (int i = 0; i < 12; ++i)
        objects += "<object guid=\"" + std::to_string(1001 + i) + "\" x=\"" + std::to_string(150 + 40 * i) +
                   "\" y=\"200\" texture=\"obj.png\" clear_tex=\"clear.png\" searched_tex=\"s.png\""
                   " found_tex=\"f.png\" menuX=\"10\" menuY=\"" + std::to_string(20 * i) + "\"/>";
    return "<scene><layers><layer>" + objects +
           "<object guid=\"2000\" texture=\"obj.png\" clear_tex=\"clear.png\" searched_tex=\"s.png\""
           " found_tex=\"f.png\" hintY=\"300\"/>"
           "<object guid=\"2001\" texture=\"obj.png\" clear_tex=\"clear.png\" searched_tex=\"s.png\"/>"
           "</layer></layers></scene>";
}

class HidenObjectSceneTest : public scenetest::SceneTest {
protected:
    void SetUp() override
    {
        scenetest::SceneTest::SetUp();
        Write("data/Scene31/scene.mis", SceneFile());
        WritePng("data/Scene31/obj.png", 32, 32);
        WritePng("data/Scene31/clear.png", 32, 32);
        // The searched image is 40 x 20, so its half, 20 and 10, is what the list point test adds
        // to the menu position.
        WritePng("data/Scene31/s.png", 40, 20);
        WritePng("data/Scene31/f.png", 40, 20);
        Gui().AddGroup(iHidenObjectScene::kHudFoundGuardGroup);
        // Kept as a pointer to the profile MakeProfile returns, so a test can overwrite its
        // contents in place and the next scene reads the new data.
        m_profile = &MakeProfile();
    }
    void TearDown() override
    {
        // The scene is a member and would otherwise outlive the base class's TearDown, releasing
        // itself after the fixture had been taken down.
        m_scene.reset();
        scenetest::SceneTest::TearDown();
    }

    HOScene& StartScene()
    {
        // The old scene goes first: make_unique alone would construct the new one, with the same
        // guid and number, before the assignment destroyed the old.
        m_scene.reset();
        m_scene = std::make_unique<HOScene>();
        m_scene->Init();
        // Seeding after Init and just before Start makes the draw independent of any random
        // numbers used while loading. Clearing the events here leaves just those of Start to
        // compare.
        plat::SeedRandom(42);
        guimgr::Events().clear();
        m_scene->Start();
        return *m_scene;
    }
    // The id must belong to a loaded object, because the lookup result is used unchecked; 2001
    // would give null here.
    iGUIComponent* Window(int id) { return m_scene->GetHiddenObjects().FindById(id)->window; }
    // The click as the window posts it: the window as data, its event tag as parameter.
    void Click(int id)
    {
        // Calls OnEvent directly, whether or not the window is visible or enabled, so a test can
        // also click an object already found. A failed ASSERT leaves this helper alone, not the
        // test that called it.
        iGUIComponent* w = Window(id);
        ASSERT_EQ(w->GetState().clickEvent, EVT_HO_OBJECT_CLICKED);
        m_scene->OnEvent(EVT_HO_OBJECT_CLICKED, w, w->GetEventTag());
    }
    // Undoes what blocks a click within one frame: the guard group shown over the HUD and the
    // frame's event log, where a back area click would still be found. The recorded events are
    // emptied too, so later checks see just the new frame.
    void NextFrame()
    {
        Gui().HideGroup(iHidenObjectScene::kHudFoundGuardGroup);
        cEventQueue::Instance().ClearFrameLog();
        guimgr::Events().clear();
    }
    std::vector<int> ActiveIds()
    {
        std::vector<int> ids;
        // GetActiveAt gives null past the last active object, which ends the loop; the ids keep
        // the order of the active list.
        for (int i = 0; cHiddenObject* o = m_scene->GetHiddenObjects().GetActiveAt(i); ++i)
            ids.push_back(o->GetId());
        return ids;
    }

    cPlayerProfile* m_profile = nullptr;
    std::unique_ptr<HOScene> m_scene;
};

TEST_F(HidenObjectSceneTest, ObjectElementsBecomeClickableHiddenObjects)
{
    HOScene& scene = StartScene();
    cHiddenObjectManager& lists = scene.GetHiddenObjects();
    EXPECT_EQ(lists.GetObjectCount(), 13); // the element without "found_tex" is skipped
    EXPECT_EQ(lists.FindById(2001), nullptr);
    EXPECT_TRUE(m_log.Contains("--->Error in file: iHidenObjectScene, on line:40"));
    cHiddenObject* o = lists.FindById(1004);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->window->GetEventTag(), 1004);
    // List point: menu position plus half the searched image.
    const Vec2 list = ToScenePoint(10 + 20, 60 + 10);
    EXPECT_FLOAT_EQ(o->listPoint.x, list.x);
    EXPECT_FLOAT_EQ(o->listPoint.y, list.y);
    // Only "hintY": x is scene pixel 0.
    const Vec2 hint = ToScenePoint(0, 300);
    EXPECT_FLOAT_EQ(lists.FindById(2000)->GetHintPoint()->x, hint.x);
    EXPECT_FLOAT_EQ(lists.FindById(2000)->GetHintPoint()->y, hint.y);

    EXPECT_EQ(guimgr::EventIds(),
              (std::vector<int>{EVT_SET_BACK_TARGET_HO, EVT_HUD_NORMAL_MODE, EVT_HO_ROUND_READY}));
    // Parameter 0 is the value for which the scene later shows its list; the last test sends 1 as
    // well and expects nothing.
    EXPECT_EQ(guimgr::Events().back().param, 0);
    EXPECT_EQ(GetCurrentScene(), &scene);
    EXPECT_EQ(lists.GetActiveCount(), 5);
}

TEST_F(HidenObjectSceneTest, ARoundIsPlayedSavedAndRestored)
{
    StartScene();
    cHiddenObjectManager& lists = m_scene->GetHiddenObjects();
    const std::vector<int> drawn = ActiveIds();
    ASSERT_EQ(drawn.size(), 5u);
    NextFrame();

    Click(drawn[1]);
    iGUIComponent* w = Window(drawn[1]);
    EXPECT_FALSE(w->IsVisible());
    EXPECT_FALSE(w->IsEnabled());
    EXPECT_EQ(w->AsWindow()->GetTexture(), lists.FindById(drawn[1])->clearImage);
    ASSERT_EQ(guimgr::Events().size(), 2u);
    EXPECT_EQ(guimgr::Events()[0], (guimgr::sSeen{EVT_HO_LIST_SOURCE, &lists, -1}));
    EXPECT_EQ(guimgr::Events()[1], (guimgr::sSeen{EVT_HO_FOUND_EFFECT, w, drawn[1]}));
    // A second click in the same frame is ignored.
    Click(drawn[2]);
    EXPECT_TRUE(lists.IsActive(drawn[2]));
    EXPECT_EQ(guimgr::Events().size(), 2u);
    // The find was written to the profile at once: 5 drawn less 1 found leaves 4, and the ignored
    // second click took nothing away.
    EXPECT_EQ(m_profile->GetSceneRecord(kSceneNumber).activeItems.size(), 4u);

    NextFrame();
    Click(drawn[1]); // already found
    Click(2000);     // never drawn
    EXPECT_TRUE(guimgr::Events().empty());
    cEventQueue::Instance().Post(EVT_BACK_AREA_CLICK);
    Click(drawn[3]); // the same click reached the HUD's back area
    EXPECT_TRUE(lists.IsActive(drawn[3]));
    NextFrame();
    // The object refused a moment ago is accepted in a new frame, so the back area click blocked
    // just that frame and did not use the object up.
    Click(drawn[3]);
    EXPECT_FALSE(lists.IsActive(drawn[3]));

    // Through a profile save and load into a fresh scene: the found windows stay hidden.
    const std::string folder = m_dir / "profiles/";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(m_profile->Save(std::wstring(folder.begin(), folder.end())));
    cPlayerProfile reloaded;
    const std::string path = folder + "tester.pro";
    ASSERT_TRUE(reloaded.Load(std::wstring(path.begin(), path.end())));
    *m_profile = reloaded;
    StartScene();
    // The seed is the same as before, but a new draw would hold five objects. Three in their old
    // order show that the saved record was used instead.
    EXPECT_EQ(ActiveIds(), (std::vector<int>{drawn[0], drawn[2], drawn[4]}));
    EXPECT_FALSE(Window(drawn[1])->IsVisible());
    EXPECT_FALSE(Window(drawn[3])->IsEnabled());
    EXPECT_TRUE(Window(drawn[0])->IsVisible());

    // The last find: both events, but the record is left to the scene class.
    const std::vector<int> savedActive = m_profile->GetSceneRecord(kSceneNumber).activeItems;
    for (int id : {drawn[0], drawn[2], drawn[4]}) {
        NextFrame();
        Click(id);
    }
    EXPECT_EQ(m_scene->GetHiddenObjects().GetActiveCount(), 0);
    EXPECT_EQ(guimgr::EventIds(), (std::vector<int>{EVT_HO_LIST_SOURCE, EVT_HO_FOUND_EFFECT}));
    // The record shrinks from 3 ids to 2 and then to 1; the last find leaves that one id in place
    // although the active list is already empty.
    EXPECT_EQ(m_profile->GetSceneRecord(kSceneNumber).activeItems.size(), 1u);
    EXPECT_NE(m_profile->GetSceneRecord(kSceneNumber).activeItems, savedActive);
}

TEST_F(HidenObjectSceneTest, HintRequestsPointAtAnObjectOnlyWithAHintReady)
{
    StartScene();
    cHiddenObjectManager& lists = m_scene->GetHiddenObjects();
    NextFrame();
    m_profile->hints = 0;
    m_scene->OnEvent(EVT_HINT_REQUEST, nullptr, -1);
    EXPECT_TRUE(guimgr::Events().empty());
    m_profile->hints = 1;
    m_scene->OnEvent(EVT_HINT_REQUEST, nullptr, -1);
    ASSERT_EQ(guimgr::Events().size(), 1u);
    EXPECT_EQ(guimgr::Events()[0].id, EVT_HO_HINT_OBJECT);
    auto* o = static_cast<cHiddenObject*>(guimgr::Events()[0].data);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(lists.IsActive(o->GetId()));
    // With the lists reset there is no active object left to point at, so the same request posts
    // nothing.
    lists.ResetLists();
    guimgr::Events().clear();
    m_scene->OnEvent(EVT_HINT_REQUEST, nullptr, -1);
    EXPECT_TRUE(guimgr::Events().empty());
}

TEST_F(HidenObjectSceneTest, RoundReadyShowsTheRoundsListAndOtherParametersDoNothing)
{
    StartScene();
    NextFrame();
    TaskPopupParams seen;
    seen.text = L"untouched";
    int posts = 0;
    // The handler holds references to locals of this test, so it is removed right after the posts.
    // The ASSERT inside it returns from the handler alone; posts is counted before it, so the
    // check after the call still sees the event.
    guimgr::OnEvent() = [&](int id, void* data, int param) {
        if (id != EVT_HO_LIST_SHOW)
            return;
        ++posts;
        EXPECT_EQ(param, -1);
        ASSERT_NE(data, nullptr);
        // The record lives only for the post: copy it while it is there.
        seen = *static_cast<TaskPopupParams*>(data);
    };
    m_scene->OnEvent(EVT_HO_ROUND_READY, nullptr, 1);
    EXPECT_EQ(posts, 0);
    m_scene->OnEvent(EVT_HO_ROUND_READY, nullptr, 0);
    guimgr::OnEvent() = nullptr;
    ASSERT_EQ(posts, 1);
    EXPECT_TRUE(seen.show);
    EXPECT_EQ(seen.hiddenObjects, &m_scene->GetHiddenObjects());
    // Otherwise the defaults: the slots appear at once.
    EXPECT_EQ(seen.fadeDuration, 0.0f);
    EXPECT_EQ(seen.slotStagger, 0.0f);
    EXPECT_EQ(seen.foundObject, nullptr);
    EXPECT_EQ(seen.textFont, 101013);
}

} // namespace
