/*
 * Runs the close-up in which a battery is charged: the battery and an energy ball are put in
 * place, then valves raise one gauge and may lower the other until both stand at the target level.
 * Clicks and timed steps arrive as queued events in OnSharedEvent, which hands them to the methods
 * below. A valve sets the new levels at once and the gauges follow by tween; the end event then
 * judges them, leading to the solved sequence, to an overflow with a fall back to the start level,
 * or to the next move. UpdateView derives spots and pictures from the saved bits, so it has to run
 * after a bit changes. The phase and the two lifecycle runs tell what is under way and what a skip
 * or a leave must cut off.
 */
#include "game/scenes/scene46/cScene46.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/framework/sceneCoords.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cPuzzleInfo.h"
#include "game/state/mathUtils.h"
#include "game/scenekit/cPuzzleMode.h"

#include <algorithm>

using S = cScene46;

namespace {

constexpr int kGotoParent = 110116;

// Easing curves of the tweens.
constexpr int kEaseLinear = 0;
constexpr int kEaseGauge = 103;
constexpr int kEasePulse = 106;
constexpr int kEaseFlash = 126;

// Scene pixels per level. GaugeY cuts the product to whole pixels: level 3 is 52, level 20 is 349.
constexpr float kGaugeStep = 17.479139f;
// A valve of 7 moves the gauges for 0.35 seconds; the fall back runs at twice that speed per
// level.
constexpr float kSecondsPerValveStep = 0.05f;
constexpr float kSecondsPerResetStep = 0.025f;
constexpr float kHighlightAlpha = 0.5f;
constexpr float kHighlightSeconds = 0.25f;

// Actions of "animations.anim".
constexpr int kActionBattery = 100;
constexpr int kActionBall = 101;
constexpr int kActionHum = 102;
constexpr int kActionPuzzle = 103;
constexpr int kActionCharging = 104;
constexpr int kActionSolved = 106;
constexpr int kActionGlowLeft = 108;
constexpr int kActionGlowRight = 109;
constexpr int kActionCoverOpen = 110;
constexpr int kActionCoverClose = 111;
constexpr int kActionLights = 113;

constexpr float kCoverOpenAngle = 2.0f;

// The highlight overlay's user flag: 1 while it shows for the pointer, 2 after a click.
constexpr int kHighlightShown = 1;
constexpr int kHighlightClicked = 2;

constexpr int kBatteryPictures[] = {116, 121, 166, 110, 115, 162};

// Null for an event that belongs to no valve; OnSharedEvent relies on this to pass such events on
// to its switch.
const S::sValve* ValveOf(int eventId)
{
    for (const S::sValve& v : S::kValves)
        if (v.event == eventId)
            return &v;
    return nullptr;
}

void FadeTo(iGUIComponent* c, float from, float to, float seconds, int easing)
{
    if (c)
        c->GetTransform()->Fade(from, to, seconds, -1, easing, 0.0f, false);
}

void StopTweens(iGUIComponent* c)
{
    if (c)
        c->GetTransform()->StopAll();
}

} // namespace

cScene46::cScene46() : cDataDrivenScene(46, kGuid, kParent, "data/Scene46/")
{
    SetSceneSounds(kSoundBattery, kSoundHum);
    SetAmbience(105035);
    SetStateScene(kParent);
    SetFootstepSurface(0);
    CancelRangeOnRelease(16000, 16027);
    DefinePuzzle();
}

// Hands the shared puzzle lifecycle what it needs to know: how to tell that the puzzle is solved,
// which spots form the board, the two timed runs, the final judgement and the solving move. The
// run numbers kept here are what Begin and Done are later called with.
void cScene46::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitSolved); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (const sValve& v : kValves)
            if (iGUIComponent* spot = Component(v.spot))
                out.push_back(spot);
    });
    // A skip takes the gauges to twenty itself: the move under way ends unjudged, and an overflow's
    // flash and its fall back to three end where they stand.
    const unsigned skip = static_cast<unsigned>(ePuzzleCut::kSkip);
    // Leaving lands the move: the levels it goes to are set as it starts, and the judgement reads
    // them, so a leave before the gauges arrive at twenty and twenty solves the puzzle there.
    m_moveRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon,
                                  [](ePuzzleCut) { cEventQueue::Instance().CancelPending(kMoveEnded); },
                                  skip | static_cast<unsigned>(ePuzzleCut::kLeave)});
    // Only a skip cuts the fall, not a leave: its levels are back at the start level, or above the
    // target before that, so there is nothing in it to land.
    m_fallRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon, [this](ePuzzleCut) { AbandonFall(); }, skip});
    puzzle.SetJudgement([this] { return m_left == kTargetLevel && m_right == kTargetLevel; },
                        [this] { SetSceneBit(kBitSolved, true); });
    // The battery and the ball in place, the gauges at twenty and seventeen: three more on the
    // right fills both.
    puzzle.SetSolvingMove(
        [this] {
            // The items are marked found and used along with the bits, so the profile agrees with
            // what already stands in the scene.
            SetSceneBit(kBitBatteryPlaced, true);
            SetSceneBit(kBitBallPlaced, true);
            if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
                for (int item : {kBattery, kEnergyBall}) {
                    profile->MarkItemFound(item);
                    profile->MarkItemUsed(item);
                }
        },
        [this] {
            constexpr int kShortRight = kTargetLevel - 3;
            iGUIComponent* valve = Component(151);
            // False means nothing was touched. A valve pressed outside kIdle would add to levels
            // that are still moving.
            if (m_phase != kIdle || !cPuzzleLifecycle::TakesPress(valve))
                return false;
            // PlaceGauges sets both sides to the same level, here seventeen, so the left gauge and
            // its levels are put right afterwards; the other order would lose the twenty. The
            // valve then adds 3 on the right, and an amount of 3 takes nothing from the left.
            PlaceGauges(kShortRight);
            if (iGUIComponent* gauge = Component(kLeftGauge))
                gauge->SetPosition(GaugePosition(kLeft, kTargetLevel));
            m_left = m_settledLeft = kTargetLevel;
            m_settledRight = kShortRight;
            return cPuzzleLifecycle::PostClick(valve);
        });
}

// Takes back the whole chain overflow, reset, reset ended. If one of them stayed queued, it would
// send the gauges down again after the skip had raised them.
void cScene46::AbandonFall()
{
    cEventQueue& queue = cEventQueue::Instance();
    for (int id : {kOverflow, kReset, kResetEnded})
        queue.CancelPending(id);
    if (iGUIComponent* flash = Component(kOverflowFlash)) {
        // The fade has to stop before the alpha is cleared, or it would write its own value over
        // the 0.
        StopTweens(flash);
        flash->SetAlpha(0.0f);
    }
}

// Higher levels have smaller y. At level 3 the left gauge is at 71 - 52 = 19 and the right one at
// 5 - 52 = -47; level 0 gives the plain 71 and 5.
int cScene46::GaugeY(eSide side, int level)
{
    return (side == kLeft ? 71 : 5) - static_cast<int>(static_cast<float>(level) * kGaugeStep);
}

Vec2 cScene46::GaugePosition(eSide side, int level)
{
    return ToScenePoint(side == kLeft ? 388 : 863, GaugeY(side, level));
}

// What a valve draws from the other side: a valve of 3 takes nothing, one of 5 takes 1 and one of
// 7 takes 2.
int cScene46::Taken(int amount)
{
    if (amount >= 7)
        return 2;
    return amount >= 5 ? 1 : 0;
}

// --- Posting ---

void cScene46::PostOnce(int eventId, void* data, int param, float delay)
{
    cEventQueue& queue = cEventQueue::Instance();
    // An event that is already waiting, or was posted in this frame, wins: the later post is
    // dropped with its own data, parameter and delay. This turns a double click into one step, but
    // a caller cannot use it to change the delay of a waiting event.
    if (queue.IsPending(eventId) || queue.WasPostedThisFrame(eventId))
        return;
    queue.PostUnique(eventId, data, param, delay);
}

void cScene46::EnterPuzzleMode(const wchar_t* key, bool resetButton)
{
    PostOnce(EVT_SET_BACK_TARGET, nullptr, kGotoParent);
    const wchar_t* text = GetTextTable().Get(key);
    // A missing text is reported, but puzzle mode still starts, with an empty instruction;
    // ShowText gives up instead.
    if (!text)
        ReportErrorLineAndEvents("cScene46", __LINE__);
    cPuzzleInfo info;
    info.sceneNumber = GetSceneNumber();
    info.skipLockTime = cPuzzleMode::kSkipTime;
    info.instruction = text ? text : L"";
    info.textX = cPuzzleMode::kTextX;
    info.textY = cPuzzleMode::kTextY;
    PostOnce(EVT_SKIP_ENABLE, &info, -1);
    PostOnce(EVT_RESET_BUTTON, nullptr, resetButton ? 1 : -1);
}

void cScene46::ShowText(const wchar_t* key)
{
    const wchar_t* text = GetTextTable().Get(key);
    if (!text) {
        ReportErrorLineAndEvents("cScene46", __LINE__);
        return;
    }
    PostOnce(EVT_SHOW_TEXT, const_cast<wchar_t*>(text), 0);
}

void cScene46::PlaySound(int soundId, bool looped)
{
    cSoundEngine& sound = cSoundEngine::Instance();
    // Stopping first keeps a looped sound from running twice when it is started again.
    sound.StopSfx(soundId, 0.0f);
    sound.PlaySfx(soundId, 1.0f, 0.0f, 0.0f, 0, looped);
}

// The sparkle window is made once per visit: the group goes at Release.
void cScene46::Sparkle(int spot, int x, int y)
{
    iGUIComponent* c = Component(spot);
    // A disabled spot gets no sparkle, so UpdateView calls this after it has set the spot up.
    if (!c || !c->IsEnabled())
        return;
    PostSparkle(c, MarkerWindow(kGuid, 25000 + spot), x, y);
}

// --- Cartridge ---

void cScene46::Start()
{
    cDataDrivenScene::Start();
    // Cleared before Judge below, so levels of twenty and twenty left from an earlier visit cannot
    // count as a solution now. They stay 0 while something is still missing, and StartPuzzle lets
    // the gauges rise from there.
    m_settledLeft = m_settledRight = m_left = m_right = 0;
    m_phase = kIdle;
    // The gauges start again on every visit: there is no kept layout to judge.
    PuzzleLifecycle().Judge();
    cEventQueue& queue = cEventQueue::Instance();

    if (!GetBit(kBitSolved)) {
        if (GetBit(kBitBallPlaced)) {
            PlaySound(kSoundHum, true);
            PlayAction(kActionHum);
        }
        if (BothPlaced()) {
            // The puzzle starts again from 3 and 3 on every visit.
            PlayAction(kActionCharging);
            EnterPuzzleMode(L"hint0", true);
            PlaceGauges(kStartLevel);
            // PlaceGauges sets only the levels; the settled ones, which the sparks read, are set
            // by its callers.
            m_settledLeft = m_settledRight = kStartLevel;
            queue.Post(kSparkTick, nullptr, kLeft, 0.0f);
            // Half a second later than the left, so the two sides don't spark in step. Each tick
            // posts its successor, so one post per side is enough.
            queue.Post(kSparkTick, nullptr, kRight, 0.5f);
        }
    } else {
        PlaySound(kSoundSolved, true);
        PlayAction(kActionHum);
        PlaceGauges(kTargetLevel);
        if (!IsItemFound(kBatteryCharged)) {
            PlayAction(kActionGlowLeft);
            PlayAction(kActionGlowRight);
            queue.Post(kSparkTick, nullptr, kLeft, 0.0f);
            queue.Post(kSparkTick, nullptr, kRight, 0.5f);
            PlayAction(kActionCharging);
        }
    }

    UpdateView();
    // With the charged battery already taken there is nothing left to do here, so the way back is
    // posted one second ahead.
    if (IsItemFound(kBatteryCharged)) {
        // The work here is done: the close-up closes itself.
        PostOnce(kGotoParent, nullptr, -1, 1.0f);
        ClearMapInterest(kMapInterestBattery);
    } else {
        SetMapInterest(kMapInterestBattery);
    }
}

// A travel that leaves before the close-up closed itself takes its pending way back along.
void cScene46::Stop()
{
    cDataDrivenScene::Stop();
    cEventQueue& queue = cEventQueue::Instance();
    for (int i = 0; i < 3; ++i)
        queue.Consume(kGotoParent);
    for (int i = 0; i < 3; ++i)
        queue.CancelPending(kGotoParent);
}

void cScene46::Update()
{
    cDataDrivenScene::Update();
    UpdateHighlights();
}

// Compares the pointer with the flag and starts a fade only when they disagree. Without the flag
// the fade would start again on each update and never get anywhere.
void cScene46::UpdateHighlights()
{
    if (!IsGroupActive(kGuid) || GetBit(kBitSolved) || IsItemFound(kBatteryCharged) || !BothPlaced())
        return;
    const Vec2 mouse = getMouseWorldPos();
    for (int id = kFirstHighlight; id <= kLastHighlight; ++id) {
        iGUIComponent* c = Component(id);
        if (!c)
            continue;
        const bool over = c->IsMouseOver(mouse.x, mouse.y);
        const int flag = c->GetUserFlags();
        if (over && flag != kHighlightShown) {
            FadeTo(c, 0.0f, kHighlightAlpha, kHighlightSeconds, kEaseLinear);
            c->SetUserFlags(kHighlightShown);
        } else if (!over && flag == kHighlightShown) {
            FadeTo(c, -1.0f, 0.0f, kHighlightSeconds, kEaseLinear);
            c->SetUserFlags(0);
        }
    }
}

// --- The view ---

void cScene46::UpdateView()
{
    // The unsolved view is built in this branch and returns at its end; what follows is the solved
    // view. It may run at any time, also in the middle of a cover animation, so it must not
    // disturb what is moving.
    if (!GetBit(kBitSolved)) {
        if (!GetBit(kBitBatteryPlaced)) {
            SetSpot(kGuid, kBatterySlotLeft, kBatterySlotClick, EVT_CURSOR_GEARS);
            Sparkle(kBatterySlotLeft, kLeftSlotX, kLeftSlotY);
            SetSpot(kGuid, kBatterySlotRight, kBatterySlotClick, EVT_CURSOR_GEARS);
            Sparkle(kBatterySlotRight, kRightSlotX, kRightSlotY);
        } else {
            EnableSpot(kGuid, kBatterySlotLeft, false);
            EnableSpot(kGuid, kBatterySlotRight, false);
            for (int id : kBatteryPictures)
                Show(kGuid, id, true);
        }
        iGUIComponent* cover = Component(kCover);
        const Vec2 hinge = ToScenePoint(771, 83);
        if (!GetBit(kBitCoverOpen)) {
            EnableSpot(kGuid, kCoverOpenSpot, false);
            EnableSpot(kGuid, kBallSlot, false);
            // The angle is set directly only when the closing action isn't running; otherwise the
            // cover would jump to its end position in the middle of the movement. The open branch
            // does the same with its own action.
            if (cover && !IsActionRunning(kActionCoverClose))
                cover->SetRotationAboutPivot(0.0f, hinge);
            // Once the ball is in, the closed cover gets no click spot and so stays shut.
            if (!GetBit(kBitBallPlaced))
                SetSpot(kGuid, kCoverClosedSpot, kCoverClick, EVT_CURSOR_HAND);
        } else {
            EnableSpot(kGuid, kCoverClosedSpot, false);
            if (cover && !IsActionRunning(kActionCoverOpen))
                cover->SetRotationAboutPivot(kCoverOpenAngle, hinge);
            if (!GetBit(kBitBallPlaced)) {
                SetSpot(kGuid, kBallSlot, kBallSlotClick, EVT_CURSOR_GEARS);
                Sparkle(kBallSlot, kBallSlotX, kBallSlotY);
            } else {
                for (int id : {kBallSlot, kCoverOpenSpot, kCoverClosedSpot})
                    EnableSpot(kGuid, id, false);
                Show(kGuid, 138, true);
                Show(kGuid, 137, true);
            }
        }
        // The valves become clickable only with both the battery and the ball in place.
        if (BothPlaced())
            ArmValves();
        return;
    }

    EnableSpot(kGuid, kBatterySlotLeft, false);
    EnableSpot(kGuid, kBatterySlotRight, false);
    for (int id : {116, 121, 110, 115})
        Show(kGuid, id, true);
    PlayAction(kActionLights, true);
    EnableSpot(kGuid, kBallSlot, false);
    Show(kGuid, 138, true);
    Show(kGuid, 137, true);
    if (!IsItemFound(kBatteryCharged)) {
        for (int id : {116, 165, 166})
            Show(kGuid, id, true);
        // The sparks go by the settled levels, so both sides throw 20 / 5 = 4 per tick while the
        // charged battery waits to be taken.
        m_settledLeft = kTargetLevel;
        SetSpot(kGuid, kChargedLeft, kTakeLeft, EVT_CURSOR_HAND);
        Sparkle(kChargedLeft, kLeftSlotX, kLeftSlotY);
        for (int id : {110, 161, 162})
            Show(kGuid, id, true);
        m_settledRight = kTargetLevel;
        SetSpot(kGuid, kChargedRight, kTakeRight, EVT_CURSOR_HAND);
        Sparkle(kChargedRight, kRightSlotX, kRightSlotY);
    } else {
        CancelAction(kActionGlowLeft);
        for (int id : {167, 165, 121, 166, 116})
            Show(kGuid, id, false);
        EnableSpot(kGuid, kChargedLeft, false);
        CancelAction(kActionGlowRight);
        for (int id : {163, 161, 115, 162, 110})
            Show(kGuid, id, false);
        EnableSpot(kGuid, kChargedRight, false);
        CancelAction(kActionCharging);
    }
}

void cScene46::ArmValves()
{
    for (const sValve& v : kValves)
        SetSpot(kGuid, v.spot, v.event, EVT_CURSOR_FINGER);
}

void cScene46::EnableValves(bool on)
{
    for (const sValve& v : kValves)
        EnableSpot(kGuid, v.spot, on);
}

// Puts both gauges at a level without movement. A tween still running is stopped first, as it
// would carry the gauge away again. The levels are set even when a gauge component is missing,
// while phase and settled levels are left to the caller.
void cScene46::PlaceGauges(int level)
{
    for (eSide side : {kLeft, kRight}) {
        iGUIComponent* gauge = Component(side == kLeft ? kLeftGauge : kRightGauge);
        if (!gauge)
            continue;
        StopTweens(gauge);
        gauge->SetPosition(GaugePosition(side, level));
    }
    m_left = m_right = level;
}

// Moves the picture only; m_left and m_right are the caller's to set, before or after.
void cScene46::MoveGauge(eSide side, Vec2 from, int toLevel, float seconds)
{
    iGUIComponent* gauge = Component(side == kLeft ? kLeftGauge : kRightGauge);
    if (!gauge)
        return;
    StopTweens(gauge);
    gauge->GetTransform()->Move(from, GaugePosition(side, toLevel), seconds, -1, kEaseGauge, false, 0.0f);
}

// --- Hints ---

void cScene46::ShowHint()
{
    // Points at a place only when something can be done there: at either battery slot, picked at
    // random, when the battery can be placed or taken, else at the ball slot when the ball is in
    // the bag. In other cases the hint is passed on to the parent scene.
    const bool solved = GetBit(kBitSolved);
    const bool eitherSlot =
        solved ? !IsItemFound(kBatteryCharged) : !GetBit(kBitBatteryPlaced) && HasItem(kBattery);
    if (eitherSlot) {
        if (RandomBelow(2) == 0)
            AnswerHintAtScenePixel(kLeftSlotX, kLeftSlotY);
        else
            AnswerHintAtScenePixel(kRightSlotX, kRightSlotY);
    } else if (!solved && !GetBit(kBitBallPlaced) && HasItem(kEnergyBall)) {
        AnswerHintAtScenePixel(kBallSlotX, kBallSlotY);
    } else {
        PostOnce(EVT_HINT_NONE_REDIRECT, nullptr, kParent);
    }
}

// --- Events ---

void cScene46::OnBack()
{
    if (IsItemFound(kBatteryCharged))
        PostOnce(kGotoParent, nullptr, -1, 1.0f);
}

void cScene46::OnSharedEvent(int eventId, void*, int param)
{
    // Valve events come from the table and are tried first. For the rest param depends on the
    // event: the amount for a move, the side for sparks, the component for a highlight release.
    if (const sValve* valve = ValveOf(eventId)) {
        OnValve(*valve, param);
        return;
    }
    switch (eventId) {
    case kBatterySlotClick:
        ClickBatterySlot();
        break;
    case kBallSlotClick:
        ClickBallSlot();
        break;
    case kMoveLeft:
        Move(kLeft, param);
        break;
    case kMoveRight:
        Move(kRight, param);
        break;
    case kMoveEnded:
        MoveEnded();
        break;
    case kSolvedSequence:
        RunSolvedSequence();
        break;
    case kSolvedViewDone:
        // The view comes before kIdle: it now finds the solved bit and makes the charged battery
        // available.
        UpdateView();
        m_phase = kIdle;
        break;
    case kOverflow:
        ShowOverflow();
        break;
    case kResetEnded:
        EndReset();
        break;
    case kReset:
        Reset();
        break;
    case kTakeLeft:
    case kTakeRight:
        TakeBattery();
        break;
    case kCoverClick:
        ClickCover();
        break;
    case kCloseCover:
        EnableSpot(kGuid, kCoverOpenSpot, false);
        // Cleared before the closing action starts, because kCoverClosed starts the puzzle only
        // when it finds this bit off.
        SetSceneBit(kBitCoverOpen, false);
        PlayAction(kActionCoverClose);
        break;
    case kRefreshView:
        UpdateView();
        break;
    case kCoverClosed:
        // Covers the order battery first, ball last: the puzzle waits until the cover has shut
        // over the ball. In the other order ClickBatterySlot starts it.
        if (BothPlaced() && !GetBit(kBitCoverOpen)) {
            PlaySound(kSoundPuzzleStart);
            PostOnce(kPuzzleStart, nullptr, 0);
        }
        UpdateView();
        break;
    case kSparkTick:
        SparkTick(param);
        break;
    case kPuzzleStart:
        StartPuzzle();
        break;
    case kSpark:
        Spark(param);
        break;
    case kHighlightRelease:
        ReleaseHighlight(param);
        break;
    case EVT_PUZZLE_SKIPPED:
        Skip();
        break;
    case EVT_PUZZLE_RESET:
        // During a move or a fall the reset button does nothing, since the levels already belong
        // to the end of that movement.
        if (m_phase == kIdle)
            PostOnce(kReset);
        break;
    default:
        break;
    }
}

void cScene46::ClickBatterySlot()
{
    const int held = HeldItemId();
    if (held == kBattery) {
        PlaySound(kSoundBattery);
        SetSceneBit(kBitBatteryPlaced, true);
        PostOnce(EVT_USE_HELD_ITEM);
        PlayAction(kActionBattery, true);
        // With the ball in and the cover shut, the battery was the last thing missing. While the
        // cover is open the start is left to kCoverClosed.
        if (BothPlaced() && !GetBit(kBitCoverOpen))
            PostOnce(kPuzzleStart);
        UpdateView();
    } else if (held < 0) {
        ShowText(L"hint1");
    }
}

void cScene46::ClickBallSlot()
{
    const int held = HeldItemId();
    if (held == kEnergyBall) {
        PlaySound(kSoundBall);
        PlaySound(kSoundHum, true);
        SetSceneBit(kBitBallPlaced, true);
        PostOnce(EVT_USE_HELD_ITEM);
        PlayAction(kActionBall, true);
        // The cover closes by itself through the queue; UpdateView, called right after, still sees
        // it open and takes the ball slot and both cover spots out of use.
        PostOnce(kCloseCover);
        UpdateView();
    } else if (held < 0) {
        ShowText(L"hint2");
    }
}

void cScene46::ClickCover()
{
    // The cover opens only with an empty hand: an item held is sent back first and a text shown,
    // and the player has to click again.
    if (HeldItemId() >= 0) {
        cEventQueue::Instance().Post(EVT_HELD_ITEM_RETURN, nullptr, -1, 0.0f);
        ShowText(L"hint3");
        return;
    }
    PlaySound(kSoundCover);
    // The spot goes off at once, so a second click during the opening can't start it again.
    EnableSpot(kGuid, kCoverClosedSpot, false);
    SetSceneBit(kBitCoverOpen, true);
    PlayAction(kActionCoverOpen);
}

// --- The puzzle ---

void cScene46::StartPuzzle()
{
    EnterPuzzleMode(L"hint0", true);
    PlayAction(kActionPuzzle, true);
    // Both gauges rise from 0 to 3, without the click feedback.
    cEventQueue& queue = cEventQueue::Instance();
    // The parameter 0 is what OnValve reads as no click, so there is no flash or sound. The two
    // entries are the small valves of the left and the right side; an amount of 3 takes nothing
    // from the opposite gauge, so neither undoes the other. A change in the order of kValves would
    // break this.
    queue.Post(kValves[0].event, nullptr, 0, 0.0f);
    queue.Post(kValves[3].event, nullptr, 0, 0.0f);
    queue.Post(kSparkTick, nullptr, kLeft, 0.5f);
    queue.Post(kSparkTick, nullptr, kRight, 0.7f);
}

// Sends the move through the queue instead of calling Move, so PostOnce can drop a second press.
void cScene46::OnValve(const sValve& valve, int param)
{
    PostOnce(valve.side == kLeft ? kMoveLeft : kMoveRight, nullptr, valve.amount);
    if (param != 0)
        ClickFeedback(valve);
}

void cScene46::ClickFeedback(const sValve& valve)
{
    iGUIComponent* flash = Component(valve.flash);
    StopTweens(flash);
    FadeTo(flash, 0.0f, 1.0f, 0.25f, kEasePulse);
    if (iGUIComponent* highlight = Component(valve.highlight)) {
        StopTweens(highlight);
        highlight->SetAlpha(0.0f);
        // With this flag UpdateHighlights won't fade out a highlight that is already dark when the
        // pointer leaves. ReleaseHighlight clears it a quarter of a second later.
        highlight->SetUserFlags(kHighlightClicked);
    }
    cEventQueue::Instance().Post(kHighlightRelease, nullptr, valve.highlight, kHighlightSeconds);
    PlaySound(kSoundValve);
}

void cScene46::ReleaseHighlight(int id)
{
    // The id comes in as an event parameter, so anything outside the highlights is ignored.
    if (id < kFirstHighlight || id > kLastHighlight)
        return;
    if (iGUIComponent* c = Component(id))
        c->SetUserFlags(0);
}

// The levels take their final values here, while the gauges are still on their way. From 10 on the
// left and 6 on the right, a left valve of 7 gives 17 and 4 and takes 0.35 seconds. The lower
// clamp lets a gauge at 1 give up only what it has. A negative amount, such as the -1 other events
// carry, is refused.
void cScene46::Move(eSide rising, int amount)
{
    if (amount < 0)
        return;
    const int oldLeft = m_left;
    const int oldRight = m_right;
    const int taken = Taken(amount);
    if (rising == kLeft) {
        m_left = std::clamp(m_left + amount, 0, kMaxLevel);
        m_right = std::clamp(m_right - taken, 0, kMaxLevel);
    } else {
        m_right = std::clamp(m_right + amount, 0, kMaxLevel);
        m_left = std::clamp(m_left - taken, 0, kMaxLevel);
    }
    MoveGauges(oldLeft, oldRight, static_cast<float>(amount) * kSecondsPerValveStep, kMoveEnded, m_moveRun, kValveMove);
}

// Shared by valve moves and the fall. The old levels are passed in because m_left and m_right
// already hold the new ones. Event and run belong together: the handler of endEvent must call Done
// on the same run, or the lifecycle would keep it open. Both gauges take the same time, whatever
// their distance.
void cScene46::MoveGauges(int oldLeft, int oldRight, float seconds, int endEvent, int run, int phase)
{
    MoveGauge(kLeft, GaugePosition(kLeft, oldLeft), m_left, seconds);
    MoveGauge(kRight, GaugePosition(kRight, oldRight), m_right, seconds);
    PostOnce(endEvent, nullptr, -1, seconds);
    PuzzleLifecycle().Begin(run);
    m_phase = phase;
}

void cScene46::MoveEnded()
{
    PuzzleLifecycle().Done(m_moveRun);
    m_settledLeft = m_left;
    m_settledRight = m_right;
    m_phase = kIdle;
    // Overflow is tested first, so 23 and 20 falls back although one side is right. 20 and 18
    // matches neither case and simply waits for the next valve.
    if (m_left > kTargetLevel || m_right > kTargetLevel) {
        // Begun here and not in ShowOverflow, so a skip that arrives before kOverflow is handled
        // still finds the run and cancels the event.
        PuzzleLifecycle().Begin(m_fallRun);
        PostOnce(kOverflow);
        PlaySound(kSoundOverflow);
    } else if (m_left == kTargetLevel && m_right == kTargetLevel) {
        PlaySound(kSoundSolved, true);
        PostOnce(kSolvedSequence);
    }
}

void cScene46::ShowOverflow()
{
    EnableValves(false);
    if (iGUIComponent* flash = Component(kOverflowFlash)) {
        flash->SetAlpha(0.0f);
        flash->SetVisible(true);
        StopTweens(flash);
        FadeTo(flash, 0.0f, 1.0f, 1.0f, kEaseFlash);
    }
    // The fall starts halfway through the one-second flash. The valves stay off until EndReset.
    PostOnce(kReset, nullptr, -1, 0.5f);
    m_phase = kOverflowShown;
}

void cScene46::Reset()
{
    EnableValves(false);
    // Timed by the higher gauge: from 20 and 8 the fall takes 20 * 0.025 = 0.5 seconds. A side
    // below the start level rises to it in the same time.
    const float seconds = static_cast<float>(std::max(m_left, m_right)) * kSecondsPerResetStep;
    const int oldLeft = m_left;
    const int oldRight = m_right;
    m_left = m_right = kStartLevel;
    MoveGauges(oldLeft, oldRight, seconds, kResetEnded, m_fallRun, kResetting);
}

// The only place that turns the valves on again after an overflow or a reset.
void cScene46::EndReset()
{
    PuzzleLifecycle().Done(m_fallRun);
    EnableValves(true);
    m_settledLeft = m_left;
    m_settledRight = m_right;
    m_phase = kIdle;
}

// Reached from MoveEnded and, after the gauges have risen, from Skip, where the bit is already
// set.
void cScene46::RunSolvedSequence()
{
    PlayAction(kActionLights, true);
    SetSceneBit(kBitSolved, true);
    PostLocationMode(kGotoParent);
    EnableValves(false);
    PlayAction(kActionSolved);
    // If the action didn't start, the event that brings the solved view is posted here; without it
    // the phase would stay at kSolvedShown.
    if (!IsActionRunning(kActionSolved))
        PostOnce(kSolvedViewDone, nullptr, -1, 1.5f);
    PlayAction(kActionGlowLeft);
    PlayAction(kActionGlowRight);
    m_phase = kSolvedShown;
    // UpdateHighlights stops working once the solved bit is set, so a highlight still lit would
    // otherwise stay lit.
    for (int id = kFirstHighlight; id <= kLastHighlight; ++id)
        FadeTo(Component(id), -1.0f, 0.0f, kHighlightSeconds, kEaseLinear);
}

void cScene46::Skip()
{
    PlaySound(kSoundSolved, true);
    PlayAction(kActionLights, true);
    // Set before the gauges arrive, so the solved state doesn't depend on the sequence that
    // follows.
    SetSceneBit(kBitSolved, true);
    PostLocationMode(kGotoParent);
    EnableValves(false);
    // Timed by the lower gauge, which has the longest way up: from 3 and 10 it takes 17 * 0.025 =
    // 0.425 seconds.
    const float seconds = static_cast<float>(kTargetLevel - std::min(m_left, m_right)) * kSecondsPerResetStep;
    m_left = m_right = m_settledLeft = m_settledRight = kTargetLevel;
    // Starts from where each gauge is on the screen, not from its level, since a skip can come in
    // the middle of a move.
    for (eSide side : {kLeft, kRight})
        if (iGUIComponent* gauge = Component(side == kLeft ? kLeftGauge : kRightGauge))
            MoveGauge(side, *gauge->GetPosition(), kTargetLevel, seconds);
    // Goes straight to the sequence and not through kMoveEnded, so the levels aren't judged a
    // second time.
    PostOnce(kSolvedSequence, nullptr, -1, seconds);
    m_phase = kSkipMove;
}

void cScene46::TakeBattery()
{
    PostLocationMode(kGotoParent);
    // Two spots lead here, and a double click can too; the battery is handed out only once.
    // UpdateView has to come after it, as it asks whether the battery is found to decide what to
    // hide.
    if (PuzzleLifecycle().HandOutOnce(kBatteryCharged))
        CollectItem(Component(kChargedWindow));
    UpdateView();
    ClearMapInterest(kMapInterestBattery);
    cEventQueue& queue = cEventQueue::Instance();
    for (int side : {kLeft, kRight})
        for (int i = 0; i < 4; ++i)
            queue.CancelPendingMatching(kSparkTick, nullptr, side);
}

// --- Sparks ---

void cScene46::SparkTick(int side)
{
    if (side != kLeft && side != kRight)
        return;
    const int level = side == kLeft ? m_settledLeft : m_settledRight;
    cEventQueue& queue = cEventQueue::Instance();
    // Whole division: below level 5 there are no sparks, level 12 gives 2 and level 20 gives 4.
    // The level is the settled one, so the rate changes when a gauge arrives, not when the valve
    // is pressed.
    const int sparks = std::max(level, kStartLevel) / 5;
    for (int i = 0; i < sparks; ++i)
        queue.Post(kSpark, nullptr, side, 0.0f);
    const float r = RandomUnit();
    // The fuller the gauge, the shorter the pause: 0.15 seconds at kMaxLevel, between 0.4 and
    // about 0.48 at level 0, where the random part keeps the rhythm uneven.
    const float next = (static_cast<float>(kMaxLevel - level) / kMaxLevel) / (3.0f + r) + 0.15f;
    queue.Post(kSparkTick, nullptr, side, next);
}

void cScene46::Spark(int side)
{
    if (side != kLeft && side != kRight)
        return;
    const int c = static_cast<int>(kSparkCount * RandomUnit());
    // Picks one of the side's spark components, whose ids are consecutive. The min keeps the index
    // inside the row should the random number be exactly 1.
    iGUIComponent* spark = Component((side == kLeft ? kFirstLeftSpark : kFirstRightSpark) + std::min(c, kSparkCount - 1));
    // The same spark can be drawn again while it is still fading, so its old tween is ended first.
    StopTweens(spark);
    FadeTo(spark, 0.0f, 1.0f, 0.1f + 0.05f * RandomUnit(), kEasePulse);
}
