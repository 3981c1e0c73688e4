/*
 * Runs the golem's scene, from the first arrival with its smoke video to the awakening and the
 * taking of the ruby. The constructor registers what the base class needs, and Start then chooses
 * between the first arrival and a plain return before it restores the golem. The longer sequences
 * are chains of delayed steps: methods post them and OnStep turns them into fades, sounds of
 * action or calls to other methods. Update handles what moves by the frame, with m_swaying filled
 * in Start and m_shaking switching the shake on.
 */
#include "game/scenes/scene67/cScene67.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenekit/sSwayRow.h"

#include <cmath>
#include <iterator>
#include <numbers>

using S = cScene67;

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A part that sways about its pivot (1280-wide scene pixels): period, phase and amplitude.
constexpr sSwayRow kSways[26] = {
    {S::kLocation, 29, 472, 299, 2.4f, 0.0f, 0.2f},    {S::kLocation, 24, 534, 216, 2.4f, 0.0f, 0.4f},
    {S::kLocation, 25, 505, 187, 2.4f, 0.2f, 0.5f},    {S::kLocation, 26, 533, 163, 2.4f, 0.15f, 0.6f},
    {S::kLocation, 27, 520, 217, 2.4f, 0.08f, 0.4f},   {S::kLocation, 34, 574, 251, 3.0f, 0.0f, 0.15f},
    {S::kLocation, 30, 535, 93, 3.0f, 0.0f, 0.6f},     {S::kLocation, 31, 585, 154, 3.0f, -0.05f, 0.6f},
    {S::kLocation, 32, 591, 110, 3.0f, 0.05f, 0.6f},   {S::kLocation, 22, 767, 147, 3.0f, 0.0f, 0.4f},
    {S::kLocation, 23, 763, 146, 3.0f, 0.2f, 0.6f},    {S::kLocation, 40, 1193, 474, 3.4f, 0.0f, 0.2f},
    {S::kLocation, 35, 1172, 368, 3.4f, 0.0f, 0.4f},   {S::kLocation, 36, 1193, 474, 3.4f, 0.03f, 0.4f},
    {S::kLocation, 37, 1150, 406, 3.4f, 0.1f, 0.3f},   {S::kLocation, 38, 1170, 411, 3.4f, 0.0f, 0.5f},
    {S::kLocation, 39, 1156, 380, 3.4f, 0.1f, 0.2f},   {S::kLocation, 41, 139, 638, 1.5f, 0.0f, 1.5f},
    {S::kLocation, 43, 103, 900, 1.5f, 0.1f, 0.3f},    {S::kLocation, 45, 319, 900, 1.5f, 0.2f, 0.3f},
    {S::kLocation, 47, 53, 681, 2.9f, 0.0f, 0.7f},     {S::kLocation, 49, 691, 590, 1.5f, 0.3f, 0.9f},
    {S::kLocation, 51, 1231, 900, 1.5f, 0.6f, 0.5f},   {S::kLocation, 52, 1175, 800, 1.5f, 0.5f, 0.6f},
    {S::kCloseUp, 1279, 622, 443, 4.0f, 0.0f, 0.3f},   {S::kCloseUp, 1280, 818, 404, 4.0f, 0.1f, 0.3f},
};

// Tree 3 moves in front of the smoke video part by part, in this order.
constexpr int kTree3[] = {35, 36, 37, 38, 40, 39};

// The awake golem's cracked slab, writing and runes, and the ruby it lays bare.
constexpr sRestore kRestore[] = {
    {S::kBitAwake, S::kCloseUp, S::kCloseUpWhole, 0},
    {S::kBitAwake, S::kCloseUp, S::kCloseUpCracked, 1},
    {S::kBitAwake, S::kCloseUp, S::kCloseUpRuby, 1},
    {S::kBitAwake, S::kCloseUp, S::kRubyGlow, 1},
    {S::kBitAwake, S::kCloseUp, S::kRuby, -1, 1},
    {S::kBitAwake, S::kLocation, S::kCrackedSlab, 1},
    {S::kBitAwake, S::kLocation, S::kWriting, -1, -1, 0.45f},
    {S::kBitAwake, S::kCloseUp, S::kCloseUpRunes, -1, -1, 0.65f},
    // The slab in: the golem awake, or the slab used.
    {S::kBitAwake, S::kLocation, S::kPlacedSlab, -1, -1, 1.0f},
    {S::kBitAwake, S::kCloseUp, S::kCloseUpSlab, -1, -1, 1.0f},
    {S::kBitAwake, S::kCloseUp, S::kSocket, -1, 0},
    sRestore(sRestore::kNoBit, S::kLocation, S::kPlacedSlab, -1, -1, 1.0f).OnItem(S::kSlab, kItemUsed),
    sRestore(sRestore::kNoBit, S::kCloseUp, S::kCloseUpSlab, -1, -1, 1.0f).OnItem(S::kSlab, kItemUsed),
    sRestore(sRestore::kNoBit, S::kCloseUp, S::kSocket, -1, 0).OnItem(S::kSlab, kItemUsed),
};

// Three windows of the close-up belong to the one item, the ruby. kRuby serves both as the item's
// id and as the id of one of those windows.
constexpr sPickUp kPickUps[] = {
    {S::kRuby, S::kCloseUp, S::kCloseUpRuby},
    {S::kRuby, S::kCloseUp, S::kRubyGlow},
    {S::kRuby, S::kCloseUp, S::kRuby},
};

} // namespace

cScene67::cScene67() : cHandBuiltScene(67, L"data/Scene67/")
{
    SetRestoreRows(kRestore);
    SetPickUps(kPickUps);
    SetFootstepSurface(0);
    OwnVideo(&m_smoke);
    // What is registered from here on is undone when the scene is released: the pending tutorial
    // step is cancelled, the voice stops, and the shake flag and the cached sway components are
    // cleared, so a later visit does not start with leftovers.
    CancelOnRelease(kTutorialShow);
    StopDialogueOnRelease(kVoice);
    ResetOnRelease(m_shaking);
    ResetOnRelease(m_swaying);
    // The hints follow the slab: found but the ruby not yet taken, it points at the golem from the
    // location; in the close-up it points at the socket until the slab is used, and at the ruby
    // afterwards. The two close-up conditions exclude each other, so their order does not matter.
    SetHints({
        {kLocation, [this] { return IsItemFound(kSlab) && !IsItemFound(kRuby); },
         sHintReply::Keep(pixelToWorld(628, 175).x, pixelToWorld(628, 175).y)},
        {kCloseUp, [this] { return IsItemFound(kSlab) && !IsItemUsed(kSlab); }, sHintReply::Pixel(566, 290)},
        {kCloseUp, [this] { return IsItemUsed(kSlab) && !IsItemFound(kRuby); }, sHintReply::Pixel(485, 355)},
    });

    // The travel map's step: the location takes no input while the panel is up, and any click
    // completes it.
    cTutorialController::sStep step;
    // The record is a member because its address has to remain valid after this local step is
    // gone.
    step.record = &m_tutorialSteps[0];
    step.doneBit = kTutorialDoneBit;
    step.showEvent = kTutorialShow;
    step.groupId = GetGroupId(kLocation);
    step.groupArea = {true, -1.0f, -1.0f, -1.0f, -1.0f};
    step.completesOnClick = true;
    Tutorial().AddStep(step);
}

// --- Start ---

void cScene67::Start()
{
    StartPrologue(kAmbience, kToScene1);
    // The components are looked up once here so that Update need not search for 26 of them in each
    // frame. Entry i belongs to kSways[i], so the two arrays must keep the same order and length.
    for (std::size_t i = 0; i < std::size(kSways); ++i)
        m_swaying[i] = Component(kSways[i].view, kSways[i].id);
    if (!GetBit(kBitIntroPlayed))
        StartFirstArrival();
    else
        PostTutorialCheck();
    RestoreGolem();
}

// Plays the opening once. The bit is set as soon as it begins, not when it ends, so leaving
// halfway does not bring it back on the next visit.
void cScene67::StartFirstArrival()
{
    Intro().PlayMelody(kTheme, cDialogueIntro::kNoDialogue);
    RestartSound(kSoundArrival);
    SetBit(kBitIntroPlayed);
    // The figures ignore clicks until the smoke video has run its length, when kArmFigures sets
    // the flag.
    m_figuresArmed = false;
    m_smoke.Play();
    PostStep(kArmFigures, VideoDuration(m_smoke.GetPlayer()));
    // Two seconds into the video the tree is brought in front of the smoke.
    PostStep(kRaiseTree, 2.0f);
    // The check gives the mouse back when the step is not due (another mode, or the opening
    // question unanswered), so the block never outlives it.
    if (cTutorialController::GetTutBit(cTutorialController::kOnBit) &&
        !cTutorialController::GetTutBit(kTutorialDoneBit)) {
        Tutorial().HoldInput();
        PostSharedLater(EVT_TUTORIAL_CHECK, nullptr, 0, kTutorialCheckDelay);
    }
}

void cScene67::RestoreGolem()
{
    // Rows cannot say: the flicker posted, and what the ruby in the bag cancels, dims and
    // closes beside its pick-up rows.
    if (GetBit(kBitAwake))
        PostStepNextFrame(kFlickerBurst);
    // This test must follow the one above. With the golem awake and the ruby taken, the flicker is
    // posted first and then dropped here; the other way round it would still run.
    if (IsItemFound(kRuby)) {
        CancelStep(kFlickerBurst);
        // The restore rows leave the writing of an awake golem at 0.45, so this has to come after
        // them to put it out.
        SetComponentAlpha(kLocation, kWriting, 0.0f);
        Enable(kLocation, kGolem, false);
    }
}

// --- Update and Release ---

void cScene67::Update()
{
    // The movements below are computed from the clock and not added up frame by frame, so the
    // frame rate does not change their speed.
    const float t = SceneClock();
    Sway(t);
    if (m_shaking)
        ShakeStep();
    // The glow swings over the full range from 0 to 1 every 1.6 seconds: 0.5 at t = 0, 1 at 0.4
    // and 0 at 1.2.
    if (iGUIComponent* glow = C(kRubyGlow))
        glow->SetAlpha(0.5f + 0.5f * std::sin(kTwoPi * t / 1.6f));
    // Different speeds keep the pieces from turning in step: at t = 10 their rotations are 110,
    // 120 and 140.
    constexpr float kSpin[kDebrisCount] = {11.0f, 12.0f, 14.0f};
    for (int i = 0; i < kDebrisCount; ++i)
        if (iGUIComponent* d = L(kFirstDebris + i))
            d->SetRotation(kSpin[i] * t);
    m_smoke.Update();
}

void cScene67::Sway(float t)
{
    SwayComponents(kSways, m_swaying, t, {.pivot = eSwayPivot::kScenePixels});
}

// --- Events ---

void cScene67::OnSharedEvent(int eventId, void*, int)
{
    // The two sounds are turned down, not stopped, when the close-up shuts, so they carry on more
    // quietly in the location.
    if (eventId == EVT_ZOOM_CLOSE) {
        SetVolumeIfPlaying(kSoundFlicker, 0.4f);
        SetVolumeIfPlaying(kSoundClosing, 0.4f);
    }
}

// Receives the scene's own steps, whether they come from a click or from a delayed post. What data
// and param mean depends on the step: a clicked window for the figures, a show flag for the runes,
// a plain number passed on for others.
void cScene67::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kGolemClick:
        OpenGolem();
        break;
    case kRaiseTree:
        RaiseTreeAboveVideo();
        break;
    case kArmFigures:
        m_figuresArmed = true;
        break;
    case kInputBack:
        LockInput(false);
        break;
    // The two figures share one handler, and the number tells it which collectible was found.
    case kFigure3:
        FigureClicked(data, 3);
        break;
    case kFigure17:
        FigureClicked(data, 17);
        break;
    case kSocketClick:
        ShowComment(L"need_stone_slab");
        break;
    case kRubyClick:
        TakeRuby(data, param);
        break;
    case kSlabGlow:
        FadeComponent(C(kCloseUpSlabGlow), 0.0f, 1.0f, 0.6f, -1, 127);
        break;
    case kRevealRuby:
        RevealRuby(true);
        break;
    case kAwaken:
        StartAwakening();
        break;
    case kShakeOn:
        ShakeOn();
        break;
    case kShakeOff:
        ShakeOff();
        break;
    case kShakeEnd:
        ShakeEnd();
        break;
    case kWritingIn:
        FadeComponent(L(kWriting), 0.0f, 1.0f, 0.6f);
        break;
    // The end values 0.45 and 0.65 are the same as in the kRestore rows of the awake golem. Change
    // them together, or the scene will look different after a return.
    case kWritingDim:
        FadeComponent(L(kWriting), 1.0f, 0.45f, 0.2f);
        SetComponentAlpha(kCloseUp, kCloseUpRunes, 0.65f);
        break;
    case kFlickerBurst:
        FlickerBurst();
        break;
    // Here and for the close-up runes only a param of 1 shows the window. kRunesShown below shows
    // its three for any value but 0, so a 2 would hide the writing here and show it there.
    case kWritingShown:
        Show(kLocation, kWriting, param == 1);
        break;
    case kClosing:
        ClosingSequence();
        break;
    case kCloseUpRunesShown:
        Show(kCloseUp, kCloseUpRunes, param == 1);
        break;
    case kCloseUpRunesOut:
        FadeComponent(C(kCloseUpRunes), -1.0f, 0.0f, 1.3f);
        break;
    case kSmokeOn:
        if (iGUIComponent* c = C(kCloseUpSmoke))
            if (cEmitter* e = c->AsEmitter())
                e->Start();
        break;
    // The fade is given kSmokeOff as its event, so the emitter is stopped by a separate step and
    // not at the moment the fade begins.
    case kSmokeOut:
        FadeComponent(C(kCloseUpSmoke), -1.0f, 0.0f, 3.2f, GetPrivateEvent(kSmokeOff));
        break;
    case kSmokeOff:
        if (iGUIComponent* c = C(kCloseUpSmoke))
            if (cEmitter* e = c->AsEmitter())
                e->Stop();
        break;
    case kGridIn:
        FadeComponent(L(kGrid), 0.0f, 1.0f, 1.3f);
        break;
    case kGridOut:
        FadeComponent(L(kGrid), 1.0f, 0.0f, 1.0f);
        break;
    case kEyeIn:
        FadeComponent(L(kEye), 0.0f, 1.0f, 0.8f);
        break;
    case kEyeOut:
        FadeComponent(L(kEye), 1.0f, 0.0f, 0.8f);
        break;
    // The braces are needed: without them the later case labels would jump past the initialisation
    // of rows, which C++ does not allow.
    case kFlickerTable: {
        const auto rows = FlickerTable();
        PostTable(rows.data(), int(rows.size()));
        break;
    }
    case kRunesShown:
        for (int id : {kEye, kGrid, kWriting})
            Show(kLocation, id, param != 0);
        break;
    case kDustStreak:
        DustStreak(param);
        break;
    case kEyeTurn:
        EyeTurn(param);
        break;
    case kGolemSpeaks:
        GolemSpeaks();
        break;
    case kJawTable: {
        const auto rows = JawTable();
        PostTable(rows.data(), int(rows.size()));
        break;
    }
    // Both steps share one call; k gives the direction and param is passed through.
    case kJawOpen:
    case kJawClose:
        MoveJaw(k == kJawOpen, param);
        break;
    case kCrack:
        Show(kLocation, kCrackedSlab, true);
        break;
    case kDebris:
        Debris(param);
        break;
    case kSparkBurst:
        SparkBurst(data, param);
        break;
    case kSpark:
        Spark(data, param);
        break;
    case kGolemBack:
        Enable(kLocation, kGolem, true);
        SparkleOnComponent(kLocation, kGolem, 624, 145);
        break;
    default:
        break;
    }
}

// The target is the number of the socket's click step, not the id of its window. True reports the
// slab as used; any other pairing is turned down with false. A plain click on the socket goes to
// OnStep instead and brings the comment about the missing slab.
bool cScene67::OnItemUsed(int target, int item)
{
    if (target != kSocketClick || item != kSlab)
        return false;
    PlaceSlab();
    return true;
}

void cScene67::OnBack()
{
    // The close-up's own closing: runes fade with a puff of smoke before it shuts.
    const cGUIManager* gui = cGUIManager::Instance();
    // Without the close-up on screen there is nothing to close, and no step may be posted.
    if (!gui || !gui->IsGroupShown(GetGroupId(kCloseUp)))
        return;
    // The closing sequence starts after 0.3 seconds and the zoom shuts at 2.2, which leaves it 1.9
    // seconds on screen. A longer sequence needs the second delay raised as well.
    PostStep(kClosing, 0.3f);
    PostSharedLater(EVT_ZOOM_CLOSE, nullptr, -1, 2.2f);
}

// Changes the order of the group's components and not their positions. Without it the smoke would
// be drawn over the tree.
void cScene67::RaiseTreeAboveVideo()
{
    cGUIManager* gui = cGUIManager::Instance();
    cGUIMenu* group = gui ? gui->FindGroup(GetGroupId(kLocation)) : nullptr;
    if (!group)
        return;
    for (int id : kTree3)
        group->ReorderComponent(id, kSmokeVideo, true);
}

void cScene67::FigureClicked(void* data, int figure)
{
    if (!m_figuresArmed)
        return;
    // The cast from void* is valid only if the sender passed an iGUIComponent pointer, so the
    // posting side must keep to that type. Null is reported and the click dropped.
    auto* window = static_cast<iGUIComponent*>(data);
    if (!window) {
        ReportMissingData(__LINE__);
        return;
    }
    PostCollectibleFound(window, nullptr, figure);
}

// The carrier's x position is used as the strength of the shake, so moving that component makes
// the shake grow or fade. A missing carrier counts as strength 0.
void cScene67::ShakeStep()
{
    const iGUIComponent* carrier = L(kShakeCarrier);
    const float level = carrier ? carrier->GetPosition()->x : 0.0f;
    const float a = kShakeReach * level;
    // Each frame draws a fresh offset on both axes, up to the reach times the level. At level 0
    // the offset is set to zero explicitly; otherwise the layer would stay at its last random
    // place.
    if (a > 0.0f)
        SetLayerTransform(1, 1, 1.0f, {randomFloat(-a, a), randomFloat(-a, a)});
    else
        SetLayerTransform(1, 1, 1.0f, {0.0f, 0.0f});
    // The fist turns with the level and not at random: level 0.5 gives a rotation of 0.1, and
    // level 0 brings it back to rest.
    if (iGUIComponent* fist = L(kFist))
        fist->SetRotation(0.2f * level);
}
