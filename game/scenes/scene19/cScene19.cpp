/*
 * Runs a location with close-ups of a well, a niche and a gargoyle, along with a gnome's talks, a
 * flying recipe page and a blast that opens an exit. Most of the action is a chain of steps:
 * clicks, timers and finished talks arrive in OnStep, which does its part and often posts the next
 * step with a delay. What has to outlast a visit is kept in bits, mostly set as a sequence starts,
 * and Start rebuilds the scene from them. Update drives the continuous effects: the lava, the
 * flicker, the gargoyle and the layer shake.
 */
#include "game/scenes/scene19/cScene19.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIManager.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cSceneBuilder.h"
#include "game/scenekit/videoTiming.h"
#include "game/scenes/scene66/cScene66.h"

#include <cmath>

namespace {

// The first four points shape the flight's curve; the last one is the place where the recipe comes
// to rest.
constexpr Vec2 kRecipePath[5] = {
    {-0.3345f, -0.08194f}, {0.4308f, 0.05481f}, {-0.24435f, 0.2353f}, {-0.5247f, 0.1797f}, {0.03684f, -0.1902f}};
constexpr float kRecipeFlightSeconds = 3.1f;
// One full turn and 0.314 radians, about 18 degrees, so the page comes to rest tilted.
constexpr float kRecipeSpin = 6.5973f;
constexpr const wchar_t* kRecipePart = L"data/Bag/about_mushrooms.png";

constexpr float kCameraSeconds = 1.5f;

constexpr int kDialogues[] = {cScene19::kFirstTalk, cScene19::kSecondTalkDialogue, cScene19::kIdle,
                              cScene19::kCharge1,   cScene19::kCharge2,            cScene19::kCharge3};

// Passes a missing component on as null, so callers need a single test before they animate.
cGUITransform* Tween(iGUIComponent* c)
{
    return c ? c->GetTransform() : nullptr;
}

void PlaySound(int id)
{
    cSoundEngine::Instance().PlaySfx(id, 1.0f, 0.0f, 0.0f, 0, false);
}

using S = cScene19;

// The handle in the gargoyle's hand, the ball raised, its heart and sign taken, the barrel, wire and detonator in
// the niche and the location, the figure found, the blast's end (after the niche's rows: it
// hides what they show), the magnet's spot done with and the recipe taken.
constexpr sRestore kRestore[] = {
    {S::kBitHandle, S::kGargoyle, 408, 1},
    {S::kBitHandle, S::kGargoyle, 409, 1},
    {S::kBitHandle, S::kLocation, 126, 1},
    {S::kBitBall, S::kGargoyle, 411, 1},
    {S::kBitBall, S::kLocation, 127, 1},
    {S::kBitBall, S::kGargoyle, 4001, -1, 0},
    {S::kBitSign, S::kGargoyle, S::kSign, 0, 0},
    {S::kBitHeart, S::kGargoyle, S::kHeart, 0, 0},
    {S::kBitBarrel, S::kNiche, 301, 1},
    {S::kBitBarrel, S::kLocation, 112, 1},
    {S::kBitWire, S::kNiche, 302, 1},
    {S::kBitDetonator, S::kLocation, 113, 1},
    {S::kBitDetonator, S::kLocation, 110, 1},
    {S::kBitDetonator, S::kLocation, 108, 1},
    {S::kBitDetonator, S::kLocation, 3102, -1, 0},
    {S::kBitFigure2, S::kLocation, 136, 0},
    {S::kBitFigure2, S::kLocation, 134, 0},
    {S::kBitFigure2, S::kLocation, 135, 0},
    {S::kBitBlown, S::kLocation, 3105, -1, 0},
    {S::kBitBlown, S::kLocation, 106, 0},
    {S::kBitBlown, S::kLocation, 113, 0},
    {S::kBitBlown, S::kLocation, 110, 0},
    {S::kBitBlown, S::kLocation, 108, 0},
    {S::kBitBlown, S::kLocation, 112, 0},
    {S::kBitBlown, S::kLocation, 3208, -1, 1},
    {S::kBitMagnet, S::kLocation, 3101, -1, 0},
    {S::kBitRecipeTaken, S::kLocation, 138, 0, 0},
};

} // namespace

cScene19::cScene19() : cHandBuiltScene(19, L"data/scene19/")
{
    SetFootstepSurface(0);
    // The rows follow the steps: the fourth value shows or hides as Show does, with -1 where only
    // the spot changes, and the fifth switches the spot as Enable does. The row for 138 repeats
    // what kRecipeTaken does to it.
    SetRestoreRows(kRestore);
    OwnEventTimer(&m_camera);
    OwnEventTimer(&m_tremble);
    SetHintRows();
    // The voices are registered by the builder's videos, not by LoadSceneSound.
    UnloadSoundOnRelease(kFirstTalk);
    UnloadSoundOnRelease(kSecondTalkDialogue);
    // These belong to a single visit. m_recipe, for one, points to a window of that visit and must
    // not outlive it.
    ResetOnRelease(m_armShaking);
    ResetOnRelease(m_leftTrembling);
    ResetOnRelease(m_rightTrembling);
    ResetOnRelease(m_lava);
    ResetOnRelease(m_builders);
    ResetOnRelease(m_recipe);
    ResetOnRelease(m_syrupPending);
    ResetOnRelease(m_wellOpen);
    // The shake and the jitters move the visit's windows and layers: they stop before the
    // layers go back and the groups go. The talks stop first of all, while the intro still holds
    // the melody that a talk's end fades: the HUD runs no dialogue between scenes, and a talk
    // left playing would block the next visit's.
    EndOnRelease(m_shake, &cLayerShake::Deactivate, eVisitEnd::kFirst);
    for (int id : kDialogues)
        StopDialogueOnRelease(id, eVisitEnd::kFirst);
    ResetOnRelease(m_rightJitter);
    ResetOnRelease(m_leftJitter);
    ResetOnRelease(m_bodyJitter);
}

cScene19::~cScene19() = default;

// Adds waves of different speeds, so the light looks irregular although it depends on the time
// alone. The sum stays above about 0.32 but can pass 1, where it is cut: at t = 0 it comes to
// about 1.30, and the result is 1.
float cScene19::FlickerLevel(float t)
{
    const float l = 0.35f + 0.075f * (std::sin(25.0f * t) + 1.0f) + 0.125f * (std::cos(10.0f * t) + 1.0f) +
                    0.1f * (std::sin(5.0f * t) + 1.0f) + 0.15f * (std::cos(1.5f * t) + 1.0f) +
                    0.025f * (std::cos(t) + 1.0f) + 0.025f * (std::cos(t) + 0.15f) +
                    0.15f * (std::sin(1.5f * t) + 1.0f);
    return std::min(l, 1.0f);
}

// --- Start ---

void cScene19::Start()
{
    StartPrologue(105081, GetPrivateEvent(kBack));

    // Start runs again on later visits, and without this the points would pile up.
    m_recipePath.Clear();
    for (const Vec2& p : kRecipePath)
        m_recipePath.AddPoint(p);
    // Has to be set before the recipe steps below, because a step without a delay runs at once and
    // RecipeFlight uses this pointer.
    m_recipe = Component(kLocation, 138);
    // Cleared ahead of StartGnome, which may set it again.
    m_syrupPending = false;

    // The outer two shafts start by brightening and the middle one by dimming, so they do not
    // pulse in step.
    PostStep(kPulseToFull, 0.0f, 0);
    PostStep(kPulseToLow, 0.0f, 1);
    PostStep(kPulseToFull, 0.0f, 2);
    if (cGUITransform* t = Tween(Component(kGargoyle, 403)))
        t->Fade(-1.0f, 0.2f, 100000.0f, -1, 101, 0.0f, false);

    // The state of scene 66 is read afresh on each visit, since it can change between two visits.
    Show(kLocation, 107, cScene66::IsSolved());
    if (cScene66::IsRewardTaken())
        Enable(kLocation, 3108, false);

    RestoreCloseUps();
    // The magnet has done its work but the rivet did not reach the bag. Spot 3101 is off once this
    // bit is set, so the rivet is offered again here.
    if (GetBit(kBitMagnet) && !Found(kRivet))
        PostSharedLater(EVT_COLLECT_ITEM, Component(kWell, kRivet), kRivet, 0.5f);

    m_armShaking = m_leftTrembling = m_rightTrembling = false;
    // Built anew on each visit, because the jitters are tied to this visit's components.
    m_rightJitter.emplace(1.428f, 0.0007f, Component(kGargoyle, 404));
    m_leftJitter.emplace(1.428f, 0.0007f, Component(kGargoyle, 405));
    m_bodyJitter.emplace(0.0f, 0.002f, Component(kGargoyle, 407));
    m_bodyJitter->SetAngle(0.0f);
    m_wellOpen = false;
    m_flicker.Reset();

    StartGnome();
    // Param 1 lays the recipe at its resting place without a flight. A delayed flight posted by
    // StartGnome has not set the bit yet, so the two do not meet.
    if (GetBit(kBitRecipePlaced))
        PostStep(kRecipeFlight, 0.0f, 1);
    // The steps above ran at once and offered the gargoyle's objects, the starter and the
    // recipe again: the record's look goes over them.
    RestoreFromRecord();
    // Blink posts itself again, so this one step starts the whole series.
    PostStep(kBlink, 1.5f);
}

// Picks the gnome's opening from the bits: the first talk on a first visit, otherwise his idle
// loop, or an empty place once the blast is over. It also picks up rewards and talks that an
// earlier visit left unfinished.
void cScene19::StartGnome()
{
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    if (GetBit(kBitVisited)) {
        if (GetBit(kBitBlown)) {
            Enable(kLocation, 3209, false);
            Show(kLocation, 132, false);
            Show(kLocation, 140, false);
        } else {
            dialogs.Play(kIdle);
        }
        if (!Found(kSyrup)) {
            PostSharedLater(EVT_COLLECT_ITEM, Component(kLocation, kSyrup), -1, 0.5f);
            // Makes the next OnBack start the recipe's flight, as after the first talk.
            m_syrupPending = true;
        } else if (!GetBit(kBitRecipePlaced)) {
            // The syrup reached the bag but its reward window was never closed here: the page
            // flies now, or it would never show.
            PostStep(kRecipeFlight, 0.5f, -1);
        }
    } else {
        Intro().PlayMelody(kMelody);
        // Set as the talk starts and not when it ends. A player who leaves halfway does not hear
        // it again, but gets the syrup from the branch above on the next visit.
        SetBit(kBitVisited);
        dialogs.Play(kFirstTalk);
    }
    // The blast happened but the second talk never started. The gnome, hidden above because of the
    // blast, is brought back for it.
    if (GetBit(kBitBlown) && !GetBit(kBitSecondTalk)) {
        dialogs.Play(kIdle);
        Enable(kLocation, 3209, true);
        Show(kLocation, 132, true);
        PostStep(kSecondTalk, 0.5f);
    }
}

// --- Update ---

void cScene19::Update()
{
    if (m_lava.GetMesh())
        m_lava.UpdateLongWave();
    m_flicker.Update();
    Flicker();
    cGUIManager* gui = cGUIManager::Instance();
    // The gargoyle's movements are worked out only while its close-up is active.
    if (gui && gui->IsGroupActive(GetGroupId(kGargoyle)))
        UpdateGargoyle();
    m_shake.Update(gui ? gui->GetSpriteBatch() : nullptr);
}

void cScene19::Flicker()
{
    const float l = FlickerLevel(m_flicker.GetElapsed());
    // The glow is zero at a level of 0.7 and rises on both sides of it: a level of 1 gives 1.5 *
    // 0.09 = 0.135.
    const float glow = 1.5f * (l - 0.7f) * (l - 0.7f);
    // The layers work against each other: at full level 120 is gone and 121 is down to 0.2, while
    // 125 and 122 reach their highest alpha of 0.7.
    SetComponentAlpha(kLocation, 120, 0.7f - 0.7f * l);
    SetComponentAlpha(kLocation, 121, 0.9f - 0.7f * l);
    SetComponentAlpha(kLocation, 125, 0.7f * l);
    SetComponentAlpha(kLocation, 122, 0.7f * l);
    SetComponentAlpha(kLocation, 123, glow);
    SetComponentAlpha(kLocation, 124, glow);
}

// --- Events ---

void cScene19::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kBack:
        GoToScene(18);
        break;
    case kFirstTalkDone:
        cNPCDialogs::Instance().Play(kIdle);
        // The recipe does not fly yet; it waits for the OnBack that follows the syrup.
        CollectItem(Component(kLocation, kSyrup), -1);
        m_syrupPending = true;
        break;
    case kTalkDone:
        cNPCDialogs::Instance().Play(kIdle);
        break;
    case kPulseUp:
    case kPulseDown:
    case kPulseToFull:
    case kPulseToLow:
        Pulse(k, param);
        break;
    case kWellClick:
        // Remembered for kPartTaken, which closes the view only if it is still open.
        m_wellOpen = true;
        if (!GetBit(kBitMagnet))
            SetMapInterest(kInterestWell);
        OpenCloseUp(kWell);
        break;
    case kNicheClick:
        SetMapInterest(kInterestNiche);
        OpenCloseUp(kNiche);
        break;
    case kGargoyleClick:
        SetMapInterest(kInterestGargoyle);
        OpenCloseUp(kGargoyle);
        break;
    case kScepterUse: UseScepter(); break;
    case kEyesOut:
        FadeWindow(kGargoyle, 413, 1.0f, 0.0f, 0.7f, 0);
        Enable(kGargoyle, kHeart, true);
        Enable(kGargoyle, kSign, true);
        PostSparkle(m_heartSparkle);
        PostSparkle(m_signSparkle);
        break;
    case kWingsTurn: TurnWings(); break;
    case kArmShakeOn:
    case kArmShakeOff: {
        // One piece of code serves both steps; the step number itself says whether the shaking
        // starts or stops.
        m_armShaking = k == kArmShakeOn;
        iGUIComponent* dust = Component(kGargoyle, 12300);
        if (cEmitter* e = dust ? dust->AsEmitter() : nullptr) {
            if (m_armShaking)
                e->Start();
            else
                e->Stop();
        }
        // The shiver leaves the arm where it stands; the layer goes back to rest.
        if (!m_armShaking)
            SetLayerTransform(-100, -100, 1.0f, {0.0f, 0.0f});
        break;
    }
    case kLeftTrembleOn:
    case kLeftTrembleOff:
        m_leftTrembling = k == kLeftTrembleOn;
        break;
    case kRightTrembleOn:
    case kRightTrembleOff:
        m_rightTrembling = k == kRightTrembleOn;
        break;
    case kArmDown: ArmDown(); break;
    case kSignTaken: TakeFromGargoyle(kBitSign, kBitHeart, data, param); break;
    case kHeartTaken: TakeFromGargoyle(kBitHeart, kBitSign, data, param); break;
    case kNicheUse: UseNiche(); break;
    case kCameraIn:
        // The timer sends kCameraInTick while it runs, and each tick places the layers from the
        // timer's progress.
        m_camera.Start(kCameraSeconds, 0.01f, GetPrivateEvent(kCameraInTick), nullptr, -1, -1);
        PostStep(kGnomeFade, 1.0f, -1);
        break;
    case kCameraInTick: CameraStep(1.0f, 0.0f); break;
    case kTrembleStart:
        m_tremble.Start(kSequenceSeconds, 0.025f, GetPrivateEvent(kBodyTremble), nullptr, -1, -1);
        break;
    case kArmDone: break;
    case kGnomeFade: GnomeFade(param); break;
    case kBlast: Blast(); break;
    case kCameraOut:
        m_camera.Start(kCameraSeconds, 0.01f, GetPrivateEvent(kCameraOutTick), nullptr, -1, -1);
        break;
    case kCameraOutTick: CameraStep(0.0f, 1.0f); break;
    case kExitOpen:
        Enable(kLocation, 3208, true);
        // Gives back the input that PressStarter locked. The chain of steps from the starter has
        // to get this far, 1.7 + 4.5 = 6.2 seconds after the press, or the player stays locked
        // out.
        LockInput(false);
        PostStep(kSecondTalk);
        break;
    case kRopeUse: UseRope(); break;
    // First of three linked steps: the part tilts, jumps 0.15 seconds later, and the ride up
    // follows after another 0.15.
    case kPartTilt:
        if (cGUITransform* t = Tween(Component(kWell, 201)))
            t->Rotate(0.0f, 0.2f, 0.05f, -1, 121, 0.0f);
        PostStep(kPartJump, 0.15f);
        break;
    case kPartJump: {
        iGUIComponent* part = Component(kWell, 201);
        if (cGUITransform* t = Tween(part)) {
            t->Move(part->GetCentre(), {-0.0358f, -0.2137f}, 0.15f, -1, 121, true, 0.0f);
            // Starts from 0.2, the angle at which the tilt ended, so the part does not snap round.
            t->Rotate(0.2f, 1.1f, 0.15f, -1, 0, 0.0f);
        }
        PostStep(kRideUp, 0.15f);
        break;
    }
    case kRideUp: RideUp(); break;
    case kPartTaken:
        SetBit(kBitRivet);
        CollectItem(Component(kWell, kRivet), kRivet);
        // The player may have closed the well while the part was on its way.
        if (m_wellOpen)
            CloseCloseUp();
        Enable(kLocation, 3101, false);
        break;
    case kBodyTremble: BodyTremble(); break;
    case kSecondTalk:
        // Set as the talk starts, so StartGnome will not play it again. The idle loop is stopped
        // first because the talk takes its place.
        SetBit(kBitSecondTalk);
        cNPCDialogs::Instance().Stop(kIdle);
        cNPCDialogs::Instance().Play(kSecondTalkDialogue);
        break;
    case kRecipeTaken:
        SetBit(kBitRecipeTaken);
        Enable(kLocation, 138, false);
        Show(kLocation, 138, false);
        // The event takes a non-const pointer, hence the cast. The text is a literal and so still
        // exists when the event is handled, but a receiver must not write to it.
        cEventQueue::Instance().Post(EVT_RECIPE_PART_FOUND, const_cast<wchar_t*>(kRecipePart), -1, 0.0f);
        break;
    case kStarterPress: PressStarter(); break;
    case kStarterGlow:
        for (int id : {111, 109})
            FadeWindow(kLocation, id, -1.0f, 1.0f, 1.0f, 126);
        break;
    case kStarterReady:
        Enable(kLocation, 3105, true);
        PostSparkle(m_starterSparkle);
        break;
    case kChargeVideo: PlayCharge(param); break;
    case kRecipeFlight: RecipeFlight(param); break;
    case kRecipeRest: RecipeRest(param); break;
    case kGnomeClick: ShowComment(L"hint6"); break;
    case kRecipeGlow:
        SetComponentAlpha(kLocation, 139, 0.0f);
        Show(kLocation, 139, true);
        FadeWindow(kLocation, 139, 0.0f, 1.0f, 1.0f, 125);
        break;
    case kFigure1:
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, 3);
        break;
    case kFigure2:
        SetBit(kBitFigure2);
        for (int id : {134, 136, 135})
            Show(kLocation, id, false);
        // The eyes have just been hidden, so a pending blink has nothing left to do.
        CancelStep(kBlink);
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, 6);
        break;
    case kFigure3:
        PostCollectibleFound(static_cast<iGUIComponent*>(data), nullptr, 34);
        break;
    case kBlink: Blink(); break;
    case kBarrelStands: MoveNicheSparkle({0.0579f, 0.0323f}); break;
    case kWireLaid: MoveNicheSparkle({0.0158f, 0.0504f}); break;
    default:
        break;
    }
}

void cScene19::OnBack()
{
    // OnBack acts only when the syrup has just been handed over. The flag is cleared before the
    // flight is posted, so a later return does not send the recipe off again.
    if (!m_syrupPending)
        return;
    m_syrupPending = false;
    PostStep(kRecipeFlight, 0.0f, -1);
}

void cScene19::OnSharedEvent(int eventId, void*, int)
{
    // The event does not say which view has closed, so the flag is cleared whenever one does.
    if (eventId == EVT_ZOOM_CLOSE)
        m_wellOpen = false;
}

// --- The location ---

void cScene19::FadeWindow(int k, int id, float from, float to, float seconds, int easing)
{
    if (cGUITransform* t = Tween(Component(k, id)))
        t->Fade(from, to, seconds, -1, easing, 0.0f, false);
}

// Runs one half of a shaft's endless brightening and dimming, then posts the other half for the
// moment when this fade ends. p chooses one of the components 114 to 116; a wrong p or a missing
// shaft ends the series for that shaft.
void cScene19::Pulse(int k, int p)
{
    if (p < 0 || p > 2)
        return;
    iGUIComponent* shaft = Component(kLocation, 114 + p);
    if (!shaft)
        return;
    // These values suit the brightening halves; the cases below change what differs.
    float from = 0.4f, to = 1.0f, d = 0.0f;
    int next = kPulseDown;
    switch (k) {
    case kPulseUp:
        // A regular half takes between 3.9 and 4.08 seconds; the random part makes the shafts
        // drift apart.
        d = randomFloat(6.5f, 6.8f) * 0.6f;
        break;
    case kPulseDown:
        d = randomFloat(6.5f, 6.8f) * 0.6f;
        from = 1.0f;
        to = 0.4f;
        next = kPulseUp;
        break;
    case kPulseToFull:
        // The first half starts from the alpha the shaft has now, and its time shrinks with the
        // distance: from 0.7 to 1 it takes about 1.65 to 1.71 seconds, and from 1 no time at all.
        from = shaft->GetAlpha();
        d = randomFloat(5.5f, 5.7f) * std::fabs(from - 1.0f);
        break;
    default:
        from = shaft->GetAlpha();
        to = 0.4f;
        d = randomFloat(5.5f, 5.7f) * std::fabs(from - 0.4f);
        next = kPulseUp;
        break;
    }
    FadeWindow(kLocation, 114 + p, from, to, d, 0);
    // Component 130 has no series of its own and fades along with the first shaft.
    if (p == 0)
        FadeWindow(kLocation, 130, from, to, d, 0);
    PostStep(next, d, p);
}

// Brings the recipe to its resting place: param 1 puts it there at once, another value lets it fly
// for 3.1 seconds. Either way it ends in RecipeRest, which makes the page clickable.
void cScene19::RecipeFlight(int p)
{
    // Set before the flight, so a player who leaves during it finds the recipe in place on the
    // next visit.
    SetBit(kBitRecipePlaced);
    const float d = p == 1 ? 0.0f : kRecipeFlightSeconds;
    iGUIComponent* recipe = m_recipe;
    cGUITransform* t = Tween(recipe);
    // Without a transform the animation is skipped, but the resting step still comes after the
    // same time.
    if (!t) {
        PostStep(kRecipeRest, d, p);
        return;
    }
    const Vec2 rest = kRecipePath[4];
    if (p == 1) {
        recipe->SetCentre(rest);
    } else {
        PlaySound(451);
        t->MoveAlongBezier(kRecipePath[0], kRecipePath[1], kRecipePath[2], kRecipePath[3], d, -1, 104, true, 0.0f);
        // The move call takes four points, so the resting place is added to its curve afterwards
        // as the fifth.
        t->GetBezierCurve().AddPoint(rest);
    }
    const Vec2 centre = recipe->GetCentre();
    t->RotateX({centre.x, centre.y, 0.0f}, 0.0f, 0.7f, d, -1, 125, 0.0f);
    const Vec2 size = *recipe->GetSize();
    const Vec2 shrunk{0.84f * size.x, 0.86f * size.y};
    t->SizeTo(size, shrunk, d, -1, 104, 0.0f);
    t->Rotate(0.0f, kRecipeSpin, d, -1, 104, 0.0f);
    if (iGUIComponent* glow = Component(kLocation, 139)) {
        // The glow gets the recipe's final place, size and turn in advance, so that it fits over
        // the page when kRecipeGlow fades it in.
        glow->SetCentre(rest);
        if (cGUITransform* g = glow->GetTransform()) {
            g->SizeTo(*glow->GetSize(), shrunk, 0.0f, -1, 0, 0.0f);
            g->Rotate(0.0f, kRecipeSpin, 1.0f, -1, 0, 0.0f);
        }
    }
    PostStep(kRecipeRest, d, p);
}

void cScene19::RecipeRest(int p)
{
    Enable(kLocation, 138, true);
    PostSparkle(m_recipeSparkle);
    // The glow marks a fresh arrival; a recipe that was already lying there when the visit began
    // does without it.
    if (p != 1)
        PostStep(kRecipeGlow);
}

// Starts the blast and fixes its outcome first: the bit is set before anything moves, so leaving
// during the sequence still counts as blown up. StartGnome then makes up for the second talk.
void cScene19::PressStarter()
{
    PlaySound(457);
    for (int scene : {20, 21, 70, 27})
        MarkRevealed(scene);
    SetBit(kBitBlown);
    // Keeps the player from acting during the sequence; kExitOpen unlocks the input again.
    LockInput(true);
    Enable(kLocation, 3209, false);
    Enable(kLocation, 3105, false);
    iGUIComponent* handle = Component(kLocation, 108);
    if (cGUITransform* t = Tween(handle)) {
        const Vec2 c = handle->GetCentre();
        t->Move(c, {c.x, c.y - 0.009f}, 0.5f, -1, 13, true, 0.0f);
    }
    PostStep(kCameraIn);
    // The camera needs 1.5 seconds to close in, so the blast comes 0.2 seconds after it has
    // arrived.
    PostStep(kBlast, 1.7f);
}

// from and to: where the view starts and ends, 0 closed in on the boulders, 1 the whole cave.
void cScene19::CameraStep(float from, float to)
{
    const float e = Ease(m_camera.GetProgress(), 103, 1.0f);
    const float f = lerp(from, to, e);
    const cLayerShake::sParams& shake = m_shake.GetParams();
    // Closed in, the layer has exactly the zoom and rest position of the shake's parameters, so
    // the shake can take over without a jump.
    SetLayerTransform(kCaveLayer, kCaveLayer, lerp(shake.zoom, 1.0f, f),
                      {lerp(shake.rest.x, 0.0f, f), lerp(shake.rest.y, 0.0f, f)});
}

// Sets off the charges 0.2 seconds apart and times the rest from here. The camera goes back after
// 3 seconds and needs 1.5, so the exit opens at 4.5, just as the whole cave is in view; the gnome
// starts to return at 3.5.
void cScene19::Blast()
{
    for (int id : {106, 113, 110, 108, 112})
        FadeWindow(kLocation, id, -1.0f, 0.0f, 3.0f, 0);
    m_shake.Start();
    PostStep(kChargeVideo, 0.0f, kCharge1);
    PostStep(kChargeVideo, 0.2f, kCharge2);
    PostStep(kChargeVideo, 0.4f, kCharge3);
    for (int id : {11020, 11021}) {
        iGUIComponent* c = Component(kLocation, id);
        if (cEmitter* e = c ? c->AsEmitter() : nullptr) {
            // Random start ages are turned off for this one burst, so its particles all begin
            // fresh, and turned on again afterwards.
            e->SetRandomStartAge(false);
            e->Emit();
            e->SetRandomStartAge(true);
        }
    }
    PostStep(kCameraOut, 3.0f);
    PostStep(kExitOpen, 4.5f);
    PostStep(kGnomeFade, 3.5f, 1);
}

void cScene19::PlayCharge(int window)
{
    // The number serves as dialogue and as window, so only the three charges are let through.
    if (window != kCharge1 && window != kCharge2 && window != kCharge3)
        return;
    cNPCDialogs& dialogs = cNPCDialogs::Instance();
    dialogs.Play(window);
    const cNPCDialogBinding* binding = dialogs.FindBinding(window);
    // The window grows to 1.7 times its size over the length of its own video. Without a binding
    // there is no video to measure, and null is passed on.
    const float seconds = VideoDuration(binding ? binding->video : nullptr);
    iGUIComponent* w = Component(kLocation, window);
    if (cGUITransform* t = Tween(w))
        t->ScaleAboutPoint(w->GetCentre(), {1.0f, 1.0f}, {1.7f, 1.7f}, seconds, -1, 0, 0.0f);
}

void cScene19::GnomeFade(int param)
{
    // Param 1 brings the gnome back; another value, such as the -1 from kCameraIn, fades him out.
    const float to = param == 1 ? 1.0f : 0.0f;
    for (int id : {132, kIdle, 140})
        FadeWindow(kLocation, id, -1.0f, to, 0.5f, 0);
}

void cScene19::Blink()
{
    iGUIComponent* eyes = Component(kLocation, 135);
    // Hidden eyes end the series here, because the next blink is not posted.
    if (!eyes || !eyes->IsVisible())
        return;
    FadeWindow(kLocation, 135, 0.0f, 1.0f, 0.3f, 125);
    // The next blink follows after 2.5 to 4.5 seconds.
    PostStep(kBlink, 3.5f + randomFloat(-1.0f, 1.0f));
}

// --- Hints ---

// Each view's rows end in one without a point, so a view in front never falls through to
// another's rows.
void cScene19::SetHintRows()
{
    // The conditions keep to the order in which the parts are fitted: a wire in the bag brings no
    // hint of its own until the barrel has been used, and the detonator waits for both.
    const auto barrelWaits = [this] { return InBag(kBarrel); };
    const auto wireWaits = [this] { return InBag(kWire) && Used(kBarrel); };
    const auto detonatorWaits = [this] { return InBag(kDetonator) && Used(kBarrel) && Used(kWire); };
    const auto handleWaits = [this] { return InBag(kHandle); };
    const auto ballWaits = [this] { return Used(kHandle) && InBag(kBall); };
    const auto scepterWhole = [this] { return Used(kBall) && Used(kHandle); };
    const Vec2 niche{0.1075f, 0.1105f};
    const Vec2 gargoyle{-0.1706f, 0.1255f};
    // The order of the rows decides: the recipe stands first, so until it is taken the location's
    // hint points to it. The rows outlive this function, so they hold copies of the conditions
    // above and not references.
    SetHints({
        {kLocation, [this] { return !GetBit(kBitRecipeTaken); }, sHintReply::World(0.0398f, -0.1932f)},
        {kLocation, [this] { return InBag(kSunSymbol) || (Used(kSunSymbol) && !Found(kMazeStone)); },
         sHintReply::Keep(0.5465f, 0.1466f)},
        {kLocation, [=] { return barrelWaits() || wireWaits() || detonatorWaits(); }, sHintReply::Keep(niche.x, niche.y)},
        {kLocation,
         [=, this] { return handleWaits() || ballWaits() || (scepterWhole() && (!Found(kSign) || !Found(kHeart))); },
         sHintReply::Keep(gargoyle.x, gargoyle.y)},
        {kLocation, [this] { return InBag(kMagnet); }, sHintReply::Keep(0.3947f, -0.1436f)},
        {kLocation, [this] { return Used(kDetonator) && Used(kBarrel) && Used(kWire) && !GetBit(kBitBlown); },
         sHintReply::World(0.2368f, -0.2729f)},
        {kLocation, nullptr, sHintReply::None()},
        {kNiche, barrelWaits, sHintReply::World(-0.0278f, 0.0323f)},
        {kNiche, wireWaits, sHintReply::World(0.0308f, 0.0639f)},
        {kNiche, detonatorWaits, sHintReply::World(-0.0068f, 0.0504f)},
        {kNiche, nullptr, sHintReply::None()},
        {kGargoyle, handleWaits, sHintReply::World(-0.1015f, -0.0248f)},
        {kGargoyle, ballWaits, sHintReply::World(-0.2699f, 0.0699f)},
        {kGargoyle, [=, this] { return scepterWhole() && !Found(kSign); }, sHintReply::World(-0.0474f, 0.3075f)},
        {kGargoyle, [=, this] { return scepterWhole() && !Found(kHeart); }, sHintReply::World(0.0248f, 0.3105f)},
        {kGargoyle, nullptr, sHintReply::None()},
        {kWell, [this] { return InBag(kMagnet); }, sHintReply::World(-0.0699f, -0.2173f)},
    });
}

// --- Helpers ---

void cScene19::Sparkle(cSparkleInfo& record, int k, int id, float x, float y)
{
    // Builders are kept per view under the view's number; a view without one gets no sparkle.
    if (cSceneBuilder* b = m_builders[static_cast<size_t>(k)])
        b->StartSparkleAt(&record, x, y, id);
}

void cScene19::PostSparkle(cSparkleInfo& record)
{
    // The event carries the record's address, not a copy, so the record has to exist until the
    // event is handled. A local one would be gone by then.
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &record, -1, 0.0f);
}
