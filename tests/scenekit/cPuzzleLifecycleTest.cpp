#include "support/scenekit/SceneKitTest.h"
#include "support/ListeningCartridge.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cCartridgeManager.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/scenekit/cHandBuiltScene.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace scenekit_test;

namespace {

constexpr int kScene = 40;
int Ev(int k) { return ScenePrivateEvent(kScene, k); }

class cPuzzleLifecycleTest : public SceneKitTest {
protected:
    // Two runs on steps 1-2 and 3, the first ended by a skip or a reset, the second by a close
    // alone; their ends are written down with their cut.
    void SetUp() override
    {
        SceneKitTest::SetUp();
        m_slide = m_puzzle.DefineRun({{1, 2}, cPuzzleLifecycle::eEnding::kAbandon,
                                      [this](ePuzzleCut cut) { m_ends.push_back({m_slide, cut}); },
                                      static_cast<unsigned>(ePuzzleCut::kSkip) |
                                          static_cast<unsigned>(ePuzzleCut::kReset)});
        m_pour = m_puzzle.DefineRun({{3}, cPuzzleLifecycle::eEnding::kFinish,
                                     [this](ePuzzleCut cut) { m_ends.push_back({m_pour, cut}); },
                                     static_cast<unsigned>(ePuzzleCut::kClose)});
        m_puzzle.SetSolvedTest([this] { return m_solved; });
        m_puzzle.SetMoveSteps({7});
    }
    // Pending and not cancelled.
    static bool Live(int id)
    {
        bool live = false;
        cEventQueue::Instance().ForEachLivePending([&](const sPendingEvent& e) { live = live || e.id == id; });
        return live;
    }
    void PostSteps()
    {
        for (int k : {1, 2, 3, 4})
            cEventQueue::Instance().Post(Ev(k), nullptr, -1, 1.0f);
    }
    struct sEnd {
        int run;
        ePuzzleCut cut;
        bool operator==(const sEnd&) const = default;
    };

    cPuzzleLifecycle m_puzzle{kScene};
    int m_slide = -1;
    int m_pour = -1;
    bool m_solved = false;
    std::vector<sEnd> m_ends;
};

// A cut ends only the running runs it names: their pending steps go, steps of others stay, and
// each end hears its cut once.
TEST_F(cPuzzleLifecycleTest, ACutEndsTheRunsItNamesAndCancelsTheirStepsOnly)
{
    cEventQueue& queue = cEventQueue::Instance();
    struct sCase {
        int event;
        ePuzzleCut cut;
        bool slideEnds;
        bool pourEnds;
    };
    const sCase cases[] = {
        {EVT_PUZZLE_SKIPPED, ePuzzleCut::kSkip, true, false},
        {EVT_PUZZLE_RESET, ePuzzleCut::kReset, true, false},
        {EVT_ZOOM_CLOSE, ePuzzleCut::kClose, false, true},
    };
    for (const sCase& c : cases) {
        m_ends.clear();
        m_puzzle.Begin(m_slide);
        m_puzzle.Begin(m_pour);
        PostSteps();
        EXPECT_TRUE(m_puzzle.Admit(c.event)) << c.event;
        EXPECT_EQ(m_puzzle.IsRunning(m_slide), !c.slideEnds) << c.event;
        EXPECT_EQ(m_puzzle.IsRunning(m_pour), !c.pourEnds) << c.event;
        EXPECT_EQ(!Live(Ev(1)) && !Live(Ev(2)), c.slideEnds) << c.event;
        EXPECT_EQ(!Live(Ev(3)), c.pourEnds) << c.event;
        EXPECT_TRUE(Live(Ev(4))) << "no run's step";
        std::vector<sEnd> expected;
        if (c.slideEnds)
            expected.push_back({m_slide, c.cut});
        if (c.pourEnds)
            expected.push_back({m_pour, c.cut});
        EXPECT_EQ(m_ends, expected) << c.event;
        // A second cut finds nothing running.
        m_ends.clear();
        EXPECT_EQ(m_puzzle.EndRunning(c.cut), 0);
        EXPECT_TRUE(m_ends.empty());
        queue.CancelPendingInRange(Ev(0), Ev(10));
        m_puzzle.Leave();
    }
}

// Runs end in the order they began; one done by itself is not ended again; leaving forgets the
// runs leaving does not end.
TEST_F(cPuzzleLifecycleTest, RunsEndInTheOrderTheyBeganAndADoneRunIsLeftAlone)
{
    const unsigned leave = static_cast<unsigned>(ePuzzleCut::kLeave);
    const int first = m_puzzle.DefineRun({{5}, cPuzzleLifecycle::eEnding::kAbandon,
                                          [this](ePuzzleCut cut) { m_ends.push_back({5, cut}); }, leave});
    const int second = m_puzzle.DefineRun({{6}, cPuzzleLifecycle::eEnding::kFinish,
                                           [this](ePuzzleCut cut) { m_ends.push_back({6, cut}); }, leave});
    m_puzzle.Begin(second);
    m_puzzle.Begin(first);
    m_puzzle.Begin(m_slide);
    EXPECT_TRUE(m_puzzle.IsAnyRunning());
    m_puzzle.Leave();
    EXPECT_EQ(m_ends, (std::vector<sEnd>{{6, ePuzzleCut::kLeave}, {5, ePuzzleCut::kLeave}}));
    EXPECT_FALSE(m_puzzle.IsAnyRunning()) << "the slide is forgotten without its end";

    m_ends.clear();
    m_puzzle.Begin(first);
    m_puzzle.Done(first);
    m_puzzle.Leave();
    EXPECT_TRUE(m_ends.empty());
}

// Leaving lands the move first and then judges the board it made: the solving move cut by the
// leave solves the puzzle once; a board not solved, one already solved, or a lifecycle without a
// judgement solves nothing.
TEST_F(cPuzzleLifecycleTest, LeavingLandsTheMoveThenJudgesTheBoard)
{
    bool laidSolved = false;
    int solves = 0;
    std::vector<std::string> order;
    const int move = m_puzzle.DefineRun({{5}, cPuzzleLifecycle::eEnding::kFinish,
                                         [&](ePuzzleCut) {
                                             order.push_back("land");
                                             laidSolved = true;
                                         },
                                         static_cast<unsigned>(ePuzzleCut::kLeave)});
    EXPECT_FALSE(m_puzzle.Judge()) << "no judgement declared";
    m_puzzle.Begin(move);
    m_puzzle.Leave();
    EXPECT_FALSE(m_solved);

    m_puzzle.SetJudgement([&] { return laidSolved; }, [&] {
        order.push_back("solve");
        m_solved = true;
        ++solves;
    });
    struct sCase {
        const char* name;
        bool moving;
        bool solvedBefore;
        std::vector<std::string> order;
    };
    const sCase cases[] = {
        {"the solving move cut", true, false, {"land", "solve"}},
        {"idle on an unsolved board", false, false, {}},
        {"the move cut on a solved puzzle", true, true, {"land"}},
    };
    for (const sCase& c : cases) {
        laidSolved = false;
        m_solved = c.solvedBefore;
        solves = 0;
        order.clear();
        if (c.moving)
            m_puzzle.Begin(move);
        m_puzzle.Leave();
        EXPECT_EQ(order, c.order) << c.name;
        EXPECT_EQ(m_puzzle.IsSolved(), c.moving || c.solvedBefore) << c.name;
    }
    // Entering judges what was restored: a solved layout with the test false, once.
    laidSolved = true;
    m_solved = false;
    solves = 0;
    EXPECT_TRUE(m_puzzle.Judge());
    EXPECT_FALSE(m_puzzle.Judge());
    EXPECT_EQ(solves, 1);
    EXPECT_TRUE(m_puzzle.IsLayoutSolved());
}

// Solved, the puzzle takes no move, no skip and no reset; what is not a move passes.
TEST_F(cPuzzleLifecycleTest, ASolvedPuzzleTakesNoMoveNoSkipAndNoReset)
{
    EXPECT_TRUE(m_puzzle.HasPuzzle());
    for (bool solved : {false, true}) {
        m_solved = solved;
        EXPECT_EQ(m_puzzle.IsSolved(), solved);
        EXPECT_EQ(m_puzzle.Admit(Ev(7)), !solved);
        EXPECT_EQ(m_puzzle.Admit(EVT_PUZZLE_SKIPPED), !solved);
        EXPECT_EQ(m_puzzle.Admit(EVT_PUZZLE_RESET), !solved);
        EXPECT_TRUE(m_puzzle.Admit(Ev(4)));
        EXPECT_TRUE(m_puzzle.Admit(EVT_ZOOM_CLOSE));
        EXPECT_TRUE(m_puzzle.Admit(ScenePrivateEvent(kScene + 1, 7))) << "another scene's step";
    }
    m_puzzle.Begin(m_slide);
    EXPECT_FALSE(m_puzzle.Admit(EVT_PUZZLE_SKIPPED));
    EXPECT_TRUE(m_puzzle.IsRunning(m_slide)) << "a skip of a solved puzzle ends nothing";
}

// A reward goes out once while the profile has not found it, whatever asks again; leaving the
// visit forgets what went out, since the found list answers from then on.
TEST_F(cPuzzleLifecycleTest, ARewardIsHandedOutOncePerProfile)
{
    constexpr int kItem = 500139;
    EXPECT_TRUE(m_puzzle.HandOutOnce(kItem));
    EXPECT_FALSE(m_puzzle.HandOutOnce(kItem));
    EXPECT_TRUE(m_puzzle.HandOutOnce(kItem + 1));
    m_puzzle.Leave();
    EXPECT_TRUE(m_puzzle.HandOutOnce(kItem)) << "never reached the bag";
    m_puzzle.Leave();
    Profile().Found(kItem);
    EXPECT_FALSE(m_puzzle.HandOutOnce(kItem));
    // Another player has not found it.
    Profile().Get().name = L"another";
    Profile().Get().foundInvObjects.clear();
    EXPECT_TRUE(m_puzzle.HandOutOnce(kItem));
}

class BareScene : public cHandBuiltScene {
public:
    BareScene() : cHandBuiltScene(kScene, L"data/scene40/") {}
    void Init() override {}
    void Start() override {}
    void Update() override {}
};

// What checks from outside read: the lifecycle of a scene object, its board and its texts.
TEST_F(cPuzzleLifecycleTest, ASceneObjectAnswersWithItsLifecycleAndItsQueries)
{
    BareScene scene;
    ListeningCartridge other;
    EXPECT_EQ(cPuzzleLifecycle::Of(&scene), &scene.PuzzleLifecycle());
    EXPECT_EQ(cPuzzleLifecycle::Of(&other), nullptr);
    EXPECT_EQ(cPuzzleLifecycle::Of(nullptr), nullptr);
    cPuzzleLifecycle& puzzle = scene.PuzzleLifecycle();
    EXPECT_EQ(puzzle.GetSceneNumber(), kScene);
    EXPECT_FALSE(puzzle.HasPuzzle());
    EXPECT_FALSE(puzzle.IsSolved());
    EXPECT_FALSE(puzzle.HasLayoutText());
    std::vector<iGUIComponent*> board;
    puzzle.GetBoard(board);
    EXPECT_TRUE(board.empty());

    std::wstring saved = L"ab";
    puzzle.SetLayoutTexts([] { return std::wstring(L"ba"); }, [&] { return saved; });
    puzzle.SetBoard([](std::vector<iGUIComponent*>& out) { out.push_back(nullptr); });
    EXPECT_TRUE(puzzle.HasLayoutText());
    EXPECT_EQ(puzzle.GetStartLayoutText(), L"ba");
    EXPECT_EQ(puzzle.GetSavedLayoutText(), L"ab");
    puzzle.GetBoard(board);
    EXPECT_EQ(board.size(), 1u);
}

// Scene N's cartridge is the scene table's: from scene 60 on its id is not 110000 + N.
TEST_F(cPuzzleLifecycleTest, TheLifecycleOfASceneIsFoundUnderTheCartridgeIdOfItsTableRow)
{
    for (int number : {45, 62, 69, 93}) {
        SCOPED_TRACE(number);
        BareScene scene;
        cCartridgeManager& cartridges = cCartridgeManager::Instance();
        cartridges.Register(&scene, cSceneTable::FindScene(number)->cartridgeId);
        EXPECT_EQ(cPuzzleLifecycle::OfScene(number), &scene.PuzzleLifecycle());
        cartridges.Shutdown();
        EXPECT_EQ(cPuzzleLifecycle::OfScene(number), nullptr);
    }
}

// Stuck: in front, not solved, no run running, and no component of the board takes a press (an
// enabled one in a group shown, visible and enabled; hidden or not). Without a board, or while
// the board is not in front, nothing can tell.
TEST_F(cPuzzleLifecycleTest, APuzzleIsStuckInFrontUnsolvedIdleWithNoPieceThatTakesAPress)
{
    const int groupId = SceneGroupId(kScene, 0);
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui->AddGroup(groupId);
    gui->ShowGroup(groupId);
    cWindow* piece = gui->AddWindow(groupId);
    piece->Init(0, 5, nullptr, pixelToWorld(300, 300), pixelSizeToWorld(40, 40));
    bool shown = false;
    bool withBoard = true;
    cPuzzleLifecycle puzzle(kScene);
    puzzle.SetSolvedTest([this] { return m_solved; });
    puzzle.SetShownTest([&] { return shown; });
    const int run = puzzle.DefineRun({{1}, cPuzzleLifecycle::eEnding::kAbandon, nullptr});
    struct Case {
        const char* name;
        std::function<void()> set;
        bool stuck;             // with its shown test saying it is in front
        bool stuckInPuzzleMode; // with the HUD's puzzle mode on for it instead
    };
    const Case cases[] = {
        {"a piece that takes presses", [] {}, false, false},
        {"the piece disabled", [&] { piece->SetEnabled(false); }, true, true},
        {"the piece hidden but enabled", [&] { piece->SetVisible(false); }, false, false},
        {"its group hidden", [&] { gui->HideGroup(groupId); }, true, true},
        {"its group disabled", [&] { group->SetEnabled(false); }, true, true},
        {"its group invisible", [&] { group->SetVisible(false); }, true, true},
        {"disabled, solved", [&] { piece->SetEnabled(false); m_solved = true; }, false, false},
        {"disabled, a run running", [&] { piece->SetEnabled(false); puzzle.Begin(run); }, false, false},
        {"disabled, not in front", [&] { piece->SetEnabled(false); shown = false; }, false, true},
        {"no board", [&] { withBoard = false; }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        piece->SetEnabled(true);
        piece->SetVisible(true);
        gui->ShowGroup(groupId);
        group->SetEnabled(true);
        group->SetVisible(true);
        m_solved = false;
        puzzle.Done(run);
        shown = true;
        withBoard = true;
        c.set();
        cPuzzleLifecycle copy = puzzle;
        if (withBoard)
            copy.SetBoard([&](std::vector<iGUIComponent*>& out) { out.push_back(piece); });
        const bool inFront = shown;
        EXPECT_EQ(copy.IsStuck(false), c.stuck);
        shown = false;
        EXPECT_EQ(copy.IsStuck(true), c.stuckInPuzzleMode);
        shown = inFront;
    }
}

// A scene may keep its board's pointers from visit to visit: once the board's group is gone
// (removed by the visit's release, deleted, or its id taken by a new group) no query hands out
// its components nor reads them; those of a group still standing, shown or not, are handed out
// as before, after what the caller's list holds.
TEST_F(cPuzzleLifecycleTest, NoQueryHandsOutAComponentWhoseGroupIsGone)
{
    const int boardId = SceneGroupId(kScene, 0);
    const int keptId = SceneGroupId(kScene, 1);
    cGUIManager* gui = cGUIManager::Instance();
    struct Case {
        const char* name;
        std::function<void()> release;
        bool piecesGone;
    };
    const Case cases[] = {
        {"the group stands", [] {}, false},
        {"the group hidden", [&] { gui->HideGroup(boardId); }, false},
        {"the group removed, not deleted yet", [&] { gui->RemoveGroup(boardId); }, true},
        {"the group removed and deleted at the update", [&] {
             gui->RemoveGroup(boardId);
             gui->Update();
         }, true},
        {"the group deleted at once", [&] { gui->DeleteGroupNow(boardId); }, true},
        {"a new group takes the removed one's id", [&] {
             gui->RemoveGroup(boardId);
             gui->AddGroup(boardId);
         }, true},
    };
    const auto addPiece = [gui](int groupId, int id) {
        cWindow* piece = gui->AddWindow(groupId);
        piece->Init(0, id, nullptr, pixelToWorld(300, 300), pixelSizeToWorld(40, 40));
        return piece;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : {boardId, keptId}) {
            gui->AddGroup(id);
            gui->ShowGroup(id);
        }
        iGUIComponent* first = addPiece(boardId, 5);
        iGUIComponent* kept = addPiece(keptId, 6);
        iGUIComponent* second = addPiece(boardId, 7);
        cPuzzleLifecycle puzzle(kScene);
        puzzle.SetSolvedTest([this] { return m_solved; });
        puzzle.SetShownTest([] { return true; });
        puzzle.SetBoard([&](std::vector<iGUIComponent*>& out) {
            for (iGUIComponent* piece : {first, kept, second})
                out.push_back(piece);
        });
        c.release();
        std::vector<iGUIComponent*> board = {nullptr};
        puzzle.GetBoard(board);
        const std::vector<iGUIComponent*> expected =
            c.piecesGone ? std::vector<iGUIComponent*>{nullptr, kept} : std::vector<iGUIComponent*>{nullptr, first, kept, second};
        // Stopped here otherwise: the next query would read what is gone.
        ASSERT_EQ(board, expected);
        EXPECT_FALSE(puzzle.IsStuck(false));
        for (int id : {boardId, keptId})
            if (gui->FindGroup(id))
                gui->RemoveGroup(id);
        gui->Update();
    }
}

} // namespace
