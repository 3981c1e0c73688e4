/*
 * Runs a puzzle in which four arrows steer two ships at once over one grid, until both stand on
 * their own docks together. The arrows work once two carried parts have been fitted, and fitting
 * is remembered in scene bits while the ships' places are not. A press travels through the event
 * queue: PressArrow posts the move, MoveShips changes the cells and starts the slide, AfterMove
 * tests the result and Solve closes the puzzle. m_inputReady is cleared by the press and set again
 * by AfterMove, so moves cannot overlap. RefreshView derives pictures, cursors and clickable spots
 * from the scene bits and has to run after they change.
 */
#include "game/scenes/scene93/cScene93.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "game/state/xmlUtils.h"

#include <utility>

using S = cScene93;

namespace {

constexpr int kGuid = S::kGuid;
constexpr int kAmbience = 105131;
constexpr int kSurface = 8;

// The grid of every unsolved visit, row by row from the top.
constexpr std::array<int, S::kRows * S::kColumns> kStartGrid = {
    1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, //
    0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0, 0, 0, //
    1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, //
    0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, //
    0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, //
    0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, //
    0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, //
    1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, //
    0, 0, 0, 0, 0, 0, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, //
};
// The ships start in columns 6 and 10, four apart, while the docks in the bottom row are in
// columns 7 and 9, two apart. Since both get the same step, the gap closes only when a blocked
// cell holds one ship back.
constexpr S::sCell kShipAStart = {6, 1};
constexpr S::sCell kShipBStart = {10, 1};

// Column and row step of each direction.
constexpr int kStepX[] = {-1, 1, 0, 0};
// Rows count downwards, so up is -1. MoveShips turns the sign for the world, where y grows
// upwards.
constexpr int kStepY[] = {0, 0, -1, 1};

constexpr float kMoveSeconds = 0.25f;
constexpr int kMoveEasing = 111;
constexpr float kMarkAlpha = 0.5f;
constexpr float kMarkSeconds = 0.25f;
constexpr float kFlashSeconds = 0.5f;
// Slightly longer than kFlashSeconds, so one flash has ended before the next stage begins.
constexpr float kFlashRepeat = 0.55f;
constexpr int kFlashEasing = 125;
constexpr float kArrowFlashSeconds = 0.25f;
constexpr int kArrowFlashEasing = 100;
constexpr float kSkipFadeSeconds = 0.5f;
constexpr float kLeaveDelay = 0.5f;
constexpr int kLiftPixels = 550;

// Lifted away, and made transparent, on a visit after the solution.
constexpr int kLifted[] = {106, 129, 130, 110, 116, 117, 118, 119, 120, 121};
constexpr int kCleared[] = {122, 131, 124};

// The arrows with their press events, in the order the refresh arms them.
struct sArrow {
    int id;
    int event;
};
constexpr sArrow kArrows[] = {
    {S::kArrowDown, S::kEvtArrowDown},
    {S::kArrowUp, S::kEvtArrowUp},
    {S::kArrowLeft, S::kEvtArrowLeft},
    {S::kArrowRight, S::kEvtArrowRight},
};
// The order in which the glows follow the pointer.
constexpr int kGlowOrder[] = {S::kArrowLeft, S::kArrowRight, S::kArrowUp, S::kArrowDown};

// A window without a transform has no tween to stop, and none is made for it.
void StopTweens(iGUIComponent* c)
{
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

void PlaceAtScenePixel(iGUIComponent* c, int x, int y)
{
    if (c)
        c->SetPosition(ToScenePoint(x, y));
}

// The alpha is put back to 1 even when hiding, because a flash may have left it part-way and the
// next showing expects a solid picture.
void ShowAtFullAlpha(iGUIComponent* c, bool shown)
{
    if (!c)
        return;
    c->SetVisible(shown);
    c->SetAlpha(1.0f);
}

// The cursor as hover and drag-over event.
void SetCursor(iGUIComponent* c, int cursor)
{
    if (!c)
        return;
    c->SetHoverEvent(cursor);
    c->SetDragOverEvent(cursor);
}

} // namespace

cScene93::cScene93() : cDataDrivenScene(kScene, kGuid, kParentScene, "data/CE/Scene93/")
{
    SetFootstepSurface(kSurface);
    CancelRangeOnRelease(16000, 16013);
    // A player who leaves in the half second before the way back is not sent there later.
    CancelOnRelease(kGotoScene85);
    // These flags describe a visit in progress; a stale m_moving would make the next visit's reset
    // wait for a move that is not there.
    ResetOnRelease(m_inputReady);
    ResetOnRelease(m_moving);
    ResetOnRelease(m_resetWaiting);
    DefinePuzzle();
    // Builds the condition for one slot's hint. Either part in the inventory is enough, whichever
    // slot is asked about.
    const auto fitting = [this](int fittedBit) {
        return [this, fittedBit] {
            return !GetSceneBit(kBitSolved) && !BothPartsFitted() && !GetSceneBit(fittedBit) &&
                   (HasItem(kPart1) || HasItem(kPart2));
        };
    };
    SetHints({{sHint::kAnyView, [this] { return GetSceneBit(kBitSolved) && !GetSceneBit(kBitFramesTaken); },
               ScenePixelHint(636, 242)},
              {sHint::kAnyView, fitting(kBitPart1Fitted), ScenePixelHint(686, 284)},
              {sHint::kAnyView, fitting(kBitPart2Fitted), ScenePixelHint(592, 190)},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

void cScene93::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetSceneBit(kBitSolved); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (const sArrow& a : kArrows)
            if (iGUIComponent* c = Part(a.id))
                out.push_back(c);
    });
    // The ships take their new cells as a move starts: leaving during the move that docks both,
    // the board they stand on is solved at once. The board restarts on every visit.
    puzzle.SetJudgement([this] { return IsSolved(); }, [this] { SetSceneBit(kBitSolved, true); });
    // A skip ends the move under way: its end would test a board the skip has docked. (A reset
    // waits for the move's end instead.)
    m_moveRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon,
                                  [this](ePuzzleCut) {
                                      // The cut leaves no later event to clear the flags, so it
                                      // does the work of AfterMove itself, and a reset that was
                                      // waiting is dropped with the move.
                                      cEventQueue::Instance().CancelPending(kEvtMoveDone);
                                      m_moving = false;
                                      m_resetWaiting = false;
                                      StopTweens(Part(kShipB));
                                      StopTweens(Part(kShipA));
                                  },
                                  static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kLeave)});
    // Both parts fitted, each ship one cell left of its dock: the right arrow docks both.
    puzzle.SetSolvingMove(
        [this] {
            SetSceneBit(kBitPart1Fitted, true);
            SetSceneBit(kBitPart2Fitted, true);
        },
        [this] {
            // Refusing while a move runs keeps the ships from being relocated under a slide that
            // AfterMove has still to judge.
            if (!m_inputReady || m_moving)
                return false;
            // DockShips finds the dock cells, then each column steps back by one: 7 becomes 6 and
            // 9 becomes 8. The pictures are moved by one cell's pixels to match, so the press that
            // follows travels the same path as a player's.
            DockShips();
            --m_shipAColumn;
            --m_shipBColumn;
            StopTweens(Part(kShipA));
            StopTweens(Part(kShipB));
            PlaceAtScenePixel(Part(kShipA), kShipADockedX - kCellPixels, kShipsDockedY);
            PlaceAtScenePixel(Part(kShipB), kShipBDockedX - kCellPixels, kShipsDockedY);
            UpdateDockMarks(false, true);
            return cPuzzleLifecycle::PostPress(Part(kArrowRight));
        });
}

// --- Cartridge ---

void cScene93::Init()
{
    LoadSceneSound(kSoundNothingHeld);
    LoadSceneSound(kSoundOnePart, "566a.ogg");
    // The loop counts through the ids, so the sounds from kSoundBothParts to kSoundSolved need
    // consecutive numbers. One outside that range needs its own load.
    for (int id = kSoundBothParts; id <= kSoundSolved; ++id)
        LoadSceneSound(id);
    cDataDrivenScene::Init();
}

void cScene93::Start()
{
    // The kit's prologue would enter location mode first; the puzzle decides which mode.
    ChapterSoundSet(kAmbience).Play();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGuid, false, false);
    PostEvent(EVT_SET_BACK_TARGET, 0.0f, kGotoScene85);
    iFrameworkScene::Start();
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);

    m_inputReady = false;
    m_moving = false;
    m_resetWaiting = false;
    if (!GetSceneBit(kBitSolved)) {
        // Restores the numbers of the board and moves no picture; ResetShips is the one that does
        // both.
        ResetBoard();
        if (BothPartsFitted()) {
            EnterPuzzleMode(L"help0", true);
            // With the parts fitted on an earlier visit, no FitPart will come to open the input,
            // so it is opened here. Otherwise it stays closed until the second part is in.
            m_inputReady = true;
        } else {
            SetBackTarget();
        }
    } else {
        SetBackTarget();
        // The solved state is rebuilt at once instead of replaying its action. The lift is added
        // to the current position, so this may run just once on freshly placed pictures.
        const float lift = pixelSizeToWorld(0, kLiftPixels).y;
        for (int id : kLifted)
            if (iGUIComponent* c = Part(id))
                c->SetPosition(*c->GetPosition() + Vec2{0.0f, lift});
        for (int id : kCleared)
            SetAlphaOf(Part(id), 0.0f);
        PlaceAtScenePixel(Part(kShipB), kShipBDockedX, kShipsDockedY);
        PlaceAtScenePixel(Part(kShipA), kShipADockedX, kShipsDockedY);
        DockShips();
        // With the frames gone nothing is left to do here, so the scene sends the player back by
        // itself after half a second.
        if (GetSceneBit(kBitFramesTaken))
            PostEvent(kGotoScene85, kLeaveDelay);
    }
    Actions::ActionList::Instance().AutoStart();
    RefreshView();
}

void cScene93::Update()
{
    cDataDrivenScene::Update();
    UpdateGlows();
}

// --- Events ---

void cScene93::OnEvent(int eventId, void* data, int param)
{
    // The skip and the reset end here, so the lifecycle hears them first: a solved board takes neither.
    const bool cut = eventId == EVT_PUZZLE_SKIPPED || eventId == EVT_PUZZLE_RESET;
    // A cut that the lifecycle refuses is swallowed here, so neither Skip nor Reset nor the base
    // scene sees it.
    if (!IsKeyboardEvent(param) && cut && !PuzzleLifecycle().Admit(eventId))
        return;
    // The scene's own events end here: neither the actions nor the objects hear them.
    if (!IsKeyboardEvent(param) && HandleOwnEvent(eventId, data, param))
        return;
    cDataDrivenScene::OnEvent(eventId, data, param);
}

// Returns true when the event is used up, which keeps OnEvent from passing it on to the base
// scene.
bool cScene93::HandleOwnEvent(int eventId, void*, int param)
{
    if (eventId == EVT_BACK) {
        OnBack();
        return true;
    }
    switch (eventId) {
    case kEvtSolution:
        Solve();
        return true;
    case kEvtShipDebug:
        WriteShipLine(param);
        return true;
    case kEvtDropArea:
        FitPart();
        return true;
    case kEvtArrowDown:
        PressArrow(kArrowDown, kDown);
        return true;
    case kEvtArrowUp:
        PressArrow(kArrowUp, kUp);
        return true;
    case kEvtArrowLeft:
        PressArrow(kArrowLeft, kLeft);
        return true;
    case kEvtArrowRight:
        PressArrow(kArrowRight, kRight);
        return true;
    case kEvtMove: {
        // When both ships are blocked the time is 0: no run begins and m_moving stays false, but
        // kEvtMoveDone is posted all the same. Without it the input closed by PressArrow would
        // never open again.
        const float seconds = MoveShips(param);
        m_moving = seconds > 0.0f;
        if (m_moving)
            PuzzleLifecycle().Begin(m_moveRun);
        PostEvent(kEvtMoveDone, seconds, param);
        return true;
    }
    case kEvtMoveDone:
        AfterMove();
        return true;
    case kEvtRefresh:
        RefreshView();
        return true;
    case kEvtTakeFrames:
        TakeFrames();
        return true;
    case kEvtFlashPart:
        FlashMissingPart(param);
        return true;
    case EVT_PUZZLE_SKIPPED:
        Skip();
        return true;
    case EVT_PUZZLE_RESET:
        Reset();
        return true;
    default:
        return false;
    }
}

// --- Modes ---

void cScene93::OnBack()
{
    PostEvent(kGotoScene85, kLeaveDelay);
}

void cScene93::SetBackTarget()
{
    PostLocationMode(kGotoScene85);
}

void cScene93::EnterPuzzleMode(const wchar_t* key, bool showReset)
{
    PostPuzzleMode(key, showReset, kGotoScene85);
}

// --- The view ---

void cScene93::RefreshView()
{
    // Works from the scene bits and can be called at any time. There are three states: unsolved
    // with the arrows armed, unsolved with parts missing, and solved.
    if (!GetSceneBit(kBitSolved)) {
        SetParentInterest(true);
        if (BothPartsFitted()) {
            for (int id : {kDropArea, kPart1Slot, kPart2Slot})
                EnableSpot(kGuid, id, false);
            ShowAtFullAlpha(Part(kPart1Main), true);
            ShowAtFullAlpha(Part(kPart2Main), true);
            // The second pictures belong to the stage with one part fitted; once both are in, the
            // main pictures stand alone.
            Show(kGuid, kPart1Second, false);
            Show(kGuid, kPart2Second, false);
            for (const sArrow& a : kArrows) {
                iGUIComponent* arrow = Part(a.id);
                if (!arrow)
                    continue;
                // The arrows are transparent but visible and enabled, so they take presses.
                // PressArrow flashes them up for a moment.
                arrow->SetAlpha(0.0f);
                arrow->SetVisible(true);
                arrow->SetEnabled(true);
                SetCursor(arrow, EVT_CURSOR_FINGER);
                arrow->SetPressEvent(a.event);
            }
            return;
        }
        if (iGUIComponent* drop = Part(kDropArea)) {
            drop->SetEnabled(true);
            drop->SetClickEvent(kEvtDropArea);
        }
        struct sPartView {
            int bit;
            int main;
            int second;
            int slot;
            int sparkleX;
            int sparkleY;
        };
        constexpr sPartView kParts[] = {
            {kBitPart1Fitted, kPart1Main, kPart1Second, kPart1Slot, 686, 284},
            {kBitPart2Fitted, kPart2Main, kPart2Second, kPart2Slot, 592, 190},
        };
        for (const sPartView& p : kParts) {
            // A fitted part shows both its pictures and loses its slot; a missing one hides them
            // and keeps the slot active, with a sparkle to draw the eye.
            if (GetSceneBit(p.bit)) {
                EnableSpot(kGuid, p.slot, false);
                ShowAtFullAlpha(Part(p.main), true);
                ShowAtFullAlpha(Part(p.second), true);
                continue;
            }
            ShowAtFullAlpha(Part(p.main), false);
            ShowAtFullAlpha(Part(p.second), false);
            if (iGUIComponent* slot = Part(p.slot)) {
                slot->SetEnabled(true);
                SetCursor(slot, EVT_CURSOR_GEARS);
            }
            SparkleSpot(kGuid, p.slot, p.sparkleX, p.sparkleY);
        }
        return;
    }
    // While the solving action plays, the frames are left alone, so they become clickable with a
    // refresh that comes after it. The arrows below are switched off in either case.
    if (!IsActionRunning(kActionSolved)) {
        if (!GetSceneBit(kBitFramesTaken)) {
            SetSpot(kGuid, kFramesSpot, kEvtTakeFrames, EVT_CURSOR_HAND);
            SparkleSpot(kGuid, kFramesSpot, 636, 242);
        } else {
            EnableSpot(kGuid, kFramesSpot, false);
            Show(kGuid, kFramesInBox, false);
            SetParentInterest(false);
        }
    }
    for (const sArrow& a : kArrows)
        EnableSpot(kGuid, a.id, false);
}

void cScene93::SetParentInterest(bool on) const
{
    SetSceneMapMark(kParentScene, kParentInterest, on);
}

bool cScene93::BothPartsFitted() const
{
    return GetSceneBit(kBitPart1Fitted) && GetSceneBit(kBitPart2Fitted);
}

// --- The two control parts ---

void cScene93::FitPart()
{
    // Three outcomes: an empty hand gets a sound, a comment and a flash of what is missing; one of
    // the two parts is fitted; another item is ignored. The id is read before UseHeldItem, because
    // it is needed afterwards to choose the bit.
    const int held = HeldItemId();
    if (held < 0) {
        cSoundEngine& sound = cSoundEngine::Instance();
        if (!sound.IsSfxPlaying(kSoundNothingHeld))
            sound.PlaySfx(kSoundNothingHeld, 1.0f, 0.0f, 0.0f, 0, false);
        ShowComment(L"hint0");
        PostEvent(kEvtFlashPart);
        return;
    }
    if (held != kPart1 && held != kPart2)
        return;
    UseHeldItem();
    SetSceneBit(held == kPart1 ? kBitPart1Fitted : kBitPart2Fitted, true);
    // The flash must be ended completely before RefreshView: its flags cleared, its tweens stopped
    // and its next stage cancelled. A tween left running would go on changing the alpha of the
    // part that has just been fitted.
    for (int id : {kPart1Main, kPart2Main})
        if (iGUIComponent* c = Part(id))
            c->SetUserFlags(0);
    for (int id : {kPart1Main, kPart1Second, kPart2Main, kPart2Second})
        StopTweens(Part(id));
    cEventQueue::Instance().CancelPending(kEvtFlashPart);
    RefreshView();
    if (BothPartsFitted()) {
        RestartSound(kSoundBothParts);
        EnterPuzzleMode(L"help0", true);
        m_inputReady = true;
    } else {
        RestartSound(kSoundOnePart);
    }
}

// A flash runs in three stages told apart by param: -1 starts it, 0 at 0.55 seconds repeats it,
// and 1 at 1.1 seconds hides the pictures again. User flag 1 on the main picture means a flash is
// under way. With both parts missing, the first is shown.
void cScene93::FlashMissingPart(int param)
{
    int main = -1;
    int second = -1;
    if (!GetSceneBit(kBitPart1Fitted)) {
        main = kPart1Main;
        second = kPart1Second;
    } else if (!GetSceneBit(kBitPart2Fitted)) {
        main = kPart2Main;
        second = kPart2Second;
    }
    switch (param) {
    case -1: {
        iGUIComponent* picture = main >= 0 ? Part(main) : nullptr;
        // A further click with an empty hand during a flash ends here, so two chains of stages
        // cannot run side by side.
        if (!picture || picture->GetUserFlags() != 0)
            return;
        picture->SetUserFlags(1);
        for (int id : {main, second}) {
            iGUIComponent* c = Part(id);
            if (c)
                c->SetVisible(true);
            FadeComponent(c, 0.0f, 1.0f, kFlashSeconds, -1, kFlashEasing);
        }
        PostEvent(kEvtFlashPart, kFlashRepeat, 0);
        return;
    }
    case 0: {
        int flashing[2] = {-1, -1};
        // The repeat follows the flag instead of the scene bits, so it stays with the part whose
        // flash was started.
        iGUIComponent* part1 = Part(kPart1Main);
        iGUIComponent* part2 = Part(kPart2Main);
        if (part1 && part1->GetUserFlags() == 1)
            flashing[0] = kPart1Main, flashing[1] = kPart1Second;
        else if (part2 && part2->GetUserFlags() == 1)
            flashing[0] = kPart2Main, flashing[1] = kPart2Second;
        else
            return;
        for (int id : flashing)
            FadeComponent(Part(id), 0.0f, 1.0f, kFlashSeconds, -1, kFlashEasing);
        PostEvent(kEvtFlashPart, kFlashRepeat, 1);
        return;
    }
    case 1:
        if (main < 0)
            return;
        if (iGUIComponent* c = Part(main))
            c->SetUserFlags(0);
        ShowAtFullAlpha(Part(main), false);
        ShowAtFullAlpha(Part(second), false);
        return;
    default:
        return;
    }
}

// --- The board ---

void cScene93::ResetBoard()
{
    m_grid = kStartGrid;
    m_shipAColumn = kShipAStart.column;
    m_shipARow = kShipAStart.row;
    m_shipBColumn = kShipBStart.column;
    m_shipBRow = kShipBStart.row;
    for (auto [id, tag] : {std::pair{kShipB, 1}, std::pair{kShipA, 2}}) {
        if (iGUIComponent* ship = Part(id)) {
            ship->SetEventTag(tag);
            ship->SetRightClickEvent(kEvtShipDebug);
        }
    }
}

// Puts numbers and pictures back together. The grid needs no restoring, since moves read it and do
// not write to it. The marks are cleared with their flags, otherwise UpdateDockMarks would take
// them as still shown.
void cScene93::ResetShips()
{
    m_shipAColumn = kShipAStart.column;
    m_shipARow = kShipAStart.row;
    m_shipBColumn = kShipBStart.column;
    m_shipBRow = kShipBStart.row;
    iGUIComponent* shipB = Part(kShipB);
    iGUIComponent* shipA = Part(kShipA);
    StopTweens(shipB);
    StopTweens(shipA);
    PlaceAtScenePixel(shipB, kShipBStartX, kShipBStartY);
    PlaceAtScenePixel(shipA, kShipAStartX, kShipAStartY);
    for (int id : {kMarkB, kMarkA}) {
        if (iGUIComponent* mark = Part(id)) {
            StopTweens(mark);
            mark->SetAlpha(0.0f);
            mark->SetUserFlags(0);
        }
    }
}

// Reads the dock cells from the grid, so the layout is the single place that says where they are.
// The grid is 17 wide: index 143 is column 143 % 17 = 7 and row 143 / 17 = 8.
void cScene93::DockShips()
{
    m_grid = kStartGrid;
    for (int k = 0; k < kRows * kColumns; ++k) {
        const int value = m_grid[static_cast<std::size_t>(k)];
        if (value == kDockA) {
            m_shipAColumn = k % kColumns;
            m_shipARow = k / kColumns;
        } else if (value == kDockB) {
            m_shipBColumn = k % kColumns;
            m_shipBRow = k / kColumns;
        }
    }
}

int cScene93::CellValue(int column, int row) const
{
    // Outside counts as blocked, so the layout needs no border and a ship cannot step off the
    // edge. Inside, column 6 of row 1 is index 1 * 17 + 6 = 23.
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return kBlocked;
    return m_grid[static_cast<std::size_t>(row * kColumns + column)];
}

// Gives both ships the same step, judges each by its own target cell, and returns the time until
// the slide ends, or 0 if neither could move.
float cScene93::MoveShips(int direction)
{
    if (direction < kLeft || direction > kDown)
        return 0.0f;
    const int dx = kStepX[direction];
    const int dy = kStepY[direction];
    const Vec2 unit = pixelSizeToWorld(kCellPixels, kCellPixels);
    const Vec2 delta{static_cast<float>(dx) * unit.x, -static_cast<float>(dy) * unit.y};
    bool moved = false;
    struct sShip {
        int id;
        int& column;
        int& row;
    };
    sShip ships[] = {{kShipA, m_shipAColumn, m_shipARow}, {kShipB, m_shipBColumn, m_shipBRow}};
    // Both look at the grid alone: the ships never block each other.
    for (sShip& s : ships) {
        // From the start, up is free for both. A left press after that takes ship A from column 6
        // to 5, while ship B in column 10 faces a blocked cell and stays, so the gap grows from 4
        // to 5.
        if (CellValue(s.column + dx, s.row + dy) == kBlocked)
            continue;
        if (iGUIComponent* ship = Part(s.id)) {
            const Vec2 from = *ship->GetPosition();
            ship->GetTransform()->Move(from, from + delta, kMoveSeconds, -1, kMoveEasing, false, 0.0f);
        }
        // The column and row are references to the members, so the cells change now while the
        // picture needs another 0.25 seconds. Whoever reads the cells during a move sees the
        // destination.
        s.column += dx;
        s.row += dy;
        moved = true;
    }
    // Leaving a dock takes its mark away at once; showing a new one is left to AfterMove, when the
    // ship has arrived.
    UpdateDockMarks(false, true);
    return moved ? kMoveSeconds : 0.0f;
}

// Lights a mark where a ship stands on its own dock and clears it where it does not. The two
// arguments say which of these changes is allowed now. User flag 1 records that the mark is on, so
// an unchanged state starts no new fade.
void cScene93::UpdateDockMarks(bool show, bool hide)
{
    struct sMark {
        int mark;
        int ship;
        int column;
        int row;
        int value;
    };
    const sMark marks[] = {
        {kMarkA, kShipA, m_shipAColumn, m_shipARow, kDockA},
        {kMarkB, kShipB, m_shipBColumn, m_shipBRow, kDockB},
    };
    for (const sMark& m : marks) {
        iGUIComponent* mark = Part(m.mark);
        if (!mark)
            continue;
        if (CellValue(m.column, m.row) == m.value) {
            if (mark->GetUserFlags() != 1 && show) {
                StopTweens(mark);
                if (iGUIComponent* ship = Part(m.ship))
                    mark->SetPosition(*ship->GetPosition());
                FadeComponent(mark, -1.0f, kMarkAlpha, kMarkSeconds, -1, 0);
                mark->SetUserFlags(1);
            }
        } else if (mark->GetUserFlags() == 1 && hide) {
            StopTweens(mark);
            mark->SetAlpha(0.0f);
            mark->SetUserFlags(0);
        }
    }
}

// Each ship must be on its own dock; the other ship's dock does not count.
bool cScene93::IsSolved() const
{
    return CellValue(m_shipAColumn, m_shipARow) == kDockA && CellValue(m_shipBColumn, m_shipBRow) == kDockB;
}

void cScene93::PressArrow(int arrow, int direction)
{
    if (!m_inputReady)
        return;
    RestartSound(direction == kUp || direction == kDown ? kSoundUpDown : kSoundSideways);
    // Closed before the move is posted, so a second press in the same moment finds the input shut.
    // AfterMove opens it again unless the board is solved.
    m_inputReady = false;
    iGUIComponent* c = Part(arrow);
    StopTweens(c);
    FadeComponent(c, 1.0f, 0.0f, kArrowFlashSeconds, -1, kArrowFlashEasing);
    PostEvent(kEvtMove, 0.0f, direction);
}

void cScene93::AfterMove()
{
    // Also reached after a blocked press, for which no run was begun.
    PuzzleLifecycle().Done(m_moveRun);
    m_moving = false;
    if (m_resetWaiting) {
        // The reset pressed during the move puts the ships back once they stand on their cells.
        m_resetWaiting = false;
        // The reset comes before the test, so a reset pressed during the docking move wins: the
        // ships are back at their start when IsSolved is asked.
        ResetShips();
    }
    UpdateDockMarks(true, true);
    if (IsSolved())
        PostEvent(kEvtSolution);
    else
        m_inputReady = true;
}

void cScene93::Solve()
{
    RestartSound(kSoundSolved);
    SetSceneBit(kBitSolved, true);
    SetBackTarget();
    m_inputReady = false;
    // The action starts before the RefreshView below, which holds back the frames while it plays.
    PlayAction(kActionSolved);
    for (auto [markId, shipId] : {std::pair{kMarkB, kShipB}, std::pair{kMarkA, kShipA}}) {
        iGUIComponent* mark = Part(markId);
        if (!mark)
            continue;
        StopTweens(mark);
        if (iGUIComponent* ship = Part(shipId))
            mark->SetPosition(*ship->GetPosition());
        FadeComponent(mark, -1.0f, 0.0f, kMarkSeconds, -1, 0);
        // The mark fades out but keeps flag 1, so UpdateDockMarks will not fade it in again for a
        // ship on its dock.
        mark->SetUserFlags(1);
    }
    RefreshView();
}

void cScene93::Skip()
{
    if (GetSceneBit(kBitSolved))
        return;
    iGUIComponent* shipB = Part(kShipB);
    iGUIComponent* shipA = Part(kShipA);
    StopTweens(shipB);
    StopTweens(shipA);
    // This only queues Solve. By the time it runs, the loop below has put the ships at their
    // docks, and Solve can place the marks on them.
    PostEvent(kEvtSolution);
    for (auto [ship, x] : {std::pair{shipB, kShipBDockedX}, std::pair{shipA, kShipADockedX}}) {
        if (!ship)
            continue;
        // Made transparent before the jump, so the ships fade in at their docks instead of being
        // seen to leap there.
        ship->SetAlpha(0.0f);
        PlaceAtScenePixel(ship, x, kShipsDockedY);
        FadeComponent(ship, 0.0f, 1.0f, kSkipFadeSeconds, -1, 0);
    }
}

void cScene93::Reset()
{
    // During a move the tweens still carry the ships; the reset waits for the move's end.
    if (m_moving) {
        m_resetWaiting = true;
        return;
    }
    ResetShips();
}

void cScene93::TakeFrames()
{
    // The item is handed out once, but the bit and the refresh follow either way, so the spot
    // closes. From then on Start leaves the scene by itself.
    if (PuzzleLifecycle().HandOutOnce(kFrames))
        CollectItem(Part(kFrames), -1);
    SetSceneBit(kBitFramesTaken, true);
    RefreshView();
}

void cScene93::WriteShipLine(int param) const
{
    if (param == 1)
        DebugPrintf("ship_a x:%d y:%d [%d]\n", m_shipAColumn, m_shipARow, CellValue(m_shipAColumn, m_shipARow));
    else if (param == 2)
        DebugPrintf("ship_b x:%d y:%d [%d]\n", m_shipBColumn, m_shipBRow, CellValue(m_shipBColumn, m_shipBRow));
}

// --- Glows ---

void cScene93::UpdateGlows()
{
    // Called from Update, so it leaves early while there is nothing to steer.
    if (GetSceneBit(kBitSolved) || !BothPartsFitted() || !IsGroupActive(kGuid))
        return;
    const Vec2 mouse = getMouseWorldPos();
    for (int id : kGlowOrder) {
        iGUIComponent* arrow = Part(id);
        iGUIComponent* glow = Part(id + kGlowOffset);
        if (!arrow || !glow)
            continue;
        // A closed input counts as the pointer being away, so the glows go out during a move.
        if (m_inputReady && arrow->IsMouseOver(mouse.x, mouse.y)) {
            // The flag keeps the fade from being started afresh on each update while the pointer
            // rests on the arrow.
            if (glow->GetUserFlags() != 1) {
                FadeComponent(glow, -1.0f, kMarkAlpha, kMarkSeconds, -1, 0);
                glow->SetUserFlags(1);
            }
        } else if (glow->GetUserFlags() == 1) {
            FadeComponent(glow, -1.0f, 0.0f, kMarkSeconds, -1, 0);
            glow->SetUserFlags(0);
        }
    }
}
