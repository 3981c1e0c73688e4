/*
 * Runs a board puzzle in which five pieces, each with its own way of moving, must reach their goal
 * squares. A press leads through PickUp, Lift and the repeating Bob; a click then either puts the
 * piece back or sends it on through MovePiece, which updates m_board, the windows, the goal flags
 * and the saved text. Events drive every stage, and some of them are posted again with another
 * param to mark the end of a stage. m_selected and m_busy decide whether clicks count. Start lays
 * out the saved board before play begins, and Restore then places the windows to match.
 */
#include "game/scenes/scene64/cScene64.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/sound/cSoundSet.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/cPuzzleStateReader.h"
#include "game/scenekit/cPuzzleStateWriter.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGuid = cScene64::kGuid;
constexpr int kSize = cScene64::kSize;
constexpr int kKinds = cScene64::kKinds;
constexpr int kAmbience = 105047;
constexpr int kSoundSetKey = 106000;
constexpr int kSurface = 0;
constexpr int kSquareColour[3] = {85, 25, 88};

// Rows x = 0..7, entries y = 0..7.
constexpr int kInitialBoard[kSize][kSize] = {
    {-1, -1, 1, -1, -1, 0, 0, 0},  {9, 0, 0, 0, -1, 12, 2, -1},   {-1, 9, 0, -1, 15, 0, -1, -1},
    {0, 0, 9, 13, 0, 0, 0, 0},     {-1, 0, 11, 9, -1, 0, 3, 0},   {-1, 14, 0, -1, 9, 0, 0, 4},
    {-1, 0, 5, -1, 0, 9, -1, -1},  {0, 0, -1, 0, 0, -1, -1, -1},
};

// Square windows by [x][y]; -1 where the board has none.
constexpr int kSquares[kSize][kSize] = {
    {-1, -1, 127, -1, -1, 143, 148, 152}, {113, 120, 126, 131, -1, 142, 147, -1},
    {-1, 119, 125, -1, 136, 141, -1, -1}, {112, 118, 124, 130, 135, 140, 146, 151},
    {-1, 117, 123, 129, -1, 139, 145, 150}, {-1, 116, 122, -1, 134, 138, 144, 149},
    {111, 115, 121, -1, 133, 137, -1, -1}, {110, 114, -1, 128, 132, -1, -1, -1},
};

constexpr float kLiftSeconds = 0.5f;
// How far a held piece rises; the shadow slides sideways instead, which makes the piece seem to
// leave the board.
constexpr int kLiftPixels = 35;
constexpr int kShadowSlidePixels = 17;
constexpr float kBobSeconds = 1.1f;
constexpr float kPutBackSeconds = 0.5f;
constexpr float kMoveFadeSeconds = 0.4f;
constexpr float kOverlayFadeSeconds = 0.3f;
// Also the period after which Highlight posts itself again, so each fade ends as the next begins.
constexpr float kHighlightSeconds = 0.8f;
constexpr float kShimmerSeconds = 1.5f;
constexpr float kFlashDelay = 0.2f;
// Five squares with one-digit coordinates take about 24 characters, far below this limit; it
// merely bounds the text.
constexpr std::size_t kMaxStateLength = 255;

// The events of a held piece's animation, removed when it lands.
constexpr int kAnimationEvents[] = {cScene64::kEvtBobDown, cScene64::kEvtBobDownAgain, cScene64::kEvtBobUp,
                                    cScene64::kEvtHighlightSquare, cScene64::kEvtHighlight};

void DropEvent(int id)
{
    cEventQueue& queue = cEventQueue::Instance();
    queue.Consume(id);
    queue.CancelPending(id);
}

float Scale(int y)
{
    // Squares with a larger y are drawn nearer: y 0 gives 0.75, y 4 gives 0.975 and y 7 gives
    // about 1.144.
    return 0.75f + 0.05625f * static_cast<float>(y);
}

int PackSquare(int x, int y)
{
    // Packs a square into one event param, y in the upper half and x in the lower: (3, 5) becomes
    // 5 * 65536 + 3 = 327683. Both must be zero or more.
    return (y << 16) | x;
}

void UnpackSquare(int param, int& x, int& y)
{
    // Clamping means that even a param that was never packed gives a valid board index; -1, for
    // example, unpacks to (7, 7).
    x = std::clamp(param & 0xFFFF, 0, kSize - 1);
    y = std::clamp((param >> 16) & 0xFFFF, 0, kSize - 1);
}

cSceneRecord* RecordOf(int scene)
{
    cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile();
    // Null while no profile is current, so each caller tests the result before reading or writing.
    return profile ? &profile->GetSceneRecord(scene) : nullptr;
}

void StopTweens(iGUIComponent* c)
{
    // Asks for a transform only if one exists, so stopping an idle window does not create one.
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

Vec2 Plus(const Vec2& a, const Vec2& b)
{
    return {a.x + b.x, a.y + b.y};
}

Vec2 Minus(const Vec2& a, const Vec2& b)
{
    return {a.x - b.x, a.y - b.y};
}

// The record's text of the squares of kinds 1-5.
std::wstring LayoutText(const std::array<cScene64::sSquare, kKinds>& squares)
{
    // Writes each square as "x,y;" with a space between squares, in the order of the kinds: (0, 2)
    // and (1, 6) begin the text as "0,2; 1,6;". ReadSaved expects the same order and separators.
    cPuzzleStateWriter out;
    for (int k = 0; k < kKinds; ++k) {
        out.Int(squares[static_cast<std::size_t>(k)].x, L',').Int(squares[static_cast<std::size_t>(k)].y, L';');
        if (k + 1 < kKinds)
            out.Char(L' ');
    }
    std::wstring text = out.Get();
    if (text.size() > kMaxStateLength)
        text.resize(kMaxStateLength);
    return text;
}

// The six windows of a piece: shadow, body, overlay and the second set.
constexpr int kPieceOffsets[6] = {-1, 0, 1, 999, 1000, 1001};
// Their base size slot: shadow, body, overlay.
constexpr int kSizeSlot[6] = {0, 1, 2, 0, 1, 2};

} // namespace

bool cScene64::sMoves::Has(int x, int y) const
{
    // Looks at the first count entries only; the rest of the fixed array holds no moves.
    for (int i = 0; i < count; ++i)
        if (squares[static_cast<std::size_t>(i)].x == x && squares[static_cast<std::size_t>(i)].y == y)
            return true;
    return false;
}

int cScene64::SquareId(int x, int y)
{
    // Gives -1 both outside the board and for a place without a window, as at (0, 0). Part accepts
    // that -1 and returns null, so callers may chain the two.
    if (x < 0 || x >= kSize || y < 0 || y >= kSize)
        return -1;
    return kSquares[x][y];
}

bool cScene64::SquareOf(int id, int& x, int& y)
{
    // The reverse of SquareId. The test on id keeps -1 from matching the first place without a
    // window. When nothing matches, x and y keep their values.
    for (int i = 0; i < kSize; ++i)
        for (int j = 0; j < kSize; ++j)
            if (kSquares[i][j] == id && id >= 0) {
                x = i;
                y = j;
                return true;
            }
    return false;
}

int cScene64::KindOfBody(int bodyId)
{
    // Kinds count from 1, so 0 can mean that the id is not a piece's body; shadows and overlays
    // give 0 too.
    for (int k = 0; k < kKinds; ++k)
        if (kBodies[k] == bodyId)
            return k + 1;
    return 0;
}

cScene64::cScene64() : cDataDrivenScene(kScene, kGuid, kParentScene, "data/Scene64/")
{
    SetSceneSounds(kSoundPickUp, kSoundReward);
    SetSceneFiles("scene.mis", nullptr);
    SetFootstepSurface(kSurface);
    CancelRangeOnRelease(16000, 16028);
    m_scale.fill(1.0f);
    m_tweens.fill(nullptr);
    // These are raw pointers to transforms of the windows, so they must not outlive a release.
    ResetOnRelease(m_tweens);
    ResetOnRelease(m_highlighted);
    DefinePuzzle();
}

void cScene64::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    // Solved is read from the saved state rather than from m_goal, so it holds before the pieces
    // have been placed.
    puzzle.SetSolvedTest([] { return IsBoardSolved(); });
    // The five bodies and all square windows make up the board; ids without a window are skipped.
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int body : kBodies)
            if (iGUIComponent* c = Part(body))
                out.push_back(c);
        for (int id = kFirstSquare; id <= kLastSquare; ++id)
            if (iGUIComponent* c = Part(id))
                out.push_back(c);
    });
    puzzle.SetLayoutTexts([] { return StartLayoutText(); },
                          [] {
                              const cSceneRecord* record = RecordOf(kScene);
                              return record ? record->extrainfo : std::wstring();
                          });
    puzzle.SetSolvedLayoutText([] { return GoalLayoutText(); });
    // The board as it lies: a move puts its piece on its square at once, so a leave during the
    // move that puts the fifth piece on its goal finds the board solved.
    puzzle.SetJudgement([this] { return AllOnGoals(); }, [this] { MarkBoardSolved(); });
    // No move steps: a piece's press is the file's event, not a step of the scene, so PickUp
    // asks TakesMove itself.
    m_holdRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon, [this](ePuzzleCut cut) { SetDown(cut); }});
    // A move is on the board and in the record from its first moment, so a cut finishes it through
    // LandMove instead of taking it back.
    m_moveRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kFinish, [this](ePuzzleCut cut) { LandMove(cut); }});
    // First writes a saved board with four pieces on their goals and the last at kOneShort; the
    // second function then plays the one move that is left.
    puzzle.SetSolvingMove(
        [] {
            if (cSceneRecord* record = RecordOf(kScene)) {
                std::array<sSquare, kKinds> squares{};
                std::copy(std::begin(kGoals), std::end(kGoals), squares.begin());
                squares[kKinds - 1] = kOneShort;
                record->extrainfo = LayoutText(squares);
            }
        },
        [this] { return MakeSolvingMove(); });
}

bool cScene64::MakeSolvingMove()
{
    const int bodyId = kBodies[kKinds - 1];
    iGUIComponent* body = Part(bodyId);
    // While a lift, a move or a put-back runs, m_busy is set and the attempt has to wait.
    if (!body || m_busy)
        return false;
    // Works over several calls. With nothing held it asks for the pick-up and returns false; once
    // the lift is over and m_busy is clear, a later call sends the move and returns true.
    if (!m_selected) {
        const Vec2 at = PieceCentreOn(kOneShort.x, kOneShort.y);
        // The piece is picked up only after it is enabled and stands on kOneShort, which shows
        // that its restoring placement is done. The small tolerance allows for float rounding.
        if (body->IsEnabled() && std::abs(body->GetCentre().x - at.x) < 1e-4f && std::abs(body->GetCentre().y - at.y) < 1e-4f)
            PostEvent(kEvtPickUp, 0.0f, bodyId, body);
        return false;
    }
    // As a press on the goal's lit square sends the held piece there.
    PostEvent(kEvtMove, 0.0f, PackSquare(kGoals[kKinds - 1].x, kGoals[kKinds - 1].y), body);
    return true;
}

std::wstring cScene64::StartLayoutText()
{
    std::array<sSquare, kKinds> starts{};
    std::copy(std::begin(kStarts), std::end(kStarts), starts.begin());
    return LayoutText(starts);
}

std::wstring cScene64::GoalLayoutText()
{
    std::array<sSquare, kKinds> goals{};
    std::copy(std::begin(kGoals), std::end(kGoals), goals.begin());
    return LayoutText(goals);
}

void cScene64::MarkBoardSolved()
{
    // Both the record's bit and the parent scene's marker change here, so a judged board and a
    // rewarded one leave the same traces.
    SetSceneBit(kBitBoardSolved, true);
    SetSceneMapMark(kParentScene, kParentInterest, false);
}

bool cScene64::AllOnGoals() const
{
    // Reads the board itself and not m_goal: kind k + 1 must stand on goal k, and one piece out of
    // place is enough to fail.
    for (int k = 0; k < kKinds; ++k)
        if (Cell(kGoals[k].x, kGoals[k].y) != k + 1)
            return false;
    return true;
}

// --- Board ---

int cScene64::Cell(int x, int y) const
{
    // Clamped, so an index outside the board reads the nearest edge cell; a caller that cares must
    // test the range first, as MovesOf does.
    return m_board[static_cast<std::size_t>(std::clamp(x, 0, kSize - 1))]
                  [static_cast<std::size_t>(std::clamp(y, 0, kSize - 1))];
}

void cScene64::SetCell(int x, int y, int value)
{
    // The same clamp applies to writing: a square off the board would change an edge cell.
    m_board[static_cast<std::size_t>(std::clamp(x, 0, kSize - 1))]
           [static_cast<std::size_t>(std::clamp(y, 0, kSize - 1))] = value;
}

bool cScene64::IsFree(int x, int y) const
{
    const int v = Cell(x, y);
    // A goal marker counts as free whichever kind it belongs to, so a piece may cross or rest on
    // another's goal.
    return v == kFree || (v >= kGoalFirst && v < kGoalFirst + kKinds);
}

cScene64::sMoves cScene64::MovesOf(int kind, int x, int y) const
{
    sMoves out;
    auto enterable = [this](int nx, int ny) {
        // The range is tested before IsFree, because Cell would otherwise answer for an edge cell:
        // (8, 3) would be read as (7, 3). A square must also have a window to be entered.
        return nx >= 0 && nx < kSize && ny >= 0 && ny < kSize && SquareId(nx, ny) >= 0 && IsFree(nx, ny);
    };
    auto add = [&out](int nx, int ny) {
        // Moves beyond the capacity of the array are dropped rather than written past its end.
        if (out.count < static_cast<int>(out.squares.size()))
            out.squares[static_cast<std::size_t>(out.count++)] = {nx, ny};
    };
    auto rays = [&](std::initializer_list<sSquare> directions) {
        for (const sSquare& d : directions)
            for (int step = 1; step <= 7; ++step) {
                // A ray runs until the first square that cannot be entered and does not jump over
                // it. From (0, 2) in direction (1, -1) it can reach (1, 1) at most, because (2, 0)
                // has no window.
                const int nx = x + d.x * step;
                const int ny = y + d.y * step;
                if (!enterable(nx, ny))
                    break;
                add(nx, ny);
            }
    };
    switch (kind) {
    case 1:
        rays({{1, 1}, {1, -1}, {-1, 1}, {-1, -1}});
        break;
    case 2:
        // This kind has a single move, one square towards y 0, and cannot go back. At y 0 it has
        // none left.
        if (enterable(x, y - 1))
            add(x, y - 1);
        break;
    case 3:
        rays({{1, 0}, {-1, 0}, {0, 1}, {0, -1}});
        break;
    case 4:
        // The directions of kinds 1 and 3 together.
        rays({{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}});
        break;
    case 5:
        // These eight jumps test the landing square alone, so pieces and obstacles on the way do
        // not matter.
        for (const sSquare& d : {sSquare{2, 1}, sSquare{2, -1}, sSquare{-2, 1}, sSquare{-2, -1}, sSquare{1, 2},
                                 sSquare{1, -2}, sSquare{-1, 2}, sSquare{-1, -2}})
            if (enterable(x + d.x, y + d.y))
                add(x + d.x, y + d.y);
        break;
    default:
        break;
    }
    return out;
}

bool cScene64::FindKind(int kind, int& x, int& y) const
{
    // Leaves x and y alone when the kind is not on the board; WriteState relies on that for its
    // default square.
    for (int i = 0; i < kSize; ++i)
        for (int j = 0; j < kSize; ++j)
            if (Cell(i, j) == kind) {
                x = i;
                y = j;
                return true;
            }
    return false;
}

Vec2 cScene64::PieceCentreOn(int x, int y) const
{
    iGUIComponent* square = Part(SquareId(x, y));
    // Pieces do not stand exactly on a square's centre but shifted by m_offset. A place without a
    // window gives the zero vector, so MovePiece checks SquareId first.
    return square ? Minus(square->GetCentre(), m_offset) : Vec2{};
}

void cScene64::WriteInitialBoard()
{
    // Puts back obstacles, goal markers and the pieces on their first squares all at once; callers
    // that want other places overwrite them afterwards.
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            SetCell(x, y, kInitialBoard[x][y]);
}

// --- Cartridge ---

void cScene64::Init()
{
    // The base class goes first, since everything below looks up windows of the group.
    cDataDrivenScene::Init();
    for (auto& column : m_board)
        column.fill(0);
    for (int id = kFirstSquare; id <= kLastSquare; ++id)
        if (iGUIComponent* c = Part(id))
            c->SetColourBytes(kSquareColour[0], kSquareColour[1], kSquareColour[2]);
    PrepareSquares();
    m_selected = 0;
    m_busy = 0;
    m_solvedNoticed = false;
    m_selX = m_selY = 0;
    m_selectedBody = -1;
    m_highlighted = {};
    WriteInitialBoard();
    for (int k = 0; k < kKinds; ++k) {
        const int body = kBodies[k];
        // The second set of each piece starts hidden; MovePiece shows two of its three windows
        // when the piece fades in.
        for (int i = 3; i < 6; ++i)
            Show(kGuid, body + kPieceOffsets[i], false);
        for (int i = 0; i < 3; ++i) {
            iGUIComponent* c = Part(body + kPieceOffsets[i]);
            // The sizes are taken before Rescale has touched the windows. Every later size is
            // computed from them, so measuring a scaled window here would make the error
            // permanent.
            m_baseSizes[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = c ? *c->GetSize() : Vec2{};
            m_tweens[static_cast<std::size_t>(3 * k + i)] = c ? c->GetTransform() : nullptr;
        }
        // States that the windows now stand at their base size; Rescale divides by this value to
        // carry the offsets over.
        m_scale[static_cast<std::size_t>(k)] = 1.0f;
    }
    for (int id : {1160, 1161, 1162})
        Show(kGuid, id, false);
    // Five bodies and then six obstacles fill the eleven places that OrderDepth sorts.
    for (int k = 0; k < kKinds; ++k)
        m_depthOrdered[static_cast<std::size_t>(k)] = kBodies[k];
    for (int i = 0; i < 6; ++i)
        m_depthOrdered[static_cast<std::size_t>(kKinds + i)] = kObstacles[i];
    m_offset = pixelSizeToWorld(1, -5);
}

void cScene64::Start()
{
    const cSoundSet set(kSceneMusicFirstTrack, kSceneMusicFirstTrack + 1, kSceneMusicFirstTrack + 2,
                        kSceneMusicFirstTrack + 3, kSceneMusicFirstTrack + 4, kSceneMusicFirstTrack + 5,
                        kSceneMusicFirstTrack + 6, kSceneMusicFirstTrack + 7, kAmbience, kSoundSetKey, -1, true);
    cSoundEngine::Instance().PlaySoundSet(&set);
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGuid, false, false);
    PostEvent(EVT_SET_BACK_TARGET, 0.0f, SceneNumberToTravelEvent(kParentScene));
    // Judged before the file starts play, which restores the pieces from the record's text.
    LayOutSaved();
    // Needs the cells that LayOutSaved has just written, because AllOnGoals reads m_board.
    PuzzleLifecycle().Judge();
    iFrameworkScene::Start();
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    // Depth and size both follow from where the pieces stand, so they are set once the board has
    // been laid out.
    OrderDepth();
    Rescale();
    const bool solved = IsBoardSolved();
    // The marker in the parent scene is rewritten on each entry, so it agrees with the solved
    // state even if it was changed elsewhere.
    SetSceneMapMark(kParentScene, kParentInterest, !solved);
    // The HUD's skip and reset reach the board through the scene's file.
    if (solved)
        LocationMode();
    else
        EnterPuzzleMode(L"help0", cPuzzleMode::kResetShown);
}

void cScene64::Stop()
{
    for (int pass = 0; pass < 10; ++pass)
        for (int id = 16000; id <= 16027; ++id)
            DropEvent(id);
    cDataDrivenScene::Stop();
}

void cScene64::Update()
{
    iFrameworkScene::Update();
}

void cScene64::LocationMode()
{
    PostLocationMode(SceneNumberToTravelEvent(kParentScene));
}

// --- Events ---

void cScene64::OnSharedEvent(int eventId, void* data, int param)
{
    if (!IsKeyboardEvent(param))
        HandleOwnEvent(eventId, data, param);
}

bool cScene64::HandleOwnEvent(int eventId, void* data, int param)
{
    switch (eventId) {
    case EVT_MOUSE_LEFT_DOWN:
        // A click matters only with a piece in the air and no animation in charge; m_busy blocks
        // it during the lift, the move and the put-back.
        if (m_selected && !m_busy)
            ClickWhileHeld();
        return false;
    case kEvtEnable:
    case kEvtDisable:
        // One branch serves both events; the event id itself decides between on and off, and param
        // names the window.
        if (iGUIComponent* c = Part(param))
            c->SetEnabled(eventId == kEvtEnable);
        return true;
    case kEvtShow:
        if (iGUIComponent* c = Part(param)) {
            // Alpha is raised along with visibility, since a window left at 0 by an earlier fade
            // would stay unseen.
            c->SetAlpha(1.0f);
            c->SetVisible(true);
        }
        return true;
    case kEvtHide:
        Show(kGuid, param, false);
        return true;
    case kEvtAdditive:
        if (iGUIComponent* c = Part(param))
            ApplyRenderStates(*c, kRenderAddedClamped);
        return true;
    case kEvtNormalBlend:
        if (iGUIComponent* c = Part(param))
            ApplyRenderStates(*c, kRenderLaidOverClamped);
        return true;
    case kEvtFadeOut:
        FadeComponent(Part(param), 1.0f, 0.0f, 0.5f, kEvtFadeDone, 125);
        return true;
    case kEvtHighlightSquare:
        if (iGUIComponent* c = Part(param)) {
            // Made visible before the fade, because a hidden window would run through its fade
            // without being drawn.
            c->SetVisible(true);
            FadeComponent(c, 0.0f, 1.0f, kHighlightSeconds, kEvtFadeDone, 125);
        }
        return true;
    case kEvtPickUp:
        PickUp(param);
        return true;
    case kEvtLift:
        Lift(param);
        return true;
    case kEvtBobDown:
    case kEvtBobUp:
    case kEvtBobDownAgain:
        Bob(eventId);
        return true;
    case kEvtPutBack:
        PutBack(param);
        return true;
    case kEvtMove:
        // The event has two meanings. With a piece as data it starts the move; MovePiece posts it
        // again without data when the fades are over, and that one ends the move.
        if (data)
            MovePiece(static_cast<iGUIComponent*>(data), param, true);
        else
            EndMove(eventId);
        return true;
    case kEvtHighlight:
        Highlight(data, param);
        return true;
    case kEvtReset:
        Reset(param);
        return true;
    case kEvtSolve:
        Solve();
        return true;
    case kEvtStartPlay:
        StartPlay();
        return true;
    case kEvtShimmer:
        Shimmer(param);
        return true;
    case kEvtSolvedBoard:
        SetSolvedBoard();
        return true;
    case kEvtPlace:
        // Works like kEvtMove but without animation: the piece comes as data, and the event
        // without data closes the placement.
        if (data)
            MovePiece(static_cast<iGUIComponent*>(data), param, false);
        else
            EndMove(eventId);
        return true;
    case kEvtReward:
        Reward();
        return true;
    case kEvtFadeIn:
        if (iGUIComponent* c = Part(param)) {
            c->SetAlpha(0.0f);
            c->SetVisible(true);
            FadeComponent(c, 0.0f, 1.0f, 1.0f, -1, 103);
        }
        return true;
    case kEvtFlashOut:
        if (iGUIComponent* c = Part(param)) {
            c->SetAlpha(1.0f);
            c->SetVisible(true);
            FadeComponent(c, 1.0f, 0.0f, 1.0f, -1, 103);
        }
        return true;
    default:
        return false;
    }
}

// --- Helpers ---

iGUIComponent* cScene64::Part(int id) const
{
    // Lets an id of -1 pass through as null, so the result of SquareId can be handed over
    // untested.
    if (id < 0)
        return nullptr;
    return Component(kGuid, id);
}

void cScene64::Sound(int soundId)
{
    // Keeps placements and late events quiet while the scene's group is not the active one.
    if (!IsGroupActive(kGuid))
        return;
    RestartSound(soundId);
}

void cScene64::PostEach(int eventId)
{
    // The body id travels as the param, which the enable and disable events read as the window to
    // change.
    for (int body : kBodies)
        PostEvent(eventId, 0.0f, body);
}

void cScene64::PrepareSquares()
{
    for (int id = kFirstSquare; id <= kLastSquare; ++id)
        if (iGUIComponent* c = Part(id)) {
            c->SetHoverEvent(EVT_CURSOR_FINGER);
            c->SetDragOverEvent(EVT_CURSOR_FINGER);
            // Squares take the cursor only while they are possible targets; Highlight enables
            // those.
            c->SetEnabled(false);
        }
}

void cScene64::ClearSelection()
{
    // Returns to the state with nothing held. The lift positions are left as they are, since
    // ScreenY uses them only while m_selected is set.
    m_selected = 0;
    m_busy = 0;
    m_selectedBody = -1;
    m_selX = m_selY = 0;
    EndHighlight();
}

// The highlight's fades would leave the squares lit once the piece is down.
void cScene64::EndHighlight()
{
    m_highlighted = {};
    for (int id = kFirstSquare; id <= kLastSquare; ++id)
        if (iGUIComponent* c = Part(id)) {
            // The tween must stop before alpha is set, or its next step would light the square
            // again.
            StopTweens(c);
            c->SetEnabled(false);
            c->SetAlpha(0.0f);
        }
}

bool cScene64::SquareUnder(const Vec2& point, int& x, int& y) const
{
    // Asks the square windows themselves, so their drawn shape decides. x and y are meaningful
    // only when the result is true.
    for (int id = kFirstSquare; id <= kLastSquare; ++id) {
        iGUIComponent* c = Part(id);
        if (c && c->IsMouseOver(point.x, point.y) && SquareOf(id, x, y))
            return true;
    }
    return false;
}

float cScene64::ScreenY(int componentId) const
{
    iGUIComponent* c = Part(componentId);
    if (!c)
        return 0.0f;
    // A held piece is sorted by the height it had before the lift. Otherwise its 35 pixels of rise
    // would make it look farther away and put it behind its neighbours.
    if (m_selected && componentId == m_selectedBody)
        return m_liftBody.y;
    return c->GetCentre().y;
}

// --- Picking up, holding and putting back ---

void cScene64::PickUp(int bodyId)
{
    const int kind = KindOfBody(bodyId);
    iGUIComponent* body = Part(bodyId);
    // Refuses anything that is not a piece's body, a second piece while one is held, and a press
    // that the lifecycle does not allow.
    if (!kind || !body || m_selected || !PuzzleLifecycle().TakesMove())
        return;
    Sound(kSoundPickUp);
    // All pieces stop taking presses until PutBack or SettleBoard enables them, so no other piece
    // can be pressed while one is up.
    PostEach(kEvtDisable);
    int x = 0;
    int y = 0;
    if (!SquareUnder(body->GetCentre(), x, y))
        return;
    PostEvent(kEvtHighlight, 0.0f, PackSquare(x, y), body);
    PostEvent(kEvtLift, 0.0f, bodyId);
    // The square is remembered because MovePiece must free it later, when the piece itself hangs
    // above the board.
    m_selX = x;
    m_selY = y;
    m_selectedBody = bodyId;
    m_selected = 1;
    // From here a skip, a reset or leaving finds an open run and calls SetDown.
    PuzzleLifecycle().Begin(m_holdRun);
    // The lift's clicks would put the piece straight back; its first bob frees them.
    m_busy = 1;
    for (int id = kFirstSquare; id <= kLastSquare; ++id)
        if (iGUIComponent* c = Part(id)) {
            const cGUITransform* t = c->GetTransformIfMade();
            if (t && t->IsRunning())
                c->SetEnabled(true);
        }
}

void cScene64::Highlight(void* data, int param)
{
    auto* body = static_cast<iGUIComponent*>(data);
    const int kind = body ? KindOfBody(body->GetId()) : 0;
    if (!kind)
        return;
    int x = 0;
    int y = 0;
    UnpackSquare(param, x, y);
    // The piece's own square is lit as well, but it is not enabled and does not enter
    // m_highlighted, so a click on it counts as putting the piece back.
    if (iGUIComponent* own = Part(SquareId(x, y))) {
        StopTweens(own);
        PostEvent(kEvtHighlightSquare, 0.0f, own->GetId());
    }
    // ClickWhileHeld accepts exactly these squares, so the lit targets and the allowed moves
    // cannot differ.
    m_highlighted = MovesOf(kind, x, y);
    for (int i = 0; i < m_highlighted.count; ++i) {
        const sSquare& s = m_highlighted.squares[static_cast<std::size_t>(i)];
        PostEvent(kEvtHighlightSquare, 0.0f, SquareId(s.x, s.y));
        if (m_selected)
            if (iGUIComponent* c = Part(SquareId(s.x, s.y)))
                c->SetEnabled(true);
    }
    // The event posts itself again after each fade, which makes the squares pulse.
    // RemoveAnimationEvents ends the cycle when the piece goes down or moves.
    PostEvent(kEvtHighlight, kHighlightSeconds, param, data);
}

void cScene64::Lift(int bodyId)
{
    iGUIComponent* body = Part(bodyId);
    iGUIComponent* overlay = Part(bodyId + 1);
    iGUIComponent* shadow = Part(bodyId - 1);
    // All three windows are needed; without this test the piece could rise while its shadow or
    // overlay stayed behind.
    if (!body || !overlay || !shadow)
        return;
    // The three resting places are saved before anything moves. PutBack and SetDown return the
    // windows to them, and ScreenY sorts by the first.
    m_liftBody = body->GetCentre();
    m_liftOverlay = overlay->GetCentre();
    m_liftShadow = shadow->GetCentre();
    const Vec2 up = pixelSizeToWorld(0, kLiftPixels);
    const Vec2 right = pixelSizeToWorld(kShadowSlidePixels, 0);
    body->GetTransform()->Move(m_liftBody, Plus(m_liftBody, up), kLiftSeconds, -1, 13, true, 0.0f);
    overlay->GetTransform()->Move(m_liftOverlay, Plus(m_liftOverlay, up), kLiftSeconds, -1, 13, true, 0.0f);
    cGUITransform* s = shadow->GetTransform();
    s->Move(m_liftShadow, Plus(m_liftShadow, right), kLiftSeconds, -1, 13, true, 0.0f);
    // Ends at 0.6, the alpha from which the first bob starts.
    s->Fade(1.0f, 0.6f, kLiftSeconds, -1, 13, 0.0f, false);
    // The first bob is posted for the moment the lift ends, and from then on the bobs keep each
    // other going.
    PostEvent(kEvtBobDown, kLiftSeconds, bodyId);
}

void cScene64::Bob(int eventId)
{
    // The lift is over, so clicks may now move the piece or put it back.
    if (eventId == kEvtBobDown)
        m_busy = 0;
    const int bodyId = m_selectedBody;
    iGUIComponent* body = Part(bodyId);
    iGUIComponent* overlay = body ? Part(bodyId + 1) : nullptr;
    iGUIComponent* shadow = body ? Part(bodyId - 1) : nullptr;
    if (!body || !overlay || !shadow)
        return;
    // The order is kEvtBobDown once, then kEvtBobUp and kEvtBobDownAgain in turn. Each takes 1.1
    // seconds and moves three pixels, so up and down cancel out and the piece does not drift.
    const bool down = eventId != kEvtBobUp;
    const int easing = eventId == kEvtBobDown ? 111 : 113;
    const Vec2 step = pixelSizeToWorld(0, down ? -3 : 3);
    const Vec2 slide = pixelSizeToWorld(down ? -1 : 1, 0);
    for (iGUIComponent* c : {body, overlay}) {
        // Starts from where the window is now rather than from a stored height, so the motion
        // joins the previous one without a jump.
        const Vec2 from = c->GetCentre();
        c->GetTransform()->Move(from, Plus(from, step), kBobSeconds, -1, easing, true, 0.0f);
    }
    cGUITransform* s = shadow->GetTransform();
    const Vec2 from = shadow->GetCentre();
    s->Move(from, Plus(from, slide), kBobSeconds, -1, easing, true, 0.0f);
    // The shadow darkens from 0.6 to 0.65 as the piece sinks and lightens again as it rises.
    s->Fade(down ? 0.6f : 0.65f, down ? 0.65f : 0.6f, kBobSeconds, -1, easing, 0.0f, false);
    PostEvent(down ? kEvtBobUp : kEvtBobDownAgain, kBobSeconds, bodyId);
}

void cScene64::ClickWhileHeld()
{
    int x = 0;
    int y = 0;
    const bool over = SquareUnder(getMouseWorldPos(), x, y);
    // Only a lit target starts a move. A click on the piece's own square, on another square or off
    // the board falls through to the put-back.
    if (over && m_highlighted.Has(x, y) && !(x == m_selX && y == m_selY)) {
        PostEvent(kEvtMove, 0.0f, PackSquare(x, y), Part(m_selectedBody));
        return;
    }
    PostEvent(kEvtPutBack, 0.0f, m_selectedBody);
}

void cScene64::StopPieceTweens(int bodyId, bool overlayToo)
{
    StopTweens(Part(bodyId));
    StopTweens(Part(bodyId - 1));
    if (overlayToo)
        StopTweens(Part(bodyId + 1));
}

void cScene64::RemoveAnimationEvents()
{
    for (int id : kAnimationEvents)
        DropEvent(id);
}

void cScene64::PutBack(int param)
{
    // The second half of the same event: the first call posts this param for the end of the fall,
    // and SetDown calls it directly to finish at once.
    if (param == kPutBackDone) {
        PuzzleLifecycle().Done(m_holdRun);
        ClearSelection();
        PostEach(kEvtEnable);
        return;
    }
    Sound(kSoundPutBack);
    // Blocks clicks during the fall, which would otherwise send the piece off or start the
    // put-back again.
    m_busy = 1;
    // With nothing selected, the body named by the event is used instead.
    const int bodyId = m_selectedBody >= 0 ? m_selectedBody : param;
    StopPieceTweens(bodyId, false);
    // Without this a bob already posted would pull the falling piece up again, and the highlight
    // would relight the squares.
    RemoveAnimationEvents();
    // Each window falls from wherever its bob had taken it to the place that Lift saved for it.
    for (const auto& [id, home] : LiftHomes(bodyId))
        if (iGUIComponent* c = Part(id))
            c->GetTransform()->Move(c->GetCentre(), home, kPutBackSeconds, -1, 103, true, 0.0f);
    // The fade starts from the present alpha, which lies somewhere between 0.6 and 1 when a bob or
    // the lift is interrupted.
    if (iGUIComponent* shadow = Part(bodyId - 1))
        shadow->GetTransform()->Fade(shadow->GetAlpha(), 1.0f, kPutBackSeconds, -1, 103, 0.0f, false);
    PostEvent(kEvtPutBack, kPutBackSeconds, kPutBackDone);
}

std::array<std::pair<int, Vec2>, 3> cScene64::LiftHomes(int bodyId) const
{
    // Pairs each window id with its own saved place, since shadow, body and overlay need not share
    // a centre.
    return {{{bodyId, m_liftBody}, {bodyId + 1, m_liftOverlay}, {bodyId - 1, m_liftShadow}}};
}

// A cut puts a held piece down where it stood at once, as the put-back's end leaves it.
void cScene64::SetDown(ePuzzleCut cut)
{
    // Leaving drops the scene's events, and the next visit builds the board anew.
    if (cut == ePuzzleCut::kLeave)
        return;
    // The end of a put-back may already be posted; it is dropped because the same end is run
    // directly below.
    DropEvent(kEvtPutBack);
    RemoveAnimationEvents();
    const int bodyId = m_selectedBody;
    if (bodyId >= 0) {
        // The overlay's tweens stop too, since all three windows are set to their places at once
        // and a running tween would move them off again.
        StopPieceTweens(bodyId, true);
        for (const auto& [id, home] : LiftHomes(bodyId))
            if (iGUIComponent* c = Part(id))
                c->SetCentre(home);
        ShowWhole(bodyId);
        SettleOverlay(KindOfBody(bodyId));
    }
    // Closes the hold run, clears the selection and enables the pieces, just as the end of a
    // normal put-back does.
    PutBack(kPutBackDone);
}

// --- Moving and placing ---

void cScene64::CentrePiece(int bodyId, const Vec2& centre)
{
    // All six windows get the same centre, so any offset left from the lift is gone before Rescale
    // measures it.
    for (int offset : kPieceOffsets)
        if (iGUIComponent* c = Part(bodyId + offset))
            c->SetCentre(centre);
}

void cScene64::MovePiece(iGUIComponent* body, int param, bool animated)
{
    const int bodyId = body ? body->GetId() : -1;
    const int kind = KindOfBody(bodyId);
    if (!kind)
        return;
    int x = 0;
    int y = 0;
    UnpackSquare(param, x, y);
    // Tested before the board changes, so a refused square leaves the cells, the runs and the
    // record untouched.
    if (SquareId(x, y) < 0) {
        GetLogger().Log("cScene64: a piece sent to a square without a window stays where it is");
        return;
    }
    if (animated) {
        // The hold ends and the move begins in one go, so a cut from here on lands the piece
        // instead of returning it.
        PuzzleLifecycle().Done(m_holdRun);
        PuzzleLifecycle().Begin(m_moveRun);
        Sound(kSoundMove);
        m_busy = 1;
        // A played move frees the square remembered by PickUp, while a placement has to search the
        // board for the piece.
        SetCell(m_selX, m_selY, kFree);
    } else {
        int ox = 0;
        int oy = 0;
        // The piece may be missing: if another was placed on its square first, that cell already
        // belongs to the other kind. Then there is nothing to free, and the newcomer stays.
        if (FindKind(kind, ox, oy))
            SetCell(ox, oy, kFree);
    }
    // The cell is taken now and not after the fade, so judging, goal test and saved text all see
    // the finished move.
    SetCell(x, y, kind);
    StopPieceTweens(bodyId, true);
    if (animated)
        RemoveAnimationEvents();
    // The piece does not slide: it jumps to the new square, and an animated move sets its windows
    // to alpha 0 so that it can fade in there.
    CentrePiece(bodyId, PieceCentreOn(x, y));
    if (animated) {
        for (int offset : kPieceOffsets)
            if (iGUIComponent* c = Part(bodyId + offset))
                c->SetAlpha(0.0f);
    } else {
        for (int i = 3; i < 6; ++i)
            Show(kGuid, bodyId + kPieceOffsets[i], false);
    }
    // While m_selected is set, ScreenY would answer with the height before the lift, on the old
    // square. It is cleared for the sorting so that the new place counts, and then put back.
    const unsigned char selected = m_selected;
    m_selected = 0;
    OrderDepth();
    m_selected = selected;
    Rescale();
    if (animated) {
        for (int id : {bodyId, bodyId - 1})
            FadeComponent(Part(id), 0.0f, 1.0f, kMoveFadeSeconds, -1, 103);
        FadeComponent(Part(bodyId + 1), 0.0f, 1.0f, kOverlayFadeSeconds, -1, 103);
        // Of the second set, only body and overlay fade in; its shadow is not shown.
        for (int id : {bodyId + 1000, bodyId + 1001})
            if (iGUIComponent* c = Part(id)) {
                c->SetVisible(true);
                FadeComponent(c, 0.0f, 1.0f, kMoveFadeSeconds, -1, 125);
            }
    }
    GoalTest(kind, x, y, animated);
    // Sent without data, so the handler takes it as the end of the move. For an animated move it
    // arrives when the 0.4 second fades are done.
    if (animated)
        PostEvent(kEvtMove, kMoveFadeSeconds, param);
    else
        PostEvent(kEvtPlace, 0.0f, param);
    // Every move and placement saves the whole board, so a visit can end at any moment without a
    // separate save.
    WriteState();
}

void cScene64::GoalTest(int kind, int x, int y, bool animated)
{
    unsigned char& goal = m_goal[static_cast<std::size_t>(Index(kind))];
    const sSquare& target = kGoals[Index(kind)];
    const int overlayId = kBodies[Index(kind)] + 1;
    iGUIComponent* overlay = Part(overlayId);
    const bool onGoal = target.x == x && target.y == y;
    // Acts only on a change. Arriving on the goal sets the flag and fades the overlay out after
    // 0.2 seconds; staying there does nothing.
    if (onGoal && !goal) {
        goal = 1;
        if (animated) {
            StopTweens(overlay);
            PostEvent(kEvtFlashOut, kFlashDelay, overlayId);
        }
    } else if (!onGoal && goal) {
        // Leaving a goal also clears m_solvedNoticed, so solving the board again sends the notice
        // again.
        goal = 0;
        m_solvedNoticed = false;
        if (animated) {
            StopTweens(overlay);
            FadeComponent(overlay, 0.0f, 1.0f, 1.0f, -1, 103);
        }
    }
    // Placing stopped the overlay's tweens: a fade of an earlier move must not stay half done.
    if (!animated)
        SettleOverlay(kind);
}

// The overlay as its goal says: hidden on the goal, shown elsewhere.
void cScene64::SettleOverlay(int kind)
{
    const int overlayId = kBodies[Index(kind)] + 1;
    // A flash still waiting from an earlier move would first light the overlay and then fade it
    // out, undoing the state set here.
    cEventQueue::Instance().CancelPendingMatching(kEvtFlashOut, nullptr, overlayId);
    if (iGUIComponent* overlay = Part(overlayId)) {
        StopTweens(overlay);
        overlay->SetAlpha(IsGoalReached(kind) ? 0.0f : 1.0f);
    }
}

void cScene64::ShowWhole(int bodyId)
{
    // The overlay is left out because its alpha depends on the goal; SettleOverlay takes care of
    // it.
    for (int id : {bodyId, bodyId - 1})
        if (iGUIComponent* c = Part(id))
            c->SetAlpha(1.0f);
}

void cScene64::EndMove(int eventId)
{
    // A played move has a run to close and fades to complete; a placement has neither and goes
    // straight to the common part.
    if (eventId == kEvtMove) {
        PuzzleLifecycle().Done(m_moveRun);
        if (m_selectedBody >= 0)
            ShowWhole(m_selectedBody);
    }
    // Comes after ShowWhole, which still needs m_selectedBody, and before SettleBoard, which may
    // enable the pieces again.
    ClearSelection();
    Rescale();
    SettleBoard(true);
}

// A cut ends a move as its fades would: the board and the record already have its square.
void cScene64::LandMove(ePuzzleCut cut)
{
    if (cut == ePuzzleCut::kLeave)
        return;
    // Keeps the end of the move from arriving later and running EndMove for a piece that has
    // already landed.
    DropEvent(kEvtMove);
    const int bodyId = m_selectedBody;
    if (bodyId >= 0) {
        // All six windows may be in the middle of a fade, so each is stopped before its final
        // alpha is set.
        for (int offset : kPieceOffsets)
            StopTweens(Part(bodyId + offset));
        ShowWhole(bodyId);
        for (int id : {bodyId + 1000, bodyId + 1001})
            if (iGUIComponent* c = Part(id))
                c->SetAlpha(1.0f);
        SettleOverlay(KindOfBody(bodyId));
    }
    ClearSelection();
    Rescale();
    // No notice: the skip that cut the move solves the board itself, and a reset undoes it.
    SettleBoard(false);
}

// Every piece takes presses again, unless all five stand on their goals.
void cScene64::SettleBoard(bool notice)
{
    // Uses the flags kept by GoalTest, so GoalTest must have run for the latest move before the
    // board is settled.
    const bool solved = std::all_of(m_goal.begin(), m_goal.end(), [](unsigned char g) { return g != 0; });
    if (!solved) {
        PostEach(kEvtEnable);
        return;
    }
    // On a finished board the pieces stay disabled, so none can be lifted off its goal.
    PostEach(kEvtDisable);
    // Five placements in a row each end here; the notice goes out once for the five goals.
    if (notice && !m_solvedNoticed) {
        m_solvedNoticed = true;
        PostEvent(kEvtSolvedNotice);
    }
}

// --- Start of play, restore, reset and solve ---

void cScene64::StartPlay()
{
    for (int body : kBodies)
        if (iGUIComponent* c = Part(body)) {
            // Presses are wired up when play starts. The tag is the body id, which PickUp takes as
            // its param.
            c->SetPressEvent(kEvtPickUp);
            c->SetHoverEvent(EVT_CURSOR_HAND);
            c->SetEventTag(body);
        }
    PostEvent(kEvtShimmer);
    // Posts a placement for each piece, so the windows reach their squares when those events are
    // handled, not within this call.
    Restore();
    Rescale();
}

bool cScene64::ReadSaved(std::array<sSquare, kKinds>& read)
{
    const cSceneRecord* record = RecordOf(kScene);
    bool ok = false;
    if (record && !record->extrainfo.empty()) {
        // Each number must lie from 0 to 7 and end in its separator; the reader collects failures,
        // and Finish gives one answer for the whole text.
        cPuzzleStateReader in(record->extrainfo);
        for (sSquare& s : read) {
            s.x = in.Int(0, kSize - 1, L',');
            s.y = in.Int(0, kSize - 1, L';');
        }
        ok = in.Finish();
        // Five distinct squares that a piece may stand on.
        for (int i = 0; ok && i < kKinds; ++i) {
            const sSquare& s = read[static_cast<std::size_t>(i)];
            // Judged against the starting board, where obstacles and gaps are fixed, so the
            // current position of the pieces plays no part. (0, 0), for instance, has no window
            // and is refused.
            const int start = kInitialBoard[s.x][s.y];
            if (SquareId(s.x, s.y) < 0 || start == kObstacle || start == kNoSquare)
                ok = false;
            // Compares with the squares read before this one; two pieces on one square would erase
            // each other on the board.
            for (int j = 0; ok && j < i; ++j)
                if (read[static_cast<std::size_t>(j)].x == s.x && read[static_cast<std::size_t>(j)].y == s.y)
                    ok = false;
        }
    }
    // Any failure replaces all five squares, not just the bad one. The caller therefore has a
    // usable layout even when the result is false.
    if (!ok)
        for (int k = 0; k < kKinds; ++k)
            read[static_cast<std::size_t>(k)] = kStarts[k];
    return ok;
}

// The board as the record leaves it, before play starts and places the windows: entering judges
// it. A rewarded board stands solved whatever its text says, and its text says so from now on.
void cScene64::LayOutSaved()
{
    std::array<sSquare, kKinds> squares{};
    // Asked first, because a solved board can have a text that does not show the goals; the text
    // is rewritten here so that Restore reads the goals too.
    if (IsBoardSolved()) {
        std::copy(std::begin(kGoals), std::end(kGoals), squares.begin());
        if (cSceneRecord* record = RecordOf(kScene))
            record->extrainfo = GoalLayoutText();
    } else {
        ReadSaved(squares);
    }
    WriteInitialBoard();
    // WriteInitialBoard has also put the pieces on their first squares. They are removed before
    // the saved ones are set, or a kind could stand on the board twice.
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            if (Cell(x, y) >= 1 && Cell(x, y) <= kKinds)
                SetCell(x, y, kFree);
    for (int k = 0; k < kKinds; ++k) {
        const sSquare& s = squares[static_cast<std::size_t>(k)];
        SetCell(s.x, s.y, k + 1);
        // The flags are set to match, so the placements that follow see no change of goal, and
        // SettleBoard can count all five.
        m_goal[static_cast<std::size_t>(k)] = s.x == kGoals[k].x && s.y == kGoals[k].y ? 1 : 0;
    }
    m_solvedNoticed = false;
}

void cScene64::Restore()
{
    std::array<sSquare, kKinds> read{};
    const cSceneRecord* record = RecordOf(kScene);
    // Clears pieces and goal markers but keeps gaps and obstacles; the placements below fill the
    // board again. Without a valid text the board stays as it is and read holds the starting
    // squares.
    if (ReadSaved(read)) {
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y)
                if (Cell(x, y) != kNoSquare && Cell(x, y) != kObstacle)
                    SetCell(x, y, kFree);
    } else if (record && !record->extrainfo.empty()) {
        GetLogger().Log("cScene64: the saved board is not a board; the pieces start again");
    }
    // Placed through events, so each piece takes the same path as any other placement, with depth,
    // size, overlay and record.
    for (int k = 0; k < kKinds; ++k) {
        const sSquare& s = read[static_cast<std::size_t>(k)];
        PostEvent(kEvtPlace, 0.0f, PackSquare(s.x, s.y), Part(kBodies[k]));
    }
}

void cScene64::Reset(int param)
{
    // A piece held or moving is down on its square before the board starts again.
    PuzzleLifecycle().EndRunning(ePuzzleCut::kReset);
    // Only a param of -1 also moves the windows back to the start; any other value resets the
    // board and the selection alone.
    if (param == -1) {
        for (int k = 0; k < kKinds; ++k)
            for (int i = 0; i < 3; ++i)
                if (iGUIComponent* c = Part(kBodies[k] + kPieceOffsets[i]))
                    c->SetSizeKeepCentre(m_baseSizes[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)]);
        // Goes together with the base sizes restored above: Rescale takes m_scale as the present
        // size and would shift the offsets wrongly if the two disagreed.
        m_scale.fill(1.0f);
        for (int k = 0; k < kKinds; ++k)
            PostEvent(kEvtPlace, 0.0f, PackSquare(kStarts[k].x, kStarts[k].y), Part(kBodies[k]));
    }
    for (auto& column : m_board)
        column.fill(0);
    PrepareSquares();
    ClearSelection();
    // Follows the clearing, so WriteState right after it saves the starting squares.
    WriteInitialBoard();
    WriteState();
    Rescale();
}

void cScene64::Solve()
{
    // A held piece is set down and a moving one landed first, so that no later fade or end event
    // disturbs the placements.
    PuzzleLifecycle().EndRunning(ePuzzleCut::kSkip);
    // With every goal about to be reached, the marks have no more need of their scrolling.
    DropEvent(kEvtShimmer);
    // The last of these placements completes the five flags, and SettleBoard then sends the solved
    // notice just as after a played move.
    for (int k = 0; k < kKinds; ++k)
        PostEvent(kEvtPlace, 0.0f, PackSquare(kGoals[k].x, kGoals[k].y), Part(kBodies[k]));
    PostEach(kEvtDisable);
    WriteState();
}

void cScene64::SetSolvedBoard()
{
    // Clears everything but the gaps, obstacles included, unlike Restore. Just the cells change
    // here; neither the windows' places nor m_goal are touched.
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            if (Cell(x, y) != kNoSquare)
                SetCell(x, y, kFree);
    for (int k = 0; k < kKinds; ++k)
        SetCell(kGoals[k].x, kGoals[k].y, k + 1);
    Rescale();
}

void cScene64::Shimmer(int sign)
{
    for (int k = 0; k < kKinds; ++k) {
        // A mark whose piece has arrived stops moving while the others go on.
        if (m_goal[static_cast<std::size_t>(k)])
            continue;
        // The sign sets the direction: 1 scrolls the texture by 0.25 and -1 scrolls it back.
        if (cGUITransform* t = TransformOf(Part(kGoalMarks[k])))
            t->ScrollTexture({0.0f, 0.25f * static_cast<float>(sign)}, kShimmerSeconds, -1, 0, 0.0f);
    }
    // Posts itself with the opposite sign, so the marks swing to and fro every 1.5 seconds until
    // Solve drops the event.
    PostEvent(kEvtShimmer, kShimmerSeconds, -sign);
}

void cScene64::Reward()
{
    Sound(kSoundReward);
    // Recorded before the light show, so leaving in the middle of it still finds the board solved.
    MarkBoardSolved();
    constexpr int kPairs[kKinds][2] = {{1164, 1165}, {1167, 1168}, {1170, 1171}, {1173, 1174}, {1176, 1177}};
    // The pairs light up one after another, at 0, 0.25, 0.5, 0.75 and 1 second; two more windows
    // follow at 1.25, and all of them light together at 2 seconds.
    for (int i = 0; i < kKinds; ++i)
        for (int id : kPairs[i])
            PostEvent(kEvtHighlightSquare, 0.25f * static_cast<float>(i), id);
    for (int id : {1161, 1162})
        PostEvent(kEvtHighlightSquare, 1.25f, id);
    for (int id : {1161, 1162})
        PostEvent(kEvtHighlightSquare, 2.0f, id);
    for (const auto& pair : kPairs)
        for (int id : pair)
            PostEvent(kEvtHighlightSquare, 2.0f, id);
    LocationMode();
}

// --- Depth, scale and state ---

void cScene64::OrderDepth()
{
    // Sorts a copy, so equal heights always fall back to the same order: pieces in order of kind,
    // then the obstacles.
    std::array<int, 11> order = m_depthOrdered;
    // Top of the screen (largest world y) first, so the nearest piece ends in front.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return ScreenY(a) > ScreenY(b); });
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* menu = gui ? gui->FindGroup(kGuid) : nullptr;
    if (!menu)
        return;
    // Each window goes to the front in turn, so whatever comes last in the list covers the rest.
    for (int id : order) {
        // Obstacles are single windows and have no shadow, overlay or second set to bring along.
        if (!KindOfBody(id)) {
            if (menu->HasComponent(id))
                menu->MoveComponentToFront(id);
            continue;
        }
        // Shadows first, then bodies, then overlays, each followed by its counterpart of the
        // second set, so a piece's shadow cannot cover its own body.
        for (int offset : {-1, 999, 0, 1000, 1, 1001})
            if (menu->HasComponent(id + offset))
                menu->MoveComponentToFront(id + offset);
    }
}

void cScene64::Rescale()
{
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            // Walks the board rather than the pieces, so a kind that stands nowhere keeps its size
            // and its m_scale.
            const int kind = Cell(x, y);
            if (kind < 1 || kind > kKinds)
                continue;
            const std::size_t k = static_cast<std::size_t>(kind - 1);
            const float scale = Scale(y);
            iGUIComponent* body = Part(kBodies[k]);
            if (!body)
                continue;
            const Vec2 centre = body->GetCentre();
            // How much the piece grows or shrinks since the last call. From y 7 to y 3 the ratio
            // is 0.919 / 1.144, about 0.80, so a window 10 units off the body's centre ends up 8
            // units off.
            const float ratio = m_scale[k] > 0.0f ? scale / m_scale[k] : 1.0f;
            for (int i = 0; i < 6; ++i) {
                iGUIComponent* c = Part(kBodies[k] + kPieceOffsets[i]);
                if (!c)
                    continue;
                // The second set uses the base sizes of the first. Starting from the base and not
                // from the present size keeps repeated calls from adding up rounding errors.
                const Vec2 base = m_baseSizes[k][static_cast<std::size_t>(kSizeSlot[i])];
                const Vec2 offset = Minus(c->GetCentre(), centre);
                c->SetSizeKeepCentre({base.x * scale, base.y * scale});
                c->SetCentre(Plus(centre, {offset.x * ratio, offset.y * ratio}));
            }
            // Saved after the windows have changed, so calling again for the same row gives a
            // ratio of 1 and moves nothing.
            m_scale[k] = scale;
        }
}

void cScene64::WriteState()
{
    cSceneRecord* record = RecordOf(kScene);
    // Without a current profile there is nowhere to save, and the board simply plays on unsaved.
    if (!record)
        return;
    std::array<sSquare, kKinds> squares{};
    for (int k = 0; k < kKinds; ++k) {
        sSquare& s = squares[static_cast<std::size_t>(k)];
        // A kind off the board is written as (2, 0).
        s = {2, 0};
        // The result is not tested: when the kind is missing, FindKind leaves the default in
        // place.
        FindKind(k + 1, s.x, s.y);
    }
    record->extrainfo = LayoutText(squares);
}
