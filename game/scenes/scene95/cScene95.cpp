/*
 * Drives the lock scene around its board: placing fragments, hints, reset, skip and the way back
 * once solved. Start builds the board and RefreshBoard picks its solved, complete or incomplete
 * look; from then on most work runs as chains of posted events, which OnSharedEvent hands to short
 * steps. m_state tells which chain is running, and OnReminder and OnPlace start only from kIdle.
 * The runs set up in DefinePuzzle settle what becomes of turns and resets that are cut short.
 * Layout, turns and links are worked out by the board methods, which share m_pieces, m_wheels and
 * s_turnsInProgress with this code.
 */
#include "game/scenes/scene95/cScene95.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/ActionList.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"

#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFadeStep = 0.12f;
constexpr float kPlaceTime = 0.2f;
constexpr float kFlashTime = 0.5f;
constexpr float kBackDelay = 1.5f;
constexpr float kSolvedEntryDelay = 0.5f;
constexpr int kEasingSwing = 106;
constexpr int kEasingFlash = 125;

int GotoParent()
{
    return SceneNumberToTravelEvent(cScene95::kParentScene);
}

void SetParentInterest(bool on)
{
    SetSceneMapMark(cScene95::kParentScene, cScene95::kParentMapInterest, on);
}

} // namespace

int cScene95::s_turnsInProgress = 0;

cScene95::cScene95() : cDataDrivenScene(kScene, kGuid, kParentScene, "data/CE/Scene95/")
{
    SetSoundSet(ChapterSoundSet(105140));
    SetStateScene(kParentScene);
    SetFootstepSurface(11);
    // The range spans the scene's own events, from 16001 up to kShimmer at 16021. An event added
    // above that needs a wider range, or it could still be pending when the scene is gone.
    CancelRangeOnRelease(16000, 16021);
    // A way back still counting down would pull the player out of the next scene.
    CancelOnRelease(SceneNumberToTravelEvent(kParentScene));
    // Turns still counted and the windows of the visit are forgotten when it ends.
    ResetOnRelease(s_turnsInProgress);
    for (Wheel& w : m_wheels) {
        ResetOnRelease(w.turning);
        for (iGUIComponent*& marker : w.markers)
            ResetOnRelease(marker);
    }
    for (Piece& p : m_pieces)
        for (iGUIComponent** c : {&p.main, &p.second, &p.highlight, &p.third, &p.cap, &p.glow})
            ResetOnRelease(*c);
    for (Link& l : m_links)
        ResetOnRelease(l.component);
    DefinePuzzle();
    // Answers the first fragment in table order that the player carries, or null when there is
    // none in the bag.
    const auto fragmentInBag = [this]() -> const sFragment* {
        for (const sFragment& f : kFragments)
            if (HasItem(f.item))
                return &f;
        return nullptr;
    };
    // The first hint applies while the board is incomplete and a fragment is carried, and points
    // at that fragment's place. Its reply reads the coordinates straight through the pointer, so
    // it depends on the condition having found a fragment.
    SetHints({{sHint::kAnyView, [this, fragmentInBag] { return !AllFragmentsPlaced() && fragmentInBag() != nullptr; },
               {},
               [fragmentInBag] { return ScenePixelHint(fragmentInBag()->x, fragmentInBag()->y); }},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

void cScene95::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    // Skipping counts as solved from the skip on: no reset lays a scramble over its fades.
    puzzle.SetSolvedTest([this] { return GetSceneBit(kBitSolved) || m_state == kSkipping; });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (const Piece& p : m_pieces)
            if (p.main)
                out.push_back(p.main);
    });
    // Every link in its colour. The board is scrambled on every visit and keeps no layout.
    puzzle.SetJudgement([this] { return AllLinksRight(); }, [this] { SetSceneBit(kBitSolved, true); });
    // The turns under way end with their pictures where they stand: the new layout places them.
    // Leaving, they are counted first, so that the judgement reads the board they make.
    m_turnRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon, [this](ePuzzleCut cut) {
                                      // LandTurns has to come before StopTurns: it finds the
                                      // running turns through their pending end events and the
                                      // wheels' turning flags, and StopTurns clears both.
                                      // Cancelling afterwards also keeps a landed turn from being
                                      // counted a second time.
                                      if (cut == ePuzzleCut::kLeave)
                                          LandTurns();
                                      StopTurns();
                                      StopTurnTweens();
                                  },
                                  static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kReset) |
                                      static_cast<unsigned>(ePuzzleCut::kLeave)});
    // A skip drops the reset under way, whose end would hand the skipped board back to the player.
    m_resetRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon,
                                   [this](ePuzzleCut) {
                                       cEventQueue& queue = cEventQueue::Instance();
                                       for (int id : {kResetFadeOut, kResetFadeIn, kResetDone})
                                           queue.CancelPending(id);
                                       // The cancelled kResetDone would have set the state back to
                                       // idle, so it is done here.
                                       m_state = kIdle;
                                   },
                                   static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kLeave)});
    puzzle.SetLandsSolved(m_turnRun, [this] { return TurnsLandSolved(); });
    // The fragments placed and the board home but for a ring piece five turns round: its sixth
    // turn solves it.
    puzzle.SetSolvingMove(
        [] {
            // AllFragmentsPlaced goes by the used mark, so marking all three opens the puzzle
            // without the placing steps.
            if (cPlayerProfile* profile = cPlayerProfileDB::Instance().GetCurrentProfile())
                for (const sFragment& f : kFragments) {
                    profile->MarkItemFound(f.item);
                    profile->MarkItemUsed(f.item);
                }
        },
        [this] {
            Piece& piece = m_pieces[static_cast<std::size_t>(kSolvingPiece)];
            // The layout is rebuilt at once below, so nothing may be animating, and the piece must
            // be able to take the click that follows.
            if (m_state != kIdle || s_turnsInProgress > 0 || !cPuzzleLifecycle::TakesPress(piece.main))
                return false;
            HomeLayout();
            // Five instant turns leave the count at -5, and the clicked sixth makes it -6, which
            // reads the same as 0. The piece must be one whose edges differ: at -5 its edge 0
            // shows colour 1 where the link to its neighbour needs 2. A piece of one colour all
            // round would already be solved here.
            for (int turn = 1; turn < 6; ++turn)
                piece.TurnInstantly();
            EvaluateLinks(0.0f, true, true);
            return cPuzzleLifecycle::PostClick(piece.main);
        });
}

// The turns under way counted on the pieces and the wheels, the links read, and all put back.
bool cScene95::TurnsLandSolved()
{
    // Works as a trial run on the real board: the counts and slots are saved, moved on as the turn
    // ends would move them, judged, and put back. Only the data changes; no window moves and no
    // event is taken from the queue.
    const std::array<Wheel, 2> wheels = m_wheels;
    std::array<int, kPieces> turns{};
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        turns[i] = m_pieces[i].turns;
    cEventQueue::Instance().ForEachLivePending([this](const sPendingEvent& e) {
        if (e.id == kPieceTurnEnd)
            if (Piece* p = FindPiece(e.param))
                --p->turns;
    });
    // A wheel's turn is one step down on its centre's count. The sync then passes the shared cells
    // to the other wheel, without which links judged through that wheel would read the old pieces.
    for (int w = 0; w < 2; ++w)
        if (m_wheels[static_cast<std::size_t>(w)].turning) {
            --m_pieces[static_cast<std::size_t>(m_wheels[static_cast<std::size_t>(w)].centre)].turns;
            SyncSharedCells(w);
        }
    const bool solved = AllLinksRight();
    m_wheels = wheels;
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        m_pieces[i].turns = turns[i];
    return solved;
}

cScene95::~cScene95() = default;

// --- Cartridge ---

void cScene95::Init()
{
    // Loads by counting from 486 to 491, so the sound ids have to stay consecutive.
    for (int id = kSoundPlaced; id <= kSoundNeedFragment; ++id)
        LoadSceneSound(id);
    cDataDrivenScene::Init();
}

void cScene95::Start()
{
    cDataDrivenScene::Start();
    m_state = kIdle;
    // The counter is static and outlives the scene object, and a leftover value would keep the
    // last turn's end from evaluating the links.
    s_turnsInProgress = 0;
    BuildBoard();
    if (!GetSceneBit(kBitSolved)) {
        if (AllFragmentsPlaced())
            EnterPuzzleMode(L"help1", true);
        else
            SetBackTarget();
    } else {
        SetBackTarget();
        for (const sFragment& f : kFragments)
            EnableSpot(kGuid, f.marker, false);
        // The layout is not saved, but the home layout is itself the solution, so a solved board
        // is shown by putting every piece home.
        HomeLayout();
        for (Piece& p : m_pieces)
            if (p.main)
                p.main->SetEnabled(false);
        EvaluateLinks(0.0f, true, true);
        // EvaluateLinks has just found all links right and posted kSolved as well. OnSolvedStep
        // looks for this pending return before posting its own, so the shorter delay stands.
        if (!cEventQueue::Instance().IsPending(GotoParent()))
            PostEvent(GotoParent(), kSolvedEntryDelay);
    }
    RefreshBoard();
}

void cScene95::Update()
{
    cDataDrivenScene::Update();
    cGUIManager* gui = cGUIManager::Instance();
    // Hover and wheel animation matter only on a complete board in the active group.
    if (!gui || !gui->FindGroup(kGuid) || !gui->IsGroupActive(kGuid) || !AllFragmentsPlaced())
        return;
    UpdateHover();
    // Only the markers are animated during a wheel's turn. The ring pieces are moved after them
    // here, frame by frame.
    for (int w = 0; w < 2; ++w)
        if (m_wheels[static_cast<std::size_t>(w)].turning)
            FollowMarkers(w, false);
}

// --- HUD protocol ---

void cScene95::EnterPuzzleMode(const wchar_t* key, bool showReset)
{
    PostPuzzleMode(key, showReset, GotoParent());
}

void cScene95::SetBackTarget()
{
    PostLocationMode(GotoParent());
}

bool cScene95::AllFragmentsPlaced() const
{
    for (const sFragment& f : kFragments)
        if (!IsItemUsed(f.item))
            return false;
    return true;
}

const cScene95::sFragment* cScene95::FragmentOf(int item) const
{
    for (const sFragment& f : kFragments)
        if (f.item == item)
            return &f;
    return nullptr;
}

// --- The board's look ---

void cScene95::ShowPiece(const Piece& piece, bool on)
{
    for (iGUIComponent* c : {piece.main, piece.third})
        if (c) {
            c->SetAlpha(1.0f);
            c->SetVisible(on);
        }
}

void cScene95::FlashPiece(const Piece& piece)
{
    // The windows are made visible at zero alpha first, because a missing piece is hidden and a
    // fade alone would not show it.
    for (iGUIComponent* c : {piece.main, piece.third})
        if (c) {
            c->SetAlpha(0.0f);
            c->SetVisible(true);
            FadeComponent(c, 0.0f, 1.0f, kFlashTime, -1, kEasingFlash);
        }
}

void cScene95::FlashMissing()
{
    for (const sFragment& f : kFragments)
        if (!IsItemUsed(f.item))
            FlashPiece(GetPiece(f.piece));
}

void cScene95::RefreshBoard()
{
    if (GetSceneBit(kBitSolved)) {
        SetParentInterest(false);
        for (const sFragment& f : kFragments)
            EnableSpot(kGuid, f.marker, false);
        return;
    }
    SetParentInterest(true);
    if (AllFragmentsPlaced()) {
        for (Piece& p : m_pieces) {
            if (p.main) {
                p.main->SetEnabled(true);
                p.main->SetVisible(true);
            }
            if (p.third)
                p.third->SetVisible(true);
        }
        // The fade is only for show; the layout was already made by BuildBoard. Hiding the unlit
        // bars matters as well, since they may still be showing from before.
        EvaluateLinks(0.5f, true, true);
        EnableSpot(kGuid, kBoardArea, false);
        EnterPuzzleMode(L"help0", true);
        for (const sFragment& f : kFragments)
            EnableSpot(kGuid, f.marker, false);
        return;
    }
    // With fragments missing, the board is one large click area and the pieces take no clicks of
    // their own. Once the last fragment is in, the branch above turns this area off so that clicks
    // reach the pieces.
    SetSpot(kGuid, kBoardArea, kBoardClick, EVT_CURSOR_GEARS);
    for (Piece& p : m_pieces)
        if (p.main)
            p.main->SetEnabled(false);
    // BuildBoard has already lit the bars whose edges agree, so they are put out again until the
    // board is complete.
    for (Link& l : m_links)
        HideBar(l, 0.0f);
    for (const sFragment& f : kFragments) {
        const bool used = IsItemUsed(f.item);
        ShowPiece(GetPiece(f.piece), used);
        EnableSpot(kGuid, f.marker, !used);
        if (!used)
            SparkleSpot(kGuid, f.marker, f.x, f.y);
    }
}

// --- Events ---

void cScene95::OnSharedEvent(int eventId, void*, int param)
{
    switch (eventId) {
    case kPieceClick: OnPieceClick(param); break;
    case kPieceTurnEnd: OnPieceTurnEnd(param); break;
    case kCentreClick: OnCentreClick(param); break;
    case kWheelTurnEnd: OnWheelTurnEnd(param); break;
    case kBoardClick: OnBoardClick(); break;
    case kReminder: OnReminder(); break;
    case kReminderAgain:
        // Second flash of the reminder. With the first one from OnReminder the missing pieces
        // flash for about 2 x 0.5 s, and the board area stays disabled until kReminderDone.
        FlashMissing();
        PostEvent(kReminderEnd, kFlashTime);
        break;
    case kReminderEnd:
        // The flashes left the missing pieces visible; this hides them again and keeps the placed
        // ones.
        for (const sFragment& f : kFragments)
            ShowPiece(GetPiece(f.piece), IsItemUsed(f.item));
        PostEvent(kReminderDone);
        break;
    case kReminderDone:
        EnableSpot(kGuid, kBoardArea, true);
        m_state = kIdle;
        break;
    case kPlace: OnPlace(param); break;
    case kPlaced: OnPlaced(); break;
    case EVT_PUZZLE_RESET:
        m_state = kResetting;
        PuzzleLifecycle().Begin(m_resetRun);
        PostEvent(kResetFadeOut);
        break;
    case kResetFadeOut: OnReset(); break;
    case kResetFadeIn: OnResetFadeIn(); break;
    case kResetDone:
        PuzzleLifecycle().Done(m_resetRun);
        // FadePiecesIn left the pieces disabled so that none could be turned during the fade.
        for (Piece& p : m_pieces)
            if (p.main)
                p.main->SetEnabled(true);
        // The lock's enabled state is what OnReset tests, so this allows the next reset.
        EnableSpot(kGuid, kResetLock, true);
        m_state = kIdle;
        break;
    case EVT_PUZZLE_SKIPPED:
        m_state = kSkipping;
        PostEvent(kSkipFadeOut);
        break;
    case kSkipFadeOut: OnSkipFadeOut(); break;
    case kSkipFadeIn: OnSkipFadeIn(); break;
    case kSkipDone:
        PostEvent(kSolved, kBackDelay);
        m_state = kIdle;
        break;
    case kSolved: OnSolvedStep(); break;
    case kShimmer: Shimmer(param); break;
    default: break;
    }
}

void cScene95::OnBoardClick()
{
    // A held item that is no fragment does nothing, not even the reminder. Only an empty hand on
    // an incomplete board asks for the missing fragments.
    const int held = HeldItemId();
    if (held >= 0) {
        if (!FragmentOf(held))
            return;
        RestartSound(kSoundPlaced);
        PostEvent(EVT_USE_HELD_ITEM);
        // The item's id travels with the event, so OnPlace does not depend on what is held by the
        // time it runs.
        PostEvent(kPlace, 0.0f, held);
        return;
    }
    if (AllFragmentsPlaced())
        return;
    RestartSound(kSoundNeedFragment);
    PostEvent(kReminder);
}

void cScene95::OnReminder()
{
    // Further clicks during a reminder, a placing or another chain are dropped here rather than
    // starting a second chain.
    if (m_state != kIdle)
        return;
    m_state = kReminding;
    EnableSpot(kGuid, kBoardArea, false);
    FlashMissing();
    PostEvent(kReminderAgain, kFlashTime);
    ShowComment(L"ihint_need_fragment");
}

void cScene95::OnPlace(int item)
{
    if (m_state != kIdle)
        return;
    const sFragment* f = FragmentOf(item);
    if (!f)
        return;
    m_state = kPlacing;
    const Piece& p = GetPiece(f->piece);
    for (iGUIComponent* c : {p.main, p.third})
        if (c) {
            c->SetVisible(true);
            FadeComponent(c, c->GetAlpha(), 1.0f, kPlaceTime, -1, kEasingSwing);
        }
    for (iGUIComponent* c : {p.main, p.second, p.highlight, p.third})
        if (c)
            c->GetTransform()->RotateBy(-kPi / 6.0f, kPlaceTime, -1, kEasingSwing, 0.0f);
    // The end step is timed to the fades and rotations above, 0.2 s, and returns the state to
    // idle.
    PostEvent(kPlaced, kPlaceTime, item);
}

void cScene95::OnPlaced()
{
    m_state = kIdle;
    // Looks at all fragments again, so placing the third one switches the scene straight into
    // puzzle mode.
    RefreshBoard();
    if (AllFragmentsPlaced())
        RestartSound(kSoundAllPlaced);
}

void cScene95::LandTurns()
{
    std::vector<int> turning;
    // The queue itself is the record of which pieces are turning: each running piece turn has one
    // pending kPieceTurnEnd with the piece's index.
    cEventQueue::Instance().ForEachLivePending([&turning](const sPendingEvent& e) {
        if (e.id == kPieceTurnEnd)
            turning.push_back(e.param);
    });
    for (int index : turning)
        if (Piece* p = FindPiece(index))
            p->EndTurn();
    for (int w = 0; w < 2; ++w)
        if (GetWheel(w).turning) {
            // Puts the ring on its final angles at once; FinishWheelTurn then counts the turn and
            // updates the shared cells.
            FollowMarkers(w, true);
            FinishWheelTurn(w);
        }
}

bool cScene95::AllLinksRight() const
{
    for (int i = 0; i < kLinks; ++i)
        if (!IsLinkRight(i))
            return false;
    return true;
}

// A turn still running would end on the rebuilt board: its end steps go with it.
void cScene95::StopTurns()
{
    cEventQueue& queue = cEventQueue::Instance();
    queue.CancelPending(kPieceTurnEnd);
    queue.CancelPending(kWheelTurnEnd);
    for (Wheel& w : m_wheels)
        w.turning = false;
    // With the end events gone nothing would count these turns down any more, so the counter is
    // cleared along with them.
    s_turnsInProgress = 0;
}

void cScene95::FadePiecesOut()
{
    for (Piece& p : m_pieces) {
        if (p.main)
            p.main->SetEnabled(false);
        for (iGUIComponent* c : {p.main, p.third, p.cap})
            FadeComponent(c, 1.0f, 0.0f, kFadeStep, -1, 0);
    }
    FadeBarsOut(kFadeStep);
}

void cScene95::FadePiecesIn()
{
    for (Piece& p : m_pieces) {
        if (p.main)
            p.main->SetEnabled(false);
        for (iGUIComponent* c : {p.main, p.third, p.cap})
            FadeComponent(c, 0.0f, 1.0f, kFadeStep, -1, 0);
    }
}

void cScene95::OnReset()
{
    iGUIComponent* lock = Part(kResetLock);
    // The disabled lock marks a reset already under way or a skip, and the request is then
    // ignored.
    if (!lock || !lock->IsEnabled())
        return;
    StopTurns();
    lock->SetEnabled(false);
    FadePiecesOut();
    PostEvent(kResetFadeIn, kFadeStep);
}

void cScene95::OnResetFadeIn()
{
    StopTurns();
    // The scramble is a fixed list of relative turns, so it has to start from the home layout.
    // Every reset therefore gives the same board as the start of a visit.
    HomeLayout();
    Scramble();
    FadePiecesIn();
    // Unlit bars need no hiding, as FadePiecesOut has already faded all of them.
    EvaluateLinks(kFadeStep, true, false);
    PostEvent(kResetDone, kFadeStep);
}

void cScene95::OnSkipFadeOut()
{
    StopTurns();
    // Recorded before the fades, so leaving in the middle of them still leaves the lock solved.
    SetSceneBit(kBitSolved, true);
    FadePiecesOut();
    PostEvent(kSkipFadeIn, kFadeStep);
    PostEvent(EVT_SKIP_DISABLE);
    // Keeps OnReset from acting for the rest of the visit, as only kResetDone enables the lock
    // again.
    EnableSpot(kGuid, kResetLock, false);
}

void cScene95::OnSkipFadeIn()
{
    StopTurns();
    HomeLayout();
    FadePiecesIn();
    // At home all 23 links are right, so this call also plays the solved sound and posts kSolved.
    EvaluateLinks(kFadeStep, true, false);
    PostEvent(kSkipDone, kFadeStep);
}

void cScene95::OnSolvedStep()
{
    SetSceneBit(kBitSolved, true);
    SetBackTarget();
    m_state = kDone;
    for (Piece& p : m_pieces) {
        if (p.main)
            p.main->SetEnabled(false);
        if (p.highlight)
            FadeComponent(p.highlight, 0.0f, 0.5f, 1.0f, -1, kEasingFlash);
        if (p.glow)
            FadeComponent(p.glow, 0.0f, 0.5f, 1.0f, -1, kEasingFlash);
    }
    // This step can run more than once, since both EvaluateLinks and kSkipDone post kSolved. The
    // test keeps a countdown already running instead of adding another.
    if (!cEventQueue::Instance().IsPending(GotoParent()))
        PostEvent(GotoParent(), kBackDelay);
    // The solved bit is set by now, so this takes the solved branch and clears the parent scene's
    // map mark.
    RefreshBoard();
}

iGUIComponent* cScene95::Part(int id) const
{
    return Component(kGuid, id);
}
