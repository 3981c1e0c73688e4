/*
 * Plays the carnivorous plant's rise, threats and death by swinging 13 segments between fixed
 * poses. A swing names the state that Step handles next, so a lunge runs through five twitches and
 * back to rest, and a bite through four snaps into withering. Schedule runs the fades, dust and
 * hotlink changes alongside, by callback numbers separate from those states. Update adds a sway on
 * top of the pose angles, scaled by m_sway, which Rise turns on and the bite turns off.
 */
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUIMenu.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "Engine/dev/vfx/iParticleEmitter.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenekit/sSwayRow.h"
#include "game/scenes/scene02/cScene2.h"

#include <array>

namespace {

using Angles = std::array<float, cScene2::Plant::kSegments>;
using Head = std::array<float, 5>;

constexpr int kEasing = 113;

// Three stem angles, then the same five head angles for the living and the withered head.
constexpr Angles Pose(float a, float b, float c, const Head& h)
{
    // Both heads get identical angles, so the withered one lies exactly over the living one when
    // it fades in. In kLunge, segments 3 and 8 are both 0.2967.
    return {a, b, c, h[0], h[1], h[2], h[3], h[4], h[0], h[1], h[2], h[3], h[4]};
}
constexpr Head Same(float v) { return {v, v, v, v, v}; }

constexpr Head kLungeHead{0.2967f, 0.6283f, -0.0873f, -0.1571f, -0.1571f};
constexpr Head kTwitchHead{0.3142f, 0.5934f, -0.0524f, -0.1222f, -0.1222f};

constexpr Angles kBuried = Pose(0.4014f, 0.3578f, -0.4451f, Same(-0.9599f));
constexpr Angles kRest{};
constexpr Angles kLunge = Pose(-0.0087f, 0.4189f, 0.6981f, kLungeHead);
// The heads alternate between kTwitchHead and kLungeHead while the stem shifts slightly, which
// makes the plant tremble at the end of a lunge.
constexpr Angles kTwitch[5] = {Pose(0.0f, 0.4014f, 0.6632f, kTwitchHead), Pose(-0.0174f, 0.4189f, 0.7068f, kLungeHead),
                               Pose(-0.0087f, 0.4014f, 0.6719f, kTwitchHead),
                               Pose(-0.0349f, 0.4189f, 0.7243f, kLungeHead),
                               Pose(-0.0175f, 0.4014f, 0.6894f, kTwitchHead)};
constexpr Angles kBiteOpen = Pose(-0.2269f, 0.1483f, -0.2880f, {0.4537f, 0.7156f, 0.5236f, 0.4712f, 0.4712f});
constexpr Angles kBiteA = Pose(-0.1832f, 0.1570f, -0.1221f, {0.6108f, 0.8115f, 0.5411f, 0.4625f, 0.4625f});
constexpr Angles kBiteB = Pose(-0.2356f, 0.1832f, -0.2967f, {0.4188f, 0.7156f, 0.5236f, 0.4712f, 0.4712f});
constexpr Angles kBiteC = Pose(-0.2007f, 0.1745f, -0.1046f, {0.6632f, 0.8115f, 0.5411f, 0.4625f, 0.4625f});
constexpr Angles kBiteD = Pose(-0.2443f, 0.1832f, -0.2792f, {0.4188f, 0.7331f, 0.5323f, 0.4799f, 0.4799f});

constexpr Angles kRise1 = Pose(0.7156f, 1.2043f, -0.0349f, Same(-1.2043f));
constexpr Angles kRise2 = Pose(0.4712f, 0.9599f, 0.8901f, Same(-1.3963f));
constexpr Angles kRise4 = Pose(-0.0175f, -0.0349f, -0.0349f, Same(0.1047f));
// The rise passes the rest pose, goes slightly beyond it in kRise4 and ends in the lunge, so Step
// can continue with the same twitches as after a threat.
const float* const kRisePath[6] = {kRise1.data(), kRise2.data(), kRest.data(), kRise4.data(), kLunge.data(), nullptr};

constexpr Angles kWither2 = Pose(-0.2356f, -0.0262f, 0.0087f, {0.5235f, 0.7156f, 0.6720f, 0.6457f, 0.6457f});
constexpr Angles kWither3 = Pose(-0.5585f, 0.3229f, 1.3438f, {0.3839f, 1.5796f, 0.2968f, 0.2705f, 0.2705f});
constexpr Angles kWither4 = Pose(-0.1570f, -0.2618f, 0.1047f, {0.1832f, 0.3753f, 0.3317f, 0.3054f, 0.3054f});
constexpr Angles kWither5 = Pose(-0.6632f, 0.2007f, 0.6894f, {-0.0437f, 0.1484f, 0.1048f, 0.0785f, 0.0785f});
const float* const kWitherPath[6] = {kBiteA.data(), kWither2.data(), kWither3.data(), kWither4.data(), kWither5.data(),
                                     nullptr};

// Anchors and end points in 1280-wide scene pixels.
constexpr Ragdoll::sJoint kJoints[cScene2::Plant::kSegments] = {
    {33, -1, 539, 353, 615, 266}, {32, 0, 615, 266, 650, 316}, {31, 1, 650, 316, 657, 440},
    {25, 2, 670, 463, 606, 399},  {26, 2, 670, 463, 769, 486}, {29, 2, 670, 463, 769, 486},
    {27, 2, 670, 463, 769, 486},  {28, 2, 670, 463, 769, 486}, {62, 2, 670, 463, 606, 399},
    {63, 2, 670, 463, 769, 486},  {66, 2, 670, 463, 769, 486}, {64, 2, 670, 463, 769, 486},
    {65, 2, 670, 463, 769, 486}};

// How far each segment sways and the share of the sway period it takes.
struct sSegmentSway {
    float amount, periodShare;
};
constexpr sSegmentSway kSways[cScene2::Plant::kSegments] = {{1.0f, 1.0f}, {1.0f, 1.0f},  {-2.0f, 1.0f}, {1.2f, 0.47f},
                                                            {1.0f, 1.0f}, {1.0f, 1.0f},  {1.0f, 1.0f},  {1.0f, 1.0f},
                                                            {1.2f, 0.47f}, {1.0f, 1.0f}, {1.0f, 1.0f},  {1.0f, 1.0f},
                                                            {1.0f, 1.0f}};

constexpr int kPose0[] = {0, -1};
constexpr int kPose1[] = {1, -1};
constexpr int kPose2[] = {2, -1};
// Living and withered head are adjusted as one, which keeps their angles equal.
constexpr int kPose3[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1};
const int* const kPoses[4] = {kPose0, kPose1, kPose2, kPose3};

// A missing component comes back as null, so callers test one pointer for both lookups.
iParticleEmitter* Emitter(iGUIComponent* c)
{
    return c ? c->AsParticleEmitter() : nullptr;
}

} // namespace

const float* cScene2::Plant::Rest()
{
    return kRest.data();
}

const float* cScene2::Plant::Buried()
{
    return kBuried.data();
}

// Clearing m_hasLunged lets the first threat of a new visit through, whatever the clock says.
void cScene2::Plant::Setup(int groupId)
{
    Rebuild(groupId, kSegments, kFirstHolder, 1, kPoses, 4);
    m_periodFactor = 4.0f;
    m_sway = -1.0f;
    m_lastLunge = 0.0f;
    m_hasLunged = false;
}

void cScene2::Plant::BindSegments()
{
    BindJoints(kJoints, kSegments);
}

void cScene2::Plant::OnCallback(int param)
{
    switch (param) {
    case 0:
        Step();
        break;
    case 1:
        FadeIn();
        break;
    case 2:
        Rise();
        break;
    case 3:
        // The smoke goes behind the pole.
        m_scene.Reorder(114, 30, false);
        break;
    case 4:
        EnableHotlink();
        break;
    case 5:
        UseItem();
        break;
    case 6:
        StartBite();
        break;
    case 7:
        Wither();
        break;
    case 8:
        // The end index is exclusive: 8 to 13 covers the withered head, segments 8 to 12.
        FadeSegments(8, 13, 0.0f, 1.0f, 1.4f);
        break;
    case 9:
        // The living head vanishes at once, since the withered one has been fading in over it;
        // fading both out would show one through the other.
        for (int i = 3; i <= 7; ++i)
            if (iGUIComponent* w = GetSegment(i).GetWindow())
                w->SetVisible(false);
        FadeSegments(0, 3, 1.0f, 0.0f, 1.1f);
        FadeSegments(8, 13, 1.0f, 0.0f, 1.1f);
        FadeComponent(m_scene.Component(kLocation, 34), 1.0f, 0.0f, 1.1f);
        FadeComponent(m_scene.Component(kLocation, 24), 1.0f, 0.0f, 1.1f);
        break;
    case 10:
        if (iParticleEmitter* dust = Emitter(m_scene.Component(kLocation, 61)))
            dust->Start();
        // The dust emitter runs for 1.7 s, fades for 0.8 s and is stopped once it can no longer be
        // seen, 2.5 s in all.
        Schedule(11, 1.7f);
        break;
    case 11:
        FadeComponent(m_scene.Component(kLocation, 61), 1.0f, 0.0f, 0.8f);
        Schedule(12, 0.8f);
        break;
    case 12:
        if (iParticleEmitter* dust = Emitter(m_scene.Component(kLocation, 61)))
            dust->Stop();
        break;
    default:
        break;
    }
}

void cScene2::Plant::FadeIn()
{
    FadeSegments(0, 8, 0.0f, 1.0f, 1.1f);
    FadeComponent(m_scene.Component(kLocation, 34), 0.0f, 1.0f, 1.1f);
    FadeComponent(m_scene.Component(kLocation, 24), 0.0f, 1.0f, 1.1f);
}

void cScene2::Plant::Rise()
{
    m_sway = 0.018f;
    SwingAlong(kRisePath, 1.8f, 0.0f, 2, kEasing);
    // At 80% of the 1.8 s rise the plant becomes clickable, shortly before it reaches the lunge.
    Schedule(4, 1.44f);
    // Steps left from an earlier breath are dropped first; an old stop would otherwise cut the new
    // breath short. The breath lasts 0.8 s here and in Threaten.
    m_scene.CancelStep(kBreathStart);
    m_scene.CancelStep(kBreathStop);
    m_scene.PostStep(kBreathStart, 1.7f);
    m_scene.PostStep(kBreathStop, 2.5f);
}

void cScene2::Plant::EnableHotlink()
{
    m_scene.Enable(kLocation, 3, true);
    m_scene.SparkleOnComponent(kLocation, 3, 488, 399);
    // The pole now stands behind the stem.
    m_scene.Reorder(30, 32, true);
}

void cScene2::Plant::StartBite()
{
    // The bite and withering poses are played without sway, so nothing is added to their angles.
    m_sway = 0.0f;
    SwingTo(kBiteOpen.data(), 0.8f, 0.3f, 11, kEasing);
}

void cScene2::Plant::Wither()
{
    // UseItem has already done this, but callback 7 can also start the withering directly.
    m_scene.Enable(kLocation, 3, false);
    m_sway = 0.0f;
    SwingAlong(kWitherPath, 2.8f, 0.0f, 16, kEasing);
    // The times are 20%, 67% and 85% of the 2.8 s swing: the withered head appears, the whole
    // plant fades, and the dust starts. Change them together with the swing's duration.
    Schedule(8, 0.56f);
    Schedule(9, 1.876f);
    Schedule(10, 2.38f);
}

void cScene2::Plant::Step()
{
    switch (m_pendingEvent) {
    case 2:
    case 3:
        SwingTo(kTwitch[0].data(), 0.1f, 0.0f, 4, kEasing);
        break;
    case 4:
    case 5:
    case 6:
    case 7:
        // State 5, for example, swings to kTwitch[2] and leaves state 6. State 7 uses the last
        // entry and leads to the return to rest in state 8.
        SwingTo(kTwitch[m_pendingEvent - 3].data(), 0.1f, 0.0f, m_pendingEvent + 1, kEasing);
        break;
    case 8:
        // State 9 has no case, so the plant stays at rest, moved by the sway alone, until a threat
        // or a bite.
        SwingTo(kRest.data(), 1.7f, 0.2f, 9, kEasing);
        break;
    case 11:
        // Each snap takes 0.08 s and the slower movement after it 0.7 s. Two rounds make 1.56 s
        // before Wither.
        SwingTo(kBiteA.data(), 0.08f, 0.0f, 12, kEasing);
        break;
    case 12:
        SwingTo(kBiteB.data(), 0.7f, 0.0f, 13, kEasing);
        break;
    case 13:
        SwingTo(kBiteC.data(), 0.08f, 0.0f, 14, kEasing);
        break;
    case 14:
        SwingTo(kBiteD.data(), 0.7f, 0.0f, 15, kEasing);
        break;
    case 15:
        Wither();
        break;
    case 16:
        m_pendingEvent = 17;
        break;
    default:
        break;
    }
}

void cScene2::Plant::Threaten()
{
    const float now = SceneClock();
    // The first lunge of a visit always comes, however young the clock.
    if (m_hasLunged && now - m_lastLunge < randomFloat(2.5f, 3.5f))
        return;
    m_scene.RestartSound(205);
    m_lastLunge = now;
    m_hasLunged = true;
    // State 3 shares its case with state 2, so the twitches and the return to rest follow without
    // further scheduling.
    SwingTo(kLunge.data(), 0.3f, 0.0f, 3, kEasing);
    m_scene.CancelStep(kBreathStart);
    m_scene.CancelStep(kBreathStop);
    m_scene.PostStep(kBreathStart, 0.2f);
    m_scene.PostStep(kBreathStop, 1.0f);
    m_scene.PostStep(kComment, 0.0f, -1, const_cast<wchar_t*>(L"need_weed_killer"));
}

void cScene2::Plant::UseItem()
{
    if (!m_scene.IsHolding(kWeedKiller)) {
        Threaten();
        return;
    }
    for (int scene : {15, 18, 19})
        m_scene.MarkRevealed(scene);
    m_scene.RestartSound(206);
    m_scene.SetBit(kBitPlantWithered);
    // Disabled before the item is consumed and the bite begins, so that another click can't turn
    // into a threat in the middle of the death scene.
    m_scene.Enable(kLocation, 3, false);
    m_scene.ConsumeHeldItem();
    Schedule(6, 0.2f);
    m_scene.ClearMapInterest(5);
}

void cScene2::Plant::Update(float t)
{
    for (int i = 0; i < GetSegmentCount(); ++i) {
        const sSegmentSway& s = kSways[i];
        // The sway goes into the segment's angle and not into the stored value, so the pose
        // doesn't drift. With m_sway at 0.018, segment 2 swings by up to 0.036 either way.
        const float sway = SwaySine(t, s.periodShare * m_periodFactor, 0.0f) * s.amount * m_sway;
        GetSegment(i).SetAngle(GetValue(i) + sway);
    }
    iGUIComponent* head = GetSegment(4).GetWindow();
    // The shadow follows the head sideways but keeps its own height, so it stays on the ground
    // while the head moves up and down.
    if (iGUIComponent* shadow = m_scene.Component(kLocation, 34); shadow && head)
        shadow->SetCentre({head->GetCentre().x, shadow->GetCentre().y});
    ResetTint();
}
