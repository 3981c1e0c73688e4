/*
 * Runs a maze puzzle on a small physics world: a ball starts pinned near the centre of a wall body
 * that the player turns, and it wins once it lies farther than kWinDistance from the centre. Init
 * builds the windows and then the world, and Start restores the stones and posts the opening. The
 * opening is a chain of timed steps through OnStep that ends in GoLive, which enables the two
 * halves. StepWorld advances the physics, moves the ball's window and calls Win. m_live decides
 * whether the maze windows follow the body, and DestroyWorld clears it along with the bodies.
 */
#include "game/scenes/scene63/cScene63.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cHotlink.h"
#include "Engine/dev/physics/cPhysicsWorld.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cSceneDust.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene15/cScene15.h"
#include "game/scenes/scene63/cScene63Walls.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"

#include <algorithm>
#include <cmath>
#include <utility>

using S = cScene63;

namespace {

constexpr int kGoToScene15 = 110090;
constexpr int kEasing = 103;
// ShuttersOpen turns from 0 to this angle and ShuttersClose turns back from it, so both ends must
// share the one value or the shutters would jump.
constexpr float kShutterDegrees = 70.0f;
// The closing turn and the wait before kLive both use this time, so the halves take presses just
// as the shutters are shut.
constexpr float kShutterCloseSeconds = 0.99f;
const Vec2 kBallStart{1.0f, -1.0f};

// The stones of the bag, their windows and the hint points (logical pixels).
struct sStone {
    int item;
    // Id of the picture in kPictures that shows this stone in the maze; it starts hidden.
    int window;
    int hintX;
    int hintY;
};
// The order matters for hints: the first stone of this list found in the bag is the one pointed
// at.
constexpr sStone kStones[] = {
    {S::kStone1, 13, 591, 252},
    {S::kStone2, 14, 601, 425},
    {S::kStone3, 15, 419, 239},
};

// A stone's window shows once the stone is set in the maze.
constexpr sRestore kRestore[] = {
    sRestore(sRestore::kNoBit, S::kMain, 13, 1).OnItem(S::kStone1, kItemUsed),
    sRestore(sRestore::kNoBit, S::kMain, 13, 0).OnItem(S::kStone1, kItemNotUsed),
    sRestore(sRestore::kNoBit, S::kMain, 14, 1).OnItem(S::kStone2, kItemUsed),
    sRestore(sRestore::kNoBit, S::kMain, 14, 0).OnItem(S::kStone2, kItemNotUsed),
    sRestore(sRestore::kNoBit, S::kMain, 15, 1).OnItem(S::kStone3, kItemUsed),
    sRestore(sRestore::kNoBit, S::kMain, 15, 0).OnItem(S::kStone3, kItemNotUsed),
};

// In the order of drawing, after the background and the dust.
constexpr sPicture kPictures[] = {
    {12, L"maze_whole.png", -2, -181, kPictureLinear},
    {17, L"maze_base.png", -8, -181},
    {13, L"maze_stone_1.png", 504, 77, kPictureHidden},
    {14, L"maze_stone_2.png", 502, 317, kPictureHidden},
    {15, L"maze_stone_3.png", 266, 80, kPictureHidden},
    {16, L"maze_stone_4.png", 156, 171},
    {5, L"ball.png", 503, 322, kPictureLinear},
    {6, L"shutter_0.png", 489, 306, kPictureLinear},
    {7, L"shutter_1.png", 510, 307, kPictureLinear},
    {8, L"shutter_2.png", 501, 327, kPictureLinear},
    {9, L"shutter_3.png", 496, 319, kPictureLinear},
    {10, L"shutter_mask.png", 478, 299},
    {20, L"gate_fg_0.png", -128, 0},
    {21, L"gate_fg_1.png", 896, 0},
    {22, L"gate_fg_2.png", -128, 512},
    {23, L"gate_fg_3.png", 896, 512},
    {24, L"rook_mask.png", 450, 653},
};

// Kept apart from kPictures because BuildWindows spawns the dust between the two sets.
constexpr sPicture kBackground[] = {
    {1, L"bg_0.jpg", -128, 0},
    {2, L"bg_1.jpg", 896, 0},
    {3, L"bg_2.jpg", -128, 512},
    {4, L"bg_3.jpg", 896, 512},
};

// Six x, y pairs in logical pixels; the point count is passed by hand in BuildWindows and must
// change with the list. The two halves meet at x 509 and 510, at the maze centre.
constexpr float kRightHalfPoints[] = {510, 656, 801, 656, 901, 423, 900, 227, 803, 0, 510, 0};
constexpr float kLeftHalfPoints[] = {509, 649, 218, 649, 127, 411, 133, 190, 222, 0, 509, 0};
// Seven x, y pairs, again with the count passed by hand where the region is added.
constexpr float kMazeAreaPoints[] = {245, 603, 769, 608, 873, 360, 741, 88, 491, 23, 249, 106, 137, 317};

// The shutters' own pivots (logical pixels).
constexpr int kShutterPivots[4][2] = {{496, 327}, {510, 315}, {525, 327}, {510, 344}};

// The three dust sets: one large mote, fifty middling, seventy fine, all at alpha 0.2.
constexpr sDustLayer kDust[3] = {{1, 400, 0.1f, 0.15f, 30.0f, 38.0f, 0.2f},
                                 {50, 600, 0.03f, 0.05f, 70.0f, 80.0f, 0.2f},
                                 {70, 550, 0.013f, 0.028f, 90.0f, 140.0f, 0.2f}};

constexpr float kWallElasticity = 0.6f;
constexpr float kWallFriction = 0.01f;
// The two contact types tell the begin handler which pairs to report: ball against wall. Maze and
// ring segments share the wall type, so both make the hit sounds.
constexpr int kWallType = 0;
constexpr int kBallType = 1;
constexpr float kBallRadius = 7.0f;

// Turns a step's param into its duration: 0 gives no time at all, anything else the full seconds.
// DurationOf(0, 0.9f) is 0, DurationOf(1, 0.9f) is 0.9.
float DurationOf(int param, float seconds) { return param != 0 ? seconds : 0.0f; }

} // namespace

cScene63::cScene63() : cHandBuiltScene(63, L"data/Scene63/")
{
    SetRestoreRows(kRestore);
    SetFootstepSurface(0);
    DefinePuzzle();
    // Returns a pointer into the static kStones table, so it stays valid after the call. The
    // lambda is copied into both hint callbacks below.
    const auto stoneInBag = [this]() -> const sStone* {
        for (const sStone& stone : kStones)
            if (HasItem(stone.item))
                return &stone;
        return nullptr;
    };
    // The first hint's reply dereferences stoneInBag() without a test of its own and relies on the
    // condition beside it having held. With no stone in the bag, the second entry passes the hint
    // on to scene 15.
    SetHints({{sHint::kAnyView, [stoneInBag] { return stoneInBag() != nullptr; },
               {},
               [stoneInBag] { return sHintReply::Pixel(stoneInBag()->hintX, stoneInBag()->hintY); }},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(15)}});
}

void cScene63::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    // Out of the ring, the maze takes no turn, no reset and no second skip while the way back waits.
    puzzle.SetSolvedTest([] { return cScene15::IsMazeSolved(); });
    // The board is the two halves that take the presses; a window that does not exist is left out
    // rather than passed as null.
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int id : {kRightHalf, kLeftHalf})
            if (iGUIComponent* c = Component(kMain, id))
                out.push_back(c);
    });
    // Pressing a half is what counts as a move of this puzzle, so the lifecycle can hold back
    // kTurnStart.
    puzzle.SetMoveSteps({kTurnStart});
    // The ball out of the ring wins in the same step of the world that takes it out: the maze
    // restarts on every visit and keeps no layout.
    puzzle.SetJudgement([this] {
        // The position is relative to the maze centre, so its length is the distance from there: a
        // ball at (3, 330) is about 330 away and past the limit of 320. The body test keeps a
        // missing world from being judged.
        const Vec2 p = GetBallPosition();
        return m_ballBody && std::hypot(p.x, p.y) > kWinDistance;
    }, [this] {
        // Judging records the solved maze quietly; the sound, the input lock and the way back
        // belong to Win.
        cScene15::SetMazeSolved();
        SetSceneMapMark(15, cScene15::kMapInterestMaze, false);
    });
    // A skip during the opening (a reset runs it again) ends it: the maze never comes live again.
    m_openingRun = puzzle.DefineRun({{kStonesFade, kShuttersOpen, kBallIn, kBallRelease, kShuttersClose, kLive},
                                     cPuzzleLifecycle::eEnding::kAbandon, nullptr,
                                     static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kLeave)});
    // The stones in and the maze live: the ball rolls out through the ring's gap.
    puzzle.SetSolvingMove(
        [] {
            // The stones are marked found as well as used, because AllStonesUsed must hold before
            // Opening does anything.
            if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
                for (int stone : {kStone1, kStone2, kStone3}) {
                    profile->MarkItemFound(stone);
                    profile->MarkItemUsed(stone);
                }
        },
        [this] {
            // Before GoLive the ball may still be pinned, so the move is refused until the maze is
            // live.
            if (!m_live || !m_ballBody)
                return false;
            // Puts the ball at (3, 380), about 380 from the centre and inside the ring's pocket,
            // whose tip is at (3, 398). The next StepWorld then finds it beyond 320 and wins in
            // the normal way.
            m_ballBody->SetPosition({3.0f, kWinDistance + 60.0f});
            return true;
        });
}

cScene63::~cScene63() = default;

// --- Lifecycle ---

void cScene63::Init()
{
    // Cleared on every visit, so GoLive enters puzzle mode once per visit and not again after each
    // reset.
    m_announced = false;
    // The sound ids double as file names, 313.ogg up to 318.ogg, so the six constants must stay
    // consecutive.
    for (int id = kStoneSound; id <= kWinSound; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    BuildWindows();
    m_live = false;
    BuildWorld();
    // Needs both the ball's window and its body, so it comes after BuildWindows and BuildWorld;
    // with either missing it would return without placing anything.
    PlaceBallWindow();
}

void cScene63::BuildWindows()
{
    AddSceneGroup(kMain);
    cSceneDust& dust = MakeDust(kMain, kDustFirst, 0, sDustLook{}, kDust);
    AddPictures(kMain, kBackground);
    // Spawning here puts the motes over the background and under the maze pictures added next.
    dust.Spawn();
    AddPictures(kMain, kPictures);
    SetComponentAlpha(kMain, kBall, 0.0f); // shown by the opening

    const sHotlinkEvents halves{-1, EVT_CURSOR_HAND};
    const std::pair<int, const float*> halfAreas[] = {{kRightHalf, kRightHalfPoints}, {kLeftHalf, kLeftHalfPoints}};
    for (const auto& [id, points] : halfAreas) {
        if (cHotlink* half = AddHotlinkRegion(kMain, id, points, 6, halves)) {
            half->SetDragOverEvent(EVT_CURSOR_GRAB);
            // The private event reaches OnStep as kTurnStart with the pressed window as its data,
            // which TurnStart uses to pick the direction.
            half->SetPressEvent(GetPrivateEvent(kTurnStart));
            // Sliding off the half ends the turn just as letting go of the button does.
            half->SetLeaveEvent(GetPrivateEvent(kTurnStop));
            // Both halves stay deaf until GoLive, so the maze cannot turn while the opening still
            // holds the ball.
            half->SetEnabled(false);
        }
    }
    // This region takes the stones from the player's hand; Opening disables it once all three are
    // in.
    AddHotlinkRegion(kMain, kMazeArea, kMazeAreaPoints, 7, {GetPrivateEvent(kMazeClick), EVT_CURSOR_GEARS, true});
}

void cScene63::Start()
{
    ShowSceneGroup(kMain);
    PlaySceneSoundSet(105044);
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, 15);
    PostBackTarget(kGoToScene15);
    PostNormalMode();
    RestoreFromRecord();
    PuzzleLifecycle().Judge();
    // Starts the frame clock afresh, so the time spent loading is not counted in the first world
    // step.
    m_frameTimer.Reset();
    // Param 0 asks for the opening without fades. It can be posted on every visit, since Opening
    // returns at once while a stone is missing.
    PostStep(kOpening, 0.0f, 0);
    // A maze solved earlier has nothing left to play, so the scene leaves by itself after 0.3
    // seconds.
    if (cScene15::IsMazeSolved())
        PostStep(kLeave, 0.3f);
    else
        SetSceneMapMark(15, cScene15::kMapInterestMaze, true);
}

void cScene63::Release()
{
    // The world's teardown is the scene's own step, also run before each new world.
    // The ball leaves the world and the world goes before the windows it moves: the ball is
    // judged where it lies first, as leaving would judge it.
    PuzzleLifecycle().Judge();
    // Runs before the base release so that the bodies and the pin are gone before the windows are.
    DestroyWorld();
    cHandBuiltScene::Release();
}

// --- Events ---

void cScene63::OnSharedEvent(int eventId, void*, int)
{
    switch (eventId) {
    case EVT_MOUSE_LEFT_UP:
        // The release is caught wherever the cursor is, so a turn cannot outlast the button.
        // Without a turn running it merely sets a zero speed.
        PostStep(kTurnStop);
        break;
    default:
        break;
    }
}

void cScene63::OnPuzzleReset()
{
    // A reset does nothing while the maze is not live, as when stones are missing or the shutters
    // are still moving.
    if (m_live)
        Reset();
}

void cScene63::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kMazeClick:
        PlaceStone(HeldItemId());
        break;
    case kOpening:
        Opening(param);
        break;
    case kStonesFade:
        StonesFade(param);
        break;
    case kShuttersOpen:
        ShuttersOpen(param);
        break;
    case kShuttersClose:
        ShuttersClose();
        break;
    case kBallIn:
        BallIn(param);
        break;
    case kBallRelease:
        ReleaseBall();
        break;
    case kLive:
        GoLive();
        break;
    case kTurnStart:
        TurnStart(data);
        break;
    case kTurnStop:
        TurnStop();
        break;
    case kWinLeave:
        // Undoes the lock taken by Win before the scene changes. The skip comes through here too,
        // without having locked anything.
        LockInput(false);
        Enable(kMain, kRightHalf, false);
        Enable(kMain, kLeftHalf, false);
        GoToScene(15);
        break;
    case kLeave:
        GoToScene(15);
        break;
    default:
        break;
    }
}

// --- Stones and the opening ---

void cScene63::PlaceStone(int item)
{
    for (const sStone& stone : kStones) {
        if (stone.item != item)
            continue;
        RestartSound(kStoneSound);
        // Consuming the item is what makes AllStonesUsed count it when the opening step arrives.
        ConsumeHeldItem();
        if (iGUIComponent* window = Component(kMain, stone.window)) {
            window->SetVisible(true);
            FadeComponent(window, 0.0f, 1.0f, 0.1f);
        }
        // Posted after every stone; the first two find AllStonesUsed false and end there, and the
        // third starts the opening.
        PostStep(kOpening, 0.5f);
        return;
    }
    // Reached when no entry matched, so a click with an empty hand or with another item gives the
    // same comment.
    ShowComment(L"need_maze_stones");
}

bool cScene63::AllStonesUsed() const
{
    for (const sStone& stone : kStones)
        if (!IsItemUsed(stone.item))
            return false;
    return true;
}

void cScene63::Opening(int param)
{
    if (!AllStonesUsed())
        return;
    const float t = DurationOf(param, 0.5f);
    // The maze must stand still at angle 0 before the shutters move, because their pivots and the
    // ball's start are given for the home position. After a reset this also removes the last
    // rounding error of the turn home.
    StopMaze(0.0f);
    if (m_mazeBody)
        m_mazeBody->SetAngle(0.0f);
    FadeComponent(Component(kMain, kCover), -1.0f, 0.0f, t);
    PostStep(kStonesFade, t, param);
    Enable(kMain, kMazeArea, false);
    // With the maze already solved, just the cover and stones fade; no run begins and no ball
    // comes in.
    if (!cScene15::IsMazeSolved()) {
        PuzzleLifecycle().Begin(m_openingRun);
        RestartSound(kOpenSound);
        // With t at 0.5 the shutters start after about 0.33 seconds, shortly before the stones
        // begin to fade.
        PostStep(kShuttersOpen, t / 1.5f, param);
    }
}

void cScene63::StonesFade(int param)
{
    const float t = DurationOf(param, 0.5f);
    for (int id = kStoneFirst; id <= kStoneFixed; ++id)
        FadeComponent(Component(kMain, id), -1.0f, 0.0f, t);
    // After a reset the maze is still live up to this step, so StepWorld keeps turning the windows
    // with the body on its way home.
    m_live = false;
}

void cScene63::TurnShutters(float fromDegrees, float toDegrees, float seconds)
{
    for (int i = 0; i < 4; ++i) {
        if (cGUITransform* t = TransformOf(Component(kMain, kShutterFirst + i)))
            t->RotateAboutPivot(pixelToWorld(kShutterPivots[i][0], kShutterPivots[i][1]), degToRad(fromDegrees),
                                degToRad(toDegrees), seconds, -1, kEasing, 0.0f);
    }
}

void cScene63::ShuttersOpen(int param)
{
    const float t = DurationOf(param, 0.9f);
    TurnShutters(0.0f, kShutterDegrees, t);
    // The ball appears halfway through the turn, at 0.45 seconds of 0.9, while the shutters are
    // still opening.
    PostStep(kBallIn, t / 2.0f, param);
}

void cScene63::ShuttersClose()
{
    TurnShutters(kShutterDegrees, 0.0f, kShutterCloseSeconds);
    PostStep(kLive, kShutterCloseSeconds);
}

void cScene63::BallIn(int param)
{
    // Unlike the earlier steps, param 0 shortens this fade to 0.2 seconds instead of dropping it.
    // Release and closing both follow at half of it, after 0.5 or 0.1 seconds.
    const float t = param != 0 ? 1.0f : 0.2f;
    FadeComponent(Component(kMain, kBall), -1.0f, 1.0f, t);
    PostStep(kBallRelease, t / 2.0f);
    PostStep(kShuttersClose, t / 2.0f);
    // Above the gate tiles, below the rook.
    if (cGUIMenu* group = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(GetGroupId(kMain)) : nullptr)
        for (int id = kGateFirst; id < kGateFirst + 4; ++id)
            group->ReorderComponent(kBall, id, true);
}

void cScene63::GoLive()
{
    // The opening counts as finished from here, so a later cut no longer abandons it.
    PuzzleLifecycle().Done(m_openingRun);
    Enable(kMain, kRightHalf, true);
    Enable(kMain, kLeftHalf, true);
    m_live = true;
    if (!m_announced) {
        m_announced = true;
        EnterPuzzleMode(L"help", -1);
    }
}

// --- Turning, winning, skipping and resetting ---

void cScene63::TurnStart(void* area)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Stops a loop that may still sound from an earlier press, so presses in quick succession do
    // not stack it.
    sound.StopSfx(kTurnSound, 0.0f);
    sound.PlaySfx(kTurnSound, 1.0f, 0.2f, 0.0f, 0, true);
    auto* pressed = static_cast<iGUIComponent*>(area);
    if (pressed)
        pressed->SetVisible(false);
    // Only the right half gives the positive speed, clockwise with y running down; any other or
    // missing window turns the maze the other way.
    const bool right = pressed && pressed == Component(kMain, kRightHalf);
    StopMaze(right ? kTurnSpeed : -kTurnSpeed);
}

void cScene63::TurnStop()
{
    StopMaze(0.0f);
    cSoundEngine::Instance().StopSfx(kTurnSound, 0.0f);
}

void cScene63::Win()
{
    RestartSound(kWinSound);
    // Recorded at once, because StepWorld tests IsMazeSolved before calling Win and the ball is
    // still outside on the next frame.
    cScene15::SetMazeSolved();
    SetSceneMapMark(15, cScene15::kMapInterestMaze, false);
    LockInput(true);
    PostLocationMode(kGoToScene15);
    PostStep(kWinLeave, 1.8f);
}

// The skip clears the map marker as the win does: the maze is done either way.
void cScene63::Skip()
{
    // The skip disables the halves itself, since it does not lock the input during the 0.8 seconds
    // before leaving.
    Enable(kMain, kRightHalf, false);
    Enable(kMain, kLeftHalf, false);
    cScene15::SetMazeSolved();
    SetSceneMapMark(15, cScene15::kMapInterestMaze, false);
    PostLocationMode(kGoToScene15);
    PostStep(kWinLeave, 0.8f);
}

void cScene63::Reset()
{
    if (!m_mazeBody || !m_ballBody)
        return;
    m_ballBody->Wake();
    // Speed and place are set before PinBall, which joins the ball to the maze at kBallStart;
    // BallRelease frees it again.
    m_ballBody->SetVelocity({0.0f, 0.0f});
    m_ballBody->SetPosition(kBallStart);
    PinBall();
    SetComponentAlpha(kMain, kBall, 0.0f);
    Enable(kMain, kRightHalf, false);
    Enable(kMain, kLeftHalf, false);

    // Home by the shorter way.
    float a = m_mazeBody->GetAngle();
    // kHomeSpeed is pi, so it serves as half a turn as well as a speed. f counts whole half turns,
    // and an odd count means the next full turn is nearer than the last. At 4.0 radians f is 1 and
    // r is 0.86, turned into 2.28 onward to 6.28 rather than 4.0 back.
    const float f = std::trunc(std::fabs(a) / kHomeSpeed);
    float r = std::fabs(a) - f * kHomeSpeed;
    if (static_cast<long long>(f) % 2 == 1) {
        r = kHomeSpeed - r;
        a = -a;
    }
    StopMaze(a > 0.0f ? -kHomeSpeed : kHomeSpeed);
    // A second reset during the turn home starts it again from here.
    CancelStep(kOpening);
    // The remaining angle divided by the speed is the travel time: 2.28 radians take about 0.73
    // seconds, and then Opening stops the maze.
    PostStep(kOpening, r / kHomeSpeed);
}

// --- The physics world ---

float cScene63::GetMazeAngle() const { return m_mazeBody ? m_mazeBody->GetAngle() : 0.0f; }
float cScene63::GetMazeAngularVelocity() const { return m_mazeBody ? m_mazeBody->GetAngularVelocity() : 0.0f; }
// Without a world the ball reads as lying at the centre, where the distance test cannot pass.
Vec2 cScene63::GetBallPosition() const { return m_ballBody ? m_ballBody->GetPosition() : Vec2{0.0f, 0.0f}; }

// Sets any angular velocity, not just zero: the turns and the way home go through here too. The
// body is woken first so that a resting one takes the new speed.
void cScene63::StopMaze(float angularVelocity)
{
    if (!m_mazeBody)
        return;
    m_mazeBody->Wake();
    m_mazeBody->SetAngularVelocity(angularVelocity);
}

void cScene63::BuildWorld()
{
    DestroyWorld();
    m_world = std::make_unique<cPhysicsWorld>();
    m_world->SetGravity({0.0f, 1000.0f});
    auto addChain = [this](cPhysicsBody* body, const cScene63Walls::Chain& chain) {
        // A chain of n points gives n - 1 segments; the ring's 43 points make 42. Writing i + 1 <
        // size keeps an empty chain from wrapping the unsigned count.
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            m_world->AddSegment(body, {static_cast<float>(chain[i].x), static_cast<float>(chain[i].y)},
                                {static_cast<float>(chain[i + 1].x), static_cast<float>(chain[i + 1].y)}, 0.0f,
                                kWallElasticity, kWallFriction, kWallType);
    };
    m_mazeBody = m_world->AddKinematicBody();
    for (const cScene63Walls::Chain& chain : cScene63Walls::MazeChains())
        addChain(m_mazeBody, chain);
    // The ring is a body of its own because it must stay fixed while the maze turns; nothing gives
    // it a speed.
    m_ringBody = m_world->AddKinematicBody();
    addChain(m_ringBody, cScene63Walls::Ring());
    m_ballBody = m_world->AddDynamicBody(1.0f, cPhysicsWorld::CircleMoment(1.0f, kBallRadius, kBallRadius));
    m_ballBody->SetPosition(kBallStart);
    m_world->AddCircle(m_ballBody, {0.0f, 0.0f}, kBallRadius, kWallElasticity, kWallFriction, kBallType);
    PinBall();
    m_world->SetBeginHandler(kBallType, kWallType, [this] { return OnBallHitWall(); });
}

void cScene63::PinBall()
{
    // The test on m_pin keeps a reset during the opening from adding a second joint, which
    // ReleaseBall could not remove.
    if (!m_pin && m_world)
        m_pin = m_world->AddPivotJoint(m_mazeBody, m_ballBody, kBallStart);
}

void cScene63::ReleaseBall()
{
    if (m_pin && m_world)
        m_world->RemoveJoint(m_pin);
    m_pin = nullptr;
}

void cScene63::DestroyWorld()
{
    // The joint goes while its world still exists; then the world goes, and the raw body pointers
    // into it are cleared so that later calls see null.
    ReleaseBall();
    m_world.reset();
    m_mazeBody = m_ringBody = m_ballBody = nullptr;
    m_live = false;
}

void cScene63::PlaceBallWindow()
{
    iGUIComponent* ball = Component(kMain, kBall);
    if (!ball || !m_ballBody)
        return;
    const Vec2 p = m_ballBody->GetPosition();
    // Physics units are pixels about (510, 330), so the start (1, -1) becomes pixel (511, 329)
    // before the change to world units.
    const Vec2 centre = pixelToWorldF(p.x + kCentreX, p.y + kCentreY);
    const Vec2 size = *ball->GetSize();
    // SetPosition takes the top left corner and world y runs up, hence half the width is taken off
    // and half the height added.
    ball->SetPosition({centre.x - size.x / 2.0f, centre.y + size.y / 2.0f});
}

void cScene63::StepWorld()
{
    if (!m_world)
        return;
    m_frameTimer.Update();
    // A stalled frame is stepped as the longest one: the game slows rather than tunnels.
    const float dt = std::min(m_frameTimer.GetElapsed(), kLongestFrame);
    m_frameTimer.Reset();
    // Ten small steps per frame keep the ball's travel short: the longest frame of 1/30 second
    // gives steps of 1/300.
    const float h = dt / 10.0f;
    for (int i = 0; i < 10; ++i)
        m_world->Step(h);
    PlaceBallWindow();

    const Vec2 p = m_ballBody->GetPosition();
    if (std::hypot(p.x, p.y) > kWinDistance && !cScene15::IsMazeSolved())
        Win();

    if (!m_live)
        return;
    const Vec2 pivot = pixelToWorld(kCentreX, kCentreY);
    // The angle changes sign because physics y runs down and window y runs up.
    const float angle = -m_mazeBody->GetAngle();
    // The maze, the four shutters and their mask turn as one about the centre; the ball is left
    // out, as PlaceBallWindow has already moved it.
    for (int id : {static_cast<int>(kMaze), 6, 7, 8, 9, static_cast<int>(kShutterMask)})
        if (iGUIComponent* c = Component(kMain, id))
            c->SetRotationAboutPivot(angle, pivot);
}

bool cScene63::OnBallHitWall()
{
    // The first contact merely starts the clock and stays silent, as almost no time has passed
    // yet.
    if (!m_hitTimerMade) {
        m_hitTimerMade = true;
        m_hitTimer.Reset();
    }
    m_hitTimer.Update();
    // At most one hit sound per 0.4 seconds, since a rolling ball can begin contacts with one
    // segment after another. Returning true keeps the contact in force.
    if (m_hitTimer.GetElapsed() <= 0.4f)
        return true;
    const Vec2 v = m_ballBody ? m_ballBody->GetVelocity() : Vec2{0.0f, 0.0f};
    const float speed = std::hypot(v.x, v.y);
    if (speed > 150.0f)
        RestartSound(kHardHitSound);
    else if (speed > 40.0f)
        RestartSound(kSoftHitSound);
    // The wait starts again even after a hit of 40 or slower, which plays nothing.
    m_hitTimer.Reset();
    return true;
}
