/*
 * Runs a disc puzzle of twenty chips in four sets: using a held item on the socket opens the
 * niche, a press marks a chip, and a click on another trades the two. The windows' own positions
 * are the arrangement; they are turned into text for the record and back, and bits of the record
 * keep the opened, solved and reward-taken states. A swap, a reset and the final opening each run
 * as a chain of delayed steps that come back through OnStep. While a swap runs, m_busy, m_selected
 * and m_swapTarget describe it, and the puzzle lifecycle may cut it short on a skip, a reset or a
 * leave. Solving slides the disc apart and readies the reward.
 */
#include "game/scenes/scene66/cScene66.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/cLogger.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/state/cSceneRecord.h"

#include <array>
#include <utility>

using S = cScene66;
using Chips = cScene66Chips;

namespace {

constexpr int kAmbience = 105082;
constexpr int kSurface = 0;
constexpr int kSets = Chips::kSets;
constexpr int kChipLast = S::kChipFirst + Chips::kChips - 1;

constexpr float kBackDelay = 0.5f;
constexpr float kOpenSeconds = 0.8f;
constexpr float kCentreFadeSeconds = 0.4f;
constexpr float kUncoverSeconds = 0.6f;
// The swap's times must stay in this order: the chips are faded out at 0.15 s, trade places unseen
// at 0.2 s and start to grow at 0.25 s. The last step comes at 0.25 + 0.15 = 0.4 s.
constexpr float kSwapFadeSeconds = 0.15f;
constexpr float kSwapScale = 0.9f;
constexpr float kSwapPlacesDelay = 0.2f;
constexpr float kSwapGrowDelay = 0.25f;
constexpr float kHighlightSeconds = 0.2f;
constexpr float kSolvedDelay = 0.2f;
// The halves slide for 1.7 s, while the reward is readied after 0.6 s (kRewardDelay), so it can be
// taken before the slide ends.
constexpr float kDiscSeconds = 1.7f;
constexpr float kDiscDistance = 0.7f;
constexpr int kEaseShadowFade = 110;
constexpr int kEaseSlide = 13;
constexpr float kRewardDelay = 0.6f;
constexpr float kResetFadeSeconds = 0.15f;
constexpr float kResetSettleDelay = 0.25f;
constexpr Vec2 kSocketHint{0.0368f, 0.0383f};
constexpr Vec2 kRewardHint{0.0263f, -0.0128f};
// Chip k on slot k: every set in its quarter.
constexpr Chips::Arrangement kSolvedArrangement = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// The highlights in the order the scene walks them.
constexpr int kHighlightOrder[kSets] = {188, 190, 189, 191};

void StopTweens(iGUIComponent* c)
{
    // A window without a transform has no tweens to stop, so none is made for it here; a null
    // window is accepted as well.
    if (cGUITransform* t = c ? c->GetTransformIfMade() : nullptr)
        t->StopAll();
}

// From the present alpha to the target, its running tweens stopped first.
void FadeFromNow(iGUIComponent* c, float to, float seconds)
{
    if (!c)
        return;
    StopTweens(c);
    FadeComponent(c, -1.0f, to, seconds);
}

void ScaleBy(iGUIComponent* c, float from, float to, float seconds)
{
    if (cGUITransform* t = TransformOf(c))
        t->Scale({from, from}, {to, to}, seconds, -1, 0, 0.0f);
}

// Moves the window 0.7 up or down from where its centre stands now; positive y is up. A centre at
// y 0.1 ends at 0.8 when sent up, one at -0.1 ends at -0.8 when sent down.
void SlideAway(iGUIComponent* c, bool up)
{
    cGUITransform* t = TransformOf(c);
    if (!t)
        return;
    const Vec2 from = c->GetCentre();
    const Vec2 to{from.x, from.y + (up ? kDiscDistance : -kDiscDistance)};
    t->Move(from, to, kDiscSeconds, -1, kEaseSlide, true, 0.0f);
}

void StartEmitter(iGUIComponent* c, bool on)
{
    // A missing window, or one that is no particle emitter, is passed over silently.
    iParticleEmitter* e = c ? c->AsParticleEmitter() : nullptr;
    if (!e)
        return;
    if (on)
        e->Start();
    else
        e->Stop();
}

Vec2 Plus(const Vec2& a, const Vec2& b)
{
    return {a.x + b.x, a.y + b.y};
}

// Row i of what the open niche and the solved disc show on later visits: the niche opened (the
// socket filled, the centre piece in, every chip uncovered), then the solved disc (every chip with
// its copy, cover and shadow gone, the centre piece and the rims with them).
constexpr int kOpenRows = 3 + Chips::kChips;
// With twenty chips this is 23 rows for the opened niche (3 and a cover per chip) and 83 for the
// solved disc (4 parts per chip and 3 single ones), 106 in total. A new row must be counted here
// as well as added in RestoreRow.
constexpr int kRestoreRows = kOpenRows + 4 * Chips::kChips + 3;
constexpr sRestore RestoreRow(int i)
{
    constexpr int kChipParts[4] = {S::kChipFirst, S::kCopyFirst, S::kCoverFirst, S::kShadowFirst};
    constexpr int kSolvedParts[3] = {S::kCentrePiece, S::kUpperRim, S::kLowerRim};
    if (i == 0)
        return {S::kBitOpen, S::kNiche, S::kSocket, -1, 0};
    if (i == 1)
        return {S::kBitOpen, S::kNiche, S::kSocketShadow, 0};
    if (i == 2)
        return {S::kBitOpen, S::kNiche, S::kCentrePiece, 1, -1, 1.0f};
    if (i < kOpenRows)
        return {S::kBitOpen, S::kNiche, S::kCoverFirst + i - 3, -1, -1, 0.0f};
    // From here i counts within the solved rows. Row 44 becomes 21: 21 / 20 picks the second part,
    // the copies, and 21 % 20 the copy of chip 1. Rows 103 to 105 become 80 to 82 and pick the
    // centre piece and the two rims.
    i -= kOpenRows;
    if (i < 4 * Chips::kChips)
        return {S::kBitSolved, S::kNiche, kChipParts[i / Chips::kChips] + i % Chips::kChips, 0};
    return {S::kBitSolved, S::kNiche, kSolvedParts[i - 4 * Chips::kChips], 0};
}

// Expands the indices 0, 1, 2 and so on into one RestoreRow call each, so the table is built at
// compile time and keeps the row order: the solved rows stand after the opened ones, whose centre
// piece they hide again.
template <std::size_t... I>
constexpr std::array<sRestore, sizeof...(I)> RestoreTable(std::index_sequence<I...>)
{
    return {RestoreRow(static_cast<int>(I))...};
}

constexpr std::array<sRestore, kRestoreRows> kRestore = RestoreTable(std::make_index_sequence<kRestoreRows>{});

} // namespace

cScene66::cScene66() : cHandBuiltScene(66, L"data/scene66/")
{
    SetRestoreRows(kRestore);
    SetFootstepSurface(kSurface);
    ResetOnRelease(m_busy);
    ResetOnRelease(m_resetLock);
    ResetOnRelease(m_selected);
    ResetOnRelease(m_swapTarget);
    ResetOnRelease(m_swapPlaced);
    DefinePuzzle();
    SetHints({{sHint::kAnyView, [this] { return HasItem(kSunSymbol); }, sHintReply::World(kSocketHint.x, kSocketHint.y)},
              {sHint::kAnyView, [this] { return GetBit(kBitSolved) && !GetBit(kBitRewardTaken); },
               sHintReply::World(kRewardHint.x, kRewardHint.y)},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

// Hands the lifecycle the callbacks it drives the puzzle with. They are set in the constructor,
// before Init builds the windows, so they look windows up when called and must not keep pointers
// from here.
void cScene66::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitSolved); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        // A chip and its copy go in as neighbours, chip first; a missing window is left out.
        for (int id = kChipFirst; id <= kChipLast; ++id)
            for (int part : {id, id + kCopyOffset})
                if (iGUIComponent* c = At(part))
                    out.push_back(c);
    });
    // A reset clears the text: the chips start from the default arrangement.
    puzzle.SetLayoutTexts([] { return std::wstring(); },
                          [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    puzzle.SetSolvedLayoutText([] { return SolvedLayoutText(); });
    puzzle.SetMoveSteps({kChipClick, kChipPress});
    // The chips as they stand: the swap that completes the seasons is judged as it lands, also
    // when a leave lands it.
    puzzle.SetJudgement([this] { return m_chips.IsSolved(ChipCorners()); }, [this] {
        SaveState();
        // A solved disc stands in an opened niche.
        SetBit(kBitOpen);
        SetBit(kBitSolved);
    });
    // A skip or a reset drops the swap under way: its chips show whole where they stand. Leaving
    // lands it: the two chips trade places, and the arrangement is judged.
    m_swapRun = puzzle.DefineRun({{kSwapPlaces, kSwapGrow, kSwapEnd}, cPuzzleLifecycle::eEnding::kAbandon,
                                  [this](ePuzzleCut cut) {
                                      if (cut == ePuzzleCut::kLeave)
                                          LandSwap();
                                      else
                                          AbandonSwap();
                                  }});
    puzzle.SetLandsSolved(m_swapRun, [this] { return SwapLandsSolved(); });
    // Every chip in its season but the first of the first two sets, each on the other's slot: a
    // click on the one, then on the other, swaps them home.
    puzzle.SetSolvingMove(
        [this] {
            SetBit(kBitOpen);
            Chips::Arrangement slots{};
            for (int k = 0; k < Chips::kChips; ++k)
                slots[static_cast<std::size_t>(k)] = k;
            // With five chips to a set, chip 0 now names slot 5 and chip 5 names slot 0, which
            // gives the text "5|1|2|3|4|0|6|" and so on up to "19|". RestoreState reads it in this
            // form.
            std::swap(slots[0], slots[Chips::kPerSet]);
            if (cSceneRecord* record = Record()) {
                record->extrainfo.clear();
                for (int slot : slots)
                    record->extrainfo += std::to_wstring(slot) + L"|";
            }
        },
        [this] {
            // The press on chip 0 marks it, and its click does nothing because Swap refuses a chip
            // paired with itself. The press on the other chip leaves the mark alone, and its click
            // starts the swap. An earlier mark would break this, since a press on a marked chip
            // lets it go. The other chip is tested before anything is posted, so a refusal there
            // leaves no half-made move.
            iGUIComponent* other = At(kChipFirst + Chips::kPerSet);
            if (m_busy || m_selected || !cPuzzleLifecycle::TakesPress(other) ||
                !cPuzzleLifecycle::PostPress(At(kChipFirst)))
                return false;
            cPuzzleLifecycle::PostClick(At(kChipFirst));
            cPuzzleLifecycle::PostPress(other);
            cPuzzleLifecycle::PostClick(other);
            return true;
        });
}

// The chips where the swap under way leaves them: the copies keep their size while the chips
// shrink and grow, and trade places with them.
bool cScene66::SwapLandsSolved()
{
    // Without a complete swap under way there is nothing to land. m_busy is tested first because
    // m_swapTarget keeps its old value after a swap.
    if (!m_busy || !m_selected || !m_swapTarget || !Chips::IsChip(m_selected->GetId()) ||
        !Chips::IsChip(m_swapTarget->GetId()))
        return false;
    Chips::Corners corners{};
    for (int k = 0; k < Chips::kChips; ++k)
        if (iGUIComponent* copy = At(kCopyFirst + k))
            corners[static_cast<std::size_t>(k)] = *copy->GetPosition();
    // Before the trade the copies still stand on the old slots, so the two corners are exchanged
    // in the local array; after it they are right already. No window moves, so the question can be
    // asked at any point of the swap.
    if (!m_swapPlaced)
        std::swap(corners[static_cast<std::size_t>(m_selected->GetId() - kChipFirst)],
                  corners[static_cast<std::size_t>(m_swapTarget->GetId() - kChipFirst)]);
    return m_chips.IsSolved(corners);
}

void cScene66::Init()
{
    m_busy = false;
    m_resetLock = false;
    m_selected = nullptr;
    // The sound ids from the first to the last must stay a run without gaps: each number is both
    // the id and the file name.
    for (int id = kSoundSunPlaced; id <= kSoundDiscOpens; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneTexts();
    SharedSceneTexture(GetTextures(), L"data/Inventory/maze_stone_part_2_big.png");
    BuildWindows();
}

void cScene66::Start()
{
    PlaySceneSoundSet(kAmbience);
    ShowSceneGroup(kNiche);
    PostBackTarget(GetPrivateEvent(kLeave));
    PostNormalMode();
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    // A solved disc holds every chip in its season whatever the text kept (the skip keeps the
    // arrangement it met); chips saved in their seasons before the judgement came are solved now.
    if (GetBit(kBitSolved))
        PlaceChips(kSolvedArrangement);
    else
        RestoreState();
    // The judgement reads the chips' window positions, so it has to follow their placing. It may
    // set the opened and solved bits, which the restore rows and the tests below depend on.
    PuzzleLifecycle().Judge();
    RestoreFromRecord();
    if (GetBit(kBitOpen))
        OpenPuzzle(false);
    if (GetBit(kBitSolved))
        ShowSolvedState();
    if (GetBit(kBitRewardTaken))
        PostStep(kLeave);
    else
        SetSceneMapMark(kParentScene, kParentMapInterest, true);
    m_busy = false;
    m_resetLock = false;
    m_selected = nullptr;
    // The highlights start dark because CheckSeason compares with their present alpha. A season
    // already complete on entry therefore fades in with its sound, while a solved disc gets its
    // highlights at once and silently.
    for (int id : kHighlightOrder)
        SetComponentAlpha(kNiche, id, 0.0f);
    if (!GetBit(kBitSolved)) {
        // One chip is enough to name its set: the offsets 0, 5, 10 and 15 stand for sets 0 to 3.
        for (int set = 0; set < kSets; ++set)
            CheckSeason(kChipFirst + set * Chips::kPerSet);
    } else {
        for (int id : kHighlightOrder)
            SetComponentAlpha(kNiche, id, 1.0f);
        // Entry plays no opening, so the shadow is put straight to the alpha at which OpenDisc's
        // fade ends.
        SetComponentAlpha(kNiche, kInnerShadow, 0.0f);
    }
}

// --- Events ---

void cScene66::OnBack()
{
    PostStep(kLeave, kBackDelay);
}

// A reset asked for during another is dropped. The lock opens at kResetDone, 0.15 + 0.25 + 0.15 =
// 0.55 s after the reset began.
void cScene66::OnPuzzleReset()
{
    if (!m_resetLock)
        Reset();
}

// Takes both the input of the windows and the scene's own delayed steps. Presses and clicks that
// carry no chip are dropped here, whereas the swap steps pass the null on and report it as missing
// data.
void cScene66::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kSocketClick:
        UseSocket();
        break;
    case kUncover:
        Uncover();
        break;
    case kChipsInput:
        EnableChips(param == 1);
        break;
    case kGlowOn:
    case kGlowOff:
        Glow(data, k == kGlowOn);
        break;
    case kChipClick:
        if (iGUIComponent* chip = ChipOf(data))
            Swap(chip);
        break;
    case kChipPress:
        if (iGUIComponent* chip = ChipOf(data))
            Mark(chip);
        break;
    case kSwapGrow:
        SwapGrow(ChipOf(data));
        break;
    case kSwapEnd:
        SwapEnd(ChipOf(data));
        break;
    case kSwapPlaces:
        SwapPlaces(ChipOf(data));
        break;
    // Any nonzero param turns the input on here, while kChipsInput wants exactly 1.
    case kChipsInputAll:
        EnableChips(param != 0);
        break;
    case kOpenDisc:
        OpenDisc();
        break;
    case kDiscDustStop:
        StartEmitter(At(kDiscDust), false);
        break;
    case kRewardReady:
        RewardReady();
        break;
    case kLeave:
        GoToScene(kParentScene);
        break;
    case kResetPlace:
        ResetPlace();
        break;
    case kResetUncover:
        ResetUncover();
        break;
    case kTakeReward:
        TakeReward(data, param);
        break;
    case kResetDone:
        m_resetLock = false;
        break;
    default:
        break;
    }
}

// --- Lookups ---

iGUIComponent* cScene66::ChipOf(void* data)
{
    if (!data)
        return nullptr;
    // The id is read before the pointer is compared, so data must point to a live component. The
    // comparison then turns away a window that merely shares a chip's id but is not the one this
    // scene looks up.
    const int id = static_cast<iGUIComponent*>(data)->GetId();
    if (!Chips::IsChip(id))
        return nullptr;
    iGUIComponent* chip = At(id);
    return chip == data ? chip : nullptr;
}

// Collects the positions of the chip windows, which are the arrangement itself; no separate slot
// list is kept in step with them. A missing chip counts as standing at (0, 0). A chip shrunk by a
// swap has its corner away from its slot.
cScene66Chips::Corners cScene66::ChipCorners()
{
    Chips::Corners corners{};
    for (int k = 0; k < Chips::kChips; ++k)
        if (iGUIComponent* chip = At(kChipFirst + k))
            corners[static_cast<std::size_t>(k)] = *chip->GetPosition();
    return corners;
}

bool cScene66::CheckSeasonComplete(int chipId)
{
    return Chips::IsChip(chipId) && m_chips.IsSetComplete(Chips::SetOf(chipId), ChipCorners());
}

// --- The socket and the opening ---

void cScene66::UseSocket()
{
    if (!IsHolding(kSunSymbol)) {
        ShowComment(L"hint0");
        return;
    }
    RestartSound(kSoundSunPlaced);
    // Recorded before the animation, so a visit that ends during the opening finds the niche open
    // next time.
    SetBit(kBitOpen);
    UseHeldItem();
    OpenPuzzle(true);
}

// Entry passes false and gets the end state at once; using the socket passes true. The animated
// way scales the centre for 0.8 s, then fades the covers for 0.6 s, so the chips take input after
// 1.4 s.
void cScene66::OpenPuzzle(bool animated)
{
    // On entry the rows have opened the niche: the centre's scale and the chips' input stay here.
    iGUIComponent* centre = At(kCentrePiece);
    if (!animated) {
        ScaleBy(centre, 1.05f, 1.0f, 0.0f);
        PostStep(kChipsInput, 0.0f, 1);
    } else {
        Enable(kNiche, kSocket, false);
        Show(kNiche, kSocketShadow, false);
        ScaleBy(centre, 1.05f, 1.0f, kOpenSeconds);
        if (centre) {
            // The alpha goes to 0 before the piece is made visible, otherwise it could show at
            // full strength ahead of its fade.
            centre->SetAlpha(0.0f);
            FadeComponent(centre, 0.0f, 1.0f, kCentreFadeSeconds);
            centre->SetVisible(true);
        }
        PostStep(kUncover, kOpenSeconds);
        StartEmitter(At(kOpeningDust), true);
    }
    // A solved disc takes no skip or reset.
    if (!GetBit(kBitSolved))
        EnterPuzzleMode(L"help", -1);
}

void cScene66::Uncover()
{
    StartEmitter(At(kOpeningDust), false);
    for (int k = 0; k < Chips::kChips; ++k)
        FadeComponent(At(kCoverFirst + k), 1.0f, 0.0f, kUncoverSeconds);
    // Input waits for the covers to be gone, so a chip cannot be marked while it is still hidden.
    PostStep(kChipsInput, kUncoverSeconds, 1);
}

void cScene66::EnableChips(bool on)
{
    for (int k = 0; k < Chips::kChips; ++k) {
        Enable(kNiche, kChipFirst + k, on);
        Enable(kNiche, kCopyFirst + k, on);
    }
}

// Lights or darkens the copy lying on a chip, which is the chip's glow. Requests during a swap are
// ignored, because the copies of the moving chips must stay dark.
void cScene66::Glow(void* data, bool on)
{
    if (m_busy || !data)
        return;
    const int id = static_cast<iGUIComponent*>(data)->GetId();
    iGUIComponent* copy = id >= kCopyFirst && id < kCopyFirst + Chips::kChips ? At(id) : nullptr;
    if (!copy || copy != data)
        return;
    // A fade still running would overwrite the alpha set next.
    StopTweens(copy);
    copy->SetAlpha(on ? 1.0f : 0.0f);
}

// --- Marking and swapping ---

void cScene66::Mark(iGUIComponent* chip)
{
    // The swap under way keeps its marked chip.
    if (m_busy || (m_selected && m_selected != chip))
        return;
    // A second press on the marked chip lets it go. The click that follows then finds no marked
    // chip, and Swap returns without doing anything.
    if (m_selected == chip) {
        Unmark();
        return;
    }
    RestartSound(kSoundMarked);
    m_selected = chip;
    PostStep(kChipMarked);
    // The tint and the disabled state are the mark. The copy's alpha is left alone, so the tint
    // shows as strongly as the glow already does. Unmark, or the input switch at the end of a
    // swap, enables the copy again.
    if (iGUIComponent* copy = At(chip->GetId() + kCopyOffset)) {
        copy->SetColour(0.6f, 0.6f, 0.1f);
        copy->SetEnabled(false);
    }
}

void cScene66::Unmark()
{
    iGUIComponent* marked = m_selected;
    m_selected = nullptr;
    // Every copy is darkened, not just the marked one, so no glow is left from another chip. Glow
    // refuses while m_busy is set, so Unmark is of use only outside a swap.
    for (int k = 0; k < Chips::kChips; ++k)
        PostStep(kGlowOff, 0.0f, -1, At(kCopyFirst + k));
    if (iGUIComponent* copy = marked ? At(marked->GetId() + kCopyOffset) : nullptr) {
        copy->SetColour(1.0f, 1.0f, 1.0f);
        copy->SetEnabled(true);
    }
}

void cScene66::Swap(iGUIComponent* b)
{
    iGUIComponent* a = m_selected;
    // The click on the chip that was just marked ends here, so marking takes a press and swapping
    // a click on a different chip.
    if (!a || a == b || m_busy)
        return;
    RestartSound(kSoundSwap);
    m_busy = true;
    m_swapTarget = b;
    // Says that the trade is still to come; SwapLandsSolved and LandSwap read it to decide whether
    // they must make it themselves.
    m_swapPlaced = false;
    // From here a skip, a reset or a leave can cut the swap; SwapEnd closes the run with Done.
    PuzzleLifecycle().Begin(m_swapRun);
    PostStep(kChipsInputAll, 0.0f, 0);
    for (iGUIComponent* chip : {a, b}) {
        // The copies go dark and lose the tint, so neither glow nor mark is seen while the chips
        // move.
        if (iGUIComponent* copy = At(chip->GetId() + kCopyOffset)) {
            StopTweens(copy);
            copy->SetAlpha(0.0f);
            copy->SetColour(1.0f, 1.0f, 1.0f);
        }
        FadeComponent(chip, 1.0f, 0.0f, kSwapFadeSeconds);
        ScaleBy(chip, 1.0f, kSwapScale, kSwapFadeSeconds);
        FadeComponent(At(chip->GetId() + kShadowOffset), 1.0f, 0.0f, kSwapFadeSeconds);
    }
    // The second chip travels as the steps' data, while the first stays in m_selected. Clearing
    // m_selected before SwapEnd would leave the steps without their first chip.
    PostStep(kSwapPlaces, kSwapPlacesDelay, -1, b);
    PostStep(kSwapGrow, kSwapGrowDelay, -1, b);
}

void cScene66::SwapPlaces(iGUIComponent* b)
{
    iGUIComponent* a = m_selected;
    if (!a || !b) {
        ReportMissingData(__LINE__);
        return;
    }
    m_swapPlaced = true;
    // Both centres are read before either is written, or both chips would land on one slot.
    // Centres are used because the chips are shrunk to 0.9 by now and their corners no longer mark
    // their slots.
    const Vec2 centreA = a->GetCentre();
    const Vec2 centreB = b->GetCentre();
    a->SetCentre(centreB);
    b->SetCentre(centreA);
    for (iGUIComponent* chip : {a, b}) {
        const Vec2 centre = chip->GetCentre();
        if (iGUIComponent* copy = At(chip->GetId() + kCopyOffset))
            copy->SetCentre(centre);
        // The shadow is not centred on its chip but shifted by a fixed offset, as in PlaceChips.
        if (iGUIComponent* shadow = At(chip->GetId() + kShadowOffset))
            shadow->SetCentre(Plus(centre, ShadowShift()));
    }
}

void cScene66::SwapGrow(iGUIComponent* b)
{
    iGUIComponent* a = m_selected;
    if (!a || !b) {
        ReportMissingData(__LINE__);
        return;
    }
    for (iGUIComponent* chip : {a, b}) {
        FadeComponent(chip, 0.0f, 1.0f, kSwapFadeSeconds);
        // The growth undoes the shrinking: 0.9 times 1 / 0.9 is 1, so the chip ends at the size it
        // had before the swap.
        ScaleBy(chip, 1.0f, 1.0f / kSwapScale, kSwapFadeSeconds);
        FadeComponent(At(chip->GetId() + kShadowOffset), 0.0f, 1.0f, kSwapFadeSeconds);
    }
    PostStep(kSwapEnd, kSwapFadeSeconds, -1, b);
    SaveState();
}

void cScene66::SwapEnd(iGUIComponent* b)
{
    // The run is closed before the chips are checked, so a missing chip cannot leave it open.
    PuzzleLifecycle().Done(m_swapRun);
    iGUIComponent* a = m_selected;
    if (!a || !b) {
        ReportMissingData(__LINE__);
        return;
    }
    iGUIComponent* coverA = At(a->GetId() + kCoverOffset);
    iGUIComponent* coverB = At(b->GetId() + kCoverOffset);
    // The covers are transparent during play, so their trade can wait until here. It puts each
    // cover back over its own chip.
    if (coverA && coverB) {
        const Vec2 centreA = coverA->GetCentre();
        coverA->SetCentre(coverB->GetCentre());
        coverB->SetCentre(centreA);
    }
    CheckSeason(b->GetId());
    CheckSeason(a->GetId());
    // A solving swap leaves m_busy and m_selected set on purpose: they keep presses and glows out
    // while the disc opens.
    if (m_chips.IsSolved(ChipCorners())) {
        if (GetBit(kBitSolved))
            return; // skipped while the chips moved: the disc opens already
        SetBit(kBitSolved);
        PostStep(kChipsInputAll, 0.0f, 0);
        PostStep(kOpenDisc, kSolvedDelay);
        return;
    }
    m_busy = false;
    // A skip while the chips moved leaves them out of input: the disc opens.
    if (GetBit(kBitSolved)) {
        m_selected = nullptr;
        return;
    }
    // The pointer may have come to rest on a chip while input was off, so its glow is asked for by
    // hand. m_busy has to be false by then, since Glow ignores requests during a swap.
    const Vec2 mouse = getMouseWorldPos();
    for (iGUIComponent* chip : {b, a})
        if (iGUIComponent* copy = At(chip->GetId() + kCopyOffset); copy && copy->IsMouseOver(mouse.x, mouse.y))
            PostStep(kGlowOn, 0.0f, -1, copy);
    PostStep(kChipsInputAll, 0.0f, 1);
    m_selected = nullptr;
}

void cScene66::CheckSeason(int chipId)
{
    if (!Chips::IsChip(chipId))
        return;
    iGUIComponent* highlight = At(kHighlightFirst + Chips::SetOf(chipId));
    if (!highlight)
        return;
    const bool complete = CheckSeasonComplete(chipId);
    // The highlight's alpha serves as the memory of the last result, so nothing happens and no
    // sound plays while a season stays as it was. A highlight caught at 0.4 on its way down goes
    // back up from 0.4.
    const float alpha = highlight->GetAlpha();
    if (complete && alpha < 1.0f) {
        RestartSound(kSoundSetDone);
        FadeFromNow(highlight, 1.0f, kHighlightSeconds);
    } else if (!complete && alpha > 0.0f) {
        FadeFromNow(highlight, 0.0f, kHighlightSeconds);
    }
}

// --- State text ---

void cScene66::SaveState()
{
    cSceneRecord* record = Record();
    if (!record)
        return;
    // When the corners give no state text, the record keeps the one it had.
    if (std::optional<std::wstring> text = m_chips.StateText(ChipCorners()))
        record->extrainfo = *text;
}

void cScene66::RestoreState()
{
    const cSceneRecord* record = Record();
    const std::wstring text = record ? record->extrainfo : std::wstring();
    // An empty text is the normal case of a first visit or a reset and gives the default
    // arrangement quietly. A text that cannot be parsed gives the same arrangement but is logged.
    std::optional<Chips::Arrangement> saved = Chips::ParseState(text);
    if (!saved && !text.empty())
        GetLogger().Log("cScene66: the saved chips are no arrangement; the chips start shuffled");
    PlaceChips(saved ? *saved : Chips::kDefault);
}

// Entry k is the slot of chip k: with slots[0] = 5, chip 0, its copy and its cover go to slot 5,
// and its shadow goes there plus the shift. Positions alone are set, so alpha, size and marks must
// be put right by the caller.
void cScene66::PlaceChips(const Chips::Arrangement& slots)
{
    for (int k = 0; k < Chips::kChips; ++k) {
        const Vec2 at = m_chips.Slot(slots[static_cast<std::size_t>(k)]);
        for (int id : {kChipFirst + k, kCopyFirst + k, kCoverFirst + k})
            if (iGUIComponent* c = At(id))
                c->SetPosition(at);
        if (iGUIComponent* shadow = At(kShadowFirst + k))
            shadow->SetPosition(Plus(at, ShadowShift()));
    }
}

// --- Reset and skip ---

void cScene66::Reset()
{
    m_resetLock = true;
    // Cleared at once, so leaving in the middle of a reset still brings the default arrangement
    // next time.
    if (cSceneRecord* record = Record())
        record->extrainfo.clear();
    // A chip marked before the reset is let go, so the new arrangement starts unmarked.
    if (m_selected && !m_busy)
        Unmark();
    PostStep(kChipsInputAll, 0.0f, 0);
    // The covers hide the chips before ResetPlace moves them, so the jump to the new slots is not
    // seen.
    for (int k = 0; k < Chips::kChips; ++k)
        FadeComponent(At(kCoverFirst + k), 0.0f, 1.0f, kResetFadeSeconds);
    PostStep(kResetPlace, kResetFadeSeconds);
}

void cScene66::ResetPlace()
{
    PlaceChips(Chips::kDefault);
    // The highlights follow the new arrangement at once.
    for (int set = 0; set < kSets; ++set)
        CheckSeason(kChipFirst + set * Chips::kPerSet);
    PostStep(kResetUncover, kResetSettleDelay);
}

void cScene66::ResetUncover()
{
    // Input returns when the covers have faded, at the same delay as the end of the lock.
    PostStep(kChipsInputAll, kResetFadeSeconds, 1);
    for (int k = 0; k < Chips::kChips; ++k)
        FadeComponent(At(kCoverFirst + k), 1.0f, 0.0f, kResetFadeSeconds);
    PostStep(kResetDone, kResetFadeSeconds);
}

void cScene66::Skip()
{
    // A second skip, or one after the last swap solved it, changes nothing.
    if (GetBit(kBitSolved))
        return;
    // Set before the opening is posted, so a second skip during the delay stops at the test above
    // and cannot open the disc twice.
    SetBit(kBitSolved);
    AbandonSwap();
    PostStep(kChipsInputAll, 0.0f, 0);
    PostStep(kOpenDisc, kSolvedDelay);
    FadeHighlightsUp();
    // OpenDisc slides the chips and shadows but not the copies, so a lit copy would stay behind in
    // the empty place.
    for (int k = 0; k < Chips::kChips; ++k)
        Show(kNiche, kCopyFirst + k, false);
}

void cScene66::AbandonSwap()
{
    // A mark without a swap is dropped too, before the test for a running swap.
    m_selected = nullptr;
    if (!m_busy)
        return;
    m_busy = false;
    // The swap's steps would hold its two chips in place while the disc slides away.
    for (int k : {kSwapPlaces, kSwapGrow, kSwapEnd})
        CancelStep(k);
    // The pair is no longer known here, so all chips are put right; for those that were not moving
    // this changes nothing to see. The copies do not shrink in a swap, which makes their size the
    // one to return to.
    for (int id = kChipFirst; id <= kChipLast; ++id) {
        iGUIComponent* chip = At(id);
        iGUIComponent* copy = At(id + kCopyOffset);
        iGUIComponent* shadow = At(id + kShadowOffset);
        if (!chip || !copy || !shadow)
            continue;
        StopTweens(chip);
        chip->SetAlpha(1.0f);
        chip->SetSizeKeepCentre(*copy->GetSize());
        StopTweens(shadow);
        shadow->SetAlpha(1.0f);
    }
}

void cScene66::LandSwap()
{
    // The trade needs m_selected, so it has to come before AbandonSwap clears it. A swap already
    // placed must not be traded again, or the chips would go back.
    if (m_busy && m_selected && m_swapTarget && !m_swapPlaced)
        SwapPlaces(m_swapTarget);
    // Whole and at full size, each chip's corner stands on its slot again. The judgement saves
    // the chips it finds solved; a swap that solves nothing is kept only once it has grown back.
    AbandonSwap();
}

// Gives "0|1|2|" and so on up to "19|", the same form in which the solving move writes its slots.
std::wstring cScene66::SolvedLayoutText()
{
    std::wstring text;
    for (int slot : kSolvedArrangement)
        text += std::to_wstring(slot) + L"|";
    return text;
}

void cScene66::FadeHighlightsUp()
{
    for (int id : kHighlightOrder)
        FadeFromNow(At(id), 1.0f, kHighlightSeconds);
}

// --- The disc opens, the reward ---

void cScene66::OpenDisc()
{
    RestartSound(kSoundDiscOpens);
    if (iGUIComponent* shadow = At(kInnerShadow))
        if (cGUITransform* t = TransformOf(shadow))
            t->Fade(1.0f, 0.0f, kDiscSeconds, -1, kEaseShadowFade, 0.0f, false);
    for (int first : {kChipFirst, kShadowFirst})
        for (int k = 0; k < Chips::kChips; ++k)
            if (iGUIComponent* c = At(first + k))
                SlideAway(c, c->GetCentre().y > 0.0f);
    SlideAway(At(kUpperRim), true);
    SlideAway(At(kLowerRim), false);
    SlideAway(At(kCentrePiece), true);
    StartEmitter(At(kDiscDust), true);
    PostStep(kDiscDustStop, kRewardDelay);
    PostStep(kRewardReady, kRewardDelay);
    PostLocationMode(GetPrivateEvent(kLeave));
}

void cScene66::ShowSolvedState()
{
    // The rows have cleared the disc: the chips' input, the mode and the reward stay here.
    PostStep(kChipsInputAll, 0.0f, 0);
    PostLocationMode(GetPrivateEvent(kLeave));
    // On a later visit the disc is gone already, but the reward still becomes available after the
    // same 0.6 s.
    if (!GetBit(kBitRewardTaken))
        PostStep(kRewardReady, kRewardDelay);
}

void cScene66::RewardReady()
{
    iGUIComponent* reward = At(kMazeStonePart);
    if (!reward)
        return;
    // The reward takes input only from this step on, which comes after the disc has begun to open
    // or, on a later visit, after the entry delay.
    reward->SetEnabled(true);
    PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &m_rewardSparkle);
}

void cScene66::TakeReward(void* data, int param)
{
    iGUIComponent* reward = At(kMazeStonePart);
    // The event must carry the reward window itself; anything else is reported and leaves the
    // record and the map mark untouched.
    if (!reward || data != reward) {
        ReportMissingData(__LINE__);
        return;
    }
    // This bit keeps the reward from being readied again, ends its hint and makes the next entry
    // leave for the parent scene at once.
    SetBit(kBitRewardTaken);
    SetSceneMapMark(kParentScene, kParentMapInterest, false);
    CollectItem(reward, param);
}
