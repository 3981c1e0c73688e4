/*
 * Runs a location with three separate strands: a mechanism completed with two items, a close-up
 * with its own refresh, and an animated machine that one item stops for good. OnSharedEvent
 * handles the location's own events, then offers the rest to the collectible pieces and last to
 * Machine::OnEvent. The machine is a state machine driven by the event queue: SetState posts a
 * state's first step, steps post their successors with a delay, and a final step asks for the next
 * state. Start must call StartVisit before the machine's SetState and Refresh.
 */
#include "game/scenes/scene88/cScene88.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cVFXFireflySwarm.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/mathUtils.h"

namespace {

using S = cScene88;
constexpr int kGuid = S::kGuid;
constexpr int kCloseUp = S::kCloseUpGroup;
constexpr int kAmbience = 105134;
constexpr int kSurface = 10;

// Components of the location.
constexpr int kMechanismTop = 103;
constexpr int kMechanismHack = 104;
constexpr int kIlluminatorLit = 108;
constexpr int kIlluminatorDark = 123;
constexpr int kChainPicture = 124;
constexpr int kTurningPictures[] = {128, 129};
constexpr int kCloseUpSpot = 149;
constexpr int kMechanismSpot = 157;
constexpr int kHackSpot = 163;
constexpr int kControlPicture = 217;
constexpr int kControlSpot = 218;
constexpr int kHandSpot = 227;
constexpr int kLookSpot = 228;

// Where the finished mechanism's parts rest (scene pixels).
constexpr int kTopRestX = 956;
constexpr int kTopRestY = 3;
constexpr int kHackRestX = 985;
constexpr int kHackRestY = 313;

// Components of the close-up.
constexpr int kWrenchMissing = 135;
constexpr int kWrenchPicture = 137;
constexpr int kIlluminatorOpen = 143;
constexpr int kFragmentPicture = 145;
constexpr int kWrenchSpot = 160;
constexpr int kFragmentSpot = 161;
constexpr int kCloseUpPointX = 719;
constexpr int kCloseUpPointY = 347;

// The hidden figures: component, bit, click, picture that flies to the book.
constexpr sCollectiblePiece kPieces[] = {
    {223, S::kBitPiece1, 1172300, "1_f.png"},
    {224, S::kBitPiece2, 1172301, "2_f.png"},
    {225, S::kBitPiece3, 1172302, "3_f.png"},
    {226, S::kBitPiece4, 1172303, "f_4.png"},
};

// The snowfall of the valley: fewer, larger flakes than the chapter's table, fully opaque.
constexpr sSnowfallSet kSnowfall[3] = {
    {40, 0.1f, 0.25f, 15.0f, 38.0f, 1.0f, 0.3f, kSnowflakeTexture},
    {90, 0.01f, 0.02f, 40.0f, 80.0f, 1.0f, 0.25f, kDustTexture},
    {150, 0.003f, 0.005f, 60.0f, 140.0f, 1.0f, 0.25f, kDustTexture},
};
constexpr int kFirstSnowId = 40960;

// The machine's pictures as each step names them.
constexpr int kBobbing[] = {212, 211, 210, 216, 204, 214, 215, 213};
// Sixteen of the seventeen pictures 200 to 216. The missing one is 215, the lever's shade, which
// kEvtClosing has already faded out by the time this list is used.
constexpr int kFadingAway[] = {212, 211, 210, 216, 200, 203, 201, 202, 205, 206, 207, 208, 209, 204, 214, 213};
// All of 200 to 216, hidden at once without a fade when a visit starts with the compass already
// used.
constexpr int kHiddenWhenStopped[] = {214, 215, 213, 212, 211, 210, 216, 200, 203,
                                      201, 202, 205, 206, 207, 208, 209, 204};
constexpr int kLightOn = 211;
constexpr int kLightOff = 210;
constexpr int kSwinging = 216;
constexpr int kLever = 213;
constexpr int kLeverRest = 214;
constexpr int kLeverShade = 215;

// Read as radians these are -45, -30, 10 and -3 degrees. The lever first turns from 0 to -45, and
// each rock then goes from -45 towards -30, so the start of the rock must equal the end of the
// first turn.
constexpr float kQuarterTurn = -0.7853982f;
constexpr float kSixthTurn = -0.5235988f;
constexpr float kSwingAngle = 0.17453f;
constexpr float kShakeAngle = -0.05235988f;
constexpr int kEaseFlash = 125;
constexpr int kEaseSwingOut = 13;
constexpr int kEaseSwingBack = 111;

constexpr int kCompassPointX = 583;
constexpr int kCompassPointY = 393;
constexpr int kEntrancePointX = 536;
constexpr int kEntrancePointY = 495;
constexpr int kSwarmX = 524;
constexpr int kSwarmY = 504;
constexpr int kSwarmSpread = 100;

void PlaceAt(iGUIComponent* c, int x, int y)
{
    if (c)
        c->SetPosition(ToScenePoint(x, y));
}

} // namespace

// --- The scene ---

cScene88::cScene88()
    : cDataDrivenScene(kScene, kGuid, kParentScene, "data/CE/Scene88/"), m_machine(*this), m_pieces(kPieces)
{
    SetSceneSounds(kSoundCompassEmpty, kSoundHandSpot);
    SetSoundSet(ChapterSoundSet(kAmbience));
    SetFootstepSurface(kSurface);
    // Covers the events 16001 to 16027 of the spots, the close-up and the machine, so no delayed
    // machine step outlives the scene. The next line does the same for the clicks of the four
    // pieces, which lie in a range of their own.
    CancelRangeOnRelease(16000, kEvtLast);
    CancelRangeOnRelease(kEvtPiece1, kEvtPiece4);
    OwnParticleSets(m_snow);
    // The pointer is still null at this moment, and CreateObjects fills it later. OnSharedEvent
    // therefore tests it before opening the close-up.
    ResetOnRelease(m_illuminator);
    // The fireflies and their pending flights go before the group.
    EndOnRelease(m_machine, &Machine::EndVisit, eVisitEnd::kFirst);
    // The hint points repeat the sparkle points of the refresh routines, for example 878, 338 for
    // the mechanism and 866, 541 for the control element. Several are plain numbers in both
    // places, so move them together.
    SetHints({
        {kCloseUp, [this] { return HasItem(kWrench) || (IsItemUsed(kWrench) && !IsItemFound(kLockFragment3)); },
         ScenePixelHint(kCloseUpPointX, kCloseUpPointY)},
        {kGuid, [this] { return !IsItemFound(kLockFragment3) && (IsItemUsed(kWrench) || HasItem(kWrench)); },
         ScenePixelHint(484, 225)},
        {kGuid,
         [this] {
             // Hints at the mechanism only when a part can go in: the chain is in the bag, or it
             // is in place and the turning mechanism is in the bag. The turning mechanism alone
             // gives no hint, since ClickMechanism refuses it without the chain.
             return !IsItemFound(kHack) && (HasItem(kChain) || (IsItemUsed(kChain) && HasItem(kTurningMechanism)));
         },
         ScenePixelHint(878, 338)},
        {kGuid, [this] { return !IsItemFound(kHack) && IsItemUsed(kChain) && IsItemUsed(kTurningMechanism); },
         sHintReply::None(),
         [this] { return GetSceneBit(kBitHandSpotClicked) ? ScenePixelHint(1018, 375) : ScenePixelHint(897, 308); }},
        {kGuid, [this] { return !IsItemFound(kControlElement); }, ScenePixelHint(866, 541)},
        {kGuid, [this] { return !IsItemUsed(kMagneticCompass) && HasItem(kMagneticCompass); },
         ScenePixelHint(kCompassPointX, kCompassPointY)},
        {kGuid, [this] { return IsItemUsed(kMagneticCompass) && m_machine.EntranceShouldOpen(); },
         ScenePixelHint(kEntrancePointX, kEntrancePointY)},
    });
}

cScene88::~cScene88() = default;

void cScene88::Init()
{
    cDataDrivenScene::Init();
    SharedSceneTexture(GetTextures(), kSnowflakeTexture);
    FillSnowfall();
}

void cScene88::FillSnowfall()
{
    m_snow.SetSpawnTarget(kGuid, kFirstSnowId, 0, -90.0f);
    m_snow.InitSnowfall(kSnowfall);
}

void cScene88::CreateObjects()
{
    m_illuminator = AddObject<Illuminator>();
}

void cScene88::Start()
{
    cDataDrivenScene::Start();
    RefreshLocation();
    // StartVisit comes first because it creates the swarm that OpenEntrance launches, and Refresh
    // may open the entrance straight away. It also clears the state, so SetState has no old state
    // to leave.
    m_machine.StartVisit();
    m_machine.SetState(Machine::kIdle);
    m_machine.Refresh();
    ResetFloatingParticleSets(m_snow);
    m_pieces.Show(*this);
}

void cScene88::Update()
{
    cDataDrivenScene::Update();
    SwayWindows(m_snow, SceneClock());
}

// --- Refresh of the location ---

void cScene88::RefreshLocation()
{
    SetSpot(kGuid, kLookSpot, kEvtLookSpot, EVT_CURSOR_ZOOM);

    if (IsItemFound(kLockFragment3)) {
        Show(kGuid, kIlluminatorDark, false);
        Show(kGuid, kIlluminatorLit, true);
        ClearMapInterest(kInterestCloseUp);
        EnableSpot(kGuid, kCloseUpSpot, false);
    } else {
        SetSpot(kGuid, kCloseUpSpot, kEvtOpenCloseUp, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kCloseUpSpot, 484, 225);
        SetMapInterest(kInterestCloseUp);
        // Covers the time between the two steps of the close-up: with the wrench used and the
        // fragment not yet taken, the lit picture already shows while the spot still opens the
        // close-up.
        Show(kGuid, kIlluminatorLit, IsItemUsed(kWrench));
    }

    RefreshMechanism();

    if (IsItemFound(kControlElement)) {
        EnableSpot(kGuid, kControlSpot, false);
        Show(kGuid, kControlPicture, false);
        ClearMapInterest(kInterestControlElement);
    } else {
        SetSpot(kGuid, kControlSpot, kEvtTakeControlElement, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kControlSpot, 866, 541);
        SetMapInterest(kInterestControlElement);
    }
}

// Works through the stages in order and returns at the first one that is not finished: hack taken,
// parts missing, hand spot not clicked, action running, hack free to take. Each stage relies on
// the earlier tests having failed.
void cScene88::RefreshMechanism()
{
    const bool chainUsed = IsItemUsed(kChain);
    const bool turningUsed = IsItemUsed(kTurningMechanism);
    // The parts put in stay in sight, also once the hack is taken.
    if (!chainUsed)
        Show(kGuid, kChainPicture, false);
    else if (!IsActionRunning(kActionChain))
        Show(kGuid, kChainPicture, true);
    // While action 102 plays, the pictures are neither shown nor hidden here, so a refresh in the
    // middle does not disturb it. The kEvtRefresh at the action's end comes back here and shows
    // them.
    for (int id : kTurningPictures) {
        if (!turningUsed)
            Show(kGuid, id, false);
        else if (!IsActionRunning(kActionTurningMechanism))
            Show(kGuid, id, true);
    }

    if (IsItemFound(kHack)) {
        ClearMapInterest(kInterestMechanism);
        EnableSpot(kGuid, kMechanismSpot, false);
        EnableSpot(kGuid, kHackSpot, false);
        EnableSpot(kGuid, kHandSpot, false);
        // The rest places are set again on each refresh, so a later visit does not depend on
        // action 103 having just played.
        PlaceAt(Component(kGuid, kMechanismTop), kTopRestX, kTopRestY);
        PlaceAt(Component(kGuid, kMechanismHack), kHackRestX, kHackRestY);
        Show(kGuid, kMechanismHack, false);
        return;
    }
    SetMapInterest(kInterestMechanism);
    if (!chainUsed || !turningUsed) {
        SetSpot(kGuid, kMechanismSpot, kEvtMechanism, EVT_CURSOR_GEARS);
        SparkleSpot(kGuid, kMechanismSpot, 878, 338);
        return;
    }
    // Complete: the mechanism takes nothing more; its hand spot, then the hack.
    EnableSpot(kGuid, kMechanismSpot, false);
    if (!GetSceneBit(kBitHandSpotClicked)) {
        SetSpot(kGuid, kHandSpot, kEvtHandSpot, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kHandSpot, 897, 308);
        return;
    }
    EnableSpot(kGuid, kHandSpot, false);
    // The hack cannot be taken while the mechanism is still running. The kEvtRefresh at the end of
    // action 103 passes this test and sets up the spot.
    if (IsActionRunning(kActionMechanismRuns))
        return;
    SetSpot(kGuid, kHackSpot, kEvtTakeHack, EVT_CURSOR_HAND);
    SparkleSpot(kGuid, kHackSpot, 1018, 375);
    PlaceAt(Component(kGuid, kMechanismTop), kTopRestX, kTopRestY);
    PlaceAt(Component(kGuid, kMechanismHack), kHackRestX, kHackRestY);
}

// --- Events ---

void cScene88::OnSharedEvent(int eventId, void* data, int param)
{
    // Each case returns, so an event handled here reaches neither the pieces nor the machine.
    // Adding a case for a machine step would therefore stop that step from running.
    switch (eventId) {
    case kEvtOpenCloseUp:
        if (m_illuminator)
            m_illuminator->Open();
        return;
    case kEvtMechanism:
        ClickMechanism();
        return;
    case kEvtTakeHack:
        CollectItem(Component(kGuid, kHack));
        RefreshLocation();
        return;
    case kEvtRefresh:
        RefreshLocation();
        return;
    // The action is cancelled before the refresh, so the pictures are worked out with action 104
    // no longer wanted.
    case kEvtStopAction104:
        CancelAction(kActionMechanismIdle);
        RefreshLocation();
        return;
    case kEvtTakeControlElement:
        CollectItem(Component(kGuid, kControlElement));
        RefreshLocation();
        return;
    case kEvtCompassSpot:
        ClickCompassSpot();
        return;
    case kEvtHandSpot:
        ClickHandSpot();
        return;
    case kEvtLookSpot:
        ShowComment(L"hint_e_ce_peisaj_frumos");
        return;
    default:
        break;
    }
    if (m_pieces.OnEvent(*this, eventId, data, param))
        return;
    m_machine.OnEvent(eventId, data, param);
}

// Enforces the order chain, then turning mechanism: the second part is handed back with a comment
// while the chain is not in. An empty hand (a negative id) gets a comment naming the next part
// needed, and any other item is ignored here.
void cScene88::ClickMechanism()
{
    const int held = HeldItemId();
    if (held == kTurningMechanism) {
        if (!IsItemUsed(kChain)) {
            PostEvent(EVT_HELD_ITEM_RETURN);
            ShowComment(L"hint_need_chain_first");
            return;
        }
        RestartSound(kSoundTurningMechanism);
        UseHeldItem();
        PlayAction(kActionTurningMechanism);
        RefreshLocation();
        return;
    }
    if (held == kChain) {
        RestartSound(kSoundChain);
        // Use, play, refresh, in that order: RefreshMechanism then finds the chain used and action
        // 101 running, and leaves the chain picture to the action.
        UseHeldItem();
        PlayAction(kActionChain);
        RefreshLocation();
        return;
    }
    if (held >= 0)
        return;
    if (!IsItemUsed(kChain))
        ShowComment(L"hint_need_chain");
    else if (!IsItemUsed(kTurningMechanism))
        ShowComment(L"hint_need_turning_mech");
}

// The bit and the action both come before the refresh. RefreshMechanism then switches the hand
// spot off because of the bit and stops at the running action, so neither spot can be clicked
// during the run.
void cScene88::ClickHandSpot()
{
    RestartSound(kSoundHandSpot);
    SetSceneBit(kBitHandSpotClicked, true);
    PlayAction(kActionMechanismRuns, true);
    RefreshLocation();
}

void cScene88::ClickCompassSpot()
{
    const int held = HeldItemId();
    if (held == kMagneticCompass) {
        RestartSound(kSoundCompass);
        UseHeldItem();
        RefreshLocation();
        // RefreshLocation does not touch the machine, so its spot and map interest are cleared by
        // hand. Calling Machine::Refresh here would be wrong: with the compass used it hides all
        // the pictures at once and the closing would not be seen.
        EnableSpot(kGuid, kCompassSpot, false);
        ClearMapInterest(kInterestCompass);
        m_machine.SetState(Machine::kClosing);
        return;
    }
    if (held >= 0)
        return;
    RestartSound(kSoundCompassEmpty);
    ShowComment(L"hint_mech_incomplete");
}

// --- The machine ---

cScene88::Machine::Machine(cScene88& scene) : m_scene(scene) {}

// Defined in this file because std::unique_ptr needs the complete cVFXFireflySwarm to delete it,
// and the header only declares that class.
cScene88::Machine::~Machine() = default;

void cScene88::Machine::StartVisit()
{
    m_state = kNone;
    m_swarm = std::make_unique<cVFXFireflySwarm>();
    const Vec2 home = ToScenePoint(kSwarmX, kSwarmY);
    m_swarm->SetGroup(kGuid).SetFirstId(kFirstFireflyId).SetPosition(home.x, home.y);
    m_swarm->SetSpread(kSwarmSpread).SetCount(kFireflyCount);
}

// Sets the state directly, without Leave. The steps still queued are covered by the range that the
// scene's constructor registers for cancelling on release.
void cScene88::Machine::EndVisit()
{
    m_swarm.reset();
    m_state = kNone;
}

// Setting the current state again restarts it: its queued steps are dropped and its first step is
// posted anew. The tests for kNone keep -1 from being used as an index into the step tables of
// Enter and Leave.
void cScene88::Machine::SetState(int state)
{
    if (m_state != kNone)
        Leave(m_state);
    m_state = state;
    if (m_state != kNone)
        Enter(m_state);
}

// The table is indexed by the state, kIdle (0) to kFading (4), so kClosing (3) posts kEvtClosing.
// A new state needs a row here and in Leave, at the same position.
void cScene88::Machine::Enter(int state)
{
    static constexpr int kFirstStep[] = {kEvtIdleBob, kEvtLightOff, kEvtSwingOut, kEvtClosing, kEvtFadeAway};
    PostEvent(kFirstStep[state]);
}

// Drops the queued steps of the state being left, as otherwise its chain would run on beside the
// new one. This relies on the steps of a state having consecutive ids: leaving kLight cancels
// 16012 to 16015.
void cScene88::Machine::Leave(int state)
{
    static constexpr int kSteps[][2] = {{kEvtIdleBob, kEvtIdleDraw},
                                        {kEvtLightOff, kEvtLightOn},
                                        {kEvtSwingOut, kEvtSwingBack},
                                        {kEvtClosing, kEvtClosingDone},
                                        {kEvtFadeAway, kEvtEntranceDecision}};
    for (int id = kSteps[state][0]; id <= kSteps[state][1]; ++id)
        CancelEventsById(id, 5);
}

// Each case is one step: it starts its transforms and, where another step follows, posts it with a
// delay. Where the next step has to wait for a transform, the delay repeats its duration, as with
// the fade of 0.2 in kEvtLightOff and the post after 0.2. Change the two together. Pictures are
// looked up at each step and a null transform is skipped, but the chain goes on.
void cScene88::Machine::OnEvent(int eventId, void*, int param)
{
    auto transform = [this](int id) { return TransformOf(m_scene.Component(kGuid, id)); };
    switch (eventId) {
    case kEvtTakeFragment:
        if (!m_scene.IsItemFound(kCircuitPlate) && m_scene.IsItemFound(kLockFragment3))
            OpenEntrance();
        break;
    case kEvtMachineState:
        // Only the machine's states; anything else leaves it as it is.
        if (param >= kNone && param <= kFading)
            SetState(param);
        break;
    case kEvtIdleBob:
        for (int id : kBobbing)
            if (cGUITransform* t = transform(id))
                t->MoveAtVelocity(pixelSizeToWorld(0, -1), 1.0f, -1, kEaseFlash, false, 0.0f);
        PostEvent(kEvtIdleDraw, 1.0f);
        break;
    case kEvtIdleDraw: {
        // One draw picks what follows a bob: 0.10 leads to the light, 0.20 to the swing, and 0.60
        // to another bob after a random pause of up to 0.5. The limits add up, so the swing's
        // share is 0.25 - 0.15 = 0.10.
        const float r = RandomUnit();
        if (r < 0.15f)
            PostEvent(kEvtMachineState, 0.0f, kLight);
        else if (r < 0.25f)
            PostEvent(kEvtMachineState, 0.0f, kSwing);
        else
            PostEvent(kEvtIdleBob, RandomUpTo(0.5f));
        break;
    }
    case kEvtLightOff:
        // A cross-fade: the lit picture goes out while the unlit one comes in. kEvtLightOn runs
        // the same pair the other way round, so both pictures are back where they began before the
        // idle state returns.
        if (cGUITransform* t = transform(kLightOn))
            t->Fade(1.0f, 0.0f, 0.2f, -1, 0, 0.0f, false);
        if (cGUITransform* t = transform(kLightOff))
            t->Fade(0.0f, 1.0f, 0.2f, -1, 0, 0.0f, false);
        PostEvent(kEvtLightPulse, 0.2f);
        break;
    case kEvtLightPulse:
        if (cGUITransform* t = transform(kLightOff))
            t->ScaleTo({1.25f, 1.25f}, 0.5f, -1, kEaseFlash, 0.0f);
        PostEvent(kEvtLightWait, 0.5f);
        break;
    case kEvtLightWait:
        PostEvent(kEvtLightOn, RandomRange(0.25f, 1.0f));
        break;
    case kEvtLightOn:
        if (cGUITransform* t = transform(kLightOn))
            t->Fade(0.0f, 1.0f, 0.2f, -1, 0, 0.0f, false);
        if (cGUITransform* t = transform(kLightOff))
            t->Fade(1.0f, 0.0f, 0.2f, -1, 0, 0.0f, false);
        // The return to idle is requested through the queue and not by calling SetState, which
        // gives the fade its 0.2 to finish.
        PostEvent(kEvtMachineState, 0.2f, kIdle);
        break;
    case kEvtSwingOut:
        if (cGUITransform* t = transform(kSwinging)) {
            t->ScaleTo({1.25f, 1.25f}, 0.5f, -1, kEaseSwingOut, 0.0f);
            t->RotateBy(-kSwingAngle, 0.5f, -1, kEaseSwingOut, 0.0f);
        }
        PostEvent(kEvtSwingShake, 0.5f);
        break;
    case kEvtSwingShake:
        if (cGUITransform* t = transform(kSwinging))
            t->RotateBy(kShakeAngle, 1.0f, -1, kEaseFlash, 0.0f);
        PostEvent(kEvtSwingBack, 1.0f);
        break;
    case kEvtSwingBack:
        if (cGUITransform* t = transform(kSwinging)) {
            // Undoes kEvtSwingOut: the angle is the same with the opposite sign, and as factors
            // the scales cancel, 1.25 * 0.8 = 1. Changing one side alone would leave the picture a
            // little off after each swing.
            t->RotateBy(kSwingAngle, 1.0f, -1, kEaseSwingBack, 0.0f);
            t->ScaleTo({0.8f, 0.8f}, 1.0f, -1, kEaseSwingBack, 0.0f);
        }
        PostEvent(kEvtMachineState, 1.0f, kIdle);
        break;
    // Posts no next step itself. Action 105 sends the first kEvtClosingRock with its count, and
    // the chain goes on from there.
    case kEvtClosing:
        m_scene.Show(kGuid, kLeverRest, false);
        m_scene.Show(kGuid, kLever, true);
        if (cGUITransform* t = transform(kLever))
            t->Rotate(0.0f, kQuarterTurn, 1.0f, -1, 0, 0.0f);
        if (cGUITransform* t = transform(kLeverShade))
            t->Fade(1.0f, 0.0f, 1.0f, -1, 0, 0.0f, false);
        // Leave clears only the steps of the state it leaves, not a delayed kEvtMachineState. One
        // still waiting from the light or the swing would pull the machine out of kClosing and
        // back to idle. The range also contains kEvtClosingRock, so this has to come before the
        // action that sends it.
        CancelEventsInRange(kEvtMachineState, kEvtEntranceDecision, 4);
        m_scene.SetSceneBit(kBitCompassUsed, true);
        m_scene.PlayAction(kActionMachineCloses);
        break;
    case kEvtClosingRock:
        if (cGUITransform* t = transform(kLever))
            t->Rotate(kQuarterTurn, kSixthTurn, 1.0f, -1, kEaseFlash, 0.0f);
        // The parameter counts the rocks still to come after this one. Starting with 2, the lever
        // rocks for 2, 1 and 0, three times in all, and then kEvtClosingDone follows.
        if (param > 0)
            PostEvent(kEvtClosingRock, 1.0f, param - 1);
        else
            PostEvent(kEvtClosingDone, 1.0f);
        break;
    case kEvtClosingDone:
        SetState(kFading);
        break;
    case kEvtFadeAway:
        for (int id : kFadingAway)
            if (cGUITransform* t = transform(id))
                t->Fade(1.0f, 0.0f, 1.0f, -1, 0, 0.0f, false);
        PostEvent(kEvtEntranceDecision, 1.0f);
        break;
    // The last step of the last state: nothing more is posted, and the machine stays in kFading
    // until the visit ends.
    case kEvtEntranceDecision:
        ApplyEntranceRule();
        break;
    default:
        break;
    }
}

// Judges by the compass item, which is used up before the closing starts. A visit that ends in the
// middle of the closing or the fade therefore comes back with the machine gone and the entrance
// decided.
void cScene88::Machine::Refresh()
{
    if (!m_scene.IsItemUsed(kMagneticCompass)) {
        m_scene.Show(kGuid, kLeverRest, true);
        m_scene.Show(kGuid, kLeverShade, true);
        m_scene.Show(kGuid, kLever, false);
        m_scene.SetSpot(kGuid, kCompassSpot, kEvtCompassSpot, EVT_CURSOR_GEARS);
        m_scene.SparkleSpot(kGuid, kCompassSpot, kCompassPointX, kCompassPointY);
        m_scene.SetMapInterest(kInterestCompass);
        return;
    }
    m_scene.EnableSpot(kGuid, kCompassSpot, false);
    m_scene.ClearMapInterest(kInterestCompass);
    for (int id : kHiddenWhenStopped)
        m_scene.Show(kGuid, id, false);
    ApplyEntranceRule();
}

// Does not look at the compass; Refresh and the entrance hint test that themselves. With the
// burner and the fragment found, the result depends on the circuit plate alone.
bool cScene88::Machine::EntranceShouldOpen() const
{
    if (!m_scene.IsItemFound(kGasBurner))
        return true;
    return !m_scene.IsItemFound(kCircuitPlate) && m_scene.IsItemFound(kLockFragment3);
}

void cScene88::Machine::ApplyEntranceRule()
{
    if (EntranceShouldOpen())
        OpenEntrance();
    else
        CloseEntrance();
}

void cScene88::Machine::OpenEntrance()
{
    // StartVisit only prepares the swarm and this call launches it, so the fireflies first appear
    // when the entrance opens. The pointer is null once EndVisit has run.
    if (m_swarm)
        m_swarm->Create();
    m_scene.SetSpot(kGuid, kEntrance, SceneNumberToTravelEvent(97), EVT_CURSOR_ZOOM);
    if (iGUIComponent* entrance = m_scene.Component(kGuid, kEntrance))
        entrance->SetEnterEvent(EVT_UI_SOUND_HOVER);
    m_scene.SparkleSpot(kGuid, kEntrance, kEntrancePointX, kEntrancePointY);
    m_scene.SetMapInterest(kInterestEntrance);
}

void cScene88::Machine::CloseEntrance()
{
    m_scene.EnableSpot(kGuid, kEntrance, false);
    m_scene.ClearMapInterest(kInterestEntrance);
}

// --- The Illuminator close-up ---

void cScene88::Illuminator::Refresh()
{
    cScene88* owner = Owner();
    if (!owner)
        return;
    if (!owner->IsItemUsed(kWrench)) {
        SetSpot(kWrenchSpot, kEvtWrenchSpot, EVT_CURSOR_GEARS);
        SparkleSpot(kWrenchSpot, kCloseUpPointX, kCloseUpPointY);
        Show(kWrenchMissing, true);
        Show(kIlluminatorOpen, false);
        return;
    }
    EnableSpot(kWrenchSpot, false);
    // While action 100 plays, the pictures and the fragment spot are left alone. The
    // kEvtWrenchDone at its end calls Refresh again, which then gets past this line and offers the
    // fragment.
    if (owner->IsActionRunning(kActionWrench))
        return;
    Show(kWrenchMissing, false);
    Show(kIlluminatorOpen, true);
    if (!owner->IsItemFound(kLockFragment3)) {
        SetSpot(kFragmentSpot, kEvtTakeFragment, EVT_CURSOR_HAND);
        SparkleSpot(kFragmentSpot, kCloseUpPointX, kCloseUpPointY);
        Show(kFragmentPicture, true);
    } else {
        EnableSpot(kFragmentSpot, false);
        Show(kFragmentPicture, false);
    }
}

// Goes on only if the wrench was really used. The owner is not tested again, because
// OnCloseUpEvent has already returned when there is none.
void cScene88::Illuminator::ClickWrenchSpot()
{
    if (!UseHeldItemHere(kWrench, kSoundWrench, L"hint1"))
        return;
    cScene88* owner = Owner();
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* menu = gui->FindGroup(kCloseUp))
            menu->MoveComponentToFront(kWrenchPicture);
    // Started before both refreshes, so the one of the close-up finds the action running and
    // waits, while the one of the location already shows the lit picture.
    owner->PlayAction(kActionWrench);
    EnableSpot(kWrenchSpot, false);
    Refresh();
    owner->RefreshLocation();
}

void cScene88::Illuminator::OnBack()
{
    if (cScene88* owner = Owner()) {
        owner->RefreshLocation();
        Close();
    }
}

bool cScene88::Illuminator::OnCloseUpEvent(int eventId, void*, int)
{
    cScene88* owner = Owner();
    if (!owner)
        return false;
    switch (eventId) {
    case kEvtWrenchSpot:
        ClickWrenchSpot();
        break;
    case kEvtWrenchDone:
        Refresh();
        break;
    case kEvtTakeFragment:
        // Collected first, since both refreshes that follow read IsItemFound: the location closes
        // off its spot, and the close-up removes the fragment's picture and spot.
        owner->CollectItem(Component(kLockFragment3));
        owner->RefreshLocation();
        Refresh();
        break;
    default:
        break;
    }
    return false;
}
