#include "support/scenekit/ManifestFiles.h"
#include "support/scenekit/SceneKitTest.h"
#include "support/scenekit/TestPointer.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "game/hud/hudRecords.h"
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

#include <algorithm>
#include <cstdio>
#include <map>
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

// Each item handed out, with how often.
std::map<int, int>& HandedOut()
{
    static std::map<int, int> items;
    return items;
}

// What the HUD does with a reward: the item is found from then on.
void FindRewardsAsTheHudDoes(int eventId, void* data, int param)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    int item = -1;
    if (eventId == EVT_COLLECT_ITEM && data)
        item = param > 0 ? param : static_cast<iGUIComponent*>(data)->GetId();
    else if (eventId == EVT_ITEM_RECEIVED && data)
        item = static_cast<const sItemReceived*>(data)->itemId;
    if (item < 0)
        return;
    ++HandedOut()[item];
    if (profile)
        profile->MarkItemFound(item);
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

// What the HUD's zoom does with a close-up: shown in front when asked for, hidden when closed.
int& OpenZoomGroup()
{
    static int group = -1;
    return group;
}
void ZoomAsTheHudDoes(int eventId, void* data, int)
{
    cGUIManager* gui = cGUIManager::Instance();
    if (!gui)
        return;
    if (eventId == EVT_OPEN_ZOOM && data) {
        OpenZoomGroup() = static_cast<const ZoomRequest*>(data)->groupId;
        gui->ShowGroup(OpenZoomGroup(), false, true);
    } else if (eventId == EVT_ZOOM_CLOSE && OpenZoomGroup() != -1) {
        gui->HideGroup(OpenZoomGroup());
        OpenZoomGroup() = -1;
    }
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
        cEventQueue::Instance().AddListener(&ZoomAsTheHudDoes);
        PuzzleModeOn() = false;
        OpenZoomGroup() = -1;
        HandedOut().clear();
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

    // A scene that names a board or a judgement: a judgement without a board is a board the
    // checks from outside would miss.
    bool IsBoard() const { return m_puzzle && (m_puzzle->HasBoard() || m_puzzle->HasJudgement()); }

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
        OpenZoomGroup() = -1;
        Run(0.2);
    }
    cSceneRecord& Record() { return Profile().Get().GetSceneRecord(GetParam()); }
    int Rewards() { return Recorder().Count(EVT_COLLECT_ITEM) + Recorder().Count(EVT_ITEM_RECEIVED); }
    // No item handed out twice since the progress was last put back.
    void ExpectEachRewardOnce(const std::string& when)
    {
        for (const auto& [item, times] : HandedOut())
            EXPECT_LE(times, 1) << when << ": item " << item << " handed out " << times << " times";
    }
    // The progress as a new profile has it, each visit's rewards forgotten.
    void PutProgressBack(const cPlayerProfile& fresh)
    {
        Profile().Get() = fresh;
        HandedOut().clear();
        PuzzleModeOn() = false;
        OpenZoomGroup() = -1;
    }
    // The scene's solving move made, the frames it asks for run first.
    void MakeSolvingMove()
    {
        constexpr int kMostFramesToWait = 600;
        for (int i = 0; i < kMostFramesToWait; ++i) {
            if (m_puzzle->MakeSolvingMove())
                return;
            Frame(kFrameStep);
        }
        FAIL() << "scene " << GetParam() << ": the solving move could not be made in 10 s";
    }
    // The scene's solving move begun: made, or asked for until a run of it runs.
    void BeginSolvingMove()
    {
        constexpr int kMostFramesToWait = 600;
        for (int i = 0; i < kMostFramesToWait; ++i) {
            const bool made = m_puzzle->MakeSolvingMove();
            Frame(kFrameStep);
            if (made || m_puzzle->IsAnyRunning())
                return;
        }
        FAIL() << "scene " << GetParam() << ": the solving move did not begin in 10 s";
    }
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
        if (m_puzzle->HasLayoutText()) {
            EXPECT_TRUE(m_puzzle->IsLayoutSolved()) << when;
        }
        const iGUIComponent* pressable = PressableOfBoard();
        EXPECT_EQ(pressable, nullptr) << when << ": component " << (pressable ? pressable->GetId() : 0)
                                      << " of the board takes a press";
    }

    std::unique_ptr<iFrameworkCartridge> m_scene;
    cPuzzleLifecycle* m_puzzle = nullptr;
    GameParts m_parts;
    ManifestFiles m_files;
    // The player's pointer rests over the middle of the screen, where the boards lie.
    TestPointer m_pointer{{600, 300}};
    bool m_in = false;
};

// Every board names how it is judged, so that leaving and entering judge it.
TEST_P(BoardJudgementTest, EveryBoardIsJudgedByTheKit)
{
    ASSERT_NE(m_scene, nullptr) << "scene " << GetParam() << " has no factory";
    if (!IsBoard())
        return;
    EXPECT_TRUE(m_puzzle->HasPuzzle()) << "scene " << GetParam() << " declares a board but no solved test";
    EXPECT_TRUE(m_puzzle->HasBoard()) << "scene " << GetParam() << " declares a judgement but no board";
    EXPECT_TRUE(m_puzzle->HasJudgement()) << "scene " << GetParam() << " declares a board but no judgement";
    EXPECT_TRUE(m_puzzle->HasSolvingMove()) << "scene " << GetParam() << " declares a board but no solving move";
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
    ExpectEachRewardOnce("the first entry");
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

// The cuts a player can make between the solving move and its judgement: leaving, the HUD's
// reset, a close (the HUD's, or the two a hint posts when it points the way out) and the hint.
struct sCut {
    const char* name;
    int eventId; // 0: leaving
};
constexpr sCut kCuts[] = {
    {"a leave", 0},
    {"a reset", EVT_PUZZLE_RESET},
    {"a close", EVT_ZOOM_CLOSE},
    {"a hint", EVT_HINT_REQUEST},
};

// Made from one move short, the solving move solves the board with its reward once, however the
// visit goes on: a leave, a reset, a close or a hint in the move's first frames, halfway through
// it, once it has landed with the judgement still to come, or in the last frame before the
// judgement, keeps the solve. A leave judges the board it lands; the other cuts leave the solve
// to come in the visit.
TEST_P(BoardJudgementTest, TheSolvingMoveIsKeptWhateverCutsIt)
{
    if (!IsBoard() || !m_puzzle->HasSolvingMove())
        return;
    WriteFiles();
    const cPlayerProfile fresh = Profile().Get();
    constexpr int kMostFrames = 1800;

    // The move uncut: how many frames it takes to be judged, and the first with no run left.
    m_puzzle->PrepareSolvingMove();
    In();
    MakeSolvingMove();
    ASSERT_FALSE(HasFatalFailure());
    int judged = 0;
    int landed = -1;
    bool ran = false;
    for (; judged < kMostFrames && !m_puzzle->IsSolved(); ++judged) {
        ran = ran || m_puzzle->IsAnyRunning();
        if (ran && landed < 0 && !m_puzzle->IsAnyRunning())
            landed = judged;
        Frame(kFrameStep);
    }
    ASSERT_TRUE(m_puzzle->IsSolved()) << "scene " << GetParam() << ": the solving move solves nothing in 30 s";
    ExpectEachRewardOnce("the solving move uncut");
    Out();

    std::vector<int> moments = {0, 1, judged / 2, landed, judged - 1};
    moments.erase(std::remove_if(moments.begin(), moments.end(), [&](int m) { return m < 0 || m >= judged; }),
                  moments.end());
    std::sort(moments.begin(), moments.end());
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
    if (moments.empty())
        moments.push_back(0);
    for (const sCut& cut : kCuts)
        for (int moment : moments) {
            const std::string when = std::string(cut.name) + " " + std::to_string(moment) + " frames after the move (" +
                                     std::to_string(judged) + " to its judgement)";
            SCOPED_TRACE(when);
            PutProgressBack(fresh);
            m_puzzle->PrepareSolvingMove();
            In();
            MakeSolvingMove();
            ASSERT_FALSE(HasFatalFailure());
            for (int i = 0; i < moment; ++i)
                Frame(kFrameStep);
            if (cut.eventId == 0) {
                Out();
                EXPECT_TRUE(m_puzzle->IsSolved()) << "the leave did not judge the board the move made";
            } else {
                cEventQueue::Instance().Post(cut.eventId, nullptr, -1, 0.0f);
                for (int i = 0; i < kMostFrames && !m_puzzle->IsSolved(); ++i)
                    Frame(kFrameStep);
                EXPECT_TRUE(m_puzzle->IsSolved()) << "the solve was thrown away";
                Run(1.0);
                Out();
            }
            In();
            ExpectShownSolved("entered again");
            ExpectEachRewardOnce(when);
            Out();
        }
}

// A board the player has not solved always offers something to press, or runs toward it: left
// alone in front for as long as the soak's watch allows (10 s), it is never stuck the whole time,
// whether the visit is new or comes back after one that was left just as the solving move began
// (scene 47's first melody, asked for and walked away from).
TEST_P(BoardJudgementTest, ABoardLeftAloneInFrontIsNeverStuck)
{
    if (!IsBoard())
        return;
    WriteFiles();
    const cPlayerProfile fresh = Profile().Get();
    constexpr int kStuckFrames = 600;
    constexpr int kMostFrames = 3 * kStuckFrames;
    struct sVisit {
        const char* name;
        bool leftAsTheMoveBegan;
    };
    constexpr sVisit kVisits[] = {{"a new visit", false}, {"a visit after one left as the solving move began", true}};
    for (const sVisit& visit : kVisits) {
        SCOPED_TRACE(visit.name);
        PutProgressBack(fresh);
        if (visit.leftAsTheMoveBegan) {
            m_puzzle->PrepareSolvingMove();
            In();
            BeginSolvingMove();
            ASSERT_FALSE(HasFatalFailure());
            Out();
            if (m_puzzle->IsSolved())
                continue;
        }
        In();
        int stuck = 0;
        for (int frame = 0; frame < kMostFrames && stuck < kStuckFrames && !m_puzzle->IsSolved(); ++frame) {
            stuck = m_puzzle->IsStuck(PuzzleModeOn()) ? stuck + 1 : 0;
            Frame(kFrameStep);
        }
        EXPECT_LT(stuck, kStuckFrames) << "scene " << GetParam()
                                       << ": in front and not solved, no run and nothing of the board takes a press";
        Out();
    }
}

std::string SceneName(const ::testing::TestParamInfo<int>& info) { return "Scene" + std::to_string(info.param); }

INSTANTIATE_TEST_SUITE_P(EveryScene, BoardJudgementTest, ::testing::ValuesIn(EveryScene()), SceneName);

} // namespace
