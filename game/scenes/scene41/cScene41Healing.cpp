// The mermaid's healing: the ghosts of her evil form tremble and burst, a flash frees the
// gnomes, flowers grow and she speaks; and the camera moves that the healing and the sphere
// share.
#include "game/scenes/scene41/cScene41.h"

#include "Engine/dev/core/cEventQueue.h"
#include "Engine/dev/core/ease.h"
#include "Engine/dev/core/eventIds.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/cEmitter.h"
#include "game/scenekit/cSequencePlayer.h"
#include "game/scenes/scene25/cScene25.h"

#include <cmath>
#include <numbers>

using S = cScene41;

namespace {

constexpr int kCameraEasing = 103;
constexpr float kFlashDelay = 3.3f;
// The reflection bursts with the ghosts.
constexpr int kLastBurst = S::kReflection;
// Seconds after the burst begins, for windows 150-162.
constexpr float kBurstDelays[] = {0.1f, 0.4f, 0.25f, 0.05f, 0.15f, 0.15f, 0.3f, 0.1f, 0.0f, 0.3f, 0.1f, 0.35f, 0.0f};
// BurstGhosts indexes the table with id - kFirstGhost up to kLastBurst, so a ghost added without
// its delay must not compile.
static_assert(std::size(kBurstDelays) == kLastBurst - S::kFirstGhost + 1);
// The gnomes and their hands, gnome by gnome.
constexpr int kFreedGnomes[] = {103, 104, 105, 121, 120, 106, 107, 108, 109, 110};
constexpr int kEvilForm[] = {143, 144, 145, 146, 147, 148, 149, S::kEvilIdleLoop};
// The order in which the sparkles start and stop.
constexpr int kSparkleOrder[] = {13500, 13502, 13503, 13501};

cGUITransform* Transform(iGUIComponent* c)
{
    return TransformOf(c);
}

} // namespace

const cCameraPose S::kRest = {0, 0, 1.0f};
const cCameraPose S::kMermaidNear = {48, -77, 0.6f};
const cCameraPose S::kMermaidHalf = {48, -77, 0.8f};
const cCameraPose S::kSphereNear = {144, -89, 0.6f};
// A move starts from its first key's pose, whose times are never read; each later key gives a
// wait, a pose and the seconds to reach it, and a null pose ends the list. This move takes about
// 1.5 + 2.5 + 2.8 + 2.5 = 9.3 seconds.
const cCameraKey S::kHealingMove[] = {{0.0f, &kRest, 0.0f},        {0.0f, &kMermaidNear, 1.5f},
                                      {1.6f, &kMermaidHalf, 0.9f}, {1.0f, &kMermaidNear, 1.8f},
                                      {1.0f, &kRest, 1.5f},        {0.0f, nullptr, 0.0f}};
const cCameraKey S::kSphereMove[] = {
    {0.0f, &kRest, 0.0f}, {0.0f, &kSphereNear, 1.5f}, {0.9f, &kRest, 1.9f}, {0.0f, nullptr, 0.0f}};

// --- The healing ---

void cScene41::Heal()
{
    SetBit(kBitHealed);
    cScene25::SetLakeHealed();
    UseHeldItem();
    RestartSound(kHealSound);
    // Replaces the first speech's hold of the music, if it still holds it.
    Intro().PlayMelody(kHealingMelody);
    PostStep(kHealingHandOver);
    StartCameraMove(kHealingMove);
    cEventQueue::Instance().Post(kFlashIn, nullptr, -1, kFlashDelay);
    Enable(kLocation, kGnomesLeft, false);
    Enable(kLocation, kGnomesRight, false);
}

void cScene41::HandHealingOver()
{
    // Each gesture finishes its pass, then the gnomes stay still.
    for (Player p : {kHand4, kRight3, kLeft3, kHands5})
        if (cSequencePlayer* player = GetPlayer(p))
            player->SetRestart(false);
    Enable(kLocation, kMermaidSpot, false);
    PlayDialogue(kGoodIdleLoop);
    PostStep(kGhosts, 0.0f, 0);
}

void cScene41::GatherGhosts()
{
    for (int id = kFirstGhost; id <= kLastBurst; ++id)
        FadeComponent(Component(kLocation, id), -1.0f, 0.15f, kShakeSeconds, -1, 0);
    for (cShakeEffect& shake : m_shakes)
        shake.Start();
    PostStep(kGhosts, kShakeSeconds, 1);
    PostStepNextFrame(kEvilGone, -1);
}

void cScene41::BurstGhosts()
{
    // Each step carries the window as well as its id, so that Burst can check the two against each
    // other. Window 153 has index 3 and so bursts after 0.05 seconds.
    for (int id = kFirstGhost; id <= kLastBurst; ++id)
        PostStep(kBurst, kBurstDelays[id - kFirstGhost], id, Component(kLocation, id));
    for (int id : kEvilForm)
        FadeComponent(Component(kLocation, id), -1.0f, 0.0f, 0.8f, -1, 0);
    PostStep(kSparklesOn, 0.8f);
    PostStep(kSparklesOff, 15.8f);
}

// Each ghost flies off at its own angle, 4 pi / (k - 149), growing as it fades.
void cScene41::Burst(void* data, int param)
{
    // The range check comes first because the divisor below is param - 149: an id of 149 would
    // divide by zero. The window must also still be the one the step was posted with.
    iGUIComponent* w = param >= kFirstGhost && param <= kLastBurst ? Component(kLocation, param) : nullptr;
    if (!w || w != data) {
        ReportMissingData(__LINE__);
        return;
    }
    FadeComponent(w, -1.0f, 0.0f, 0.76f, -1, 104);
    // Window 150 gets 4 pi and 151 gets 2 pi, both straight along +x; 153 gets pi, the opposite
    // way, and 157 gets pi / 2, along +y. The fade of 0.76 seconds ends just before the 0.8 second
    // flight.
    const float a = 4.0f * std::numbers::pi_v<float> / static_cast<float>(param - 149);
    const Vec2 from = *w->GetPosition();
    if (cGUITransform* t = Transform(w)) {
        t->Move(from, {from.x + 0.9f * std::cos(a), from.y + 0.9f * std::sin(a)}, 0.8f, -1, 13, false, 0.0f);
        t->Scale({1.0f, 1.0f}, {1.1f, 1.1f}, 0.8f, -1, 0, 0.0f);
    }
}

void cScene41::SpeakHealed()
{
    // Made transparent before the dialogue starts, so that the speech stays unseen until the
    // fade-in step five seconds later.
    SetComponentAlpha(kLocation, kHealedSpeech, 0.0f);
    PostStep(kSpeechFadeIn, 5.0f);
    PlayDialogue(kHealedSpeech);
    m_goodHairRipple = true;
    PostStep(kEvilHairStill, 3.0f);
    Enable(kLocation, kMermaidSpot, false);
}

// No click may land while the screen is white; the kit reopens input if the player leaves.
void cScene41::Flash(int eventId)
{
    iGUIComponent* flash = Component(kLocation, kFlash);
    if (!flash)
        return;
    switch (eventId) {
    case kFlashIn:
        // The bit lets the flash play once; a repeat hides the window and returns before the lock.
        if (GetBit(kBitFlashPlayed)) {
            flash->SetVisible(false);
            return;
        }
        // Held until kFlashDone, 0.4 + 3.5 = 3.9 seconds on. Each fade names the event that starts
        // the next stage, so breaking that chain would leave input locked.
        LockInput(true);
        SetBit(kBitFlashPlayed);
        FadeComponent(flash, 0.0f, 1.0f, 0.4f, kFlashOut, 110);
        PostStep(kGnomesFreed);
        PostStep(kFlowersGrow);
        break;
    case kFlashOut:
        FadeComponent(flash, -1.0f, 0.0f, 3.5f, kFlashDone, 0);
        break;
    case kFlashDone:
        LockInput(false);
        break;
    default:
        break;
    }
}

void cScene41::FreeGnomes()
{
    m_blinkSuppressed = true;
    // Relies on the five blink players and the five eyelid windows being numbered in the same
    // order without gaps.
    for (int k = 0; k < 5; ++k)
        if (cSequencePlayer* blink = GetPlayer(static_cast<Player>(kBlink1 + k))) {
            blink->SetRestart(false);
            FadeComponent(Component(kLocation, kFirstEyelid + k), -1.0f, 0.0f, 0.15f, -1, 0);
        }
    for (int id : {116, 117})
        FadeComponent(Component(kLocation, id), -1.0f, 0.0f, 3.5f, -1, 0);
    for (int id : kFreedGnomes)
        FadeComponent(Component(kLocation, id), -1.0f, 0.0f, 3.5f, -1, 0);
}

void cScene41::GrowFlowers()
{
    m_flowersRipple = true;
    for (int id = kFirstFlower; id <= kLastFlower; ++id)
        if (iGUIComponent* flower = Component(kLocation, id)) {
            // Transparent before it is made visible, or it could show at its old alpha for a
            // frame. The 3.9 seconds match the whole flash, 0.4 in and 3.5 out.
            flower->SetAlpha(0.0f);
            flower->SetVisible(true);
            FadeComponent(flower, 0.0f, 1.0f, 3.9f, -1, 104);
        }
}

void cScene41::BecomeIdleHealed()
{
    PostStep(kCameraRest);
    // The old breath is cancelled before the new one is posted; in the other order the new step
    // could be cancelled too.
    CancelStep(kBreath);
    PostStep(kBreath, 0.0f, -1, Component(kLocation, kGoodTorso));
    PlayDialogue(kGoodIdleLoop);
    Enable(kLocation, kMermaidSpot, true);
    cEventQueue::Instance().Post(EVT_SHOW_SPARKLE, &m_sparkles[3], -1, 0.0f);
    PostStep(kCloseUpAreasOn);
}

void cScene41::RunSparkles(bool on)
{
    for (int id : kSparkleOrder) {
        iGUIComponent* c = Component(kLocation, id);
        cEmitter* e = c ? c->AsEmitter() : nullptr;
        if (!e)
            continue;
        if (on)
            e->Start();
        else
            e->Stop();
    }
}

// --- Camera moves ---

void cScene41::StartCameraMove(const cCameraKey* keys)
{
    // The step carries a plain void pointer, hence the cast; OnCameraStart makes it const again.
    // The keys are passed by address, so they must outlive the step.
    PostStep(kCameraStart, 0.0f, -1, const_cast<cCameraKey*>(keys));
}

void cScene41::OnCameraStart(void* data)
{
    const cCameraKey* keys = static_cast<const cCameraKey*>(data);
    // Keys are accepted by address, so a new move has to be added here or it is reported and
    // dropped.
    if (!keys || (keys != kHealingMove && keys != kSphereMove && keys != m_returnMove)) {
        ReportMissingData(__LINE__);
        return;
    }
    m_cameraMoving = true;
    m_cameraKey = keys;
    PostStep(kCameraSegment, keys[1].wait);
}

void cScene41::StartCameraSegment()
{
    if (!m_cameraKey || !m_cameraKey[1].pose)
        return;
    m_nextCameraKey = m_cameraKey + 1;
    m_cameraTimer.Start(m_nextCameraKey->duration, 0.1f, -1, nullptr, -1, GetPrivateEvent(kCameraSegmentEnd));
}

void cScene41::EndCameraSegment()
{
    if (!m_nextCameraKey)
        return;
    // The segment ends exactly on its pose, however the last frame fell.
    m_cameraKey = m_nextCameraKey;
    // Both keys are the same here, which UpdateCameraMove takes as progress 1. The next key is
    // cleared after this call, since a null one makes it return at once; that also holds the
    // camera still through the wait.
    UpdateCameraMove();
    m_nextCameraKey = nullptr;
    if (m_cameraKey[1].pose)
        PostStep(kCameraSegment, m_cameraKey[1].wait);
    else
        m_cameraMoving = false;
}

void cScene41::UpdateCameraMove()
{
    if (!m_cameraKey || !m_nextCameraKey)
        return;
    const float t = m_cameraKey == m_nextCameraKey ? 1.0f : Ease(m_cameraTimer.GetProgress(), kCameraEasing, 1.0f);
    const cCameraPose& a = *m_cameraKey->pose;
    const cCameraPose& b = *m_nextCameraKey->pose;
    const Vec2 from = pixelSizeToWorld(a.x, a.y);
    const Vec2 to = pixelSizeToWorld(b.x, b.y);
    // Offset and zoom are kept in members because ReturnCamera starts from them. Half-way in eased
    // progress from kRest to kMermaidNear the zoom is 0.8.
    m_cameraOffset = {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
    m_cameraZoom = lerp(a.zoom, b.zoom, t);
    SetLayerTransform(kCameraFirstLayer, kCameraLastLayer, m_cameraZoom, m_cameraOffset);
}

// From wherever the camera is, back to rest in a second.
void cScene41::ReturnCamera()
{
    if (!m_cameraMoving)
        return;
    // Steps of the old move still queued would otherwise start or end a segment of the return.
    for (int k : {kCameraStart, kCameraSegment, kCameraSegmentEnd})
        CancelStep(k);
    m_cameraTimer.Stop();
    m_nextCameraKey = nullptr;
    const float pixel = pixelSizeToWorld(1, 0).x;
    m_returnPose = {static_cast<int>(m_cameraOffset.x / pixel), static_cast<int>(m_cameraOffset.y / pixel),
                    m_cameraZoom};
    StartCameraMove(m_returnMove);
}
