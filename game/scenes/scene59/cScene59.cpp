/*
 * Runs a hidden object scene of two rounds and the small puzzle that follows them. The first round
 * yields the animal net; the second yields the owl lock, which the player must put in its place to
 * reach the key half. Progress is kept in scene bits set in the order second round won, lock
 * placed, key half taken, and AfterBothRounds rebuilds the scene from them on later visits. The
 * scene's own events go to the running actions first and are then carried out in OnSharedEvent,
 * which also serves generic requests to show, hide or fade a window. Apart from this, Update moves
 * a rod along with a turning crank.
 */
#include "game/scenes/scene59/cScene59.h"

#include "Engine/dev/Vazaruvaru/cInventoryObject.h"
#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gfx/cTextureGroup.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cSparkleInfo.h"
#include "game/framework/actions/ActionList.h"
#include "game/framework/sceneCoords.h"
#include "game/scenekit/cDataDrivenScene.h"
#include "game/scenekit/sRenderStates.h"
#include "game/scenekit/sSceneSoundSet.h"
#include "game/scenekit/sTutorialRow.h"
#include "game/scenekit/sceneBuilderUtils.h"
#include "game/scenekit/sceneIds.h"
#include "game/state/cPlayerProfile.h"
#include "game/state/cPlayerProfileDB.h"
#include "game/state/cSceneRecord.h"
#include "game/uikit/uiTexts.h"

#include <cmath>

namespace {

using S = cScene59;

constexpr const char* kFolder = "data/Scene59/";
// One picture under two names: the narrow path loads it, the wide one names it in the tutorial
// row.
constexpr const char* kArrowFile = "data/Scene59/arrow0.png";
constexpr const wchar_t* kArrowName = L"data/scene59/arrow0.png";
constexpr int kAmbience = 105019;
constexpr int kIntroTrack = 105059;
// Added to a spot's id to get the window that carries its sparkle: spot 12 would use window 5012.
constexpr int kSparkleWindowBase = 5000;
// Easing of the generic fades: a smooth one, and one that comes back.
constexpr int kFadeEasing = 103;
constexpr int kFadeBackEasing = 125;

// The rod's linkage, scene pixels: the rod's anchor, the pin circle's centre and the point
// the rod always points at.
constexpr int kAnchorX = 415;
constexpr int kAnchorY = 15;
constexpr int kPinCentreX = 404;
constexpr int kPinCentreY = 201;
constexpr int kAimX = 404;
constexpr int kAimY = 790;

// Hint points, scene pixels: the lock's place, the key half.
constexpr int kLockHintX = 1045;
constexpr int kLockHintY = 472;
constexpr int kKeyHintX = 1084;
constexpr int kKeyHintY = 474;

} // namespace

cScene59::cScene59()
    : cHiddenObjectScene(kScene, kGuid, kParent, kFolder,
                         {{kAnimalNet, kFirstRoundCount, kFirstRoundSet}, {kKeyHalf, kSecondRoundCount, kSecondRoundSet}})
{
    SetSceneSounds(kLockSound, kLockSound);
    SetAmbience(kAmbience);
    SetParentMapInterest(kParentMapInterest);
    SetFootstepSurface(kFootsteps);
    CancelRangeOnRelease(kFilesFirstEvent, kFilesLastEvent);
    // A check that is due shows its panel a second later; leaving first must not show it.
    CancelOnRelease(kTutorialShow);
    // Keeps UpdateRod idle after a release until SetUpRod has measured the linkage again.
    ResetOnRelease(m_rodReady);
    // The arrow goes with the scene's textures; Init finds it again.
    ResetOnRelease(m_tutorialStep.marker1);

    cTutorialController::sStep step;
    step.record = &m_tutorialStep;
    step.doneBit = kTutorialDoneBit;
    step.showEvent = kTutorialShow;
    step.groupId = kGuid;
    // Neither the scene nor the HUD takes input while the panel shows; any click ends the step.
    step.groupArea = {true, -1.0f, -1.0f, -1.0f, -1.0f};
    step.hudArea = {true, -1.0f, -1.0f, -1.0f, -1.0f};
    step.completesOnClick = true;
    Tutorial().AddStep(step);
}

// Clears the visited flag alone; the scene bits and the found items stay.
void cScene59::ForgetVisit()
{
    if (cPlayerProfile* profile = Profile())
        profile->GetSceneRecord(kScene).visited = false;
}

// --- Cartridge ---

void cScene59::Init()
{
    cHiddenObjectScene::Init();
    // Loaded before the tutorial step is filled, because the step's row refers to the arrow by
    // name.
    LoadSceneTexture(kArrowFile);
    FillTutorialStep();
}

void cScene59::FillTutorialStep()
{
    static constexpr sTutorialRow kRow{
        .panelX = 512, .panelY = 330, .bodyKey = L"tutorial10", .bodyY = 32, .bodyFont = 101008,
        .secondKey = L"tutorial10a", .secondY = -55, .anim2 = {.y = -37}, .marker1 = {kArrowName, 0, -230}};
    FillTutorialParams(m_tutorialStep, kRow, GetUITextTable());
}

void cScene59::Start()
{
    // OnBack reads this bit to keep the player here, so one left from an earlier visit must not
    // hold them again.
    SetSceneBit(kBitStayOnBack, false);
    MainSoundSet(kAmbience, -1, kIntroTrack, false).Play();
    if (cGUIManager* gui = cGUIManager::Instance())
        gui->ShowGroup(kGuid, false, false);
    Actions::ActionList& actions = Actions::ActionList::Instance();
    for (int id = kEntryActionFirst; id <= kEntryActionLast; ++id)
        actions.Play(id, false);
    // Names iHidenObjectScene rather than cHiddenObjectScene, the base that Init and Update call.
    iHidenObjectScene::Start();
    PostEvent(EVT_SCENE_STATE_CHANGED, 0.0f, kParent);
    // Once the second round is won, AfterBothRounds sets the way back through SetLocationMode
    // instead.
    if (!GetSceneBit(kBitSecondRoundWon)) {
        PostEvent(EVT_SET_BACK_TARGET_HO, 0.0f, SceneNumberToTravelEvent(kParent));
        PostEvent(EVT_HUD_NORMAL_MODE);
    }
    SetUpRod();
    if (cGUIManager* gui = cGUIManager::Instance())
        if (cGUIMenu* group = gui->FindGroup(kGuid))
            group->ReorderComponent(kDrawMoved, kDrawAnchor, true);
    PostEvent(EVT_TUTORIAL_CHECK);
}

void cScene59::Update()
{
    // The base goes first, so that the rod follows the rotation the crank has after this frame's
    // update.
    cHiddenObjectScene::Update();
    UpdateRod();
}

void cScene59::SetLocationMode()
{
    PostLocationMode(SceneNumberToTravelEvent(kParent));
}

// --- Rounds ---

void cScene59::PrepareHiddenObjects()
{
    // Chooses what the visit starts with: without the net the first round, with the net the
    // second, and after both no round at all. The bit is tested beside the key half because
    // winning the second round hands over the owl lock, and the key half is not yet found at that
    // point.
    if (IsItemFound(kAnimalNet) && (IsItemFound(kKeyHalf) || GetSceneBit(kBitSecondRoundWon))) {
        // The lists are still filled from the record although no round starts.
        if (cPlayerProfile* profile = Profile())
            GetHiddenObjects().LoadFromSceneRecord(profile->GetSceneRecord(kScene));
        PostEvent(kRoundsDone);
        return;
    }
    SetRewardObjectId(IsItemFound(kAnimalNet) ? kKeyHalf : kAnimalNet);
    SetParentMark(true);
    cHiddenObjectScene::PrepareHiddenObjects();
}

void cScene59::OnRoundPrepared(int)
{
    PostEvent(kHideOtherSets);
}

// Leaves the running round with its own objects: while the net is the reward, set one is hidden;
// while the key half is, set two. Once the second round is won, set one goes as well.
void cScene59::HideOtherSets()
{
    if (GetRewardObjectId() == kAnimalNet) {
        HideAndDisable(kSetOneFirst, kSetOneLast);
        return;
    }
    HideAndDisable(kSetTwoFirst, kSetTwoLast);
    if (GetSceneBit(kBitSecondRoundWon))
        HideAndDisable(kSetOneFirst, kSetOneLast);
}

void cScene59::EndRound(void* data, int param)
{
    cHORounds& rounds = Rounds();
    cHiddenObjectManager& lists = GetHiddenObjects();
    // No window means that this event does not end the round, and nothing is changed.
    iGUIComponent* window = rounds.RoundEndWindow(lists, data, param);
    if (!window)
        return;
    if (rounds.GetReward() == kKeyHalf) {
        // The bit and the lock's place go into the save that closing the round makes.
        SetSceneBit(kBitSecondRoundWon, true);
        PostEvent(kRoundsDone);
        rounds.CloseRound(lists, window);
        // The second round is registered under the key half, but what the player receives here is
        // the owl lock. The key half follows in TakeKeyHalf.
        PostEvent(EVT_COLLECT_ITEM, 0.0f, -1, Component(kOwlLock));
        return;
    }
    // Read before the round is closed, so that PostReward gets the reward of the round that has
    // just ended.
    const int reward = rounds.GetReward();
    rounds.CloseRound(lists, window);
    rounds.PostReward(reward);
    SetParentMark(false);
}

// Runs after the second round is won and again on later visits, so it works from the saved bits
// alone. Either the lock's place is still empty and waits for a click, or the lock is in and the
// windows are switched to match.
void cScene59::AfterBothRounds()
{
    PostEvent(kHideOtherSets);
    SetLocationMode();
    if (!GetSceneBit(kBitLockPlaced)) {
        SetSpot(kLockPlace, kLockPlaceClick, EVT_CURSOR_GEARS);
        SparkleAtCentre(kLockPlace);
        SetParentMark(true);
        // Once in the bag, the lock no longer lies in the scene as well.
        if (IsItemFound(kOwlLock))
            HideAndDisable(kOwlLock, kOwlLock);
        return;
    }
    // Hidden first in either case; ShowKeyHalf below brings the key half back if it has not been
    // taken. The other way round it would vanish again.
    HideAndDisable(kKeyHalf, kKeyHalf);
    HideAndDisable(kLockPlace, kLockPlace);
    HideAndDisable(kOwlLock, kOwlLock);
    for (int id = kLockGoneFirst; id <= kLockGoneLast; ++id)
        HideComponent(Component(id));
    for (int id = kLockShownFirst; id <= kLockShownLast; ++id)
        if (iGUIComponent* c = Component(id))
            c->SetVisible(true);
    if (!GetSceneBit(kBitKeyHalfTaken))
        ShowKeyHalf(true);
}

// --- The owl lock and the key half ---

void cScene59::ClickLockPlace()
{
    // An empty hand gets a spoken or written hint, a wrong item no answer at all, and the owl lock
    // is put in.
    const cPlayerProfile* profile = Profile();
    const cInventoryObject* held = profile ? profile->GetHeldItem() : nullptr;
    if (!held) {
        ShowComment(L"hint1");
        return;
    }
    if (held->GetId() != kOwlLock)
        return;
    RestartSound(kLockSound);
    PostEvent(EVT_USE_HELD_ITEM);
    // Disabled at once, so that a second click cannot start the action again.
    DisableComponent(Component(kLockPlace));
    // Set before the action plays: if the player leaves in the middle of it, the next visit finds
    // the lock in place and the key half ready.
    SetSceneBit(kBitLockPlaced, true);
    Actions::ActionList::Instance().Play(kLockAction, false);
}

// With true it also makes the window visible, as a later visit needs after AfterBothRounds has
// hidden it. The kShowKeyHalf event passes false and leaves the visibility as it is.
void cScene59::ShowKeyHalf(bool visible)
{
    SetSpot(kKeyHalf, kKeyHalfClick, EVT_CURSOR_HAND);
    if (visible)
        if (iGUIComponent* c = Component(kKeyHalf))
            c->SetVisible(true);
    SparkleAtCentre(kKeyHalf);
    SetSceneBit(kBitLockPlaced, true);
}

void cScene59::TakeKeyHalf()
{
    // OnBack reads this bit when the reward window closes and then leaves the scene.
    SetSceneBit(kBitKeyHalfTaken, true);
    PostEvent(EVT_COLLECT_ITEM, 0.0f, -1, Component(kKeyHalf));
    SetParentMark(false);
}

void cScene59::SparkleAtCentre(int id)
{
    iGUIComponent* spot = Component(id);
    // The sparkle sits in a marker window of its own; without the spot or that window there is
    // none.
    iGUIComponent* carrier = spot ? cDataDrivenScene::MarkerWindow(kGuid, kSparkleWindowBase + id) : nullptr;
    if (!carrier)
        return;
    const Vec2 centre = spot->GetCentre();
    cSparkleInfo record;
    record.x = centre.x;
    record.y = centre.y;
    record.target = spot;
    record.sparkleWindow = carrier;
    PostEvent(EVT_SHOW_SPARKLE, 0.0f, -1, &record);
}

// --- Hints ---

bool cScene59::AnswerHint()
{
    // From here on the bits are asked in the order they are set, so the first one missing is the
    // player's next step: the lock's place, then the key half. With both set there is nothing left
    // to point at.
    if (!GetSceneBit(kBitSecondRoundWon))
        return false; // the round's own hint
    if (!GetSceneBit(kBitLockPlaced))
        AnswerHintAtScenePixel(kLockHintX, kLockHintY);
    else if (!GetSceneBit(kBitKeyHalfTaken))
        AnswerHintAtScenePixel(kKeyHintX, kKeyHintY);
    else
        AnswerNoHint();
    return true;
}

// --- The rod ---

void cScene59::SetUpRod()
{
    // Cleared first, so that a missing crank or rod leaves the flag false and UpdateRod does
    // nothing.
    m_rodReady = false;
    m_rodAnchor = ToScenePoint(kAnchorX, kAnchorY);
    iGUIComponent* crank = Component(kCrank);
    if (!crank || !Component(kRod))
        return;
    m_crankCentre = crank->GetCentre();
    // The pin's distance from the crank's centre stays the same as the crank turns, so it is
    // measured once here.
    m_rodRadius = distance2D(m_crankCentre, ToScenePoint(kPinCentreX, kPinCentreY));
    m_rodReady = true;
}

void cScene59::UpdateRod()
{
    if (!m_rodReady)
        return;
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGuid) : nullptr;
    // Looked up again on each update instead of keeping pointers, since the windows may have left
    // the group since SetUpRod.
    if (!group || !group->HasComponent(kCrank) || !group->HasComponent(kRod))
        return;
    const float theta = group->GetComponent(kCrank)->GetRotation();
    // The pin's offset on its circle at the crank's present angle. The rod's position and the pin
    // both move by it, so the rod stays fixed to the pin.
    const Vec2 offset{m_rodRadius * std::cos(theta), m_rodRadius * std::sin(theta)};
    iGUIComponent* rod = group->GetComponent(kRod);
    rod->SetPosition({m_rodAnchor.x + offset.x, m_rodAnchor.y + offset.y});
    const Vec2 pinCentre = ToScenePoint(kPinCentreX, kPinCentreY);
    const Vec2 pin{pinCentre.x + offset.x, pinCentre.y + offset.y};
    const Vec2 aim = ToScenePoint(kAimX, kAimY);
    // The angle is 0 when the aim lies straight below the pin. At theta = pi/2 the offset has no
    // sideways part, both points have x = 404 and the rod hangs straight; at theta = 0 the pin is
    // to the right of the aim and the angle turns negative. The rotation comes after SetPosition
    // because it is made about the pin's new place.
    rod->SetRotationAboutPivot(std::atan2(aim.x - pin.x, pin.y - aim.y), pin);
}

// --- Events ---

void cScene59::OnEvent(int eventId, void* data, int param)
{
    // The end of a round is handled here and does not reach the base class, so the running actions
    // have to be told first. Events marked as coming from the keyboard take the normal way.
    if (eventId == EVT_HO_OBJECT_DONE && !IsKeyboardEvent(param)) {
        if (Actions::ActionList::Exists())
            Actions::ActionList::Instance().Broadcast(eventId, data, param);
        EndRound(data, param);
        return;
    }
    cHiddenObjectScene::OnEvent(eventId, data, param);
}

bool cScene59::OnSceneEvent(int eventId, void* data, int param)
{
    // The hint request counts as the scene's own only after the second round; before that, false
    // leaves it to the round's hint. kFadeEnded lies inside the range but is left out, as it only
    // reports that a fade has finished.
    const bool own = (eventId >= kEnable && eventId <= kHideOtherSets && eventId != kFadeEnded) ||
                     eventId == EVT_BACK || eventId == GetPrivateEvent(kLeaveStep) ||
                     (eventId == EVT_HINT_REQUEST && GetSceneBit(kBitSecondRoundWon));
    if (!own)
        return false;
    // The running actions hear the scene's own events first; the framework never does.
    if (Actions::ActionList::Exists())
        Actions::ActionList::Instance().Broadcast(eventId, data, param);
    // The base's answer is dropped: once the actions have heard the event it counts as handled.
    cHiddenObjectScene::OnSceneEvent(eventId, data, param);
    return true;
}

void cScene59::OnBack()
{
    // The key half's reward window closed: back to scene 11, unless the data keeps the player
    // here. The way back waits on the scene's own step, so leaving first drops it.
    if (GetSceneBit(kBitKeyHalfTaken) && !GetSceneBit(kBitStayOnBack))
        PostStep(kLeaveStep, kLeaveDelay);
}

void cScene59::OnStep(int k, void*, int)
{
    if (k == kLeaveStep)
        PostEvent(SceneNumberToTravelEvent(kParent));
}

void cScene59::OnSharedEvent(int eventId, void*, int param)
{
    // This first switch takes the events whose param is not a window id, such as a bit number or a
    // dialogue. They must return here, or the lookup below would take that number for a component.
    switch (eventId) {
    case EVT_HINT_REQUEST:
        AnswerHint();
        return;
    case kRoundsDone:
        AfterBothRounds();
        return;
    case kHideOtherSets:
        HideOtherSets();
        return;
    case kLockPlaceClick:
        ClickLockPlace();
        return;
    case kShowKeyHalf:
        ShowKeyHalf(false);
        return;
    case kKeyHalfClick:
        TakeKeyHalf();
        return;
    case kSetBit:
    case kClearBit:
        // Bit numbers outside 0 to 31 are ignored.
        if (param >= 0 && param < 32)
            SetSceneBit(param, eventId == kSetBit);
        return;
    case kDialogue:
        cNPCDialogs::Instance().Play(param);
        return;
    default:
        break;
    }
    iGUIComponent* c = Component(param);
    if (!c)
        return;
    switch (eventId) {
    case kEnable:
    case kDisable:
        c->SetEnabled(eventId == kEnable);
        break;
    case kShow:
        // An earlier fade may have left the window at alpha 0, where being visible alone would
        // show nothing.
        c->SetAlpha(1.0f);
        c->SetVisible(true);
        break;
    case kHide:
        c->SetVisible(false);
        break;
    case kFadeIn:
    case kFadeInSmooth:
        c->SetAlpha(0.0f);
        c->SetVisible(true);
        // The plain fade sends no event at its end (-1). The Smooth variant sends kFadeEnded and
        // uses the easing that comes back; the fade out below makes the same choice.
        FadeComponent(c, 0.0f, 1.0f, kFadeSeconds, eventId == kFadeIn ? -1 : kFadeEnded,
                      eventId == kFadeIn ? kFadeEasing : kFadeBackEasing);
        break;
    case kFadeOut:
    case kFadeOutSmooth:
        c->SetAlpha(1.0f);
        c->SetVisible(true);
        FadeComponent(c, 1.0f, 0.0f, kFadeSeconds, eventId == kFadeOut ? -1 : kFadeEnded,
                      eventId == kFadeOut ? kFadeEasing : kFadeBackEasing);
        // After a plain fade out the window is still visible at alpha 0, so it is hidden when the
        // fade's time is up. The Smooth variant comes back and must stay visible.
        if (eventId == kFadeOut)
            PostEvent(kHide, kFadeSeconds, param);
        break;
    case kAdditive:
        ApplyRenderStates(*c, kRenderAddedClamped);
        break;
    case kNormalBlend:
        ApplyRenderStates(*c, kRenderLaidOverClamped);
        break;
    default:
        break;
    }
}
