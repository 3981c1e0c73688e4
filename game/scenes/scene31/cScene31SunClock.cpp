// The sun clock: the first opening zooms in on the dial while input waits, the two hands go into
// their slots, the beam and the wheels come on, the hands are dragged round the dial from mark
// to mark, and one at 1 with the other at 13 opens the gate to scene 32.
#include "game/scenes/scene31/cScene31.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/cPuzzleLifecycle.h"
#include "game/scenekit/cUVScroller.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/cSceneRecord.h"

#include <cmath>

namespace {

// The state is a pair of sector numbers, one for each hand, and the windows merely follow it. A
// drag writes a number, saves it and posts a turn step; showing a newly placed hand posts the same
// step, so all turning goes through one method. A drag lives in two members, the flag and the
// dragged hand. Letting go clears both, while winning clears the hand alone, so the release that
// follows ends the drag without a comment. The opening zoom is a separate chain that walks a table
// of keys, with a timer for each move.
constexpr float kFullTurn = 6.2831855f;
constexpr int kFirstHandSound = 480;
constexpr int kSecondHandSound = 481;
constexpr int kTickSound = 482;
constexpr int kSolvedSound = 483;
constexpr int kOpeningSound = 479;

} // namespace

void cScene31::DefinePuzzle()
{
    // Sets out how the shared puzzle code sees the clock: when it counts as solved, what is on its
    // board, how it is saved and judged, and how one solving move is made.
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitGateOpen); });
    // The slots take the hands, then the grips turn them.
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int id : {kHandSlots, kFirstGrip, kSecondGrip})
            cPuzzleLifecycle::AddBoardComponent(GetGroupId(kSunClock), id, out);
    });
    // The HUD shows no puzzle mode here: the dial is in front while its close-up is open.
    puzzle.SetShownTest([this] { return IsViewOpen(kSunClock); });
    // A new puzzle's record holds no text.
    puzzle.SetLayoutTexts([] { return std::wstring(); },
                          [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    puzzle.SetMoveSteps({kDragStart});
    puzzle.SetSolvedLayoutText([] { return WriteSunClock({1, 13}); });
    // A drag saves each mark the hand reaches and wins in the same frame; entering judges the
    // hands the record kept.
    puzzle.SetJudgement([] { return AreHandsSolved(Hands()); }, [this] { OpenGateInRecord(); });
    // A drag lasts until the button is let go; a close or leaving lets go of the hand first, so
    // that it never turns with the pointer behind a closed close-up.
    m_dragRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon, [this](ePuzzleCut) { LetGoOfHand(); },
                                  static_cast<unsigned>(ePuzzleCut::kClose) | static_cast<unsigned>(ePuzzleCut::kLeave)});
    // Both hands in their slots, at 13 and 2: the dial opened, the second hand dragged up to 1.
    puzzle.SetSolvingMove(
        [this] {
            for (int bit : {kBitFirstHand, kBitSecondHand, kBitZoomShown})
                SetBit(bit);
            // The record may not exist yet, so the text is written only when it does.
            if (cSceneRecord* record = Record())
                record->extrainfo = WriteSunClock({13, 2});
        },
        [this] {
            // Each call does the next thing that is possible and returns false until the move is
            // made: open the close-up, wait for it to show, press the second grip, then turn the
            // hand.
            const cGUIManager* gui = cGUIManager::Instance();
            if (!gui || !gui->IsGroupShown(GetGroupId(kSunClock))) {
                // When the close-up is open but its group is not shown yet, this just waits and
                // does not click again.
                if (!IsViewOpen(kSunClock))
                    cPuzzleLifecycle::PostClick(Component(kHall, kSunClockSpot));
                return false;
            }
            if (!m_dragging) {
                cPuzzleLifecycle::PostPress(Component(kSunClock, kSecondGrip));
                return false;
            }
            if (!m_draggedHand)
                return false;
            // The pointer reaches the mark at the top of the dial.
            UpdateDrag(1);
            return true;
        });
}

// Returns true for the clock's own steps. It stands last in the order of handlers, so false means
// that no part of the scene knew the step.
bool cScene31::OnSunClockStep(int k, void* data, int param)
{
    switch (k) {
    case kSunClockClick:
        OpenSunClock();
        return true;
    case kZoomInStart:
        StartZoomIn();
        return true;
    case kZoomKeysStart:
        m_zoomRunning = true;
        m_currentKey = static_cast<const sZoomKey*>(data);
        // Without a key the zoom still runs, from the first one in the table.
        if (!m_currentKey) {
            ReportMissingData(__LINE__);
            m_currentKey = &m_zoomKeys[0];
        }
        // A key's delay is the wait before moving to it, so it is read from the entry after the
        // current one.
        PostStep(kZoomKeyBegin, m_currentKey[1].delay);
        return true;
    case kZoomKeyBegin:
        BeginZoomKey();
        return true;
    case kZoomKeyEnd:
        EndZoomKey();
        return true;
    case kZoomInputBack:
        EndZoomIn();
        return true;
    case kSlotsTry:
        // One comment for empty slots, another once either hand is in place.
        ShowComment(GetBit(kBitFirstHand) || GetBit(kBitSecondHand) ? L"hint5" : L"hint4");
        return true;
    case kFirstHandShown:
        ShowHand(kFirstHandWindow, Hands().first);
        return true;
    case kSecondHandShown:
        ShowHand(kSecondHandWindow, Hands().second);
        return true;
    case kTurnHand:
        if (data)
            TurnHand(static_cast<iGUIComponent*>(data), param);
        else
            ReportMissingData(__LINE__);
        return true;
    case kBothHandsPlaced:
        BothHandsPlaced(param);
        return true;
    case kBeamOn:
        FadeInFromClear(kSunClock, kBeam, 1.0f, 1.5f, 104);
        PostStep(kGlowsOn, 1.5f);
        return true;
    case kGlowsOn:
        for (int id : {kFirstGlow, kSecondGlow})
            FadeInFromClear(kSunClock, id, 0.8f, 1.0f, 125);
        // The grips follow when the glows are full, so the hands cannot be taken before the lights
        // are on.
        PostStep(kGripsEnabled, 1.0f);
        return true;
    case kGripsEnabled:
        Enable(kSunClock, kFirstGrip, true);
        Enable(kSunClock, kSecondGrip, true);
        return true;
    case kWheel502Turn:
    case kWheel501Turn:
        TurnWheel(k);
        return true;
    case kDragStart:
        StartDrag(data);
        return true;
    case kSunClockClose:
        if (IsViewOpen(kSunClock))
            CloseCloseUp();
        return true;
    // The two gate pictures cross: the open one starts 0.1 s after the closed one begins to fade,
    // and the spot works at 0.7 s, when the open one is full.
    case kGateClosedFades:
        FadeTo(kHall, kGateClosed, 0.0f, 0.6f, 104);
        PostStep(kGateOpenFades, 0.1f);
        return true;
    case kGateOpenFades:
        FadeInFromClear(kHall, kGateOpened, 1.0f, 0.6f, 104);
        PostStep(kGateReady, 0.6f);
        return true;
    case kGateReady:
        Enable(kHall, kGateSpot, true);
        return true;
    default:
        return false;
    }
}

void cScene31::OpenSunClock()
{
    SetMapInterest(kInterestSunClock);
    OpenCloseUp(kSunClock);
    // The zoom plays on the first opening alone; either the member or the saved bit is enough to
    // skip it.
    if (m_introPlayed || GetBit(kBitZoomShown))
        return;
    RestartSound(kOpeningSound);
    SetBit(kBitZoomShown);
    m_introPlayed = true;
    PostStep(kZoomInStart, 0.25f, -1);
}

// --- The zoom-in ---

void cScene31::StartZoomIn()
{
    // Input stays locked until kZoomInputBack, which is posted below, so that step must always
    // follow.
    LockInput(true);
    PostStep(kZoomKeysStart, 0.0f, -1, &m_zoomKeys[0]);
    Enable(kSunClock, kHandSlots, false);
    // The unlock runs on its own delay and does not ask whether the keys are done, so
    // m_zoomDuration has to cover all their delays and moves.
    PostStep(kZoomInputBack, m_zoomDuration);
}

void cScene31::BeginZoomKey()
{
    // An entry with a null value closes the table. Looking one entry ahead is allowed because the
    // current key is never that closing entry.
    if (!m_currentKey || !m_currentKey[1].value)
        return;
    m_nextKey = m_currentKey + 1;
    // While the timer runs, m_nextKey is set and UpdateCameraZoom moves between the two keys; when
    // it ends, the private event brings EndZoomKey.
    m_cameraTimer.Start(m_nextKey->duration, 0.1f, -1, nullptr, -1, GetPrivateEvent(kZoomKeyEnd));
}

void cScene31::EndZoomKey()
{
    if (!m_nextKey)
        return;
    m_currentKey = m_nextKey;
    // Cleared so that the camera holds still during the delay before the next key.
    m_nextKey = nullptr;
    if (m_currentKey[1].value)
        PostStep(kZoomKeyBegin, m_currentKey[1].delay);
    else
        m_zoomRunning = false;
}

// The dial's frame is cropped as it comes closer, and its layer moves from one key to the next.
void cScene31::UpdateCameraZoom()
{
    // Both keys are present only during a move, so outside one there is nothing to blend.
    if (!m_nextKey || !m_currentKey)
        return;
    const float e = Ease(m_cameraTimer.GetProgress(), 103, 1.0f);
    // As e goes from 0 to 1, the right crop grows from 0.07792 to 0.14768, the left from 0.07048
    // to 0.25608 and the bottom from 0 to 0.32.
    if (cUVScroller* frame = m_croppers[0]) {
        frame->CropRightKeepV(0.06976f * e + 0.07792f);
        frame->CropLeftBy(0.1856f * e + 0.07048f);
        frame->CropBottomBy(0.32f * e);
    }
    if (cUVScroller* back = m_croppers[1])
        back->CropBottomBy(0.32832f * e);
    const sZoomValue& from = *m_currentKey->value;
    const sZoomValue& to = *m_nextKey->value;
    // The keys hold pixels, and both ends are turned into world units before they are blended.
    const Vec2 a = pixelSizeToWorld(from.x, from.y);
    const Vec2 b = pixelSizeToWorld(to.x, to.y);
    SetLayerTransform(kDialLayer, kDialLayer, lerp(from.zoom, to.zoom, e), {lerp(a.x, b.x, e), lerp(a.y, b.y, e)});
}

void cScene31::EndZoomIn()
{
    LockInput(false);
    // With both hands in, the slots have no more use and stay off.
    if (GetBit(kBitFirstHand) && GetBit(kBitSecondHand))
        return;
    Enable(kSunClock, kHandSlots, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_handSlotsSparkle, -1, 0.0f);
}

// --- The hands ---

bool cScene31::PlaceHand(int item)
{
    // Either hand may go in first; each has its own bit and its own step.
    if (item == kClockHand1) {
        SetBit(kBitFirstHand);
        UseHeldItem();
        PostStep(kFirstHandShown);
    } else if (item == kClockHand2) {
        SetBit(kBitSecondHand);
        UseHeldItem();
        PostStep(kSecondHandShown);
    } else {
        return false;
    }
    // True on the second hand, whichever it is. The beam, the wheels and the grips start together
    // here, so none of them runs with a single hand in place.
    if (GetBit(kBitFirstHand) && GetBit(kBitSecondHand)) {
        RestartSound(kSecondHandSound);
        for (int k : {kBothHandsPlaced, kBeamOn, kWheel502Turn, kWheel501Turn})
            PostStep(k, 0.0f, -1);
    } else {
        RestartSound(kFirstHandSound);
    }
    return true;
}

// The hand and its shadow show, and the hand turns to its sector.
void cScene31::ShowHand(int window, int value)
{
    iGUIComponent* hand = Component(kSunClock, window);
    if (!hand)
        return;
    hand->SetVisible(true);
    // The shadow's id is one below its hand's.
    Show(kSunClock, window - 1, true);
    // The sector is sent negative; TurnHand drops the sign.
    PostStep(kTurnHand, 0.0f, -value, hand);
}

// Sets the hand and all that goes with it to a sector. The hand's id finds the rest: the shadow is
// one below it and the glow two below.
void cScene31::TurnHand(iGUIComponent* hand, int sector)
{
    if (sector < 0)
        sector = -sector;
    const int id = hand->GetId();
    iGUIComponent* shadow = Component(kSunClock, id - 1);
    iGUIComponent* glow = Component(kSunClock, id - 2);
    iGUIComponent* grip = Component(kSunClock, id == kSecondHandWindow ? kSecondGrip : kFirstGrip);
    // Stops any motion still running, which would otherwise work against the new angle.
    for (iGUIComponent* c : {hand, shadow})
        if (cGUITransform* t = TransformOf(c))
            t->StopAll();
    // Sector 1 is the zero angle and each further sector adds one negative step, so sector 13 lies
    // at -12 * kSectorAngle.
    const float target = static_cast<float>(sector - 1) * -kSectorAngle;
    const cGUIManager* gui = cGUIManager::Instance();
    // The tick needs an open dial and a real change of more than 0.01, so placing hands behind a
    // closed close-up makes no sound.
    if (gui && gui->IsGroupShown(GetGroupId(kSunClock)) && std::fabs(hand->GetRotation() - target) > 0.01f)
        RestartSound(kTickSound);
    for (iGUIComponent* c : {hand, glow, shadow})
        if (cGUITransform* t = TransformOf(c))
            t->RotateAboutPivot(kHandPivot, c->GetRotation(), target, 0.0f, -1, 0, 0.0f);
    // The grip has a pivot of its own, the centre of the dial, but ends at the same angle as the
    // hand.
    if (cGUITransform* t = TransformOf(grip))
        t->RotateAboutPivot(kDialCentre, grip->GetRotation(), target, 0.0f, -1, 0, 0.0f);
    // The shadow's shift grows with the sine of the angle: none at sector 1, where the sine is 0,
    // and opposite in direction on the two halves of the dial.
    if (shadow) {
        const Vec2 at = *hand->GetPosition();
        const float s = std::sin(target);
        shadow->SetPosition({at.x - s * m_shadowOffset.x, at.y - s * m_shadowOffset.y});
    }
}

void cScene31::BothHandsPlaced(int param)
{
    Enable(kSunClock, kHandSlots, false);
    // With param 1 the grips are ready at once; otherwise they are enabled 2.8 s later.
    PostStep(kGripsEnabled, param == 1 ? 0.0f : 2.8f, -1);
}

// Wheel 502 turns clockwise about its own centre every 1.5 s, wheel 501 anticlockwise every 7 s.
void cScene31::TurnWheel(int step)
{
    const bool small = step == kWheel502Turn;
    iGUIComponent* wheel = Component(kSunClock, small ? kWheel2 : kWheel1);
    cGUITransform* t = TransformOf(wheel);
    const float seconds = small ? 1.5f : 7.0f;
    if (t) {
        // The centre is taken before the first turn and kept, so all later turns share one pivot.
        if (small && !m_wheelCentreTaken) {
            m_wheelCentre = wheel->GetCentre();
            m_wheelCentreTaken = true;
        }
        const Vec2 pivot = small ? m_wheelCentre : Vec2{0.0128f, 0.106f};
        // Each turn runs from 0 to a full circle, which looks the same as 0, so the next one
        // starts without a jump.
        t->RotateAboutPivot(pivot, 0.0f, small ? -kFullTurn : kFullTurn, seconds, -1, 0, 0.0f);
    }
    PostStep(step, seconds, -1);
}

// --- Dragging ---

void cScene31::StartDrag(void* data)
{
    const iGUIComponent* grip = static_cast<const iGUIComponent*>(data);
    if (!grip) {
        ReportMissingData(__LINE__);
        return;
    }
    // The player presses a grip, but what turns is the hand that belongs to it.
    m_draggedHand = Component(kSunClock, grip->GetId() == kSecondGrip ? kSecondHandWindow : kFirstHandWindow);
    // Both grips go off for the length of the drag, so a second one cannot begin; LetGoOfHand
    // turns them on again.
    Enable(kSunClock, kFirstGrip, false);
    Enable(kSunClock, kSecondGrip, false);
    m_dragging = true;
    // Opens the run that EndDrag finishes; a close or leaving cuts it short through LetGoOfHand.
    PuzzleLifecycle().Begin(m_dragRun);
}

// Needs a dragged hand, which it reads at once, so a caller has to test for one first.
void cScene31::UpdateDrag(int sector)
{
    const int id = m_draggedHand->GetId();
    if (id == kFirstHandWindow)
        m_lastHand = 0;
    else if (id == kSecondHandWindow)
        m_lastHand = 1;
    // A reference, so the new sector goes straight into the shared pair that is saved and judged.
    std::uint16_t& value = m_lastHand == 0 ? Hands().first : Hands().second;
    // The pointer can stay within one sector over many calls; those neither save nor post a turn.
    if (sector != value) {
        value = static_cast<std::uint16_t>(sector);
        SaveSunClock();
        // The step carries its own pointer to the hand, so the last turn still happens although
        // Win clears m_draggedHand.
        PostStep(kTurnHand, 0.0f, sector, m_draggedHand);
    }
    if (AreHandsSolved(Hands()))
        Win();
}

void cScene31::EndDrag()
{
    PuzzleLifecycle().Done(m_dragRun);
    // After a win the hand is already cleared, so the release just ends the drag, without the
    // comment for an unsolved dial.
    if (!m_draggedHand) {
        m_dragging = false;
        return;
    }
    LetGoOfHand();
    ShowComment(L"hint6");
}

// Shared by an ordinary release and by a drag that is cut short. The flag drops even when no hand
// is held.
void cScene31::LetGoOfHand()
{
    m_dragging = false;
    if (!m_draggedHand)
        return;
    m_draggedHand->SetEnabled(true);
    Enable(kSunClock, kFirstGrip, true);
    Enable(kSunClock, kSecondGrip, true);
    m_draggedHand = nullptr;
}

void cScene31::Win()
{
    // Stops the drag at the winning mark, so further pointer movement cannot turn the hand away
    // from it.
    m_draggedHand = nullptr;
    // Once solved, a later drag before the close-up closes does not open the gate twice.
    if (GetBit(kBitGateOpen))
        return;
    RestartSound(kSolvedSound);
    // Recorded before the closing steps are posted, so leaving during the animation does not lose
    // the win.
    OpenGateInRecord();
    PostStep(kGlowsOn, 0.0f, -1);
    // The close-up goes after 1 s and the gate starts to fade at 1.5 s, so the player is back in
    // the hall to see it open.
    PostStep(kSunClockClose, 1.0f, -1);
    PostStep(kGateClosedFades, 1.5f, -1);
    Enable(kHall, kSunClockSpot, false);
}

// The hands are interchangeable: 1 and 13 count in either order.
bool cScene31::AreHandsSolved(const sHands& h)
{
    return (h.first == 1 && h.second == 13) || (h.first == 13 && h.second == 1);
}

// Holds the lasting part of the win with no sound or animation, so that the puzzle's judgement can
// use it without playing the scene.
void cScene31::OpenGateInRecord()
{
    MarkRevealed(32);
    MarkRevealed(33);
    SetBit(kBitGateOpen);
    ClearMapInterest(kInterestSunClock);
}
