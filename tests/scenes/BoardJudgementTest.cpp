#include "support/scenekit/ManifestFiles.h"
#include "support/scenekit/SceneKitTest.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "game/scenekit/cCloseUpObject.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenes/installGameScenes.h"
#include "game/state/cEntryCartridge.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "game/state/cSceneTable.h"
#include "game/state/sItemReceived.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

// Every scene of the table, whatever its kind: those without a board pass at once, so a board
// added later is judged here without anyone naming it.
std::vector<int> EveryScene()
{
    std::vector<int> scenes;
    for (const sSceneTableRow& row : cSceneTable::Rows())
        if (row.scene != cSceneTable::kIntroMovie)
            scenes.push_back(row.scene);
    return scenes;
}

// What the HUD does with a reward: the item is found from then on.
void FindRewardsAsTheHudDoes(int eventId, void* data, int param)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    if (!profile)
        return;
    if (eventId == EVT_COLLECT_ITEM && data)
        profile->MarkItemFound(param > 0 ? param : static_cast<iGUIComponent*>(data)->GetId());
    else if (eventId == EVT_ITEM_RECEIVED && data)
        profile->MarkItemFound(static_cast<const sItemReceived*>(data)->itemId);
}

// Whether the HUD's puzzle mode is on, as its skip and location-mode events leave it.
bool& PuzzleModeOn()
{
    static bool on = false;
    return on;
}
void FollowPuzzleMode(int eventId, void*, int)
{
    if (eventId == EVT_SKIP_ENABLE)
        PuzzleModeOn() = true;
    else if (eventId == EVT_SKIP_DISABLE || eventId == EVT_PUZZLE_MODE_OFF)
        PuzzleModeOn() = false;
}

// A board scene made by the game's own factory, on the placeholder data of its manifest, entered
// and left as the scene container does it.
class BoardJudgementTest : public SceneKitTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        SceneKitTest::SetUp();
        InstallGameScenes();
        m_parts.Install(GameParts::kAll);
        cEventQueue::Instance().AddListener(&FindRewardsAsTheHudDoes);
        cEventQueue::Instance().AddListener(&FollowPuzzleMode);
        PuzzleModeOn() = false;
        cCloseUpObject::ResetMarkerCounters();
        if (cEntryCartridge::SceneFactory make = cEntryCartridge::GetSceneFactory(GetParam()))
            m_scene = make();
        m_puzzle = m_scene ? cPuzzleLifecycle::Of(m_scene.get()) : nullptr;
    }
    void TearDown() override
    {
        if (m_in)
            Out();
        m_scene.reset();
        m_parts.Undo();
        Actions::ReleaseActions();
        cCloseUpObject::ResetMarkerCounters();
        SceneKitTest::TearDown();
    }

    bool IsBoard() const { return m_puzzle && m_puzzle->HasPuzzle() && m_puzzle->HasBoard(); }

    // The scene's own manifest and the folders every scene shares.
    void WriteFiles()
    {
        char own[32];
        std::snprintf(own, sizeof own, "scene%02d.manifest:", GetParam());
        const int written = m_files.WriteIf(Tree(), [&](const datagen::ManifestEntry& entry) {
            const std::string path = ManifestFiles::Folded(entry.path);
            return entry.where.rfind(own, 0) == 0 || path.rfind("data/common/", 0) == 0 || path.rfind("data/ui/", 0) == 0;
        });
        ASSERT_GT(written, 0);
    }
    void In()
    {
        Enter(*m_scene);
        m_in = true;
        Run(1.0);
    }
    void Out()
    {
        Leave(*m_scene);
        m_in = false;
        Run(0.2);
    }
    cSceneRecord& Record() { return Profile().Get().GetSceneRecord(GetParam()); }
    int Rewards() { return Recorder().Count(EVT_COLLECT_ITEM) + Recorder().Count(EVT_ITEM_RECEIVED); }
    // The first component of the board that the GUI would give a press, or null.
    iGUIComponent* PressableOfBoard() const
    {
        std::vector<iGUIComponent*> board;
        m_puzzle->GetBoard(board);
        for (iGUIComponent* c : board)
            if (cPuzzleLifecycle::TakesPress(c))
                return c;
        return nullptr;
    }
    // Solved, laid out solved (where the layout is kept), nothing of the board takes a press.
    void ExpectShownSolved(const std::string& when)
    {
        EXPECT_TRUE(m_puzzle->IsSolved()) << when;
        if (m_puzzle->HasLayoutText())
            EXPECT_TRUE(m_puzzle->IsLayoutSolved()) << when;
        const iGUIComponent* pressable = PressableOfBoard();
        EXPECT_EQ(pressable, nullptr) << when << ": component " << (pressable ? pressable->GetId() : 0)
                                      << " of the board takes a press";
    }

    std::unique_ptr<iFrameworkCartridge> m_scene;
    cPuzzleLifecycle* m_puzzle = nullptr;
    GameParts m_parts;
    ManifestFiles m_files;
    bool m_in = false;
};

// Every board names how it is judged, so that leaving and entering judge it.
TEST_P(BoardJudgementTest, EveryBoardIsJudgedByTheKit)
{
    ASSERT_NE(m_scene, nullptr) << "scene " << GetParam() << " has no factory";
    if (!IsBoard())
        return;
    EXPECT_TRUE(m_puzzle->HasJudgement()) << "scene " << GetParam() << " declares a board but no judgement";
    if (m_puzzle->HasLayoutText()) {
        EXPECT_TRUE(m_puzzle->HasSolvedLayoutText()) << "scene " << GetParam() << " saves its layout but names no solved one";
    }
}

// A saved solved layout with the solved test false (an old save, or a solve the judgement never
// reached) enters solved with its reward once; a solved board enters solved whatever its saved
// text says.
TEST_P(BoardJudgementTest, ASavedLayoutIsJudgedOnEntering)
{
    if (!IsBoard() || !m_puzzle->HasLayoutText() || !m_puzzle->HasSolvedLayoutText())
        return;
    WriteFiles();
    const std::wstring solved = m_puzzle->GetSolvedLayoutText();
    ASSERT_FALSE(solved.empty()) << "scene " << GetParam();
    Record().extrainfo = solved;
    ASSERT_FALSE(m_puzzle->IsSolved()) << "scene " << GetParam() << ": a new profile's board is solved";

    In();
    ExpectShownSolved("the solved layout saved with the solved test false");
    const int rewards = Rewards();
    Out();

    In();
    ExpectShownSolved("entered again");
    EXPECT_EQ(Rewards(), rewards) << "a second reward";
    Out();

    Record().extrainfo = m_puzzle->GetStartLayoutText();
    In();
    ExpectShownSolved("solved, with the start layout saved");
    EXPECT_EQ(Rewards(), rewards) << "a second reward";
}

// A skip solves the board (or the stage in play, where the skip goes by stages) however soon the
// visit ends after it: left in the same frame, the next, or a little later, the board enters
// solved and out of input once each stage was skipped so.
TEST_P(BoardJudgementTest, ASkipMetByALeaveIsKept)
{
    if (!IsBoard())
        return;
    WriteFiles();
    constexpr int kMostStages = 4;
    for (int frames : {0, 1, 6}) {
        const std::string when = "a skip left " + std::to_string(frames) + " frames later";
        Profile().Get().GetSceneRecord(GetParam()) = cSceneRecord();
        In();
        // The player can skip only a puzzle the HUD holds in front with its skip.
        if (m_puzzle->IsSolved() || !PuzzleModeOn())
            return;
        for (int stage = 0; stage < kMostStages && !m_puzzle->IsSolved(); ++stage) {
            cEventQueue::Instance().Post(EVT_PUZZLE_SKIPPED, nullptr, -1, 0.0f);
            for (int i = 0; i < frames; ++i)
                Frame(kFrameStep);
            Out();
            In();
        }
        ExpectShownSolved("entered after " + when);
        Out();
    }
}

std::string SceneName(const ::testing::TestParamInfo<int>& info) { return "Scene" + std::to_string(info.param); }

INSTANTIATE_TEST_SUITE_P(EveryScene, BoardJudgementTest, ::testing::ValuesIn(EveryScene()), SceneName);

} // namespace
