#include "game/scenes/scene94/cScene94.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/framework/actions/ActionList.h"
#include "game/scenekit/cPuzzleMode.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "game/state/mathUtils.h"

using S = cScene94;

namespace {

constexpr int kAmbience = 105138;
constexpr int kSurface = 13;
constexpr float kLeaveDelay = 0.5f;
constexpr float kHoverAlpha = 0.5f;
constexpr float kHoverInSeconds = 0.25f;
constexpr float kHoverOutSeconds = 0.05f;
constexpr float kGlowOutSeconds = 1.0f;
constexpr float kBlinkOnSeconds = 0.5f;
constexpr float kBlinkOffSeconds = 0.25f;
constexpr float kBlinkAlpha = 0.5f;
constexpr float kPulseSeconds = 1.0f;
constexpr int kPulseEasing = 125;
constexpr int kSlideEasing = 113;
constexpr int kDropEasing = 121;
constexpr float kDegree = 3.14159265358979f / 180.0f;
constexpr float kWheelTurn = -10.0f * kDegree;

// The opening's moving parts, in the order of m_home.
constexpr int kMovingParts[]
    = {S::kWheel,          S::kDiskOnTray,   S::kTray,           S::kArm, S::kLowerArm, S::kDoorLeftTop,
       S::kDoorLeftBottom, S::kDoorRightTop, S::kDoorRightBottom};

// Where a moving part stands after each stage of the opening, in logical pixels from its
// place at the visit's start (y up): the doors part at stage 1; the mechanism drops, slides
// and settles in stages 1 to 3, the lower arm further than the rest.
struct sOffset {
    int x, y;
};
sOffset StageOffset(int id, int stage)
{
    switch (id) {
    case S::kDoorLeftTop:
    case S::kDoorLeftBottom:
        return stage > 0 ? sOffset {-20, 0} : sOffset {0, 0};
    case S::kDoorRightTop:
    case S::kDoorRightBottom:
        return stage > 0 ? sOffset {30, 0} : sOffset {0, 0};
    default:
        break;
    }
    const bool lower = id == S::kLowerArm;
    constexpr sOffset kMechanism[] = {{0, 0}, {0, -100}, {50, -100}, {50, -110}};
    constexpr sOffset kLowerArm[] = {{0, 0}, {0, -150}, {50, -150}, {50, -165}};
    const int k = stage < 0 ? 0 : (stage > 3 ? 3 : stage);
    return lower ? kLowerArm[k] : kMechanism[k];
}

Vec2 PixelOffset(const sOffset& o)
{
    constexpr int kScale = 1000;
    const Vec2 unit = pixelSizeToWorld(kScale, kScale);
    return {unit.x * static_cast<float>(o.x) / kScale, unit.y * static_cast<float>(o.y) / kScale};
}

void StopTweens(iGUIComponent* c)
{
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

} // namespace

cScene94::cScene94()
    : cDataDrivenScene(kScene, kGuid, kParentScene, "data/CE/Scene94/")
{
    SetSoundSet(ChapterSoundSet(kAmbience));
    SetFootstepSurface(kSurface);
    CancelRangeOnRelease(16000, 16019);
    // A player who leaves in the half second before the way back is not sent there later.
    CancelOnRelease(kGotoScene89);
    ResetOnRelease(m_openingRunning);
    ResetOnRelease(m_wheelTurning);
    ResetOnRelease(m_chainSound);
    // The board's links let go of the group's windows before it goes, once leaving has judged it.
    EndOnRelease(m_board, &HexBoard::FreeLinks, eVisitEnd::kWithVisit);
    DefinePuzzle();
    SetHints({{sHint::kAnyView, [this] { return GetSceneBit(kBitSolved) && !GetSceneBit(kBitDiskTaken); },
               ScenePixelHint(kDiskX, kDiskY)},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

void cScene94::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetSceneBit(kBitSolved); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int n = 0; n < HexBoard::kTurningCells; ++n)
            if (iGUIComponent* c = m_board.Cell(n).Picture())
                out.push_back(c);
    });
    // The chains as last traced, after every change of the counts. The reset saves nothing (the
    // next visit shows the last turned layout), so the scene declares no start text.
    puzzle.SetJudgement([this] { return m_chainsJoined; }, [this] { SetSceneBit(kBitSolved, true); });
    puzzle.SetSolvedLayoutText([] { return std::wstring(HexBoard::kSolvedLayout); });
    // A reset or the skip puts a layout on the board at once: turns still under way end first,
    // uncounted, so that none of them lowers a count of the new layout later. Leaving, they are
    // counted and saved, and the board they make is traced for the judgement.
    m_turnRun = puzzle.DefineRun({{}, cPuzzleLifecycle::eEnding::kAbandon, [this](ePuzzleCut cut) {
                                      cEventQueue::Instance().CancelPending(kEvtTurnDone);
                                      if (cut != ePuzzleCut::kLeave) {
                                          m_board.CancelTurns();
                                          return;
                                      }
                                      m_chainSound = false;
                                      for (int n = 0; n < HexBoard::kTurningCells; ++n)
                                          m_board.Cell(n).EndTurn();
                                      m_board.SaveRotations();
                                      Trace();
                                  },
                                  static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kReset) |
                                      static_cast<unsigned>(ePuzzleCut::kLeave)});
    puzzle.SetLandsSolved(m_turnRun, [this] { return TurnsLandSolved(); });
    // The solved layout but for one cell a turn short: its click joins the last chain.
    puzzle.SetSolvingMove(
        [this] {
            std::wstring text;
            for (int n = 0; n < HexBoard::kCells; ++n)
                text += n == kSolvingCell ? L"1," : L"0,";
            if (cSceneRecord* record = Record())
                record->extrainfo = text;
        },
        [this] {
            const HexCell* cell = m_board.FindCell(kSolvingCell);
            return cell && !AnyCellTurning() && cPuzzleLifecycle::PostClick(cell->Picture());
        });
}

// The chains of a board without windows, its counts as the turns under way leave this one's.
bool cScene94::TurnsLandSolved() const
{
    std::wstring landed;
    for (int n = 0; n < HexBoard::kCells; ++n) {
        const HexCell& cell = m_board.Cell(n);
        landed += std::to_wstring(HexCell::NormaliseSide(cell.Rotation() - (cell.IsTurning() ? 1 : 0))) + L",";
    }
    HexBoard board;
    board.Build(nullptr, &landed);
    return board.CheckSolution();
}

bool cScene94::Trace()
{
    m_chainsJoined = m_board.CheckSolution();
    return m_chainsJoined;
}

bool cScene94::AnyCellTurning() const
{
    for (int n = 0; n < HexBoard::kTurningCells; ++n)
        if (m_board.Cell(n).IsTurning())
            return true;
    return false;
}

// --- Cartridge ---

void cScene94::Init()
{
    for (int id = kSoundTurn; id <= kSoundSolved; ++id)
        LoadSceneSound(id);
    cDataDrivenScene::Init();
    m_openingRunning = false;
    m_chainSound = false;
}

void cScene94::Start()
{
    // The kit's prologue would enter location mode; the puzzle decides the mode itself.
    ChapterSoundSet(kAmbience).Play();
    cGUIManager* gui = cGUIManager::Instance();
    if (gui)
        gui->ShowGroup(kGuid, false, false);
    PostEvent(EVT_SET_BACK_TARGET, 0.0f, kGotoScene89);
    iFrameworkScene::Start();
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);

    m_openingRunning = false;
    m_wheelTurning = false;
    for (std::size_t i = 0; i < m_home.size(); ++i)
        if (iGUIComponent* c = Part(kMovingParts[i]))
            m_home[i] = *c->GetPosition();

    m_board.Build(gui ? gui->FindGroup(kGuid) : nullptr);
    Trace();
    // Joined chains whose solution a leave cut short are solved now; a solved board lies solved,
    // whatever its text.
    PuzzleLifecycle().Judge();
    if (GetSceneBit(kBitSolved) && !m_chainsJoined) {
        const std::wstring solved = HexBoard::kSolvedLayout;
        m_board.ApplyRotations(&solved);
        m_board.SaveRotations();
        Trace();
    }

    if (!GetSceneBit(kBitSolved)) {
        EnterPuzzleMode(L"help0", true);
    } else if (GetSceneBit(kBitDiskTaken)) {
        // cScene90::SetBackTarget: the location's way back to scene 89.
        PostLocationMode(kGotoScene89);
        HideEndCells();
        PostEvent(kGotoScene89, kLeaveDelay);
    } else {
        EnterPuzzleMode(L"help0", true);
        PostPuzzleOver(true);
        SetEndCellsShown(true, 1.0f);
        cEventQueue::Instance().CancelPending(kEvtBlink);
        // The opening again, every step at once.
        PostEvent(kEvtOpening, 0.0f, 0);
    }
    Actions::ActionList::Instance().AutoStart();
    RefreshView();
    m_chainSound = true;
}

void cScene94::Update()
{
    cDataDrivenScene::Update();
    UpdateHover();
    if (m_wheelTurning) {
        m_wheelTimer.Update();
        if (iGUIComponent* wheel = Part(kWheel))
            wheel->SetRotation(kWheelTurn * SmoothStep01(m_wheelTimer.GetElapsed()));
    }
}

// --- Events ---

void cScene94::OnEvent(int eventId, void* data, int param)
{
    // The skip and the reset end here, so the lifecycle hears them first: a solved board takes neither.
    const bool cut = eventId == EVT_PUZZLE_SKIPPED || eventId == EVT_PUZZLE_RESET;
    if (!IsKeyboardEvent(param) && cut && !PuzzleLifecycle().Admit(eventId))
        return;
    // The scene's own events end here: neither the actions nor the objects hear them.
    if (!IsKeyboardEvent(param) && HandleOwnEvent(eventId, data, param))
        return;
    cDataDrivenScene::OnEvent(eventId, data, param);
}

bool cScene94::HandleOwnEvent(int eventId, void* data, int param)
{
    if (eventId == EVT_BACK) {
        OnBack();
        return true;
    }
    switch (eventId) {
    case kEvtTurn:
        Turn(param);
        return true;
    case kEvtTurnDone:
        EndTurn(m_board.FindCell(param));
        return true;
    case kEvtSolution:
        Solve();
        return true;
    case kEvtOpening:
    case kEvtOpeningFade:
    case kEvtOpeningDrop:
    case kEvtOpeningSlide:
    case kEvtOpeningSettle:
    case kEvtOpeningDoors:
        OpeningStep(eventId, param);
        return true;
    case kEvtOpeningDone:
        m_openingRunning = false;
        RefreshView();
        return true;
    case kEvtRefresh:
        RefreshView();
        return true;
    case kEvtPulse:
        Pulse(param);
        return true;
    case kEvtTakeDisk:
        TakeDisk();
        return true;
    case kEvtBlink:
        Blink(static_cast<iGUIComponent*>(data), param);
        return true;
    case kEvtChainComplete:
        if (m_chainSound)
            RestartSound(kSoundChain);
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

void cScene94::OnBack()
{
    PostEvent(kGotoScene89, kLeaveDelay);
}

void cScene94::EnterPuzzleMode(const wchar_t* key, bool showReset) { PostPuzzleMode(key, showReset, kGotoScene89); }

// --- The view ---

void cScene94::RefreshView()
{
    if (!GetSceneBit(kBitSolved)) {
        SetParentInterest(true);
        return;
    }
    m_board.DisableCells();
    if (GetSceneBit(kBitDiskTaken)) {
        if (IsActionRunning(kActionDiskTaken))
            return;
        for (int id : {kCompartment, kTray, kArm, kLowerArm, kDiskOnTray})
            Show(kGuid, id, false);
        EnableSpot(kGuid, kDiskSpot, false);
        SetParentInterest(false);
        return;
    }
    if (m_openingRunning)
        return;
    Show(kGuid, kCompartment, true);
    Show(kGuid, kTray, true);
    SetSpot(kGuid, kDiskSpot, kEvtTakeDisk, EVT_CURSOR_HAND);
    SparkleSpot(kGuid, kDiskSpot, kDiskX, kDiskY);
    SetParentInterest(true);
}

void cScene94::SetParentInterest(bool on) const
{
    SetSceneMapMark(kParentScene, kParentInterest, on);
}

void cScene94::SetEndCellsShown(bool shown, float alpha)
{
    for (int n = HexBoard::kTurningCells; n < HexBoard::kCells; ++n) {
        const HexCell& cell = m_board.Cell(n);
        for (iGUIComponent* c : {cell.Glow(), cell.Picture()}) {
            if (!c)
                continue;
            StopTweens(c);
            c->SetVisible(shown);
            c->SetAlpha(alpha);
        }
    }
}

void cScene94::HideEndCells()
{
    for (int n = HexBoard::kTurningCells; n < HexBoard::kCells; ++n) {
        const HexCell& cell = m_board.Cell(n);
        for (iGUIComponent* c : {cell.Glow(), cell.Picture()}) {
            StopTweens(c);
            if (c)
                c->SetVisible(false);
        }
    }
}

void cScene94::UpdateHover()
{
    if (!m_board.IsBuilt() || GetSceneBit(kBitSolved) || !IsGroupActive(kGuid))
        return;
    const Vec2 mouse = getMouseWorldPos();
    for (int n = 0; n < HexBoard::kTurningCells; ++n) {
        const HexCell& cell = m_board.Cell(n);
        iGUIComponent* picture = cell.Picture();
        iGUIComponent* glow = cell.Glow();
        if (!picture || !glow)
            continue;
        const bool over = picture->IsEnabled() && !cell.IsTurning() && picture->IsMouseOver(mouse.x, mouse.y);
        if (over) {
            if (glow->GetUserFlags() != 1) {
                FadeComponent(glow, -1.0f, kHoverAlpha, kHoverInSeconds);
                glow->SetUserFlags(1);
            }
        } else if (glow->GetUserFlags() == 1) {
            FadeComponent(glow, -1.0f, 0.0f, kHoverOutSeconds);
            glow->SetUserFlags(0);
        }
    }
}

// --- Turning ---

void cScene94::Turn(int number)
{
    HexCell* cell = m_board.FindCell(number);
    if (!cell || cell->IsEnd() || GetSceneBit(kBitSolved))
        return;
    if (cell->StartTurn() <= 0.0f)
        return;
    RestartSound(kSoundTurn);
    PuzzleLifecycle().Begin(m_turnRun);
    PostEvent(kEvtTurnDone, kTurnDelay, number, cell);
}

void cScene94::EndTurn(HexCell* cell)
{
    // A turn that a reset or the skip ended already is not counted again.
    if (!cell || !cell->IsTurning())
        return;
    cell->EndTurn();
    if (!AnyCellTurning())
        PuzzleLifecycle().Done(m_turnRun);
    m_board.SaveRotations();
    if (Trace()) {
        m_board.DisableCells();
        PostEvent(kEvtSolution);
    }
}

// The turns under way have ended already (the turn's run).
void cScene94::Reset()
{
    if (GetSceneBit(kBitSolved))
        return;
    const std::wstring layout = HexBoard::kStartLayout;
    m_board.ApplyRotations(&layout);
    Trace();
}

void cScene94::Skip()
{
    if (GetSceneBit(kBitSolved))
        return;
    const std::wstring layout = HexBoard::kSolvedLayout;
    m_board.ApplyRotations(&layout);
    Trace();
    PostEvent(kEvtSolution);
}

// --- The solution and the opening ---

void cScene94::Solve()
{
    if (GetSceneBit(kBitSolved))
        return;
    // A second cell still turning when the board came right stays where it was.
    cEventQueue::Instance().CancelPending(kEvtTurnDone);
    m_board.CancelTurns();
    PuzzleLifecycle().Done(m_turnRun);
    RestartSound(kSoundSolved);
    SetSceneBit(kBitSolved, true);
    PostPuzzleOver(true);
    cEventQueue& queue = cEventQueue::Instance();
    queue.CancelPending(kEvtPulse);
    // The end cells' glows go; so does their blinking.
    queue.CancelPending(kEvtBlink);
    for (int n = 0; n < HexBoard::kCells; ++n) {
        iGUIComponent* glow = m_board.Cell(n).Glow();
        if (!glow)
            continue;
        StopTweens(glow);
        if (m_board.Cell(n).IsEnd())
            glow->SetVisible(false);
        else
            FadeComponent(glow, -1.0f, 0.0f, kGlowOutSeconds);
    }
    PostEvent(kEvtOpening);
    RefreshView();
}

void cScene94::MoveParts(std::initializer_list<int> ids, int stage, float seconds, int easing)
{
    for (int id : ids) {
        std::size_t i = 0;
        while (i < m_home.size() && kMovingParts[i] != id)
            ++i;
        iGUIComponent* c = i < m_home.size() ? Part(id) : nullptr;
        if (!c)
            continue;
        const Vec2 from = m_home[i] + PixelOffset(StageOffset(id, stage - 1));
        const Vec2 to = m_home[i] + PixelOffset(StageOffset(id, stage));
        c->GetTransform()->Move(from, to, seconds, -1, easing, false, 0.0f);
    }
}

void cScene94::OpeningStep(int eventId, int param)
{
    // Parameter -1 plays the opening; any other replays it with every time 0.
    const bool timed = param == -1;
    auto t = [timed](float seconds) { return timed ? seconds : 0.0f; };
    switch (eventId) {
    case kEvtOpening:
        m_openingRunning = true;
        if (iGUIComponent* wheel = Part(kWheel)) {
            wheel->SetAlpha(0.0f);
            wheel->SetVisible(true);
            FadeComponent(wheel, 0.0f, 1.0f, t(0.25f));
        }
        PostEvent(kEvtOpeningFade, t(0.25f), param);
        PostEvent(kEvtOpeningDoors, t(0.25f), param);
        return;
    case kEvtOpeningDoors:
        MoveParts({kDoorLeftTop, kDoorLeftBottom, kDoorRightTop, kDoorRightBottom}, 1, t(0.25f), kSlideEasing);
        FadeComponent(Part(kDoorLeftTop), 1.0f, 0.5f, t(0.25f));
        FadeComponent(Part(kDoorRightTop), 1.0f, 0.5f, t(0.25f));
        return;
    case kEvtOpeningFade:
        FadeComponent(Part(kCompartment), 1.0f, 0.0f, t(0.25f));
        for (int n = HexBoard::kTurningCells; n < HexBoard::kCells; ++n) {
            const HexCell& cell = m_board.Cell(n);
            for (iGUIComponent* c : {cell.Glow(), cell.Picture()}) {
                StopTweens(c);
                FadeComponent(c, 1.0f, 0.0f, t(0.25f));
            }
        }
        PostEvent(kEvtOpeningDrop, t(0.25f), param);
        return;
    case kEvtOpeningDrop:
        MoveParts({kWheel, kDiskOnTray, kTray, kArm, kLowerArm}, 1, t(0.5f), kDropEasing);
        PostEvent(kEvtOpeningSlide, t(0.5f), param);
        return;
    case kEvtOpeningSlide:
        m_wheelTurning = true;
        m_wheelTimer.Reset();
        MoveParts({kWheel, kDiskOnTray, kTray, kArm, kLowerArm}, 2, t(1.0f), kSlideEasing);
        PostEvent(kEvtOpeningSettle, t(1.0f), param);
        return;
    case kEvtOpeningSettle:
        m_wheelTurning = false;
        // Where the turn ends, also when it was replayed at once.
        if (iGUIComponent* wheel = Part(kWheel))
            wheel->SetRotation(kWheelTurn);
        MoveParts({kWheel, kDiskOnTray, kTray, kArm, kLowerArm}, 3, t(0.25f), kDropEasing);
        PostEvent(kEvtOpeningDone, t(0.25f), param);
        return;
    default:
        return;
    }
}

// --- The disk ---

void cScene94::TakeDisk()
{
    if (!GetSceneBit(kBitSolved) || GetSceneBit(kBitDiskTaken))
        return;
    if (PuzzleLifecycle().HandOutOnce(kEnergyDisk))
        CollectItem(Part(kEnergyDisk), -1);
    SetSceneBit(kBitDiskTaken, true);
    // No second click while action 101 runs.
    EnableSpot(kGuid, kDiskSpot, false);
    CancelAction(kActionDiskIdle);
    Show(kGuid, kDiskOnTray, false);
    PlayAction(kActionDiskTaken);
    // cScene90::SetBackTarget: the location's way back to scene 89.
    PostLocationMode(kGotoScene89);
    HideEndCells();
    RefreshView();
}

// --- Loops ---

void cScene94::Pulse(int id)
{
    iGUIComponent* c = id >= 0 ? Part(id) : nullptr;
    if (!c)
        return;
    FadeComponent(c, 0.5f, 1.0f, kPulseSeconds, -1, kPulseEasing);
    PostEvent(kEvtPulse, kPulseSeconds, id);
}

void cScene94::Blink(iGUIComponent* glow, int param)
{
    // Only the glows of this visit's end cells blink.
    bool known = false;
    for (int n = HexBoard::kTurningCells; n < HexBoard::kCells && !known; ++n)
        known = glow && m_board.Cell(n).Glow() == glow;
    if (!known)
        return;
    if (param == 1) {
        glow->SetAlpha(kBlinkAlpha);
        PostEvent(kEvtBlink, kBlinkOnSeconds, 0, glow);
    } else if (param == 0) {
        glow->SetAlpha(0.0f);
        PostEvent(kEvtBlink, kBlinkOffSeconds, 1, glow);
    }
}
