/*
 * Leads the player past the Ent by a chain of scene bits: opening played, stick used, way may
 * open, way opened. Start picks the chain up where the record left it, RefreshScene derives spots,
 * pictures and map interests from bits, items and running actions, and Update ties three sounds to
 * their actions. HandleOwnEvent takes the location's events before the base class sees them, while
 * the nested Ent handles the close-up, where the eye of truth gives access to the third star.
 * Actions have to be started before a refresh, since the refresh holds spots back while some of
 * them run.
 */
#include "game/scenes/scene37/cScene37.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/sceneHintPixels.h"
#include "game/scenekit/sceneUtils.h"
#include "game/state/mathUtils.h"

namespace {

constexpr int kGuid = cScene37::kGuid;
constexpr int kSurface = 3;
constexpr int kGotoScene38 = 110136;
constexpr int kGotoScene47 = 110154;
constexpr float kOnToScene47Delay = 0.5f;
constexpr float kWayFadeSeconds = 0.45f;
constexpr float kWaitingFadeOut = 0.25f;

// Components of the location.
constexpr int kEyeShown[] = {102, 152};
constexpr int kStar3Glow = 153;
constexpr int kBranch = 104;
constexpr int kEntBody = 141;
constexpr int kStar1Pictures[] = {107, 106};
constexpr int kArbaletPictures[] = {108, 110, 134, 138, 109};
constexpr int kExit38 = 125;
constexpr int kCloseUpSpot = 126;
constexpr int kStar1Spot = 128;
constexpr int kEntSpot = 129;
constexpr int kArbaletSpot = 137;
constexpr int kWayOpenPicture = 143;
constexpr int kEntWaitingPicture = 144;
constexpr int kWayPastEnt = 147;
constexpr int kWayGlow = 148;
constexpr int kPiece2Shade = 154;
constexpr int kPiece2 = 155;
constexpr int kPiece1 = 156;

// Components of the close-up.
constexpr int kStar3Pictures[] = {117, 118};
constexpr int kEntAwake[] = {120, 123};
constexpr int kEyeSpot = 130;
constexpr int kStar3Spot = 131;

} // namespace

cScene37::cScene37() : cDataDrivenScene(37, kGuid, kParentScene, "data/Scene37/")
{
    SetSceneSounds(kPickUpSound, kWayOpensSound);
    SetAmbience(105120);
    SetFootstepSurface(kSurface);
    CancelRangeOnRelease(16000, 16023);
    // The way on to scene 47 waits half a second; a player who leaves first is not followed.
    CancelOnRelease(kGotoScene47);
    // The scene-object manager frees the Ent with the visit's objects.
    ResetOnRelease(m_ent);
    // The conditions are asked when a hint is wanted, so they follow the current bag and record.
    // The Ent's row covers two stretches: the stick in the bag, and the stick used while the way
    // may not yet open.
    SetHints({
        {kGuid, [this] { return !IsItemFound(kCrystalStar3) && (HasItem(kEyeOfTruth) || IsItemUsed(kEyeOfTruth)); },
         ScenePixelHint(288, 209)},
        {kGuid, [this] { return !IsItemFound(kCrystalStar1); }, ScenePixelHint(910, 428)},
        {kGuid, [this] { return !IsItemFound(kArbalet); }, ScenePixelHint(1068, 413)},
        {kGuid, [this] { return HasItem(kPowerStick) || (GetSceneBit(kBitStickUsed) && !GetSceneBit(kBitWayMayOpen)); },
         ScenePixelHint(692, 403)},
        {kCloseUpGroup, [this] { return !IsItemFound(kCrystalStar3) && HasItem(kEyeOfTruth); }, ScenePixelHint(522, 204)},
        {kCloseUpGroup, [this] { return !IsItemFound(kCrystalStar3) && IsItemUsed(kEyeOfTruth); }, ScenePixelHint(638, 506)},
    });
}

void cScene37::CreateObjects()
{
    m_ent = AddObject<Ent>();
}

void cScene37::Init()
{
    // UseItemOnEnt switches footsteps off for the rest of the visit by setting this flag and
    // surface -1. Both are put back here so that the next visit starts with normal steps.
    m_noFootsteps = false;
    SetFootstepSurface(kSurface);
    if (!GetSceneBit(kBitFirstVisit))
        LoadSceneSound(kMelody, "melody29.ogg");
    cDataDrivenScene::Init();
}

void cScene37::Start()
{
    cDataDrivenScene::Start();
    // Init has tested the same bit to load the melody, so it may only be set here, after Init.
    // From the second visit on, melody and greeting stay silent.
    if (!GetSceneBit(kBitFirstVisit)) {
        SetSceneBit(kBitFirstVisit, true);
        Intro().PlayMelody(kMelody);
        cSoundEngine::Instance().PlaySfx(kGreetingSound, 1.0f, 0.0f, 0.0f, 0, false);
    }
    // This comes before RefreshScene because it may start the opening or the way's action, and
    // RefreshScene keeps the Ent's spot or the exit disabled while they run.
    RestoreProgress();
    ShowCollectibles();
    RefreshScene();
}

void cScene37::RestoreProgress()
{
    // Alpha is set along with visibility, so a component that is visible but faded out still
    // appears in full.
    auto showOpaque = [this](int id) {
        if (iGUIComponent* c = Component(kGuid, id)) {
            c->SetAlpha(1.0f);
            c->SetVisible(true);
        }
    };
    // The first clear bit in the chain decides, and just one branch runs. For example, opening and
    // stick set but way-may-open clear gives the third branch. With all four set nothing needs
    // restoring here.
    if (!GetSceneBit(kBitOpeningPlayed)) {
        PlayAction(kActionOpening);
    } else if (!GetSceneBit(kBitStickUsed)) {
        showOpaque(kEntWaitingPicture);
        PlayAction(kActionWaiting);
    } else if (!GetSceneBit(kBitWayMayOpen)) {
        showOpaque(kEntWaitingPicture);
        // The stick is used but scene 47 has not yet led to the way being opened, so the player is
        // sent straight on to scene 47 without the half second delay.
        cEventQueue::Instance().Post(kGotoScene47, nullptr, -1, 0.0f);
    } else if (!GetSceneBit(kBitWayOpened)) {
        MarkRevealed(38);
        showOpaque(kWayOpenPicture);
        PlayAction(kActionWayOpens);
        // Set once the action has been started here, so later visits skip this branch and do not
        // replay it.
        SetSceneBit(kBitWayOpened, true);
    }
}

void cScene37::Update()
{
    cDataDrivenScene::Update();
    cSoundEngine& sound = cSoundEngine::Instance();
    // Runs on every update, so each sound is started only when it is not already playing;
    // otherwise it would restart each time. The early return means the other two sounds are not
    // started while the waiting action runs.
    if (IsActionRunning(kActionWaiting)) {
        if (!sound.IsSfxPlaying(kWaitingSound))
            sound.PlaySfx(kWaitingSound, 1.0f, 0.0f, 0.0f, 0, true);
        return;
    }
    // Reached when the waiting action has ended or was cancelled, as TryEnt does. The sound then
    // fades over a quarter of a second instead of being cut off.
    if (sound.IsSfxPlaying(kWaitingSound))
        sound.StopSfx(kWaitingSound, kWaitingFadeOut);
    if (IsActionRunning(kActionSecondAnswer)) {
        if (!sound.IsSfxPlaying(kAnswerSound))
            sound.PlaySfx(kAnswerSound, 1.0f, 0.0f, 0.0f, 0, false);
    } else if (IsActionRunning(kActionWayOpens)) {
        if (!sound.IsSfxPlaying(kWayOpensSound))
            sound.PlaySfx(kWayOpensSound, 1.0f, 0.0f, 0.0f, 0, false);
    }
}

// --- The look ---

void cScene37::RefreshScene()
{
    if (IsItemUsed(kEyeOfTruth)) {
        for (int id : kEyeShown)
            Show(kGuid, id, true);
        // The glow marks a star that can still be fetched, so it needs the eye used and the star
        // not yet found.
        Show(kGuid, kStar3Glow, !IsItemFound(kCrystalStar3));
    }

    if (IsItemFound(kCrystalStar3)) {
        EnableSpot(kGuid, kCloseUpSpot, false);
        ClearMapInterest(kInterestStar3);
    } else {
        SetSpot(kGuid, kCloseUpSpot, kEvtOpenCloseUp, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kCloseUpSpot, 288, 209);
        SetMapInterest(kInterestStar3);
    }

    if (IsItemFound(kCrystalStar1)) {
        EnableSpot(kGuid, kStar1Spot, false);
        ClearMapInterest(kInterestStar1);
        for (int id : kStar1Pictures)
            Show(kGuid, id, false);
        // Besides being hidden, each picture of the star gets a posted disable event carrying its
        // component id.
        for (int id : kStar1Pictures)
            cEventQueue::Instance().Post(EVT_GO_DISABLE, nullptr, id, 0.0f);
    } else {
        SetSpot(kGuid, kStar1Spot, kEvtTakeStar1, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kStar1Spot, 910, 428);
        SetMapInterest(kInterestStar1);
    }

    if (IsItemFound(kArbalet)) {
        EnableSpot(kGuid, kArbaletSpot, false);
        ClearMapInterest(kInterestArbalet);
        for (int id : kArbaletPictures)
            Show(kGuid, id, false);
    } else {
        SetSpot(kGuid, kArbaletSpot, kEvtTakeArbalet, EVT_CURSOR_HAND);
        SparkleSpot(kGuid, kArbaletSpot, 1074, 413);
        SetMapInterest(kInterestArbalet);
    }

    if (!GetSceneBit(kBitStickUsed)) {
        SetSpot(kGuid, kEntSpot, kEvtEntTarget, EVT_CURSOR_GEARS);
        // Comes after SetSpot so that this condition has the last word: the Ent cannot be clicked
        // during the opening or the second answer.
        EnableSpot(kGuid, kEntSpot,
                   !IsActionRunning(kActionSecondAnswer) && !IsActionRunning(kActionOpening));
        SparkleSpot(kGuid, kEntSpot, 692, 403);
        SetMapInterest(kInterestEnt);
        return;
    }
    EnableSpot(kGuid, kEntSpot, false);
    // While the stick's action plays, neither the way past the Ent nor the exit is set up; a later
    // refresh does that.
    if (IsActionRunning(kActionStick))
        return;
    if (!GetSceneBit(kBitWayMayOpen)) {
        SetSpot(kGuid, kWayPastEnt, kEvtPassEnt, EVT_CURSOR_ZOOM);
        SparkleSpot(kGuid, kWayPastEnt, 692, 403);
        SetMapInterest(kInterestEnt);
        return;
    }
    EnableSpot(kGuid, kWayPastEnt, true);
    ClearMapInterest(kInterestEnt);
    // The exit to scene 38 waits for the way's animation. It becomes usable at the first refresh
    // after the action has ended, for instance through one of the refresh events.
    if (IsActionRunning(kActionWayOpens))
        EnableSpot(kGuid, kExit38, false);
    else
        SetSpot(kGuid, kExit38, kGotoScene38, EVT_CURSOR_NORTH);
}

void cScene37::ShowCollectibles()
{
    auto offer = [this](int id, int click) {
        Show(kGuid, id, true);
        EnableSpot(kGuid, id, true);
        if (iGUIComponent* piece = Component(kGuid, id))
            piece->SetClickEvent(click);
    };
    if (!GetSceneBit(kBitPiece1))
        offer(kPiece1, kEvtPiece1);
    if (!GetSceneBit(kBitPiece2)) {
        // The shade over the second piece has to go, or it would cover what is being offered.
        Show(kGuid, kPiece2Shade, false);
        offer(kPiece2, kEvtPiece2);
    }
}

void cScene37::OnCollectibleClick(int eventId, void* data)
{
    // Events other than the two piece clicks return before anything is posted, so OnSharedEvent
    // can pass every event in. The picture is set in both remaining branches and is not null when
    // used.
    const char* picture = nullptr;
    if (eventId == kEvtPiece1) {
        SetSceneBit(kBitPiece1, true);
        picture = "1_f.png";
    } else if (eventId == kEvtPiece2) {
        SetSceneBit(kBitPiece2, true);
        picture = "2_f.png";
    } else {
        return;
    }
    PostCollectibleFound(static_cast<iGUIComponent*>(data), picture, 40);
}

// --- Events ---

void cScene37::OnEvent(int eventId, void* data, int param)
{
    // An event handled here goes no further. Keyboard events skip the switch, so their ids are not
    // taken for scene events. The piece clicks are not in the switch and are left to
    // OnSharedEvent.
    if (!IsKeyboardEvent(param) && HandleOwnEvent(eventId))
        return;
    cDataDrivenScene::OnEvent(eventId, data, param);
}

bool cScene37::HandleOwnEvent(int eventId)
{
    switch (eventId) {
    case kEvtOpenCloseUp:
        if (m_ent)
            m_ent->Open();
        return true;
    case kEvtTakeStar1:
        RestartSound(kPickUpSound);
        CollectItem(Component(kGuid, kCrystalStar1));
        RefreshScene();
        return true;
    case kEvtTakeArbalet:
        CollectItem(Component(kGuid, kArbalet));
        RefreshScene();
        return true;
    case kEvtRefresh1:
    case kEvtRefresh2:
    case kEvtRefresh3:
    case kEvtRefresh4:
    case kEvtRefresh5:
        RefreshScene();
        return true;
    case kEvtTryEnt:
        TryEnt();
        return true;
    case kEvtEntTarget:
        UseItemOnEnt();
        return true;
    case kEvtWayMayOpen:
        // The bit is recorded before the animation, so leaving during it does not lose the
        // progress. RestoreProgress tells from it that the way is ready.
        SetSceneBit(kBitWayMayOpen, true);
        PlayAction(kActionWayOpens, true);
        return true;
    // Reached in two ways: a click on the spot past the Ent, and the event UseItemOnEnt posts
    // after the stick is used.
    case kEvtPassEnt:
        EnableSpot(kGuid, kEntSpot, false);
        PlayAction(kActionToScene47, true);
        return true;
    case kEvtOnToScene47:
        OnToScene47();
        return true;
    case kEvtInputOn:
    case kEvtInputOff:
        LockInput(eventId == kEvtInputOff);
        return true;
    case kEvtBranchBehind:
    case kEvtBranchInFront:
        ReorderBranch(eventId == kEvtBranchInFront);
        return true;
    default:
        return false;
    }
}

void cScene37::OnSharedEvent(int eventId, void* data, int)
{
    OnCollectibleClick(eventId, data);
}

// The back button also leaves the Ent's close-up.
void cScene37::OnBack()
{
    if (!m_ent)
        return;
    RefreshScene();
    m_ent->Close();
}

void cScene37::TryEnt()
{
    if (IsItemUsed(kPowerStick))
        return;
    // Ends the waiting pose before an answer is played; Update then notices that the action is
    // gone and fades its sound.
    CancelAction(kActionWaiting);
    if (GetSceneBit(kBitSecondAnswer)) {
        RestartSound(kAnswerSound);
        PlayAction(kActionSecondAnswer);
        ShowComment(RandomBool() ? L"hint3a" : L"hint3b");
    } else {
        PlayAction(kActionFirstAnswer);
    }
    // The refresh follows PlayAction so that it sees the second answer running and disables the
    // Ent's spot meanwhile.
    RefreshScene();
}

void cScene37::UseItemOnEnt()
{
    const int held = HeldItemId();
    // A negative id means the hand is empty, and the click then counts as talking to the Ent. Any
    // held item other than the stick is ignored without a comment.
    if (held < 0) {
        cEventQueue::Instance().Post(kEvtTryEnt, nullptr, -1, 0.0f);
        return;
    }
    if (held != kPowerStick)
        return;
    m_noFootsteps = true;
    SetFootstepSurface(-1);
    RestartSound(kStickSound);
    UseHeldItem();
    PlayAction(kActionStick);
    RefreshScene();
    SetSceneBit(kBitStickUsed, true);
    cEventQueue::Instance().Post(kEvtPassEnt, nullptr, -1, 0.0f);
}

void cScene37::OnToScene47()
{
    if (!GetSceneBit(kBitWayFadedIn)) {
        if (iGUIComponent* glow = Component(kGuid, kWayGlow)) {
            // The glow is made fully transparent before it is shown, so it does not flash at full
            // strength before the fade from 0 to 1 begins.
            glow->SetAlpha(0.0f);
            glow->SetVisible(true);
            FadeComponent(glow, 0.0f, 1.0f, kWayFadeSeconds, -1, 0);
        }
        // The fade is shown once; later passes go straight to the delayed travel event.
        SetSceneBit(kBitWayFadedIn, true);
    }
    cEventQueue::Instance().Post(kGotoScene47, nullptr, -1, kOnToScene47Delay);
}

void cScene37::ReorderBranch(bool inFront)
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(kGuid) : nullptr;
    // Drawing order can only be changed between two members of the same group, so both components
    // are looked up first and nothing happens if either is absent.
    if (group && group->HasComponent(kBranch) && group->HasComponent(kEntBody))
        group->ReorderComponent(kBranch, kEntBody, inFront);
}

// --- The Ent ---

void cScene37::Ent::Start()
{
    cDataDrivenScene* scene = Scene();
    if (scene && scene->IsItemUsed(kEyeOfTruth))
        scene->PlayAction(kActionEntAwake);
}

void cScene37::Ent::Refresh()
{
    cDataDrivenScene* scene = Scene();
    if (!scene)
        return;
    if (!scene->IsItemUsed(kEyeOfTruth)) {
        SetSpot(kEyeSpot, kEvtEyeTarget, EVT_CURSOR_GEARS);
        SparkleSpot(kEyeSpot, 522, 204);
        return;
    }
    EnableSpot(kEyeSpot, false);
    // While the eye's animation runs the star is neither offered nor hidden, but the pictures of
    // the awake Ent below are shown either way. kEvtRefreshEnt runs this again later.
    if (!scene->IsActionRunning(kActionEye)) {
        if (!scene->IsItemFound(kCrystalStar3)) {
            SetSpot(kStar3Spot, kEvtTakeStar3, EVT_CURSOR_HAND);
            SparkleSpot(kStar3Spot, 638, 506);
        } else {
            EnableSpot(kStar3Spot, false);
            for (int id : kStar3Pictures)
                Show(id, false);
            for (int id : kStar3Pictures)
                cEventQueue::Instance().Post(EVT_GO_DISABLE, nullptr, id, 0.0f);
        }
    }
    for (int id : kEntAwake)
        Show(id, true);
}

bool cScene37::Ent::OnCloseUpEvent(int eventId, void*, int)
{
    cScene37* owner = Owner();
    if (!owner)
        return false;
    switch (eventId) {
    case kEvtTakeStar3:
        owner->RestartSound(kPickUpSound);
        owner->CollectItem(Component(kCrystalStar3));
        Refresh();
        owner->RefreshScene();
        break;
    case kEvtEyeTarget:
        UseItemOnEye();
        break;
    case kEvtRefreshEnt:
        Refresh();
        break;
    default:
        break;
    }
    // The event is not consumed, even when it was handled above.
    return false;
}

void cScene37::Ent::UseItemOnEye()
{
    cScene37* owner = Owner();
    // On failure nothing here changes and the spot stays ready for another try. OnCloseUpEvent has
    // checked the owner before calling this, so it is used below without a test.
    if (!UseHeldItemHere(kEyeOfTruth, kEyeSound, L"hint0"))
        return;
    EnableSpot(kEyeSpot, false);
    // Started ahead of Refresh, which would otherwise offer the star before the animation has
    // played.
    owner->PlayAction(kActionEye);
    Refresh();
    owner->RefreshScene();
}
