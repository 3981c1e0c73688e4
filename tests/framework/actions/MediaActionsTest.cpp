/*
 * Tests the emitter, dialog and roaming actions by playing them from XML and checking when they
 * stop: after their time, on a cancel, or at once when there is nothing to run. The dialogue
 * player is replaced by a recorder whose call list shows the order of bind, play and finish across
 * the load and the run.
 */
#include "ActionTestSupport.h"

#include "Engine/dev/vfx/cEmitter.h"
#include "Engine/dev/vfx/cVFXRoamingCreature.h"
#include "game/framework/actions/CDialog.h"
#include "game/framework/actions/CEmit.h"
#include "game/framework/actions/CRoaming.h"
#include "game/framework/actions/iDialoguePlayer.h"

#include <string>
#include <vector>

using namespace actiontest;

namespace {

// Records what the dialog action asks of the dialogue player.
class RecordingDialogues : public Actions::iDialoguePlayer {
public:
    // Calls of all three kinds go into one list as text, so a single comparison checks both their
    // order and their ids.
    void Bind(int dialogId, int, void*, iGUIComponent*) override { calls.push_back("bind:" + std::to_string(dialogId)); }
    void Play(int dialogId) override { calls.push_back("play:" + std::to_string(dialogId)); }
    void Finish(int dialogId) override { calls.push_back("finish:" + std::to_string(dialogId)); }
    std::vector<std::string> calls;
};

class MediaActionTest : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        Actions::SetDialoguePlayer(&m_dialogues);
    }
    void TearDown() override
    {
        // Released before the recorder is unregistered, so that a dialog still playing can report
        // its finish to a live object.
        Actions::ReleaseActions();
        Actions::SetDialoguePlayer(nullptr);
        ActionTest::TearDown();
    }
    RecordingDialogues m_dialogues;
};

TEST_F(MediaActionTest, AnEmitterRunsForItsTimeOrUntilCancelled)
{
    cEmitter* emitter = Gui().AddNewComponent<cEmitter>(kSceneGroup);
    // The id must be set before loading, because the action looks up its spriteGuid then;
    // GetEmitter already returns this emitter before any Play.
    emitter->SetId(9);
    ASSERT_TRUE(LoadActions(R"(
        <action name="emitter" id="1" spriteGuid="9" time="5"/>
        <action name="emitter" id="2" spriteGuid="9"/>)"));
    ASSERT_EQ(static_cast<Actions::CEmit*>(List().Find(1))->GetEmitter(), emitter);
    List().Play(1, false);
    EXPECT_TRUE(emitter->IsStarted());
    // 4.9 seconds leaves the emitter running, and the next 0.1 reaches the 5 exactly, which must
    // already count as the end.
    Frame(4.9);
    EXPECT_TRUE(emitter->IsStarted());
    Frame(0.1);
    EXPECT_FALSE(emitter->IsStarted());
    EXPECT_FALSE(List().IsRunning(1));

    List().Play(2, false);
    // Without a time attribute the action keeps -1, so even a minute does not end it and only the
    // cancel stops the emitter.
    Frame(60.0);
    EXPECT_TRUE(List().IsRunning(2)) << "time -1 has no end";
    List().Cancel(2);
    EXPECT_FALSE(emitter->IsStarted());
    EXPECT_FALSE(List().IsRunning(2));
}

TEST_F(MediaActionTest, ADialogWithoutVoiceStillEndsAndACancelTellsTheDialoguePlayer)
{
    ASSERT_TRUE(LoadActions(R"(
        <action name="dialog" id="1" dialogId="40"/>
        <action name="dialog" id="2" dialogId="41" audio="missing.ogg"/>)"));
    EXPECT_EQ(m_dialogues.calls, (std::vector<std::string>{"bind:40", "bind:41"}));
    List().Play(1, false);
    EXPECT_FALSE(List().IsRunning(1)) << "its end event arrives while it is being played";
    List().Play(2, false);
    List().Cancel(2);
    // There is no "finish:40": a dialog that reached its own end is not finished again, whereas
    // the cancelled 41 is.
    EXPECT_EQ(m_dialogues.calls,
              (std::vector<std::string>{"bind:40", "bind:41", "play:40", "play:41", "finish:41"}));
}

TEST_F(MediaActionTest, ARoamingCreatureWandersUntilTheSceneGoes)
{
    // The content cannot be decoded as an image. The creature must still be created, since it
    // depends on a texture being named.
    m_dir.Write("bug.png", "not a picture");
    ASSERT_TRUE(LoadActions(R"(
        <action name="roaming" id="1" sceneGuid="5" spriteGuid="30" x="100" y="100" w="400" h="300"
            texture="bug.png" verticalAttitude="no"/>
        <action name="roaming" id="2"/>)"));
    auto* roaming = static_cast<Actions::CRoaming*>(List().Find(1));
    ASSERT_NE(roaming->GetCreature(), nullptr);
    EXPECT_EQ(static_cast<Actions::CRoaming*>(List().Find(2))->GetCreature(), nullptr) << "no texture, no creature";
    List().Play(1, false);
    List().Play(2, false);
    EXPECT_TRUE(List().IsRunning(1));
    // With no creature there is nothing to wander, so the action does not stay running after Play.
    EXPECT_FALSE(List().IsRunning(2));
    Run(1.0);
    List().Cancel(1);
    EXPECT_FALSE(List().IsRunning(1));
    // Time runs on after the release to show that no callback still reaches the destroyed
    // creature.
    Actions::ReleaseActions();
    Run(0.5); // the creature's callbacks went with it
}

} // namespace
