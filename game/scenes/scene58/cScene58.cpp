/*
 * Runs a lock puzzle: weights are dragged between six discs, each change turns a disc, and the
 * balanced layout opens the lock and uncovers a ring. m_discs holds the layout, the windows are
 * placed from it, and the scene record keeps it as text. Presses, flights, resets and the opening
 * are chained as posted steps that OnStep carries out. Start has to load and place the weights
 * before the puzzle is judged. m_held, m_dragging, m_busy and m_opening keep drags, resets and the
 * opening from overlapping.
 */
#include "game/scenes/scene58/cScene58.h"

#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

using S = cScene58;
using D = cScene58Discs;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// A sixth of a turn, the angle that SettleDisc covers in kTurning seconds.
constexpr float kStep = kPi / 3.0f;
constexpr float kTurning = 0.4f;
constexpr int kEaseFly = 103;
constexpr int kEaseSlide = 104;
constexpr float kSlideDistance = 0.8f;
constexpr float kCentreLift = 0.08f;

// The sectors that slide apart: their metal part, centre piece and discs.
struct sSector {
    int part;
    int centre;
    int discs[2];
};
// Each row lists what has to slide together. The six discs are split over the three rows without
// overlap, so no disc is pushed twice.
constexpr sSector kSectors[3] = {{S::kMetal3, S::kCentre1, {1, 2}},
                                 {S::kMetal2, S::kCentre2, {0, 3}},
                                 {S::kMetal1, S::kCentre3, {4, 5}}};

// Angles in radians for MoveBy, with 0 along positive x. The value -4.2062435 is about -241
// degrees, the same direction as 119 degrees; -2.0943952 is -120 degrees.
float SectorDirection(int part)
{
    switch (part) {
    case S::kMetal3:
        return 0.0f;
    case S::kMetal2:
        return -4.2062435f;
    case S::kMetal1:
        return -2.0943952f;
    default:
        return kPi / 2.0f;
    }
}

// Moves a component in a straight line from its present centre. A distance of 0.8 at -120 degrees
// changes x by -0.4 and y by about -0.69. A component without a transform stays where it is.
void MoveBy(iGUIComponent* c, float distance, float direction, float seconds, int easing)
{
    cGUITransform* t = TransformOf(c);
    if (!t)
        return;
    const Vec2 from = c->GetCentre();
    const Vec2 to{from.x + distance * std::cos(direction), from.y + distance * std::sin(direction)};
    t->Move(from, to, seconds, -1, easing, true, 0.0f);
}

// Row i of what the opened lock shows on later visits: the centre and sectors, the discs and
// the weights gone, the solved shadow in place of the closed one.
constexpr int kSectorRows = S::kMetal1 - S::kCentre1 + 1;
// One row for each sector piece, disc and weight, plus two for the shadows. RestoreRow must cover
// exactly this many indices.
constexpr int kRestoreRows = kSectorRows + cScene58Discs::kDiscs + cScene58Discs::kWeights + 2;
// Each block that does not match subtracts its length, so i restarts at 0 for the next one. With i
// equal to kSectorRows, the first test fails, i becomes 0 and the row names kDiscFirst. The sector
// block relies on the ids from kCentre1 to kMetal1 being consecutive.
constexpr sRestore RestoreRow(int i)
{
    if (i < kSectorRows)
        return {S::kBitLockOpen, S::kLock, S::kCentre1 + i, 0};
    i -= kSectorRows;
    if (i < cScene58Discs::kDiscs)
        return {S::kBitLockOpen, S::kLock, S::kDiscFirst + i, 0};
    i -= cScene58Discs::kDiscs;
    if (i < cScene58Discs::kWeights)
        return {S::kBitLockOpen, S::kLock, S::kWeightFirst + i, 0};
    i -= cScene58Discs::kWeights;
    return i == 0 ? sRestore{S::kBitLockOpen, S::kLock, S::kShadowSolved, 1}
                  : sRestore{S::kBitLockOpen, S::kLock, S::kShadow, 0};
}

// Expands the index pack into one RestoreRow call per index, so entry n of the array is
// RestoreRow(n), worked out at compile time.
template <std::size_t... I>
constexpr std::array<sRestore, sizeof...(I)> RestoreTable(std::index_sequence<I...>)
{
    return {RestoreRow(static_cast<int>(I))...};
}

constexpr std::array<sRestore, kRestoreRows> kRestore = RestoreTable(std::make_index_sequence<kRestoreRows>{});

} // namespace

cScene58::cScene58() : cHandBuiltScene(58, L"data/scene58/")
{
    SetRestoreRows(kRestore);
    SetFootstepSurface(0);
    ResetOnRelease(m_held);
    ResetOnRelease(m_dragging);
    ResetOnRelease(m_busy);
    ResetOnRelease(m_opening);
    EndOnRelease(m_discs, &cScene58Discs::ClearReservations, eVisitEnd::kFirst);
    m_ringSparkle.period = 1.0f;
    m_ringSparkle.alphaFactor = 0.9f;
    m_ringSparkle.sizeFactor = 1.0f;
    DefinePuzzle();
    SetHints({{sHint::kAnyView, [this] { return GetBit(kBitLockOpen) && !IsItemFound(kRing); },
               sHintReply::World(-0.0053f, 0.1255f)},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

// Only registers callbacks, which read the scene's state when they are called. The two run handles
// kept here are what PickUp, Drop, the landing step and the reset later pass to Begin and Done.
void cScene58::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitLockOpen); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        for (int k = 0; k < cScene58Discs::kWeights; ++k)
            if (iGUIComponent* w = WeightWindow(kWeightFirst + k))
                out.push_back(w);
    });
    // A reset empties the text: the default layout.
    puzzle.SetLayoutTexts([] { return std::wstring(); },
                          [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    puzzle.SetSolvedLayoutText([] {
        D solved;
        solved.LoadSolved();
        return solved.Save();
    });
    puzzle.SetMoveSteps({kPickUp});
    // The lock as it lies: open, or its discs balanced with every weight on them. The last
    // weight's drop balances them at once and the lock opens 0.56 s later; a leave meanwhile
    // opens it for good. An open lock keeps the layout it was opened with (the skip opens any).
    puzzle.SetJudgement([this] { return GetBit(kBitLockOpen) || (WeightsSettled() && m_discs.IsSolved()); }, [this] {
        // Saved before the bit is set, so the record holds the layout the lock was opened with.
        SaveState();
        SetBit(kBitLockOpen);
    });
    constexpr unsigned kSkipOrLeave = static_cast<unsigned>(ePuzzleCut::kSkip) | static_cast<unsigned>(ePuzzleCut::kLeave);
    // A skip or a leave while a weight is held or flies home: every weight is back on its disc
    // at once, so the lock opens, or is judged, with the layout the record holds.
    m_weightRun = puzzle.DefineRun({{kFlyBack, kLand}, cPuzzleLifecycle::eEnding::kFinish,
                                    [this](ePuzzleCut) { SettleWeightsAtOnce(); }, kSkipOrLeave});
    // A skip or a leave during a reset: the default layout stands at once.
    m_resetRun = puzzle.DefineRun({{kResetPlace, kResetSettle, kResetDone}, cPuzzleLifecycle::eEnding::kFinish,
                                   [this](ePuzzleCut) { FinishReset(); }, kSkipOrLeave});
    // Six, one, five, two, four and three weights on the discs: the top weight of the fifth disc,
    // carried to the sixth, balances them.
    puzzle.SetSolvingMove(
        [this] {
            // Writes one "disc,slot|" entry per weight, 21 in all: the text starts "0,0|0,1|" and
            // ends "5,1|5,2|". Slots are filled from 0 without gaps on each disc.
            constexpr int kCounts[cScene58Discs::kDiscs] = {6, 1, 5, 2, 4, 3};
            std::wstring text;
            for (int d = 0; d < cScene58Discs::kDiscs; ++d)
                for (int s = 0; s < kCounts[d]; ++s)
                    text += std::to_wstring(d) + L"," + std::to_wstring(s) + L"|";
            if (cSceneRecord* record = Record())
                record->extrainfo = text;
        },
        [this] {
            // Takes more than one call. The first posts a press on the weight and returns false;
            // once PickUp has set m_dragging, a later call drops the weight and returns true.
            // While a reset or the opening runs it just returns false.
            if (m_busy || m_opening)
                return false;
            if (!m_dragging) {
                // Discs count from 0, so 4 is the fifth. Searching from the highest slot down
                // finds the top weight, as a negative entry marks an empty slot.
                const cScene58Discs::DiscRecord& disc = m_discs.Disc(4);
                for (int s = cScene58Discs::kSlots - 1; s >= 0; --s)
                    if (disc.slots[s].weight >= 0) {
                        cPuzzleLifecycle::PostPress(WeightWindow(disc.slots[s].weight));
                        break;
                    }
                return false;
            }
            // As the button let go over the sixth disc.
            Drop(0, 5);
            return true;
        });
}

void cScene58::Init()
{
    m_busy = false;
    m_dragging = false;
    m_held = nullptr;
    m_opening = false;
    LoadSoundPath(L"data/Scene58/288.ogg", kSoundPickUp);
    LoadSoundPath(L"data/Scene58/289.ogg", kSoundPlaced);
    LoadSoundPath(L"data/Scene58/290.ogg", kSoundSolved);
    LoadSoundPath(L"data/Scene58/289a.ogg", kSoundSentBack);
    LoadSceneTexts();
    BuildWindows();
}

void cScene58::Start()
{
    PlaySceneSoundSet(105041);
    ShowSceneGroup(kLock);
    PostBackTarget(GetPrivateEvent(kLeave));
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);

    // The order matters: Judge looks at the weights and discs in m_discs, so they must be loaded
    // and placed first. It may set the open bit, so the bit is tested for puzzle mode only
    // afterwards.
    LoadState();
    PlaceWeights();
    // Balanced discs saved before the lock opened open it now.
    PuzzleLifecycle().Judge();
    if (!GetBit(kBitLockOpen))
        EnterPuzzleMode(L"help", 0);
    m_busy = false;
    m_dragging = false;
    m_held = nullptr;
    m_opening = false;
    MoveFrontWindowsForward();

    // TurnDisc uses m_turning as its duration, so zero puts the discs at their angles without a
    // visible turn on entry. The normal duration comes back once the weights have been positioned.
    m_turning = 0.0f;
    for (int d = 0; d < cScene58Discs::kDiscs; ++d)
        TurnDisc(d);
    PositionWeights();
    m_turning = kTurning;

    if (GetBit(kBitLockOpen))
        PostStep(kShowOpened);
    // With the ring taken there is nothing left to do here, so the scene goes straight back to its
    // parent; otherwise the parent's map keeps its mark.
    if (GetBit(kBitRingTaken))
        PostStep(kLeave);
    else
        SetSceneMapMark(kParentScene, kParentMapInterest, true);
}

void cScene58::Update()
{
    // Discs move first, because the glows and the weights below take their rotation from the disc
    // windows and would otherwise trail behind a turning disc.
    for (int d = 0; d < cScene58Discs::kDiscs; ++d)
        if (iGUIComponent* disc = DiscWindow(d))
            if (cGUITransform* t = disc->GetTransformIfMade())
                t->Update();
    for (int d = 0; d < cScene58Discs::kDiscs; ++d) {
        iGUIComponent* glow = Component(kLock, kGlowFirst + d);
        iGUIComponent* disc = DiscWindow(d);
        if (glow && disc && glow->GetAlpha() > 0.0f)
            glow->SetRotation(disc->GetRotation());
    }
    // Places only weights that sit in a slot. The held one was removed from its disc at pick-up,
    // so the drag below moves it undisturbed.
    PositionWeights();
    if (m_held) {
        if (iGUIComponent* sparkle = Component(kLock, kMouseEmitter))
            sparkle->SetCentre(getMouseWorldPos());
        if (m_dragging)
            DragWindowWithMouse(1, m_held, 0.0f, 0.0f);
    }
}

// --- Events ---

void cScene58::OnBack()
{
    PostStep(kLeave, 0.5f);
}

void cScene58::OnSharedEvent(int eventId, void*, int param)
{
    switch (eventId) {
    case EVT_MOUSE_LEFT_UP:
        // Runs on each release of the left button; Drop returns at once when no weight is being
        // dragged.
        Drop(param, DiscUnderMouse());
        break;
    default:
        break;
    }
}

void cScene58::OnPuzzleSkipped()
{
    // A second skip, or one while the lock already opens, changes nothing.
    if (m_opening || GetBit(kBitLockOpen))
        return;
    RestartSound(kSoundSolved);
    PostStep(kOpening);
}

// Carries out the posted steps. What data and param mean depends on the step: the input steps
// switch on for param 1 and off for other values, while kLand and the glow steps expect a window
// in data.
void cScene58::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kLeave:
        GoToScene(kParentScene);
        break;
    case kPickUp:
        PickUp(data);
        break;
    case kWeightsInput:
        EnableWeights(param == 1);
        break;
    case kDiscsInput:
        EnableDiscs(param == 1);
        break;
    case kSave:
        SaveState();
        break;
    case kFlyBack:
        FlyWeightBack(param);
        break;
    case kLand:
        if (iGUIComponent* weight = WeightOf(data)) {
            const int index = weight->GetId() - kWeightFirst;
            if (!AddWeight(m_discs.Place(index).disc, weight))
                ReportMissingData(__LINE__);
        } else {
            ReportMissingData(__LINE__);
        }
        // The run ends only when no weight is held and all of them rest, so one landing does not
        // end it while another weight is still on its way.
        if (WeightsSettled())
            PuzzleLifecycle().Done(m_weightRun);
        break;
    case kTurnEnded:
        PositionWeightsOf(m_lastTurned);
        break;
    case kOpening:
        Open();
        break;
    case kSlideCentre2:
        MoveBy(Component(kLock, kCentre2), kCentreLift, -3.0f * kPi / 4.0f, 0.9f, kEaseSlide);
        break;
    case kSlideCentre3:
        MoveBy(Component(kLock, kCentre3), kCentreLift, -kPi / 4.0f, 0.9f, kEaseSlide);
        break;
    case kRevealRing:
        RevealRing();
        break;
    case kSlideSector:
        SlideSector(param);
        break;
    case kSlidePart:
        SlidePart(static_cast<iGUIComponent*>(data), param);
        break;
    case kTakeRing:
        TakeRing(data, param);
        break;
    case kResetPlace:
        ResetPlace();
        break;
    case kResetSettle:
        ResetSettle();
        break;
    case kResetDone:
        PuzzleLifecycle().Done(m_resetRun);
        m_busy = false;
        PostStep(kWeightsInput, 0.0f, 1);
        break;
    case kShowOpened:
        ShowOpened();
        break;
    case kEmitterStop:
    case kEmitterStart:
        // A start posts its own stop 0.9 s later for the same emitter, giving one short puff. Null
        // data gives a null emitter and the step does nothing.
        if (iParticleEmitter* e = data ? static_cast<iGUIComponent*>(data)->AsParticleEmitter() : nullptr) {
            if (k == kEmitterStop) {
                e->Stop();
            } else {
                e->Start();
                PostStep(kEmitterStop, 0.9f, -1, data);
            }
        }
        break;
    case kGlowOn:
        FadeGlow(data, 0.5f);
        break;
    case kGlowOff:
        FadeGlow(data, 0.0f);
        break;
    default:
        break;
    }
}

// --- Lookups ---

iGUIComponent* cScene58::WeightOf(void* data)
{
    // Non-null data must point at a component, since its id is read first. The id must be a
    // weight's and the window found under it must be this very object; otherwise the result is
    // null.
    if (!data)
        return nullptr;
    const int id = static_cast<iGUIComponent*>(data)->GetId();
    if (!cScene58Discs::IsWeightWindow(id))
        return nullptr;
    iGUIComponent* weight = WeightWindow(id);
    return weight == data ? weight : nullptr;
}

// Gives the disc's index from 0, or -1 for null or for a component that is no disc. It compares
// ids only, so FadeGlow also checks the pointer itself.
int cScene58::DiscOf(void* data) const
{
    if (!data)
        return -1;
    const int d = static_cast<iGUIComponent*>(data)->GetId() - kDiscFirst;
    return cScene58Discs::IsDisc(d) ? d : -1;
}

// The first disc in index order that lies under the mouse wins; -1 means none, which Drop treats
// as a miss.
int cScene58::DiscUnderMouse()
{
    const Vec2 mouse = getMouseWorldPos();
    for (int d = 0; d < cScene58Discs::kDiscs; ++d)
        if (iGUIComponent* disc = DiscWindow(d); disc && disc->IsMouseOver(mouse.x, mouse.y))
            return d;
    return -1;
}

bool cScene58::AnyWeightMoving()
{
    for (int k = 0; k < cScene58Discs::kWeights; ++k)
        if (iGUIComponent* w = WeightWindow(kWeightFirst + k))
            if (cGUITransform* t = w->GetTransformIfMade(); t && t->IsRunning())
                return true;
    return false;
}

// --- Discs and weights ---

void cScene58::TurnDisc(int disc)
{
    iGUIComponent* w = DiscWindow(disc);
    cGUITransform* t = TransformOf(w);
    m_lastTurned = disc;
    if (!t)
        return;
    // A turn still under way is dropped and the new one starts from the angle reached so far, so
    // quick changes to one disc do not make it jump.
    t->StopAll();
    t->Rotate(w->GetRotation(), m_discs.TargetAngle(disc), m_turning, GetPrivateEvent(kTurnEnded), 0, 0.0f);
}

// Turns at a constant speed, unlike TurnDisc with its fixed duration: an angle of pi/6 takes 0.4 *
// 0.5 = 0.2 s. The time is returned so that ResetSettle can wait for the slowest disc.
float cScene58::SettleDisc(int disc)
{
    iGUIComponent* w = DiscWindow(disc);
    cGUITransform* t = TransformOf(w);
    if (!t)
        return 0.0f;
    const float from = w->GetRotation();
    const float to = m_discs.TargetAngle(disc);
    const float seconds = m_turning * std::fabs(from - to) / kStep;
    t->Rotate(from, to, seconds, -1, 0, 0.0f);
    return seconds;
}

// Changes the layout first and saves and turns only if that worked. A null weight or a refused one
// returns false with nothing posted, and Drop then sends the weight home.
bool cScene58::AddWeight(int disc, iGUIComponent* weight)
{
    if (!weight || m_discs.Add(disc, weight->GetId()) < 0)
        return false;
    PostStep(kSave);
    TurnDisc(disc);
    return true;
}

// Posts no save on purpose of order: the record keeps the layout from before the pick-up until the
// weight is added to a disc again.
bool cScene58::RemoveWeight(int disc, iGUIComponent* weight)
{
    if (!weight || !m_discs.Remove(disc, weight->GetId()))
        return false;
    TurnDisc(disc);
    return true;
}

// Turns a slot's polar position on its disc into a world place. With slot angle 0, radius 0.1 and
// the disc turned by pi/2, the centre lies 0.1 along y from the disc's centre and the weight's
// rotation is pi. A missing disc window counts as standing unturned at the origin.
void cScene58::SlotPlace(int disc, int slot, Vec2& centre, float& rotation)
{
    iGUIComponent* w = DiscWindow(disc);
    const cScene58Discs::Slot& s = m_discs.Disc(disc).slots[slot];
    const float a = s.angle + (w ? w->GetRotation() : 0.0f);
    const Vec2 c = w ? w->GetCentre() : Vec2{};
    centre = {c.x + std::cos(a) * s.radius, c.y + std::sin(a) * s.radius};
    rotation = a + kPi / 2.0f;
}

void cScene58::PlaceWeights()
{
    // Each weight in turn into the first empty slot of its disc, at the disc's angle.
    m_discs.PlaceAll();
    PositionWeights();
}

// Moves the windows to match the layout and never changes the layout. An invalid disc index, an
// empty slot or a missing window is passed over.
void cScene58::PositionWeightsOf(int disc)
{
    if (!cScene58Discs::IsDisc(disc))
        return;
    for (int s = 0; s < cScene58Discs::kSlots; ++s) {
        const int id = m_discs.Disc(disc).slots[s].weight;
        iGUIComponent* weight = id >= 0 ? WeightWindow(id) : nullptr;
        if (!weight)
            continue;
        Vec2 centre;
        float rotation = 0.0f;
        SlotPlace(disc, s, centre, rotation);
        weight->SetRotation(rotation);
        weight->SetCentre(centre);
    }
}

void cScene58::PositionWeights()
{
    for (int d = 0; d < cScene58Discs::kDiscs; ++d)
        PositionWeightsOf(d);
}

// A missing record is read as empty text, the same as a record cleared by a reset, which stands
// for the default layout.
void cScene58::LoadState()
{
    cSceneRecord* record = Record();
    if (!m_discs.Load(record ? record->extrainfo : std::wstring()))
        ReportMissingData(__LINE__);
}

void cScene58::SaveState()
{
    if (cSceneRecord* record = Record())
        record->extrainfo = m_discs.Save();
}

void cScene58::EnableWeights(bool on)
{
    for (int k = 0; k < cScene58Discs::kWeights; ++k)
        Enable(kLock, kWeightFirst + k, on);
}

void cScene58::EnableDiscs(bool on)
{
    for (int d = 0; d < cScene58Discs::kDiscs; ++d) {
        iGUIComponent* disc = DiscWindow(d);
        if (!disc)
            continue;
        if (on) {
            // A slot kept for a weight flying home counts as taken.
            disc->SetEnabled(m_discs.HasRoom(d));
        } else {
            // A disc that is switched off while lit must not keep its glow, so each one is also
            // told to fade it.
            PostStep(kGlowOff, 0.0f, -1, disc);
            disc->SetEnabled(false);
        }
    }
}

void cScene58::FadeGlow(void* data, float to)
{
    const int d = DiscOf(data);
    if (d < 0 || data != DiscWindow(d)) {
        ReportMissingData(__LINE__);
        return;
    }
    iGUIComponent* glow = Component(kLock, kGlowFirst + d);
    if (cGUITransform* t = TransformOf(glow)) {
        // The new fade starts at the alpha the stopped one had reached, so moving quickly on and
        // off a disc causes no flicker.
        t->StopAll();
        t->Fade(glow->GetAlpha(), to, 0.1f, -1, 0, 0.0f, false);
    }
}

// --- Dragging ---

void cScene58::PickUp(void* data)
{
    iGUIComponent* weight = WeightOf(data);
    if (!weight) {
        ReportMissingData(__LINE__);
        return;
    }
    // One weight at a time, and only one that rests on a disc: a press that reaches two
    // overlapping weights, or one on a weight still flying home, lifts nothing more.
    const int id = weight->GetId();
    // These tests come before any change, so a refused press leaves the layout, the run and the
    // windows as they were.
    if (m_held || m_dragging || !m_discs.IsResting(id) || m_opening || GetBit(kBitLockOpen))
        return;
    RestartSound(kSoundPickUp);
    m_held = weight;
    m_dragging = true;
    // Begun before the weight leaves its disc, so a skip or a leave from here on finds the run
    // active and can put the weight back.
    PuzzleLifecycle().Begin(m_weightRun);
    // In its slot the weight was turned with the disc; in the hand it stands at rotation 0 at
    // once.
    if (cGUITransform* t = TransformOf(weight))
        t->Rotate(weight->GetRotation(), 0.0f, 0.0f, -1, 0, 0.0f);
    if (cGUIMenu* group = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(GetGroupId(kLock)) : nullptr) {
        // The sparkle goes first and the weight second, so the weight ends up in front of its
        // sparkle.
        group->MoveComponentToFront(kMouseEmitter);
        group->MoveComponentToFront(id);
    }
    // Taken off before the discs are switched on: EnableDiscs asks for room, and a full disc that
    // just gave up this weight should accept it again.
    RemoveWeight(m_discs.Place(id - kWeightFirst).disc, weight);
    PostStep(kDiscsInput, 0.0f, 1);
    PostStep(kWeightsInput, 0.0f, 0);
    if (iGUIComponent* sparkle = Component(kLock, kMouseEmitter)) {
        if (iParticleEmitter* e = sparkle->AsParticleEmitter())
            e->Start();
        sparkle->SetCentre(getMouseWorldPos());
        sparkle->SetVisible(true);
        sparkle->SetEnabled(true);
    }
}

void cScene58::Drop(int param, int disc)
{
    if (!m_dragging)
        return;
    // Cleared first, so a second release finds no drag and changes nothing.
    m_dragging = false;
    iGUIComponent* weight = m_held;
    if (!weight)
        return;
    // Picking up put the weight in front of the shadow; this brings the shadow back over it.
    if (cGUIMenu* group = cGUIManager::Instance() ? cGUIManager::Instance()->FindGroup(GetGroupId(kLock)) : nullptr)
        group->MoveComponentToFront(kShadow);
    if (cGUITransform* t = TransformOf(weight))
        t->StopAll();
    weight->SetEnabled(true);
    PostStep(kDiscsInput, 0.0f, 0);
    PostStep(kWeightsInput, 0.0f, 1);
    if (iGUIComponent* sparkle = Component(kLock, kMouseEmitter)) {
        if (iParticleEmitter* e = sparkle->AsParticleEmitter())
            e->Stop();
        sparkle->SetEnabled(false);
    }

    // Must be cleared before the test below, because WeightsSettled returns false as long as a
    // weight is held.
    m_held = nullptr;
    // The order of the tests matters, as AddWeight changes the layout: it is reached only when
    // param is not 1 and a disc was hit. A miss or a refusal ends in the flight home.
    if (param != 1 && disc >= 0 && AddWeight(disc, weight)) {
        if (WeightsSettled())
            PuzzleLifecycle().Done(m_weightRun);
        RestartSound(kSoundPlaced);
        if (m_discs.IsSolved() && !m_opening && !GetBit(kBitLockOpen)) {
            RestartSound(kSoundSolved);
            PostStep(kDiscsInput, 0.0f, 0);
            PostStep(kWeightsInput, 0.0f, 0);
            // 0.4 * 1.4 = 0.56 s, a little longer than the disc's turn of 0.4 s, so the disc
            // stands still before the lock opens.
            PostStep(kOpening, m_turning * 1.4f);
        }
    } else {
        RestartSound(kSoundSentBack);
        PostStep(kFlyBack, 0.0f, weight->GetId());
    }
}

void cScene58::FlyWeightBack(int weightId)
{
    iGUIComponent* weight = cScene58Discs::IsWeightWindow(weightId) ? WeightWindow(weightId) : nullptr;
    // Only a loose weight can fly: one that rests already, or is in the hand again, is reported
    // and left alone.
    if (!weight || m_discs.IsResting(weightId) || weight == m_held) {
        ReportMissingData(__LINE__);
        return;
    }
    const int disc = m_discs.Place(weightId - kWeightFirst).disc;
    // The slot is kept for the whole flight, so no other weight dropped meanwhile can take it.
    const int slot = m_discs.ReserveHome(weightId);
    if (slot < 0) {
        ReportMissingData(__LINE__);
        return;
    }
    // A disc still turning would carry the slot away from the target worked out below. Landing
    // goes through AddWeight, which starts the turn again.
    if (cGUITransform* t = TransformOf(DiscWindow(disc)))
        t->StopAll();
    PositionWeights();
    Vec2 target;
    float rotation = 0.0f;
    SlotPlace(disc, slot, target, rotation);
    const Vec2 from = weight->GetCentre();
    // Half a second per world unit: an offset of (0.3, 0.4) is a distance of 0.5 and takes 0.25 s.
    // The landing step is posted with the same time, so it comes as the weight arrives.
    const float seconds = 0.5f * std::hypot(target.x - from.x, target.y - from.y);
    if (cGUITransform* t = TransformOf(weight)) {
        t->Move(from, target, seconds, -1, kEaseFly, true, 0.0f);
        t->Rotate(weight->GetRotation(), rotation, seconds, -1, kEaseFly, 0.0f);
    }
    PostStep(kLand, seconds, -1, weight);
}

// --- Reset ---

void cScene58::Reset()
{
    // Nothing while a weight is held, moves or the lock opens: the layout would change under it.
    // (Balanced discs waiting for their opening never see the reset: the kit refuses it.)
    if (m_busy || m_held || m_dragging || AnyWeightMoving() || m_opening)
        return;
    m_busy = true;
    PuzzleLifecycle().Begin(m_resetRun);
    // The emptied text is what makes ResetPlace load the default layout.
    if (cSceneRecord* record = Record())
        record->extrainfo.clear();
    PostStep(kWeightsInput, 0.0f, 0);
    for (int k = 0; k < cScene58Discs::kWeights; ++k)
        FadeComponent(WeightWindow(kWeightFirst + k), 1.0f, 0.0f, 0.3f, -1, kEaseFly);
    // Waits for the 0.3 s fade-out, so the weights change places while they cannot be seen.
    PostStep(kResetPlace, 0.3f);
}

// Puts the weights into the default slots at the discs' present angles and fades them in. The
// discs turn only afterwards, in ResetSettle, with the weights following through Update.
void cScene58::ResetPlace()
{
    LoadState();
    PlaceWeights();
    for (int k = 0; k < cScene58Discs::kWeights; ++k)
        FadeComponent(WeightWindow(kWeightFirst + k), 0.0f, 1.0f, 0.3f, -1, kEaseFly);
    PostStep(kResetSettle, 0.3f);
}

// All discs turn at the same time, so the reset ends after the longest turn, not after the sum:
// turns of 0.2 s and 0.4 s end it after 0.4 s. If no disc has to turn, the wait is zero.
void cScene58::ResetSettle()
{
    float longest = 0.0f;
    for (int d = 0; d < cScene58Discs::kDiscs; ++d)
        longest = std::max(longest, SettleDisc(d));
    PostStep(kResetDone, longest);
}

bool cScene58::WeightsSettled() const
{
    if (m_held)
        return false;
    for (int k = 0; k < cScene58Discs::kWeights; ++k)
        if (!m_discs.IsResting(kWeightFirst + k))
            return false;
    return true;
}

// The discs stand at their angles at once, with every weight in its slot.
void cScene58::StandDiscs()
{
    for (int d = 0; d < cScene58Discs::kDiscs; ++d)
        if (iGUIComponent* disc = DiscWindow(d)) {
            // Stopped before the rotation is set, or a running turn would go on and overwrite it.
            if (cGUITransform* t = TransformOf(disc))
                t->StopAll();
            disc->SetRotation(m_discs.TargetAngle(d));
        }
    PositionWeights();
}

// The held weight goes home and the flying ones land, all at once; nothing is saved, as a
// weight that went home changes no layout.
void cScene58::SettleWeightsAtOnce()
{
    if (m_held) {
        // Keeps a slot on its home disc; the loop below then adds this weight like the flying
        // ones, since it does not rest yet.
        m_discs.ReserveHome(m_held->GetId());
        m_held = nullptr;
        if (iGUIComponent* sparkle = Component(kLock, kMouseEmitter)) {
            if (iParticleEmitter* e = sparkle->AsParticleEmitter())
                e->Stop();
            sparkle->SetEnabled(false);
        }
    }
    m_dragging = false;
    for (int k = 0; k < cScene58Discs::kWeights; ++k) {
        const int id = kWeightFirst + k;
        if (m_discs.IsResting(id))
            continue;
        if (iGUIComponent* weight = WeightWindow(id))
            if (cGUITransform* t = TransformOf(weight))
                t->StopAll();
        if (m_discs.Add(m_discs.Place(k).disc, id) < 0)
            ReportMissingData(__LINE__);
    }
    // Dropped only after each loose weight has been added, when no slot needs to be kept any more.
    m_discs.ClearReservations();
    StandDiscs();
}

// The reset's end at once: the default layout, every weight shown.
void cScene58::FinishReset()
{
    for (int k = 0; k < cScene58Discs::kWeights; ++k)
        if (iGUIComponent* weight = WeightWindow(kWeightFirst + k)) {
            // The cut can come in the middle of a fade, so the fade is stopped first and full
            // alpha set after it; otherwise a weight could stay half transparent.
            if (cGUITransform* t = TransformOf(weight))
                t->StopAll();
            weight->SetAlpha(1.0f);
        }
    LoadState();
    PlaceWeights();
    StandDiscs();
    m_busy = false;
}

// --- The opening and the ring ---

void cScene58::MoveFrontWindowsForward()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(GetGroupId(kLock)) : nullptr;
    if (!group)
        return;
    // Each call puts its window in front of the earlier ones, so the sparkle emitter ends up over
    // the shadow and the shadow over both frames.
    for (int id : {kFrameLeft, kFrameRight, kShadow, kSparkleEmitter})
        group->MoveComponentToFront(id);
}

void cScene58::Open()
{
    if (m_opening)
        return;
    m_opening = true;
    // Set at the start and not after the animation, so a player who leaves meanwhile finds the
    // lock open on return.
    SetBit(kBitLockOpen);
    MoveFrontWindowsForward();
    PostLocationMode(GetPrivateEvent(kLeave));
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    PostStep(kDiscsInput, 0.0f, 0);
    PostStep(kWeightsInput, 0.0f, 0);

    // Each centre piece moves for 0.9 s and its sector follows as it stops: starts at 0, 0.5 and
    // 1.0 s give sectors at 0.9, 1.4 and 1.9 s. The last sector slides for 1.8 s and ends at 3.7
    // s, together with the shadow fades.
    MoveBy(Component(kLock, kCentre1), kCentreLift, kPi / 2.0f, 0.9f, kEaseSlide);
    PostStep(kSlideSector, 0.9f, kMetal3);
    PostStep(kSlideCentre2, 0.5f);
    PostStep(kSlideSector, 1.4f, kMetal2);
    PostStep(kSlideCentre3, 1.0f);
    PostStep(kSlideSector, 1.9f, kMetal1);

    FadeComponent(Component(kLock, kDarkPatch), 1.0f, 0.0f, 3.2f);
    PostStep(kRevealRing, 3.4f);

    if (iGUIComponent* solved = Component(kLock, kShadowSolved)) {
        // Made transparent before it is made visible, so the solved shadow does not flash at full
        // strength.
        solved->SetAlpha(0.0f);
        solved->SetVisible(true);
        FadeComponent(solved, -1.0f, 1.0f, 3.7f);
    }
    FadeComponent(Component(kLock, kShadow), -1.0f, 0.0f, 3.7f);

    // The same times as the three sector slides above; change them together so that the dust rises
    // as each sector starts to move.
    const float delays[3] = {0.9f, 1.4f, 1.9f};
    for (int i = 0; i < 3; ++i)
        if (iGUIComponent* dust = Component(kLock, kDustEmitterFirst + i))
            PostStep(kEmitterStart, delays[i], -1, dust);
}

// Sends the metal part, its centre piece, its two discs and the weights on them the same way. For
// kMetal3 these are kCentre1 and discs 1 and 2. The part's id goes along with each step because
// SlidePart looks up the direction by it.
void cScene58::SlideSector(int part)
{
    const sSector* sector = nullptr;
    for (const sSector& s : kSectors)
        if (s.part == part)
            sector = &s;
    if (!sector) {
        ReportMissingData(__LINE__);
        return;
    }
    PostStep(kSlidePart, 0.0f, part, Component(kLock, sector->part));
    PostStep(kSlidePart, 0.0f, part, Component(kLock, sector->centre));
    for (int d : sector->discs) {
        PostStep(kSlidePart, 0.0f, part, DiscWindow(d));
        for (const cScene58Discs::Slot& s : m_discs.Disc(d).slots)
            if (s.weight >= 0)
                PostStep(kSlidePart, 0.0f, part, WeightWindow(s.weight));
    }
}

void cScene58::SlidePart(iGUIComponent* component, int part)
{
    if (!component) {
        ReportMissingData(__LINE__);
        return;
    }
    MoveBy(component, kSlideDistance, SectorDirection(part), 1.8f, kEaseSlide);
}

// Shared by the end of the opening and by later visits to the open lock, so it has to cope with a
// ring that is already gone.
void cScene58::RevealRing()
{
    iGUIComponent* ring = Component(kLock, kRing);
    if (!ring)
        return;
    // A ring already taken is in the bag: nothing to show or to take twice.
    if (GetBit(kBitRingTaken)) {
        ring->SetVisible(false);
        ring->SetEnabled(false);
        return;
    }
    ring->SetVisible(true);
    ring->SetEnabled(true);
    // The event carries a pointer to the member, not to a local, so the settings still exist when
    // it is handled.
    PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &m_ringSparkle);
}

void cScene58::TakeRing(void* data, int param)
{
    iGUIComponent* ring = Component(kLock, kRing);
    if (!ring || data != ring) {
        ReportMissingData(__LINE__);
        return;
    }
    // Two guards against a second ring: the saved bit, and the lifecycle's own hand-out check. The
    // bit is set before the item is collected.
    if (GetBit(kBitRingTaken) || !PuzzleLifecycle().HandOutOnce(kRing))
        return;
    SetBit(kBitRingTaken);
    SetSceneMapMark(kParentScene, kParentMapInterest, false);
    CollectItem(ring, param);
}

void cScene58::ShowOpened()
{
    // A step after an entry to the open lock, so its rows come here, not with the prologue; rows
    // cannot say the ring (shown with its sparkle until taken), the mode or the inputs.
    RevealRing();
    PostLocationMode(GetPrivateEvent(kLeave));
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    PostStep(kDiscsInput, 0.0f, 0);
    PostStep(kWeightsInput, 0.0f, 0);
    // Comes last and is given the same bit that each row of kRestore carries.
    ShowSolved(kBitLockOpen);
}
