/*
 * Plays the box scene: the player picks up a recipe part, fits a handle, cranks the lid open, adds
 * three slides and solves a two-row card puzzle that gives up a key half. Progress is kept as bits
 * in the scene's record and the card layout as text beside them; Start rebuilds the picture from
 * both. Clicks, animations and waits reach OnStep as numbered steps, which do their part and often
 * post the next step with a delay, so the timing lives in chains of posts. DefinePuzzle tells the
 * puzzle lifecycle which steps form such a chain and how to end it when a skip, a reset or leaving
 * cuts in.
 */
#include "game/scenes/scene60/cScene60.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenes/scene59/cScene59.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cSceneRecord.h"

using S = cScene60;
using R = cScene60Rows;

namespace {

constexpr int kAmbience = 105014;
constexpr int kSurface = 2;
constexpr float kPulsePeriod = 3.0f;
constexpr const wchar_t* kRecipePart = L"data/Bag/weed_killer_part_1.png";
constexpr const wchar_t* kAdvisorTexture = L"scene60_fey_video";
constexpr int kEaseThereAndBack = 125;
constexpr float kHandleRock = 0.211555f;
// Has to cover the whole crank chain before the opened box is swapped in: lift 0.15, first rock
// 1.0, second lift 0.15, second rock 1.0, together 2.3. Change one of those times and this one
// must follow.
constexpr float kOpenDelay = 2.3f;

// End pose of one knob and its shadow. The same numbers drive the turn while cranking and the
// standing pose on a later entry, so the two cannot drift apart.
struct sKnob {
    int shadow;
    int knob;
    float shadowAngle;
    float knobAngle;
    Vec2 shadowPivot;
    Vec2 knobPivot;
};
constexpr sKnob kRightKnob = {S::kKnobShadowRight, S::kKnobRight, -1.903996f, -1.903996f,
                              {0.096977f, -0.39268f}, {0.096977f, -0.388659f}};
constexpr sKnob kLeftKnob = {S::kKnobShadowLeft, S::kKnobLeft, 1.942075f, 1.903996f,
                             {-0.071417f, -0.39768f}, {-0.071417f, -0.388659f}};

// What the steps done show on later visits, in the order they were done.
constexpr sRestore kRestore[] = {
    // The crank handle in its socket.
    {S::kBitHandle, S::kBox, S::kHandle, 1, 1},
    {S::kBitHandle, S::kBox, S::kSocket, -1, 0},
    {S::kBitHandle, S::kBox, S::kKnobPlate, 1},
    {S::kBitHandle, S::kBox, S::kKnobMask, 1},
    // The lid open: the opened box, its rows and arrows (110 to 132), the three missing slides
    // out, the compartment shut and the corner masks (226 to 229).
    {S::kBitSlideBoxOpen, S::kBox, S::kHandle, 0, 0},
    {S::kBitSlideBoxOpen, S::kBox, S::kKnobPlate, 0},
    {S::kBitSlideBoxOpen, S::kBox, S::kKnobMask, 0},
    {S::kBitSlideBoxOpen, S::kBox, S::kShine, 0},
    {S::kBitSlideBoxOpen, S::kBox, S::kGuards, 0},
    {S::kBitSlideBoxOpen, S::kBox, 110, 1},
    {S::kBitSlideBoxOpen, S::kBox, 111, 1},
    {S::kBitSlideBoxOpen, S::kBox, 112, 1},
    {S::kBitSlideBoxOpen, S::kBox, 113, 1},
    {S::kBitSlideBoxOpen, S::kBox, 114, 1},
    {S::kBitSlideBoxOpen, S::kBox, 115, 1},
    {S::kBitSlideBoxOpen, S::kBox, 116, 1},
    {S::kBitSlideBoxOpen, S::kBox, 117, 1},
    {S::kBitSlideBoxOpen, S::kBox, 118, 1},
    {S::kBitSlideBoxOpen, S::kBox, 119, 1},
    {S::kBitSlideBoxOpen, S::kBox, 120, 1},
    {S::kBitSlideBoxOpen, S::kBox, 121, 1},
    {S::kBitSlideBoxOpen, S::kBox, 122, 1},
    {S::kBitSlideBoxOpen, S::kBox, 123, 1},
    {S::kBitSlideBoxOpen, S::kBox, 124, 1},
    {S::kBitSlideBoxOpen, S::kBox, 125, 1},
    {S::kBitSlideBoxOpen, S::kBox, 126, 1},
    {S::kBitSlideBoxOpen, S::kBox, 127, 1},
    {S::kBitSlideBoxOpen, S::kBox, 128, 1},
    {S::kBitSlideBoxOpen, S::kBox, 129, 1},
    {S::kBitSlideBoxOpen, S::kBox, 130, 1},
    {S::kBitSlideBoxOpen, S::kBox, 131, 1},
    {S::kBitSlideBoxOpen, S::kBox, 132, 1},
    {S::kBitSlideBoxOpen, S::kBox, S::kCompartment, 0},
    {S::kBitSlideBoxOpen, S::kBox, S::kOpenedRight, 1},
    {S::kBitSlideBoxOpen, S::kBox, 117, 0},
    {S::kBitSlideBoxOpen, S::kBox, 120, 0},
    {S::kBitSlideBoxOpen, S::kBox, 114, 0},
    {S::kBitSlideBoxOpen, S::kBox, 226, 1},
    {S::kBitSlideBoxOpen, S::kBox, 227, 1},
    {S::kBitSlideBoxOpen, S::kBox, 228, 1},
    {S::kBitSlideBoxOpen, S::kBox, 229, 1},
    // The slides put in.
    {S::kBitSlide1, S::kBox, 117, 1},
    {S::kBitSlide2, S::kBox, 120, 1},
    {S::kBitSlide3, S::kBox, 114, 1},
    // Solved: the compartment open, the arrows and buttons still (127 to 138), the cards gone
    // (114 to 120) and the key half there until taken.
    {S::kBitSolved, S::kBox, S::kCompartment, 1},
    {S::kBitSolved, S::kBox, 127, -1, 0},
    {S::kBitSolved, S::kBox, 128, -1, 0},
    {S::kBitSolved, S::kBox, 129, -1, 0},
    {S::kBitSolved, S::kBox, 130, -1, 0},
    {S::kBitSolved, S::kBox, 131, -1, 0},
    {S::kBitSolved, S::kBox, 132, -1, 0},
    {S::kBitSolved, S::kBox, 133, -1, 0},
    {S::kBitSolved, S::kBox, 134, -1, 0},
    {S::kBitSolved, S::kBox, 135, -1, 0},
    {S::kBitSolved, S::kBox, 136, -1, 0},
    {S::kBitSolved, S::kBox, 137, -1, 0},
    {S::kBitSolved, S::kBox, 138, -1, 0},
    {S::kBitSolved, S::kBox, 114, 0},
    {S::kBitSolved, S::kBox, 115, 0},
    {S::kBitSolved, S::kBox, 116, 0},
    {S::kBitSolved, S::kBox, 117, 0},
    {S::kBitSolved, S::kBox, 118, 0},
    {S::kBitSolved, S::kBox, 119, 0},
    {S::kBitSolved, S::kBox, 120, 0},
    {S::kBitSolved, S::kBox, S::kKeyHalf, 1, 1},
    {S::kBitKeyTaken, S::kBox, S::kKeyHalf, 0, 0},
    {S::kBitRecipe, S::kBox, S::kRecipe, 0, 0},
};

} // namespace

cScene60::cScene60() : cHandBuiltScene(60, L"data/scene60/")
{
    // The order of the rows counts, because later rows undo earlier ones. Card 117 is shown with
    // the opened lid, hidden further down the same block, shown again by its slide's bit and
    // hidden once more by the solved rows.
    SetRestoreRows(kRestore);
    SetFootstepSurface(kSurface);
    // These flags are normally lowered by steps still to come, such as kNotBusy or kArrowsReady.
    // Leaving can cut those steps off, and a flag left up would block the next visit.
    ResetOnRelease(m_busy);
    ResetOnRelease(m_cardGoingDown);
    ResetOnRelease(m_resetting);
    ResetOnRelease(m_aligning);
    ResetOnRelease(m_arrowsFlashing);
    UnloadSoundOnRelease(kAdvisorDialogue);
    DefinePuzzle();
    // Before the slides live: the recipe, the handle, the box, then the slides in order.
    const auto before = [this](std::function<bool()> when) {
        // The condition is captured by copy, since the returned function is called long after this
        // constructor has ended.
        return [this, when] { return !GetBit(kBitLive) && when(); };
    };
    const auto slide = [this](int item) { return [this, item] { return GetBit(kBitSlideBoxOpen) && HasItem(item); }; };
    // Once the puzzle is live the rows built with before() drop out together. Until it is solved
    // the key half's row fails too, which leaves only the last row, the one without a condition.
    SetHints({{sHint::kAnyView, before([this] { return !GetBit(kBitRecipe); }), sHintReply::World(-0.4849f, 0.1646f)},
              {sHint::kAnyView, before([this] { return HasItem(kSlideHandle); }), sHintReply::World(0.0083f, -0.2368f)},
              {sHint::kAnyView, before([this] { return GetBit(kBitHandle) && !GetBit(kBitSlideBoxOpen); }),
               sHintReply::World(0.0128f, -0.2849f)},
              {sHint::kAnyView, before(slide(kSlide1)), sHintReply::World(0.0233f, 0.3105f)},
              {sHint::kAnyView, before(slide(kSlide2)), sHintReply::World(-0.112f, 0.3105f)},
              {sHint::kAnyView, before(slide(kSlide3)), sHintReply::World(-0.2383f, 0.3105f)},
              {sHint::kAnyView, [this] { return GetBit(kBitLive) && !IsItemFound(kKeyHalf) && GetBit(kBitSolved); },
               sHintReply::World(0.0323f, -0.1195f)},
              {sHint::kAnyView, nullptr, sHintReply::NoneFrom(kParentScene)}});
}

// Registers callbacks only; nothing is evaluated here. They read the record and m_rows when the
// lifecycle calls them, so they see the state of that moment.
void cScene60::DefinePuzzle()
{
    cPuzzleLifecycle& puzzle = PuzzleLifecycle();
    puzzle.SetSolvedTest([this] { return GetBit(kBitSolved); });
    puzzle.SetBoard([this](std::vector<iGUIComponent*>& out) {
        // Missing components are left out, so the list holds no null. The same id range is given
        // input by kArrowsReady.
        for (int id = kFirstArrow; id <= kLastButton; ++id)
            if (iGUIComponent* c = At(id))
                out.push_back(c);
    });
    // The initial layout is formatted from a temporary, so asking for it leaves m_rows alone. The
    // current one is the text in the record, or empty text when there is no record.
    puzzle.SetLayoutTexts([] {
        cScene60Rows initial;
        initial.SetInitial();
        return initial.Format();
    }, [this] { return Record() ? Record()->extrainfo : std::wstring(); });
    puzzle.SetSolvedLayoutText([] {
        cScene60Rows solved;
        solved.SetSolved();
        return solved.Format();
    });
    // The layout is saved as each card comes down: the lower row read is the one the player made.
    puzzle.SetJudgement([this] { return R::IsSolved(m_rows.Lower()); }, [this] { SetBit(kBitSolved); });
    using L = cPuzzleLifecycle;
    // Each run below names the cuts it answers to: the flash a skip or a reset, the moves those
    // two and leaving, the reset's dealing only a skip.
    constexpr unsigned kSkip = static_cast<unsigned>(ePuzzleCut::kSkip);
    constexpr unsigned kReset = static_cast<unsigned>(ePuzzleCut::kReset);
    constexpr unsigned kLeave = static_cast<unsigned>(ePuzzleCut::kLeave);
    // The arrows' first flash: a skip leaves them out of input, a reset deals and lights them.
    m_flashRun = puzzle.DefineRun({{kFlashArrows, kArrowsReady}, L::eEnding::kAbandon,
                                   [this](ePuzzleCut) { EndFlash(); }, kSkip | kReset});
    // A turn, a card between the rows and the moves waiting: the cards stand where the layout
    // (saved with each move) has them, so the skip or the reset acts at once instead of being lost.
    m_moveRun = puzzle.DefineRun({{kLowerButton, kLowerTurnEnd, kUpperTurn, kNotBusy, kSettle, kUpperButton,
                                   kMoveDown, kMoveUp, kNudgeLower, kNudgeUpper, kWinTest, kWrapIn, kIssueMoves,
                                   kSettleNextFrame},
                                  L::eEnding::kFinish,
                                  [this](ePuzzleCut cut) {
                                      // Leaving, a card on its way down lands in the gap, so the
                                      // judgement reads the row it completes.
                                      if (cut == ePuzzleCut::kLeave && m_cardGoingDown) {
                                          // The rows as they will be after the landing replace
                                          // m_rows and are saved before the cards are stood, so
                                          // layout, record and picture agree.
                                          m_rows = RowsAfterTheFall();
                                          SaveLayout();
                                      }
                                      StandCards();
                                  },
                                  kSkip | kReset | kLeave});
    // Answers early, while the card is still falling, whether its landing completes the lower row.
    // With no card on its way down it is false, and the ordinary judgement decides.
    puzzle.SetLandsSolved(m_moveRun, [this] { return m_cardGoingDown && R::IsSolved(RowsAfterTheFall().Lower()); });
    // A reset's gathering and dealing: the skip finds the initial layout dealt.
    m_resetRun = puzzle.DefineRun({{kResetShrink, kResetGather, kDeal, kDealCard, kDealt, kArrowsReady},
                                   L::eEnding::kFinish, [this](ePuzzleCut) { FinishReset(); }, kSkip});
    // The live puzzle one card short: card 6 waits above the gap it completes, and down sends it.
    puzzle.SetSolvingMove(
        [this] {
            // The bits of the stages a player would have gone through, so that the record matches
            // a puzzle reached by play.
            for (int bit : {kBitHandle, kBitSlideBoxOpen, kBitSlide1, kBitSlide2, kBitSlide3, kBitLive})
                SetBit(bit);
            cScene60Rows rows;
            // -1 is an empty place. Card 6 stands at index 3 of the upper row, straight above the
            // gap at index 3 of the lower row; dropped, it completes 3 4 5 6 7 1 2.
            rows.Upper() = {-1, -1, -1, 6, -1, -1, -1, -1, -1};
            rows.Lower() = {3, 4, 5, -1, 7, 1, 2, -1, -1};
            if (cSceneRecord* record = Record())
                record->extrainfo = rows.Format();
        },
        [this] { return !m_busy && cPuzzleLifecycle::PostPress(At(kFirstButton + 3)); });
}

void cScene60::Init()
{
    // The sound ids double as file names, so a sound added inside this span needs an .ogg file
    // named by its number. The skip's sound has a letter in its name and is loaded apart.
    for (int id = kSoundHandle; id <= kSoundSolved; ++id)
        LoadSceneSound((std::to_wstring(id) + L".ogg").c_str(), id);
    LoadSceneSound(L"133a.ogg", kSoundSkipped);
    LoadSceneTexts();
    BuildWindows();
    m_rows.SetInitial();
}

void cScene60::Start()
{
    // The layout first: a solved row whose win test a leave cut short is solved now, and a solved
    // box lays its row out solved whatever its text.
    LoadLayout();
    // May set kBitSolved, so it has to run after the layout is loaded and before the bit is tested
    // below.
    PuzzleLifecycle().Judge();
    if (GetBit(kBitSolved) && !R::IsSolved(m_rows.Lower())) {
        m_rows.SetSolved();
        SaveLayout();
        PlaceCards();
    }
    PlaySceneSoundSet(kAmbience);
    ShowSceneGroup(kBox);
    // A live puzzle keeps its skip: the location mode would lock it.
    if (GetBit(kBitLive) && !GetBit(kBitSolved)) {
        PostBackTarget(GetPrivateEvent(kLeave));
        PostNormalMode();
    } else {
        PostLocationMode(GetPrivateEvent(kLeave));
    }
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParentScene);
    // With the key half taken nothing is left to do here and the scene goes straight back. The
    // step is posted, not called, so the rest of Start still runs first.
    if (GetBit(kBitKeyTaken))
        PostStep(kLeave);
    else
        SetSceneMapMark(kParentScene, 0, true);

    // Switched off before the rows are applied: the solved rows bring the key half back and the
    // key-taken row removes it again. After RestoreFromRecord these two lines would hide a key
    // half still waiting to be taken.
    Show(kBox, kKeyHalf, false);
    Enable(kBox, kKeyHalf, false);
    // Rows cannot say the sparkles, the open box's knobs, order, shine and tray, or the live puzzle.
    RestoreFromRecord();
    if (GetBit(kBitHandle))
        PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &m_sparkles[0]);
    if (GetBit(kBitSlideBoxOpen))
        ShowOpenedBox(true);
    // A solved puzzle is no puzzle any more: the skip and reset stay away.
    if (GetBit(kBitLive) && !GetBit(kBitSolved))
        StartCardPuzzle(true);
    if (GetBit(kBitSolved) && !GetBit(kBitKeyTaken))
        PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &m_sparkles[4]);

    if (!GetBit(kBitAdvisor)) {
        // Set before the dialogue plays, so leaving in the middle of it does not bring it back on
        // the next visit.
        SetBit(kBitAdvisor);
        cNPCDialogs::Instance().Play(kAdvisorDialogue);
        PostDialogAvatar(kAdvisorTexture, kAdvisorDialogue);
    }

    m_pulse.Reset();
    m_closedPulse.Reset();
    m_busy = false;
    m_crankToggle = false;
    // Means that the upper row's middle card stands at 1.05 of its size, which kResetShrink takes
    // back before gathering. It is raised even when that place is empty, so kResetShrink tests for
    // a card as well.
    m_enlarged = true;
    if (const int card = UpperMiddle(); card > 0)
        ScaleCardTo(card, 1.05f, 0.0f);
    m_upperRight = m_upperLeft = m_lowerRight = m_lowerLeft = -1;
    m_resetting = false;
    m_aligning = false;
    m_arrowsFlashing = false;
    m_glowIndex = 0;

    BuildRoomLight();
    m_roomLight.Advance(0.0f);
}

// There are two pulse states because opening the box restarts m_pulse for the opened shine while
// the closed shine keeps its own phase. While the box is closed the second call is left out;
// otherwise both pulses would write the alpha of kShine in the same frame.
void cScene60::Update()
{
    PulseAlpha(m_pulse, kPulsePeriod, At(m_shineId));
    // The closed box's shine pulses whichever is current (a new profile's box is closed).
    if (m_shineId != kShine)
        PulseAlpha(m_closedPulse, kPulsePeriod, At(kShine));
}

void cScene60::ShowRange(int first, int last, bool on)
{
    // Both ends are included, and ids without a component are passed over, so a range may have
    // holes.
    for (int id = first; id <= last; ++id)
        if (iGUIComponent* c = GetCache().Find(id))
            c->SetVisible(on);
}

void cScene60::EnableRange(int first, int last, bool on)
{
    // Changes input only; whether the components are visible stays as it was.
    for (int id = first; id <= last; ++id)
        if (iGUIComponent* c = GetCache().Find(id))
            c->SetEnabled(on);
}

// --- Events ---

void cScene60::OnBack()
{
    PostStep(kLeave, 0.5f);
}

// True means the scene has used the object. The handle is accepted once, the slides only on the
// tray; anything else returns false and changes nothing.
bool cScene60::OnItemUsed(int target, int item)
{
    if (target == kSocketClick && item == kSlideHandle && !GetBit(kBitHandle)) {
        RestartSound(kSoundHandle);
        SetBit(kBitHandle);
        UseHeldItem();
        // Fitting the handle also collects a recipe part still lying there. TakeRecipe tests its
        // bit again, so a click on the part arriving in between does no harm.
        if (!GetBit(kBitRecipe))
            PostStep(kRecipeClick);
        ShowHandle();
        return true;
    }
    if (target == kTrayClick && (item == kSlide1 || item == kSlide2 || item == kSlide3)) {
        PlaceSlide(item);
        return true;
    }
    return false;
}

void cScene60::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kSocketClick:
        ShowComment(L"hint0");
        break;
    case kCrankPress:
        // The bit is set on the first press, well before the lid is seen open, so a second press
        // during the animation ends here. Leaving during the animation is covered as well: the
        // next Start finds the bit and shows the opened box.
        if (GetBit(kBitSlideBoxOpen))
            break;
        RestartSound(kSoundCrank);
        SetBit(kBitSlideBoxOpen);
        Enable(kBox, kHandle, false);
        PostStep(kCrankLift);
        PostStep(kShowOpened, kOpenDelay);
        break;
    case kCrankLift:
        CrankLift();
        break;
    case kTurnRightKnob:
        TurnKnob(kRightKnob.shadow, kRightKnob.knob, kRightKnob.shadowAngle, kRightKnob.knobAngle,
                 kRightKnob.shadowPivot, kRightKnob.knobPivot);
        break;
    case kTurnLeftKnob:
        TurnKnob(kLeftKnob.shadow, kLeftKnob.knob, kLeftKnob.shadowAngle, kLeftKnob.knobAngle, kLeftKnob.shadowPivot,
                 kLeftKnob.knobPivot);
        break;
    case kRockHandleRight:
        RockHandle(kHandleRock);
        break;
    case kRockHandleLeft:
        RockHandle(-kHandleRock);
        PostStep(kCrankLift, 1.0f);
        break;
    case kShowOpened:
        ShowOpenedBox(false);
        break;
    case kTrayClick:
        // Nothing held, or an object that is no slide.
        SayCardsMissing();
        // PlaceSlide normally makes this start with the third slide. A click on the tray makes it
        // too when the three slide bits are set but the live bit is not.
        if (GetBit(kBitSlide1) && GetBit(kBitSlide2) && GetBit(kBitSlide3) && !GetBit(kBitLive)) {
            RestartSound(kSoundLastSlide);
            SetBit(kBitLive);
            PostStep(kPuzzleStart);
        }
        break;
    case kPuzzleStart:
        StartCardPuzzle(false);
        break;
    case kLeave:
        GoToScene(kParentScene);
        break;
    case kKeyReady:
        Enable(kBox, kKeyHalf, true);
        PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &m_sparkles[4]);
        break;
    case kTakeKey:
        TakeKey(data, param);
        break;
    case kRecipeClick:
        TakeRecipe();
        break;
    case kWidenSocket:
        if (iGUIComponent* socket = At(kSocket))
            socket->SetHitRect({-0.6698f, 0.3676f, 0.7721f, -0.3135f}, false);
        break;
    case kButtonEnter:
        Highlight(data, 1.0f);
        break;
    case kButtonLeave:
        Highlight(data, 0.0f);
        break;
    case kFlashArrows:
        // The fade runs for 0.7 and kArrowsReady is posted for the same moment, so the buttons
        // take input when the flash is over.
        for (int id = kFirstButton; id <= kLastButton; ++id)
            if (cGUITransform* t = TransformOf(At(id)))
                t->Fade(0.0f, 1.0f, 0.7f, -1, kEaseThereAndBack, 0.0f, false);
        PostStep(kArrowsReady, 0.7f);
        break;
    case kArrowsReady:
        // Both the first flash and a reset's dealing end in this step, so both runs are closed
        // here.
        PuzzleLifecycle().Done(m_flashRun);
        PuzzleLifecycle().Done(m_resetRun);
        EnableRange(kFirstArrow, kLastButton, true);
        m_resetting = false;
        m_arrowsFlashing = false;
        break;
    case kLowerButton:
        LowerButton(param);
        break;
    case kLowerTurnEnd:
        // An aligning turn with m_lowerLeft still at -1 is not finished: the row stays busy past
        // this step and takes no new move.
        if (!m_aligning || m_lowerLeft >= 0)
            m_busy = false;
        break;
    case kUpperTurn:
        TurnRow(true, param);
        break;
    case kNotBusy:
        m_busy = false;
        break;
    case kSettle:
        Settle(param);
        break;
    case kUpperButton:
        UpperButton(param);
        break;
    case kMoveDown:
        MoveDown();
        break;
    case kMoveUp:
        MoveUp();
        break;
    case kNudgeLower:
        Nudge(false);
        break;
    case kNudgeUpper:
        Nudge(true);
        break;
    case kWinTest:
        WinTest();
        break;
    case kWrapIn:
        WrapIn(param);
        break;
    case kDeal: {
        // One card leaves every 0.25 and the count gives the wait: seven cards put kDealt at 1.75.
        const int count = DealCards(0.25f);
        PostStep(kDealt, static_cast<float>(count) * 0.25f);
        break;
    }
    case kDealCard:
        DealCard(param);
        break;
    case kDealt:
        Dealt();
        break;
    case kResetShrink:
        // The enlarged middle card shrinks for 0.2 before the gathering starts; with none
        // enlarged, gathering follows without a wait.
        if (m_enlarged && UpperMiddle() > 0) {
            ScaleCardTo(UpperMiddle(), 1.0f, 0.2f);
            PostStep(kResetGather, 0.2f);
        } else {
            PostStep(kResetGather);
        }
        m_enlarged = false;
        break;
    case kResetGather: {
        // GatherCards still works with the old rows and returns the longest flight, which is the
        // wait before dealing. The initial layout is saved straight after it, so leaving while the
        // cards are moving brings back the reset puzzle.
        const float longest = GatherCards();
        m_rows.SetInitial();
        SaveLayout();
        PostStep(kDeal, longest);
        break;
    }
    case kSkipGather: {
        // The same path as the reset's, but towards the solved rows.
        const float longest = GatherCards();
        m_rows.SetSolved();
        SaveLayout();
        PostStep(kSkipDeal, longest);
        break;
    }
    case kSkipDeal: {
        // Faster than a reset's dealing, with 0.5 added to look at the result: seven cards give
        // 1.05 + 0.5 = 1.55.
        const int count = DealCards(0.15f);
        PostStep(kSkipShown, static_cast<float>(count) * 0.15f + 0.5f);
        break;
    }
    case kSkipShown:
        // The key half is seen now but takes no click until kKeyReady enables it, 0.7 later, after
        // the cards have had time to fade.
        Show(kBox, kCompartment, true);
        Show(kBox, kKeyHalf, true);
        FadeOutCards();
        PostLocationMode(GetPrivateEvent(kLeave));
        PostStep(kKeyReady, 0.7f);
        break;
    case kGlowNext:
        GlowNext();
        break;
    case kSlideAway:
        SlideAway();
        break;
    case kIssueMoves:
        IssueMoves(param);
        break;
    case kClosing:
        Closing();
        break;
    case kSettleNextFrame:
        PostStepNextFrame(kSettle, param);
        break;
    default:
        break;
    }
    // Several different steps can be the last of a chain of moves, so the end is tested after
    // every step: nobody busy and no move waiting in either row. Cases must therefore leave by
    // break; a return would skip this and keep the run open.
    if (!m_busy && !AnyPending(true) && !AnyPending(false))
        PuzzleLifecycle().Done(m_moveRun);
}

// --- The box ---

void cScene60::ShowHandle()
{
    // The rows for this bit in kRestore give the same picture now as on a later visit. The sparkle
    // is not part of the rows and has to be posted beside them.
    ShowSolved(kBitHandle);
    PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &m_sparkles[0]);
}

void cScene60::CrankLift()
{
    const Vec2 up{0.0f, 0.005f};
    for (int id : {kKnobPlate, kHandle})
        if (iGUIComponent* c = At(id))
            if (cGUITransform* t = TransformOf(c)) {
                // Measured from where the piece stands at this moment, so the second lift adds to
                // the first: 0.01 in all.
                const Vec2 from = c->GetCentre();
                t->Move(from, {from.x + up.x, from.y + up.y}, 0.15f, -1, 0, true, 0.0f);
            }
    // Called twice for one press. The first pass turns the right knob and rocks the handle left,
    // and that rock posts this lift again after 1.0; the second pass turns the left knob and rocks
    // right, which posts nothing further. Only Start lowers the toggle.
    if (!m_crankToggle) {
        m_crankToggle = true;
        PostStep(kTurnRightKnob, 0.15f);
        PostStep(kRockHandleLeft, 0.15f);
    } else {
        PostStep(kTurnLeftKnob, 0.15f);
        PostStep(kRockHandleRight, 0.15f);
    }
}

void cScene60::TurnKnob(int shadow, int knob, float shadowAngle, float knobAngle, Vec2 shadowPivot, Vec2 knobPivot)
{
    // Shadow and knob have their own pivots and angles; on the left the shadow turns 1.942075 and
    // the knob 1.903996. Both turns start from 0, so this fits only a knob that has not been
    // turned yet.
    if (cGUITransform* t = TransformOf(At(shadow)))
        t->RotateAboutPivot(shadowPivot, 0.0f, shadowAngle, 0.5f, -1, 0, 0.0f);
    if (cGUITransform* t = TransformOf(At(knob)))
        t->RotateAboutPivot(knobPivot, 0.0f, knobAngle, 0.5f, -1, 0, 0.0f);
}

void cScene60::RockHandle(float angle)
{
    // The easing brings the handle back to angle 0, so the second rock starts from the same pose
    // as the first.
    if (cGUITransform* t = TransformOf(At(kHandle)))
        t->Rotate(0.0f, angle, 1.0f, -1, kEaseThereAndBack, 0.0f);
}

void cScene60::ShowOpenedBox(bool onEntry)
{
    // On entry the rows have shown the open box: the knobs stand where the crank left them.
    if (onEntry)
        for (const sKnob& k : {kRightKnob, kLeftKnob}) {
            if (iGUIComponent* c = At(k.shadow))
                c->SetRotationAboutPivot(k.shadowAngle, k.shadowPivot);
            if (iGUIComponent* c = At(k.knob))
                c->SetRotationAboutPivot(k.knobAngle, k.knobPivot);
        }
    else
        ShowSolved(kBitSlideBoxOpen);
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(GetGroupId(kBox)) : nullptr;
    // Every call puts its component above those moved before it. The shadows come first in the
    // list so that the knobs end up on top of them.
    if (group)
        for (int id : {kKnobShadowRight, kKnobShadowLeft, kKnobRight, kKnobLeft})
            group->MoveComponentToFront(id);

    // From here Update pulses the opened box's shine, starting from a fresh phase.
    m_shineId = kOpenedShine;
    m_pulse.Reset();

    // The tray takes slides only until the puzzle is live. Its sparkle is moved to the front after
    // the knobs and so lies above them.
    if (!GetBit(kBitLive)) {
        Enable(kBox, kTray, true);
        PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &m_sparkles[3]);
        if (group)
            group->MoveComponentToFront(kTraySparkle);
    }
}

void cScene60::PlaceSlide(int item)
{
    // Slide, bit and card belong together: slide 1 shows card 117, slide 2 card 120, slide 3 card
    // 114. The slide rows in kRestore repeat the pairing and must be changed along with it.
    const int bit = item == kSlide1 ? kBitSlide1 : item == kSlide2 ? kBitSlide2 : kBitSlide3;
    const int card = item == kSlide1 ? 117 : item == kSlide2 ? 120 : 114;
    RestartSound(kSoundSlide);
    SetBit(bit);
    UseHeldItem();
    Show(kBox, card, true);
    // The slides may come in any order, so the bits are tested together after each one. The live
    // bit is set before the start is posted, so leaving in between still finds a live puzzle.
    if (GetBit(kBitSlide1) && GetBit(kBitSlide2) && GetBit(kBitSlide3) && !GetBit(kBitLive)) {
        RestartSound(kSoundLastSlide);
        SetBit(kBitLive);
        PostStep(kPuzzleStart);
    }
}

void cScene60::SayCardsMissing()
{
    // The bits add up as 0 or 1 each: none placed says hint1, two placed hint3, and with three the
    // index would run past the table, so nothing is said.
    const int placed = GetBit(kBitSlide1) + GetBit(kBitSlide2) + GetBit(kBitSlide3);
    static constexpr const wchar_t* kKeys[3] = {L"hint1", L"hint2", L"hint3"};
    if (placed < 3)
        ShowComment(kKeys[placed]);
}

void cScene60::TakeRecipe()
{
    // Reached both from a click and from fitting the handle; the bit lets the part be collected
    // once.
    if (GetBit(kBitRecipe))
        return;
    SetBit(kBitRecipe);
    // The event carries a plain void pointer, hence the cast. The text is a literal and outlives
    // the posted event.
    PostEvent(EVT_RECIPE_PART_FOUND, 0.0f, -1, const_cast<wchar_t*>(kRecipePart));
    Enable(kBox, kRecipe, false);
    Show(kBox, kRecipe, false);
    // Waits for the next frame, so the click being handled now still meets the socket's old hit
    // area.
    PostStepNextFrame(kWidenSocket);
}

void cScene60::TakeKey(void* data, int param)
{
    iGUIComponent* key = At(kKeyHalf);
    // The event's data must be the key half's own component. The bit stops a second click from
    // collecting it twice.
    if (!key || data != key || GetBit(kBitKeyTaken))
        return;
    // Taking this half opens work elsewhere: scene 59 counts as not visited, so scene 11 shows the
    // way to it again, and scene 11 gets its map mark. The mark Start set on this scene's parent
    // is cleared below, as nothing is left to do here.
    cScene59::ForgetVisit();
    SetSceneMapMark(cScene59::kParent, cScene59::kParentMapInterest, true);
    SetBit(kBitKeyTaken);
    CollectItem(key, param);
    SetSceneMapMark(kParentScene, 0, false);
}

