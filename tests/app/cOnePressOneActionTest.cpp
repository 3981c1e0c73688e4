// The play-through's one-press rule on the events of a press and its release: a part of the HUD
// that takes a press while the scene beneath takes it too (a way, an item, any component of a
// scene's group) is found, named with both; either alone, or two parts of the HUD, are not, nor
// a component's event that a handler posts itself.
#include "game/app/playthrough/cOnePressOneAction.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/gui/cWindow.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneIds.h"
#include "support/GameStateReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kBackdrop = 103015;
constexpr int kPanel = kTutorialPanelGroup;
constexpr int kBar = kHudMainGroup;
constexpr int kDialogue = kHudDialogueGroup;
const int kScene = SceneGroupId(67);
constexpr int kSkip = 108054;
constexpr int kBagSlot = 107006;
constexpr int kBackdropClick = 107371;
constexpr int kToScene2 = 110064;
constexpr int kItemClick = 700001;
constexpr int kRuby = 500004;
constexpr int kLineClick = 107783;

// What one component posts in a frame, and what its handling posts meanwhile (0: nothing), with
// that data.
struct sPost {
    iGUIComponent* component;
    int event;
    int posts = 0;
    int postParam = -1;
    iGUIComponent* postData = nullptr;
    bool sounds = false; // the handling asks for a sound, straight from the sound engine
};

class OnePressOneAction : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::ResetGameState();
        cGUIManager::Reset();
        cEventQueue::Instance().Reset();
        cGUIManager& gui = *cGUIManager::Instance();
        // The close-up's backdrop lies under the scene's group, the bar and the panel over it.
        for (int group : {kBackdrop, kScene, kBar, kPanel, kDialogue}) {
            gui.AddGroup(group);
            gui.ShowGroup(group, false, group != kScene && group != kBackdrop);
        }
        m_backdrop = Add(kBackdrop, 0, kBackdropClick);
        m_skip = Add(kPanel, 6, kSkip);
        m_slot = Add(kBar, 1010, kBagSlot);
        m_way = Add(kScene, 1, kToScene2);
        m_item = Add(kScene, 7, kItemClick);
        m_target = Add(kScene, 8, kItemClick, kItemTargetTag);
        m_line = Add(kDialogue, 0, kLineClick);
    }

    void TearDown() override
    {
        cGUIManager::Reset();
        cEventQueue::Instance().Reset();
    }

    iGUIComponent* Add(int group, int id, int click, int tag = -1)
    {
        cWindow* c = cGUIManager::Instance()->AddWindow(group);
        c->SetId(id);
        c->SetClickEvent(click);
        c->SetEventTag(tag);
        return c;
    }

    // One frame of the button's change: the window's event, then each component's, each heard
    // first and last as the play-through hears it.
    std::string Frame(bool press, const std::vector<sPost>& posts)
    {
        const int button = press ? EVT_MOUSE_LEFT_DOWN : EVT_MOUSE_LEFT_UP;
        m_rule.First(button, nullptr, -1);
        m_rule.Last(button, nullptr, -1);
        for (const sPost& p : posts) {
            // As the GUI posts it: the handling's own posts come while it is dispatched.
            const cGUIInputPosting posting(p.component, p.event);
            m_rule.First(p.event, p.component, p.component->GetEventTag());
            if (p.posts) {
                cEventQueue::Instance().Post(p.posts, p.postData, p.postParam);
                m_rule.First(p.posts, p.postData, p.postParam);
                m_rule.Last(p.posts, p.postData, p.postParam);
            }
            if (p.sounds)
                cSoundEngine::Instance().PlaySfx(9001);
            m_rule.Last(p.event, p.component, p.component->GetEventTag());
        }
        return m_rule.AfterFrame();
    }

    cOnePressOneAction m_rule;
    iGUIComponent* m_backdrop = nullptr;
    iGUIComponent* m_skip = nullptr;
    iGUIComponent* m_slot = nullptr;
    iGUIComponent* m_way = nullptr;
    iGUIComponent* m_item = nullptr;
    iGUIComponent* m_target = nullptr;
    iGUIComponent* m_line = nullptr;
};

TEST_F(OnePressOneAction, AHudPressThatTheSceneBeneathTakesTooIsFound)
{
    const std::string skipThenWay = "a part of the HUD takes the press (component 6 of group 103400, event 108054), and "
                                    "the scene beneath takes it too: its way to scene 2 (component 1 of group 187900, "
                                    "event 110064)";
    struct Case {
        const char* name;
        std::vector<sPost> press;
        std::vector<sPost> release;
        std::string found; // empty: nothing
    };
    const Case cases[] = {
        {"the skip button and the way beneath", {}, {{m_skip, kSkip}, {m_way, kToScene2}}, skipThenWay},
        {"the way's event first", {}, {{m_way, kToScene2}, {m_skip, kSkip}}, skipThenWay},
        {"the bag slot on the press, the way on the release", {{m_slot, kBagSlot}}, {{m_way, kToScene2}},
         "a part of the HUD takes the press (component 1010 of group 103000, event 107006), and the scene beneath "
         "takes it too: its way to scene 2"},
        {"the skip button and an item that is picked", {},
         {{m_skip, kSkip}, {m_item, kItemClick, EVT_COLLECT_ITEM, kRuby}},
         "event 108054), and the scene beneath takes it too: its component (component 7 of group 187900, event "
         "700001), picking item 500004"},
        {"the skip button and an item target that does something", {},
         {{m_skip, kSkip}, {m_target, kItemClick, 700002}}, "its component (component 8 of group 187900"},
        {"the skip button and an item target that answers with a sound alone", {},
         {{m_skip, kSkip}, {m_target, kItemClick, 0, -1, nullptr, true}}, "its component (component 8 of group 187900"},
        {"the skip button and an item target that ignores a bare click", {}, {{m_skip, kSkip}, {m_target, kItemClick}},
         ""},
        {"the skip button alone", {}, {{m_skip, kSkip}}, ""},
        {"the way alone", {}, {{m_way, kToScene2}}, ""},
        {"two parts of the HUD", {{m_slot, kBagSlot}}, {{m_skip, kSkip}}, ""},
        {"the close-up's backdrop beneath the scene's group", {}, {{m_way, kToScene2}, {m_backdrop, kBackdropClick}}, ""},
        {"the skip button over both", {}, {{m_way, kToScene2}, {m_backdrop, kBackdropClick}, {m_skip, kSkip}},
         skipThenWay},
        {"a dialogue line and the way beneath", {}, {{m_line, kLineClick}, {m_way, kToScene2}},
         "a part of the HUD takes the press (component 0 of group 103290, event 107783), and the scene beneath "
         "takes it too: its way to scene 2"},
        // The scene's comment, shown in the text window, dismisses the line by posting its click.
        {"the way, whose handling dismisses the dialogue line", {},
         {{m_way, kToScene2, kLineClick, -1, m_line}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string atPress = Frame(true, c.press);
        const std::string atRelease = Frame(false, c.release);
        EXPECT_EQ(atPress, "");
        if (c.found.empty()) {
            EXPECT_EQ(atRelease, "");
            continue;
        }
        EXPECT_EQ(atRelease.rfind("one press, two actions: at ", 0), 0u) << atRelease;
        EXPECT_NE(atRelease.find(c.found), std::string::npos) << atRelease;
    }
    // Each case is one press; the figures count those the HUD took and the doubled ones.
    const std::string summary = m_rule.Summary();
    EXPECT_NE(summary.find(", 12 taken by a part of the HUD, 8 of these by the scene beneath too"), std::string::npos)
        << summary;
}

TEST_F(OnePressOneAction, ADoubledPressIsFoundOnceThoughItsPressAndReleaseBothShowIt)
{
    EXPECT_NE(Frame(true, {{m_skip, kSkip}, {m_way, kToScene2}}), "");
    EXPECT_EQ(Frame(false, {{m_skip, kSkip}, {m_way, kToScene2}}), "");
    EXPECT_NE(Frame(true, {{m_skip, kSkip}, {m_way, kToScene2}}), "") << "the next press is checked anew";
}

} // namespace
