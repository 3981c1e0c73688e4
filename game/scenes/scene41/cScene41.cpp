/*
 * Runs a room whose mermaid is evil until the healing item is used on her, and who afterwards
 * accepts the sphere item and hands over the energy ball. Start rebuilds the visit from the
 * scene's bits and takes either the evil or the healed branch. From there most of the action is a
 * chain of posted steps that OnStep passes to small methods, some of which post the next step.
 * Sequence players move the gnomes' hands and eyelids, and Update drives the camera move, shakes
 * and ripples. MakePlayers has to run before StartEvilLife, which looks the players up.
 */
#include "game/scenes/scene41/cScene41.h"

#include "Engine/dev/Vazaruvaru/cNPCDialogs.h"
#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/sound/cSoundEngine.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenekit/sSwingRow.h"
#include "game/state/cSceneRecord.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene23/cScene23.h"
#include "game/scenes/scene25/cScene25.h"
#include "game/scenes/scene69/cScene69.h"

using S = cScene41;

namespace {

constexpr int kAmbience = 105031;
// Stands in for "without end" in swings that are started once and left alone: 100000 s is nearly
// 28 hours.
constexpr float kForever = 100000.0f;
constexpr int kStepEasing = 104;
constexpr int kLake = 25;
constexpr int kKids = 23;

// Ripples by index (Init order): good hair 1 and 2, sphere, tail, evil hair 1 and 2, flowers.
enum : size_t { kGoodHair1, kGoodHair2, kSphereRipple, kTail, kEvilHair1, kEvilHair2, kFlowers3, kFlowers4 };

// The timed swings and the zero-second starting poses of a hand share its pivot. Turning about a
// different point in one of them would make the hand jump where the two meet.
const Vec2 kGnome4Pivot = {-0.4969f, -0.04435f};
const Vec2 kGnome3RightPivot = {-0.8908f, -0.1511f};
const Vec2 kGnome3LeftPivot = {-0.7074f, -0.1451f};
const Vec2 kGnome5LeftPivot = {0.7841f, -0.0654f};
const Vec2 kGnome5RightPivot = {0.6788f, -0.05488f};

// The windows of the gnomes and their hands, hidden once the gnomes are free.
constexpr int kGnomeWindows[] = {103, 104, 105, 106, 107, 108, 109, 110, 120, 121};

// The healed mermaid's flowers and freed gnomes, the tiara's spot once the sphere is given.
// The close-up's areas stay code: the healed mermaid's steps, run at once by Start after these
// rows, open them again.
constexpr sRestore kRestore[] = {
    {S::kBitHealed, S::kLocation, S::kGnomesLeft, -1, 0},
    {S::kBitHealed, S::kLocation, S::kGnomesRight, -1, 0},
    {S::kBitHealed, S::kLocation, S::kFirstFlower, 1},
    {S::kBitHealed, S::kLocation, S::kFirstFlower + 1, 1},
    {S::kBitHealed, S::kLocation, S::kFirstFlower + 2, 1},
    {S::kBitHealed, S::kLocation, S::kLastFlower, 1},
    {S::kBitHealed, S::kLocation, 116, 0},
    {S::kBitHealed, S::kLocation, 117, 0},
    {S::kBitSphereGiven, S::kLocation, S::kTiaraSpot, -1, 1},
};

cSoundEngine& Sound()
{
    return cSoundEngine::Instance();
}

cGUITransform* Transform(iGUIComponent* c)
{
    return TransformOf(c);
}

} // namespace

cScene41::cScene41() : cHandBuiltScene(41, L"data/scene41/")
{
    SetFootstepSurface(0);
    SetRestoreRows(kRestore);
    OwnEventTimer(&m_cameraTimer);
    // The flash's steps are the scene's own: leaving in the middle must not leave input shut.
    for (int id : {kFlashIn, kFlashOut, kFlashDone})
        CancelOnRelease(id);
    // A loop or a speech left playing would run on without its window.
    for (int id : {kHealedSpeech, kSphereSpeechDialogue, kGoodIdleLoop, kEvilIdleLoop, kTiaraIdleLoop, kEvilSpeech,
                   kHintSpeechDialogue})
        StopDialogueOnRelease(id);
    // The builder loaded the speeches' voices; they go with the visit too.
    for (int id : {kHealedSpeech, kSphereSpeechDialogue, kEvilSpeech, kHintSpeechDialogue})
        UnloadSoundOnRelease(id);
    // The kit stops the camera timer, cancels the flash, reopens input and puts the layers back
    // at rest; the camera's and the visit's state go with them.
    ResetOnRelease(m_shakes);
    ResetOnRelease(m_cameraKey);
    ResetOnRelease(m_nextCameraKey);
    ResetOnRelease(m_cameraMoving);
    ResetOnRelease(m_cameraOffset, Vec2{0.0f, 0.0f});
    ResetOnRelease(m_cameraZoom, 1.0f);
    ResetOnRelease(m_sphereShown);
    ResetOnRelease(m_videos);
    ResetOnRelease(m_mainBuilder);
    ResetOnRelease(m_closeUpBuilder);
    // The list keeps the address of m_returnPose, not a copy, so the pose can be filled in later
    // without building the list again. The entry with a null pose closes it.
    m_returnMove[0] = {0.0f, &m_returnPose, 0.0f};
    m_returnMove[1] = {0.0f, &kRest, 1.0f};
    m_returnMove[2] = {0.0f, nullptr, 0.0f};
    // The hint rules below capture these helpers by copy, so a rule that runs after the
    // constructor has returned does not reach into its dead locals. The bits and items themselves
    // are read afresh each time a rule is asked.
    auto found = [this](int item) { return IsItemFound(item); };
    auto healed = [this] { return GetBit(kBitHealed); };
    const sHintReply mermaid = sHintReply::World(-0.0865f, 0.2143f);
    SetHints({
        {kLocation, [=, this] { return found(kSphereItem) && !IsItemUsed(kSphereItem) && healed(); }, mermaid},
        {kLocation, [=] { return !healed() && found(kHealingItem); }, mermaid},
        {kLocation, [=] { return !found(kSafeHandle) && healed(); }, sHintReply::Keep(-0.6803f, 0.0098f)},
        {kCloseUp, [=] { return !found(kSafeHandle) && healed(); }, sHintReply::World(-0.0624f, -0.0534f)},
    });
}

cScene41::~cScene41() = default;

// --- Start ---

void cScene41::Start()
{
    StartPrologue(kAmbience, GetPrivateEvent(kBack));
    m_hintToggle = false;
    m_flowersRipple = false;
    StartSways();
    PostStep(kFirstSpeech);
    MakePlayers();
    // Both hair ripples are switched on first because the branch below only switches off the one
    // that does not show: StartEvilLife clears the good one, StartHealed the evil one. Setting
    // them after the branch would undo that.
    m_evilHairRipple = true;
    m_goodHairRipple = true;
    if (!GetBit(kBitHealed))
        StartEvilLife();
    else
        StartHealed();
    if (GetBit(kBitHandleTaken)) {
        Enable(kLocation, kCloseUpLeft, false);
        Enable(kLocation, kCloseUpRight, false);
    }
    if (IsItemFound(kEnergyBall) && IsItemFound(kSafeHandle))
        ClearMapInterest(kInterestPrison);
    else
        SetMapInterest(kInterestPrison);
    // The sphere can have been given on a visit that ended before the ball was handed over. Param
    // 1 makes the speech step skip the talking and only disable the mermaid's spot, and the
    // hand-over then follows after half a second. Since the ball is about to be collected, owning
    // the safe handle is enough to clear the map interest here.
    if (GetBit(kBitSphereGiven)) {
        PostStep(kSphereSpeech, 0.0f, 1);
        if (!IsItemFound(kEnergyBall)) {
            PostStep(kBallHandOver, 0.5f);
            if (IsItemFound(kSafeHandle))
                ClearMapInterest(kInterestPrison);
        }
        // StartHealed has just started the good idle loop, so it must be stopped before the tiara
        // loop takes its place.
        StopDialogue(kGoodIdleLoop);
        PlayDialogue(kTiaraIdleLoop);
    }
    m_sphereShown = false;
    PostStep(kGlowPulse, randomFloat(0.0f, 8.0f), 0);
    m_blinkSuppressed = false;
    m_nextCameraKey = nullptr;
    m_shakes.clear();
    m_shakes.reserve(kLastGhost - kFirstGhost + 1);
    // The range includes both end ids, hence the + 1 in the reserve and the <= here. Each ghost
    // gets a time 1 ms longer than the one before, so index 3 has kShakeSeconds + 0.003 and no two
    // ghosts share the same value.
    for (int i = 0; i <= kLastGhost - kFirstGhost; ++i)
        m_shakes.emplace_back(Component(kLocation, kFirstGhost + i), kShakeSeconds + 0.001f * static_cast<float>(i),
                              kShakeAmplitude);
}

void cScene41::StartSways()
{
    static constexpr sSwingRow kSways[] = {{kLocation, 149, {0.04135f, 0.103f}, 0.0f, 0.10805f, 101},
                                           {kLocation, 142, {0.04135f, 0.103f}, 0.0f, 0.10805f, 101},
                                           {kLocation, 165, {0.04135f, 0.103f}, 0.0f, 0.072033f, 101},
                                           {kLocation, 163, {-0.08645f, -0.1932f}, 0.0f, 0.02172f, 101}};
    StartSwings(kSways, [this](int view, int id) { return Component(view, id); });
    iGUIComponent* hand = Component(kLocation, kGnome4Hand);
    if (cGUITransform* t = Transform(hand)) {
        const Vec2 c = hand->GetCentre();
        t->Move(c + Vec2{0.002f, 0.0f}, c - Vec2{0.002f, 0.0f}, kForever, -1, 102, true, 0.0f);
        // Takes zero seconds, so it only sets the pose: the hand stands at 0.4693, the angle from
        // which the first step of kHand4 swings it.
        t->RotateAboutPivot(kGnome4Pivot, 0.0f, 0.4693f, 0.0f, -1, 0, 0.0f);
    }
}

// Fills the player slots on the first call only. The players stay in m_players from visit to
// visit, and AddStep appends, so filling them again on a later Start would double their steps. A
// step's function returns the seconds to wait before the next step, which is why pure rests are
// steps that just return a random time.
void cScene41::MakePlayers()
{
    auto make = [this](Player p, bool loop, int passes) -> cSequencePlayer& {
        auto& slot = m_players[static_cast<size_t>(p)];
        if (!slot) {
            slot = std::make_unique<cSequencePlayer>(loop, passes);
            OwnSequencePlayer(slot.get());
        }
        return *slot;
    };
    auto step = [](cSequencePlayer& p, std::function<float(int, int)> f) { p.AddStep({std::move(f), 0, 0}); };
    // Has to be read before the loop, because make fills the kBlink1 slot on the first pass.
    const bool fresh = !m_players[kBlink1];
    for (int k = 0; k < 5 && fresh; ++k) {
        cSequencePlayer& blink = make(static_cast<Player>(kBlink1 + k), true, -1);
        // The sign of the window id tells BlinkStep which half of the blink to play: negative
        // closes the lid, positive opens it. This works only because window ids are above zero.
        blink.AddStep({[this](int s, int) { return BlinkStep(s); }, -(kFirstEyelid + k), 0});
        blink.AddStep({[this](int s, int) { return BlinkStep(s); }, kFirstEyelid + k, 0});
    }
    if (!fresh)
        return;
    // One round swings the hand over in 1.4 s, waits while kWave4 waves, swings it back in 1.4 s
    // and rests for 6 to 9 s.
    cSequencePlayer& hand4 = make(kHand4, true, -1);
    step(hand4, [this](int, int) { return Rotate(kGnome4Hand, kGnome4Pivot, 0.4693f, -0.1893f, 1.4f); });
    step(hand4, [this](int, int) { return StartWave(kWave4, kGnome4WaveStep); });
    step(hand4, [this](int, int) { return Rotate(kGnome4Hand, kGnome4Pivot, -0.1893f, 0.4693f, 1.4f); });
    step(hand4, [](int, int) { return randomFloat(0.0f, 3.0f) + 6.0f; });
    cSequencePlayer& wave4 = make(kWave4, true, -1);
    // A pass starts and ends at -0.1893. Whole passes therefore leave the hand exactly where
    // kHand4's swing back begins; a new angle has to be changed in both players.
    step(wave4, [this](int, int) { return Rotate(kGnome4Hand, kGnome4Pivot, -0.1893f, 0.1893f, kGnome4WaveStep); });
    step(wave4, [this](int, int) { return Rotate(kGnome4Hand, kGnome4Pivot, 0.1893f, -0.1893f, kGnome4WaveStep); });

    cSequencePlayer& right3 = make(kRight3, true, -1);
    step(right3, [this](int, int) { return Rotate(120, kGnome3RightPivot, -0.2895f, 0.2895f, 1.5f); });
    step(right3, [](int, int) { return randomFloat(0.0f, 3.0f) + 6.0f; });
    step(right3, [this](int, int) { return Rotate(120, kGnome3RightPivot, 0.2895f, -0.2895f, 1.5f); });
    step(right3, [](int, int) { return randomFloat(0.0f, 3.0f) + 6.0f; });
    // Rests 4 to 11 s between swings, against 6 to 9 s for the other hand of this gnome, so the
    // two do not move in step.
    cSequencePlayer& left3 = make(kLeft3, true, -1);
    step(left3, [this](int, int) { return Rotate(121, kGnome3LeftPivot, -0.29967f, 0.00967f, 1.5f); });
    step(left3, [](int, int) { return randomFloat(0.0f, 7.0f) + 4.0f; });
    step(left3, [this](int, int) { return Rotate(121, kGnome3LeftPivot, 0.00967f, -0.29967f, 1.5f); });
    step(left3, [](int, int) { return randomFloat(0.0f, 7.0f) + 4.0f; });

    cSequencePlayer& hands5 = make(kHands5, true, -1);
    step(hands5, [this](int, int) {
        Rotate(110, kGnome5RightPivot, 0.08f, 0.1593f, kGnome5WaveStep);
        return Rotate(109, kGnome5LeftPivot, 0.1635f, -0.14465f, 0.7f);
    });
    step(hands5, [this](int, int) { return StartWave(kWave5, kGnome5WaveStep); });
    // Both hands move in one step, but only one returned time sets the wait. The left hand's 1.05
    // s is the longer of the two, so the right hand, done after 0.7 s, is at rest too when the
    // pause starts.
    step(hands5, [this](int, int) {
        Rotate(110, kGnome5RightPivot, 0.1593f, 0.08f, 0.7f);
        return Rotate(109, kGnome5LeftPivot, -0.14465f, 0.1635f, 1.05f);
    });
    step(hands5, [](int, int) { return randomFloat(0.0f, 5.0f) + 4.0f; });
    cSequencePlayer& wave5 = make(kWave5, true, -1);
    step(wave5, [this](int, int) {
        Rotate(110, kGnome5RightPivot, 0.1593f, -0.0593f, kGnome5WaveStep);
        return Rotate(109, kGnome5LeftPivot, -0.14465f, 0.1893f, kGnome5WaveStep);
    });
    step(wave5, [this](int, int) {
        Rotate(110, kGnome5RightPivot, -0.0593f, 0.1593f, kGnome5WaveStep);
        return Rotate(109, kGnome5LeftPivot, 0.1893f, -0.14465f, kGnome5WaveStep);
    });
}

// Sets the evil form and the gnomes moving. Poses are set with zero-second rotations to the angles
// at which the players' first steps begin, and each player then gets its own first delay so that
// the gnomes do not all start together.
void cScene41::StartEvilLife()
{
    m_breathing = kEvilBreath;
    PostStep(kBreath, 0.0f, -1, Component(kLocation, kEvilTorso));
    PlayDialogue(kEvilIdleLoop);
    m_goodHairRipple = false;

    auto sway = [this](std::initializer_list<int> ids, const Vec2& pivot, float angle, int easing) {
        for (int id : ids)
            if (cGUITransform* t = Transform(Component(kLocation, id)))
                t->RotateAboutPivot(pivot, -angle, angle, kForever, -1, easing, 0.0f);
    };
    // A negative delay prepares a player without setting it going. The two wave players are
    // readied this way, since StartWave advances them when the hand's own sequence reaches its
    // wave. Rewinding makes a sequence cut off by the last visit begin at its first step again.
    auto run = [this](Player p, float delay, bool rewind) {
        if (cSequencePlayer* player = GetPlayer(p)) {
            if (rewind)
                player->Rewind();
            player->SetRestart(true);
            if (delay >= 0.0f)
                player->Advance(delay);
        }
    };
    sway({106, 114}, {-0.5646f, -0.3f}, 0.00751f, 102);
    run(kHand4, randomFloat(0.0f, 2.0f) + 2.0f, true);
    run(kWave4, -1.0f, true);
    // Ends at -0.2895, the angle from which the first step of kRight3 starts; without it the hand
    // would jump when that step runs.
    Rotate(120, kGnome3RightPivot, 0.2895f, -0.2895f, 0.0f);
    run(kRight3, randomFloat(0.0f, 4.0f) + 1.0f, true);
    Rotate(121, kGnome3LeftPivot, 0.00967f, -0.29967f, 0.0f);
    run(kLeft3, randomFloat(0.0f, 1.0f) + 3.0f, true);
    sway({104, 112}, {0.5946f, -0.2428f}, 0.01231f, 101);
    for (int id : {103, 111})
        if (cGUITransform* t = Transform(Component(kLocation, id)))
            t->ScaleAboutPoint({0.4608f, -0.2518f}, {1.0f, 1.0f}, {1.003f, 1.01f}, kForever, -1, 102, 0.0f);
    Rotate(109, kGnome5LeftPivot, 0.0f, 0.1635f, 0.0f);
    Rotate(110, kGnome5RightPivot, 0.0f, 0.08f, 0.0f);
    run(kHands5, randomFloat(0.0f, 2.0f) + 1.0f, true);
    run(kWave5, -1.0f, true);
    // BlinkStep changes nothing but the alpha, so the lids must be shown, yet fully transparent,
    // before the first blink.
    for (int k = 0; k < 5; ++k) {
        Show(kLocation, kFirstEyelid + k, true);
        SetComponentAlpha(kLocation, kFirstEyelid + k, 0.0f);
    }
    const float firstBlinks[] = {2.0f, 7.0f, 6.0f, 2.5f, 4.5f};
    for (int k = 0; k < 5; ++k)
        run(static_cast<Player>(kBlink1 + k), firstBlinks[k], false);
}

void cScene41::StartHealed()
{
    // Rows cannot tell the gone evil form, play the idle loop nor start the ripples and breath.
    m_evilHairRipple = false;
    HideGnomes();
    PlayDialogue(kGoodIdleLoop);
    m_flowersRipple = true;
    m_breathing = kGoodBreath;
    PostStep(kBreath, 0.0f, -1, Component(kLocation, kGoodTorso));
}

// Nothing of the evil form or the gnomes may show, not even for a frame.
void cScene41::HideGnomes()
{
    // Param 1 asks OnStep for the silent form of this step, which clears the evil windows' alpha.
    // Any other value would start the healed mermaid's speech.
    cEventQueue::Instance().Post(GetPrivateEvent(kEvilGone), nullptr, 1, 0.0f);
    for (int id : kGnomeWindows)
        Show(kLocation, id, false);
}

// --- Update ---

void cScene41::Update()
{
    UpdateCameraMove();
    for (cShakeEffect& shake : m_shakes)
        shake.Update();
    if (m_evilHairRipple) {
        m_ripples[kEvilHair1].UpdateLongWave();
        m_ripples[kEvilHair2].UpdateLongWave();
    }
    if (m_goodHairRipple)
        m_ripples[kGoodHair2].UpdateLongWave();
    if (m_sphereShown)
        m_ripples[kSphereRipple].UpdateLongWave();
    if (m_flowersRipple) {
        m_ripples[kFlowers3].UpdateLongWave();
        m_ripples[kFlowers4].UpdateLongWave();
    }
    // The tail has no flag and ripples whichever form the mermaid has.
    m_ripples[kTail].UpdateLongWave();
}

// --- Release ---

// --- Events ---

bool cScene41::OnItemUsed(int target, int item)
{
    if (target != kMermaidClick)
        return false;
    if (!GetBit(kBitHealed) && item == kHealingItem) {
        Heal();
        return true;
    }
    if (GetBit(kBitHealed) && item == kSphereItem) {
        RestartSound(kGiveSound);
        // The bit is set before the speech is posted, so if the player leaves during the speech,
        // the next Start finds it and finishes the hand-over of the ball.
        SetBit(kBitSphereGiven);
        cScene25::SetGnomesBack();
        UseHeldItem();
        PostStep(kSphereSpeech);
        return true;
    }
    return false;
}

void cScene41::OnStep(int k, void* data, int param)
{
    switch (k) {
    case kBack:
        GoToScene(kLake);
        break;
    case kGoodIdle:
        PlayDialogue(kGoodIdleLoop);
        break;
    case kOpenCloseUp:
        OpenCloseUp(kCloseUp);
        break;
    case kHandleClick:
        TakeHandle(data, param);
        break;
    case kMermaidClick:
        ClickMermaid();
        break;
    case kHealedIdle:
        BecomeIdleHealed();
        break;
    case kCameraRest:
        ReturnCamera();
        break;
    case kEvilGone:
        if (param == 1) {
            for (int id : {145, 146, 148, 149, 143, 147, 144})
                SetComponentAlpha(kLocation, id, 0.0f);
            PostStep(kCloseUpAreasOn);
        } else {
            SpeakHealed();
        }
        break;
    case kEvilHairStill:
        m_evilHairRipple = false;
        break;
    case kCloseUpAreasOn:
        for (int i = 0; i < 2; ++i) {
            const int id = i == 0 ? kCloseUpLeft : kCloseUpRight;
            Enable(kLocation, id, true);
            cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_sparkles[static_cast<size_t>(i)], -1, 0.0f);
        }
        break;
    case kSphereSpeech:
        // Param 1 comes from Start on a later visit: the speech and the sphere in her hand are
        // skipped, and only the spot is disabled. Otherwise the hand appears 3.5 s into the
        // speech.
        if (param != 1) {
            StopDialogue(kGoodIdleLoop);
            PlayDialogue(kSphereSpeechDialogue);
            PostStep(kSphereHand, 3.5f);
        }
        Enable(kLocation, kMermaidSpot, false);
        break;
    case kSphereShown:
        ShowSphere();
        break;
    case kSphereGrow:
        GrowSphere();
        break;
    case kSphereTurn:
        TurnSphere();
        break;
    case kLightsTurn:
        TurnLights();
        break;
    case kLightFlicker:
        FlickerLight(data, param);
        break;
    case kSphereHand:
        ShowSphereHand();
        break;
    case kGhosts:
        if (param == 0)
            GatherGhosts();
        else if (param == 1)
            BurstGhosts();
        break;
    case kHealingHandOver:
        HandHealingOver();
        break;
    case kGnomesFreed:
        FreeGnomes();
        break;
    case kCameraStart:
        OnCameraStart(data);
        break;
    case kCameraSegment:
        StartCameraSegment();
        break;
    case kCameraSegmentEnd:
        EndCameraSegment();
        break;
    case kBurst:
        Burst(data, param);
        break;
    case kFlowersGrow:
        GrowFlowers();
        break;
    case kSpeechFadeIn:
        FadeComponent(Component(kLocation, kHealedSpeech), -1.0f, 1.0f, 0.6f);
        break;
    case kSparklesOn:
        RunSparkles(true);
        break;
    case kSparklesOff:
        RunSparkles(false);
        break;
    case kBallHandOver:
        HandOverBall();
        break;
    case kBreath:
        Breathe(data);
        break;
    case kGlowPulse:
        PulseGlow(param);
        break;
    case kFirstSpeech:
        FirstSpeech();
        break;
    case kGnomeCry:
        GnomeCry();
        break;
    case kTiaraClick:
        ShowComment(L"hint3");
        break;
    case kHintSpeech:
        // The step is posted, so the sphere may have been given between the click and this moment.
        // The bit is checked again here so that the hint does not talk over what follows the gift.
        if (!GetBit(kBitSphereGiven)) {
            StopDialogue(kGoodIdleLoop);
            PlayDialogue(kHintSpeechDialogue);
        }
        break;
    default:
        break;
    }
}

void cScene41::OnSharedEvent(int eventId, void*, int)
{
    if (eventId == kFlashIn || eventId == kFlashOut || eventId == kFlashDone)
        Flash(eventId);
}

// While she is evil, every click shows the same hint, with a sound only if no item is held. Once
// she is healed, clicks alternate: Start clears m_hintToggle, so the first click shows hint1, the
// second posts the spoken hint, the third shows hint1 again.
void cScene41::ClickMermaid()
{
    if (!GetBit(kBitHealed)) {
        if (HeldItemId() < 0)
            RestartSound(kEvilClickSound);
        ShowComment(L"hint0");
        return;
    }
    if (m_hintToggle) {
        m_hintToggle = false;
        PostStep(kHintSpeech);
    } else {
        m_hintToggle = true;
        ShowComment(L"hint1");
    }
}

void cScene41::GnomeCry()
{
    // Goes round four cries, with offsets 0, 1, 2, 3 and then 0 again. The cry is stopped before
    // it is played, so one that is still sounding starts over instead of being heard twice.
    const int cry = kFirstCry + m_voiceIndex;
    Sound().StopSfx(cry);
    Sound().PlayVoice(cry, 1.0f, 0.0f, 0.0f, 0, false);
    m_voiceIndex = (m_voiceIndex + 1) % 4;
    ShowComment(cScene23::AreChildrenWaiting() ? L"hint2" : L"hint4");
}

void cScene41::TakeHandle(void* data, int param)
{
    SetBit(kBitHandleTaken);
    // The item is collected through a posted event, so the code below does not ask IsItemFound for
    // the handle. The sphere bit is enough to clear the map interest, because the ball follows
    // once the sphere has been given.
    cEventQueue::Instance().Post(EVT_COLLECT_ITEM, data, param, 0.0f);
    CloseCloseUp();
    Enable(kLocation, kCloseUpLeft, false);
    Enable(kLocation, kCloseUpRight, false);
    if (GetBit(kBitSphereGiven))
        ClearMapInterest(kInterestPrison);
}

// Reached through a posted step, half a second into the visit when Start resumes an unfinished
// hand-over. The map interest goes only if the handle is already owned; if not, TakeHandle clears
// it later. So the two can be done in either order.
void cScene41::HandOverBall()
{
    PostStep(kCameraRest);
    Enable(kLocation, kTiaraSpot, true);
    CollectItem(Component(kLocation, kEnergyBall), -1);
    cScene69::ForgetVisit();
    SetSceneMapMark(kKids, kInterestPrison, true);
    if (IsItemFound(kSafeHandle))
        ClearMapInterest(kInterestPrison);
    PutSphereOut();
    PlayDialogue(kTiaraIdleLoop);
}

void cScene41::FirstSpeech()
{
    // The speech's window and melody exist only while the mermaid is evil.
    if (GetBit(kBitFirstSpeech) || GetBit(kBitHealed))
        return;
    Intro().PlayMelody(kSpeechMelody);
    SetBit(kBitFirstSpeech);
    PlayDialogue(kEvilSpeech);
}

void cScene41::PlayDialogue(int id)
{
    // A dialogue without a video here is skipped quietly, so callers need not check which form's
    // windows exist.
    if (GetVideo(id))
        cNPCDialogs::Instance().Play(id);
}

void cScene41::StopDialogue(int id)
{
    cNPCDialogs::Instance().Stop(id);
}

// --- Idle life ---

float cScene41::Rotate(int id, const Vec2& pivot, float from, float to, float seconds)
{
    if (cGUITransform* t = Transform(Component(kLocation, id)))
        t->RotateAboutPivot(pivot, from, to, seconds, -1, seconds > 0.0f ? kStepEasing : 0, 0.0f);
    return seconds;
}

// Readies a wave for a random number of passes and returns how long the caller must wait for it. A
// pass is two swings of one step each, so 2 passes take 4 steps and 3 passes take 6. The formula
// has to change if a wave player gets more steps.
float cScene41::StartWave(Player wave, float step)
{
    const int passes = randomInt(2, 3);
    if (cSequencePlayer* p = GetPlayer(wave)) {
        p->SetRepeatCount(passes);
        p->Advance(0.0f);
    }
    return 2.0f * static_cast<float>(passes) * step;
}

// Closing fades the lid in over 0.15 s and waits 0.3 s, so the eye stays shut for about 0.15 s
// before the opening step. Opening then waits 2.5 to 5 s for the next blink. While blinks are
// suppressed the waits still run, so blinking resumes by itself.
float cScene41::BlinkStep(int signedWindow)
{
    const bool closing = signedWindow < 0;
    if (!m_blinkSuppressed)
        FadeComponent(Component(kLocation, closing ? -signedWindow : signedWindow), -1.0f, closing ? 1.0f : 0.0f,
                      0.15f);
    return closing ? 0.3f : randomFloat(2.5f, 5.0f);
}

// The posted pointer is only compared with the two torsos of the current scene and used once it
// matches, so one that belongs to neither is reported and ends the chain.
void cScene41::Breathe(void* data)
{
    iGUIComponent* torso = nullptr;
    for (int id : {kEvilTorso, kGoodTorso})
        if (iGUIComponent* c = Component(kLocation, id); c && c == data)
            torso = c;
    if (!torso) {
        ReportMissingData(__LINE__);
        return;
    }
    if (cGUITransform* t = Transform(torso)) {
        // The size is read anew for each breath, so the easing must bring the torso back to where
        // it began; a curve that ended at the larger size would make it grow breath by breath. The
        // next breath comes after 3 s, half a second after this one ends.
        const Vec2 s = *torso->GetSize();
        t->SizeTo(s, s * m_breathing, 2.5f, -1, 125, 0.0f);
    }
    PostStep(kBreath, 3.0f, -1, data);
}

// Keeps itself going by posting the opposite param each time: 0 dims the glow to 0.6, then 1
// brings it to full, then 0 again, with 5 to 10 s between posts. Start sets it off with 0.
void cScene41::PulseGlow(int param)
{
    const float target = param == 1 ? 1.0f : 0.6f;
    FadeComponent(Component(kLocation, kGlow), -1.0f, target, 6.0f);
    PostStep(kGlowPulse, randomFloat(0.0f, 5.0f) + 5.0f, param == 1 ? 0 : 1);
}
