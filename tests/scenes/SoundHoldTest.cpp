// Every place of the game that holds a sound kind's volume, against every way the thing that
// holds it can go: the hold is lifted, of every kind it held, when its holder goes, and only
// then. The scene container, the HUD and scene 23 run as the game runs them, on the placeholder
// data, with the framework's frame order: cartridges, GUI, the holds' rule, the sound engine.
#include "support/scenekit/SceneWithHudTest.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/hud/cCollectiblesBook.h"
#include "game/hud/cDialogueFrame.h"
#include "game/scenekit/sceneIds.h"
#include "game/scenes/scene23/cScene23.h"
#include "game/state/cSceneTable.h"
#include "game/state/cSoundHolds.h"
#include "platform/audio/SoundSystem.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

using S = cScene23;
constexpr int kScene = 23;
constexpr int kOtherScene = 15;
constexpr int kExclusiveDialogue = 7700;

// A place that holds: what brings the hold up once the player is in scene 23, its owner, the
// group that keeps it (-1: the scene) and the factor the music settles at while it holds.
struct sHolder {
    const char* name;
    int owner;
    int group;
    float music;
    bool firstVisit; // scene 23's first visit (its own melody holds the music then)
};

// The ways a holder goes, other than its own close.
enum class eWay {
    kLeave,              // the player goes to another scene: the container switches
    kScenesUnloaded,     // the scenes unloaded without a switch (back to the main menu)
    kEveryGroupHidden,   // every group hidden at once (a story's end, a curtain)
    kHolderGroupHidden,  // its group hidden by another than its own close
    kHolderGroupRemoved, // its group removed
};

struct sCase {
    sHolder holder;
    eWay way;
};

const char* WayName(eWay way)
{
    switch (way) {
    case eWay::kLeave:
        return "Leave";
    case eWay::kScenesUnloaded:
        return "ScenesUnloaded";
    case eWay::kEveryGroupHidden:
        return "EveryGroupHidden";
    case eWay::kHolderGroupHidden:
        return "HolderGroupHidden";
    case eWay::kHolderGroupRemoved:
        return "HolderGroupRemoved";
    }
    return "?";
}

void PrintTo(const sCase& c, std::ostream* os)
{
    *os << c.holder.name << " x " << WayName(c.way);
}

const sHolder kHolders[] = {
    {"Scene23FirstVisitMelody", cSoundHolds::kSceneMelodyOwner, -1, 0.0f, true},
    {"Scene23KidsMelody", cSoundHolds::kSecondMelodyOwner, -1, 0.0f, false},
    {"CollectiblesBook", cCollectiblesBook::kMusicOwner, cCollectiblesBook::kGroup, 0.0f, false},
    {"DialogueFrame", cDialogueFrame::kMusicOwner, cDialogueFrame::kGroup, cDialogueFrame::kMusicDuringFrame, false},
};

const eWay kWays[] = {eWay::kLeave, eWay::kScenesUnloaded, eWay::kEveryGroupHidden, eWay::kHolderGroupHidden,
                      eWay::kHolderGroupRemoved};

std::vector<sCase> Cases()
{
    std::vector<sCase> cases;
    for (const sHolder& holder : kHolders)
        for (eWay way : kWays)
            // A scene's hold has no group of its own: hiding or removing one leaves the scene there.
            if (holder.group >= 0 || (way != eWay::kHolderGroupHidden && way != eWay::kHolderGroupRemoved))
                cases.push_back({holder, way});
    return cases;
}

// The game as the framework runs it, from scene 23 on the placeholder data, the scene container
// moving the player, with a sound engine on the driven mixer.
class SoundHoldBase : public SceneWithHudTest {
protected:
    void SetUp() override
    {
        SceneWithHudTest::SetUp();
        plat::sound::SetOutput(plat::sound::Output::Manual);
        cSoundEngine::Instance().Init(cSoundEngine::kModeFMOD);
        ASSERT_TRUE(cSoundEngine::Instance().IsActive());
    }
    void TearDown() override
    {
        cCartridgeManager::Instance().Shutdown();
        m_container.reset();
        cSoundEngine::Destroy();
        plat::sound::Close();
        plat::sound::SetOutput(plat::sound::Output::Device);
        SceneWithHudTest::TearDown();
    }

    // The HUD and scene 23's files; the container takes the player there.
    void EnterScene23(bool firstVisit)
    {
        SetUpScene(kScene, nullptr, false);
        Profile().Bit(40, 31); // the intro seen
        if (!firstVisit)
            Profile().Bit(kScene, S::kBitFirstMelody);
        m_container = std::make_unique<cEntryCartridge>();
        cCartridgeManager::Instance().Register(m_container.get(), cEntryCartridge::kCartridgeId);
        m_container->SetActive(true);
        Travel(kScene);
    }
    void Travel(int scene)
    {
        cEventQueue::Instance().Post(cSceneTable::SceneNumberToTravelEvent(scene), nullptr, -1, 0.0f);
        Frames(0.3);
        ASSERT_NE(cCartridgeManager::Instance().Find(cSceneTable::FindScene(scene)->cartridgeId), nullptr)
            << "scene " << scene << " entered";
    }
    // Frames in the framework's order.
    void Frames(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += kFrameStep) {
            cCartridgeManager::Instance().Update();
            Frame(kFrameStep);
            cSoundHolds::Update();
            cSoundEngine::Instance().Update();
        }
    }
    void Hold(const sHolder& holder)
    {
        switch (holder.owner) {
        case cSoundHolds::kSecondMelodyOwner:
            cEventQueue::Instance().Post(S::kOpenKids, nullptr, -1, 0.0f);
            Gui().ShowGroup(S::kKidsGroup, false, false);
            break;
        case cCollectiblesBook::kMusicOwner:
            cEventQueue::Instance().Post(EVT_OPEN_COLLECTIBLES, nullptr, -1, 0.0f);
            break;
        case cDialogueFrame::kMusicOwner:
            cNPCDialogs::Instance().LoadFromText("<npcdialogsdb><dialog><index>" + std::to_string(kExclusiveDialogue) +
                                                 "</index><settings>exclusive</settings><endcase>time,100000</endcase>"
                                                 "</dialog></npcdialogsdb>");
            cNPCDialogs::Instance().Bind(kExclusiveDialogue, S::kGuid, nullptr, nullptr);
            cNPCDialogs::Instance().Play(kExclusiveDialogue);
            break;
        default:
            break; // the first visit's melody holds from the scene's Start
        }
        Frames(0.6);
    }
    void Go(eWay way, int group)
    {
        switch (way) {
        case eWay::kLeave:
            Travel(kOtherScene);
            return;
        case eWay::kScenesUnloaded:
            m_container->UnloadAllScenes();
            break;
        case eWay::kEveryGroupHidden:
            Gui().HideAllGroups();
            break;
        case eWay::kHolderGroupHidden:
            Gui().HideGroup(group);
            break;
        case eWay::kHolderGroupRemoved:
            Gui().DeleteGroupNow(group);
            break;
        }
        Frames(0.1);
    }
    // What the owner holds now, one line per hold; kept: only what does not fade back to 1.
    static std::string HoldsOf(int owner, bool kept = false)
    {
        std::vector<cSoundEngine::sHold> holds;
        cSoundEngine::Instance().GetHolds(holds);
        std::string text;
        for (const cSoundEngine::sHold& hold : holds)
            if (hold.owner == owner && !(kept && hold.fading && hold.settlesAt == 1.0f))
                text += std::string(cSoundEngine::KindName(hold.kind)) + " at " + std::to_string(hold.factor) +
                        ", settling at " + std::to_string(hold.settlesAt) + "\n";
        return text;
    }
    static float Settles(int kind) { return cSoundEngine::Instance().GetSettledModifierProduct(kind); }

    std::unique_ptr<cEntryCartridge> m_container;
};

class SoundHoldTest : public SoundHoldBase, public ::testing::WithParamInterface<sCase> {};

TEST_P(SoundHoldTest, TheHoldGoesWithItsHolderAndOnlyThen)
{
    const sCase& c = GetParam();
    EnterScene23(c.holder.firstVisit);
    Hold(c.holder);
    ASSERT_TRUE(cSoundEngine::Instance().IsHolding(c.holder.owner)) << "nothing held the music";
    ASSERT_NEAR(Settles(0), c.holder.music, 1e-3f);

    Go(c.way, c.holder.group);
    // A scene's melody outlives every group hidden while the scene stays.
    const bool holderGone = c.way != eWay::kEveryGroupHidden || c.holder.group >= 0;
    if (!holderGone) {
        EXPECT_TRUE(cSoundEngine::Instance().IsHolding(c.holder.owner));
        EXPECT_NEAR(Settles(0), c.holder.music, 1e-3f);
        return;
    }
    // The frame's own close may still fade back what the leave lifted: a fade to 1 is no hold.
    EXPECT_EQ(HoldsOf(c.holder.owner, true), "");
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_FLOAT_EQ(Settles(kind), 1.0f) << cSoundEngine::KindName(kind);
    Frames(2.0);
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetModifierProduct(0), 1.0f) << "the music stays back";
    EXPECT_EQ(HoldsOf(c.holder.owner), "") << "a spent hold keeps its slot";
}

INSTANTIATE_TEST_SUITE_P(EveryHolder, SoundHoldTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<sCase>& info) {
                             return std::string(info.param.holder.name) + WayName(info.param.way);
                         });

// The table covers every owner the game declares that a leave takes.
TEST(SoundHoldOwners, EveryOwnerALeaveTakesHasAPlaceInTheTable)
{
    std::set<int> places;
    for (const sHolder& holder : kHolders)
        places.insert(holder.owner);
    for (const cSoundHolds::sOwner& owner : cSoundHolds::kOwners)
        if (cSoundHolds::GoesWithLeave(owner.id)) {
            EXPECT_TRUE(places.count(owner.id)) << owner.what;
        }
}

using SoundHoldRuleTest = SoundHoldBase;

// Its own close gives the music back over its fade: the rule lets the fade run.
TEST_F(SoundHoldRuleTest, TheBooksOwnCloseFadesTheMusicBack)
{
    EnterScene23(false);
    Hold(kHolders[2]);
    cEventQueue::Instance().Post(EVT_CLOSE_COLLECTIBLES, nullptr, -1, 0.0f);
    Frames(0.1);
    const float music = cSoundEngine::Instance().GetModifierProduct(0);
    EXPECT_GT(music, 0.0f);
    EXPECT_LT(music, 1.0f) << "the fade back was cut short";
    Frames(0.5);
    EXPECT_FLOAT_EQ(cSoundEngine::Instance().GetModifierProduct(0), 1.0f);
    EXPECT_EQ(HoldsOf(cCollectiblesBook::kMusicOwner), "") << "the spent fade's slot is freed";
}

// A leave takes a hold of an owner nobody declared, of any kind; the menus' outlives it.
TEST_F(SoundHoldRuleTest, ALeaveTakesEveryHoldButTheMenus)
{
    EnterScene23(false);
    constexpr int kUndeclared = 9;
    cSoundEngine& sound = cSoundEngine::Instance();
    sound.AddVoiceVolumeModifier(0.5f, kUndeclared);
    sound.AddSfxVolumeModifier(0.5f, cSoundHolds::kSceneMelodyOwner);
    sound.FadeAmbientVolumeModifier(1.0f, 0.5f, 5.0f, cSoundHolds::kMenuOwner);
    Travel(kOtherScene);
    EXPECT_EQ(HoldsOf(kUndeclared), "");
    EXPECT_EQ(HoldsOf(cSoundHolds::kSceneMelodyOwner), "");
    EXPECT_NE(HoldsOf(cSoundHolds::kMenuOwner), "");
    EXPECT_FLOAT_EQ(Settles(1), 0.5f);
}

} // namespace
