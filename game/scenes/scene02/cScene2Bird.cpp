/*
 * Moves the phoenix from its branch into the baited cage as a chain of timed callbacks. Two
 * numberings run side by side: callback numbers reach OnCallback through Schedule, while
 * m_pendingEvent holds the state from which Step picks the next wing movement. The carrier window
 * does the travelling along the flight curves, and Update puts the body on it every frame before
 * the wings, tail and glow are placed. The last stages swap the flying segments for the caged
 * picture, which then rides the same carrier down.
 */
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"
#include "game/scenekit/sceneUtils.h"
#include "game/scenes/scene02/cScene2.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

using Angles = std::array<float, cScene2::Bird::kSegments>;

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kEasing = 113;

// The left wing (segments 4-6) mirrors the right one (1-3).
constexpr Angles Wings(float r1, float r2, float r3, float tail = 0.0f)
{
    // Angles are radians. The body stays at 0 and the left wing takes the negated values, so
    // kFolded has -0.6807 (39 degrees) in segment 1 and +0.6807 in segment 4.
    return {0.0f, r1, r2, r3, -r1, -r2, -r3, tail};
}

constexpr Angles kFolded = Wings(-0.6807f, -0.2182f, -0.7767f);
constexpr Angles kTakeOff2 = Wings(0.0f, -0.0087f, 0.1920f);
constexpr Angles kTakeOff3 = Wings(0.0960f, 0.1222f, 0.3491f);
constexpr Angles kTakeOff4 = Wings(-0.1833f, 0.0f, 0.0f);
// SwingAlong is given no length, so the closing nullptr marks the end of a path.
const float* const kTakeOffPath[5] = {kFolded.data(), kTakeOff2.data(), kTakeOff3.data(), kTakeOff4.data(), nullptr};

// One full wing beat in eight key poses. Step varies its tempo by the duration it passes: 0.75,
// 0.9 or 0.6 s for the same path.
constexpr Angles kBeat[8] = {Wings(0.4014f, -0.0349f, -0.1309f, 0.01f), Wings(0.4276f, 0.8203f, 1.0560f),
                             Wings(0.4014f, 0.7679f, 1.0036f),          Wings(0.1571f, 0.7679f, 1.0036f, -0.01f),
                             Wings(0.1396f, 0.2792f, 0.6633f),          Wings(-0.3142f, 0.2792f, 0.4888f),
                             Wings(-0.2880f, -0.2705f, 0.0175f),        Wings(-0.8639f, -0.6632f, -0.7505f, 0.01f)};
const float* const kBeatPath[9] = {kBeat[0].data(), kBeat[1].data(), kBeat[2].data(), kBeat[3].data(), kBeat[4].data(),
                                   kBeat[5].data(), kBeat[6].data(), kBeat[7].data(), nullptr};

// Anchors and end points in 1280-wide scene pixels; a tip (3, 6 and the tail) ends at its anchor.
constexpr Ragdoll::sJoint kJoints[cScene2::Bird::kSegments] = {
    {79, -1, 280, 332, 289, 257}, {75, 0, 289, 257, 349, 230}, {76, 1, 349, 230, 393, 201},
    {77, 2, 393, 201, 393, 201},  {72, 0, 271, 256, 210, 229}, {73, 4, 210, 229, 171, 202},
    {74, 5, 171, 202, 171, 202},  {78, 0, 277, 333, 277, 333}};

// Segments that NudgePose turns together, ended by -1. The right wing's pieces are enough here,
// because NudgePose adds the mirrored left ones itself.
constexpr int kPose0[] = {0, -1};
constexpr int kPose1[] = {1, -1};
constexpr int kPose2[] = {2, -1};
constexpr int kPose3[] = {3, -1};
const int* const kPoses[4] = {kPose0, kPose1, kPose2, kPose3};

// The flight of the carrier, logical pixels.
constexpr Vec2 kFirstLeg[7] = {{163, 217}, {172, 172}, {192, 125}, {220, 97}, {229, 92}, {237, 91}, {241, 91}};
constexpr Vec2 kSecondLeg[8] = {{247, 91},  {255, 94},  {271, 108}, {298, 178},
                                {285, 328}, {223, 412}, {212, 420}, {209, 420}};
constexpr Vec2 kDrop[6] = {{224, 430}, {225, 435}, {226, 446}, {225, 462}, {226, 488}, {227, 533}};

// Where the glow sits from the body, taken on the first frame of the run: both windows are
// built at the same places on every visit.
std::optional<Vec2>& GlowOffset()
{
    static std::optional<Vec2> offset;
    return offset;
}

} // namespace

void cScene2::Bird::Setup(int groupId)
{
    Rebuild(groupId, kSegments, kFirstHolder, 0, kPoses, 4);
    m_tailDamping = -1.0f;
    m_seedToggle = 0;
}

void cScene2::Bird::BindSegments()
{
    BindJoints(kJoints, kSegments);
}

// Callback numbers are not states: callback 5 happens to set state 5, but callback 6 sets state 7.
void cScene2::Bird::OnCallback(int param)
{
    switch (param) {
    case 0:
        Step();
        break;
    case 1:
        TakeOff();
        break;
    case 2:
        m_scene.FlyAlong(kCarrier, kFirstLeg, 7, 2.8f);
        // The nest is uncovered at 90% of the 2.8 s leg. The second leg takes over 0.1 s before
        // the first would end; since FlyAlong starts from where the window is, the carrier doesn't
        // jump.
        Schedule(4, 2.52f);
        Schedule(3, 2.7f);
        break;
    case 3:
        m_scene.FlyAlong(kCarrier, kSecondLeg, 8, 3.9f);
        // These fall at 39.4% and 80% of the 3.9 s leg. Both callbacks merely overwrite the state,
        // so the change shows when Step next runs and not in the middle of a beat.
        Schedule(5, 1.5366f);
        Schedule(6, 3.12f);
        break;
    case 4:
        ShowNest();
        break;
    case 5:
        // Faster beats.
        m_pendingEvent = 5;
        break;
    case 6:
        // The wings fold when the beat under way ends.
        m_pendingEvent = 7;
        break;
    case 7:
        LandInCage();
        break;
    case 8:
        DropIntoCage();
        break;
    case 10:
        EnablePerched(true);
        break;
    default:
        break;
    }
}

// The fourth argument of a swing is the state for the next Step. States without a case, such as 8
// and 9, start no further wing movement.
void cScene2::Bird::Step()
{
    switch (m_pendingEvent) {
    case 2:
        SwingAlong(kBeatPath, 0.75f, 0.0f, 3, kEasing);
        // The carrier starts moving when this first beat is over, so the bird flaps once on the
        // spot.
        Schedule(2, 0.75f);
        break;
    case 3:
    case 4:
        // Handing back state 4 repeats the beat until callback 5 changes the state; state 5 below
        // loops in the same way until callback 6.
        SwingAlong(kBeatPath, 0.9f, 0.0f, 4, kEasing);
        break;
    case 5:
        SwingAlong(kBeatPath, 0.6f, 0.0f, 5, kEasing);
        break;
    case 7:
        SwingTo(kFolded.data(), 0.3f, 0.0f, 8, kEasing);
        // The swap for the caged picture begins 0.1 s before the wings have finished folding.
        Schedule(7, 0.2f);
        break;
    default:
        break;
    }
}

void cScene2::Bird::TakeOff()
{
    // Update reads this bit to choose the glow's alpha, so the glow goes dark from the next frame.
    m_scene.SetBit(kBitPhoenixCaught);
    // Relies on the tail swing and head turn events being consecutive, 8 to 11. Left pending, they
    // would go on animating the perched pictures during the flight.
    for (int k = kTailSwingStart; k <= kHeadBack; ++k)
        m_scene.CancelStep(k);
    for (int id = 68; id <= 71; ++id)
        FadeComponent(m_scene.Component(kLocation, id), -1.0f, 0.0f, 0.5f);
    FadeSegments(0, kSegments, -1.0f, 1.0f, 0.5f);
    SwingAlong(kTakeOffPath, 1.7f, 0.0f, 2, kEasing);
    EnablePerched(false);
}

void cScene2::Bird::ShowNest()
{
    // The nest and its handle go behind the left wing, piece by piece.
    for (int wing : {74, 73, 72}) {
        m_scene.Reorder(82, wing, false);
        m_scene.Reorder(83, wing, false);
    }
    m_scene.Enable(kLocation, 7, true);
    m_scene.SparkleOnComponent(kLocation, 7, 151, 338);
}

// Cross-fades the flying segments into window 87. The drop waits 0.325 s, just past the 0.3 s
// fade-in, so the caged bird is fully visible before it falls.
void cScene2::Bird::LandInCage()
{
    FadeSegments(0, kSegments, -1.0f, 0.0f, 0.5f);
    if (iGUIComponent* caged = m_scene.Component(kLocation, 87)) {
        FadeComponent(caged, 0.0f, 1.0f, 0.3f);
        caged->SetPosition(pixelToWorld(148, 293));
    }
    Schedule(8, 0.325f);
}

void cScene2::Bird::DropIntoCage()
{
    // Update moves window 87 with the carrier in state 9 alone; without this the picture would
    // stay where LandInCage put it. The folding swing, 0.3 s long, is already over and can't
    // overwrite the state.
    m_pendingEvent = 9;
    m_scene.FlyAlong(kCarrier, kDrop, 6, 0.16f);
    // Lid and seed follow 0.1 s after the 0.16 s drop ends.
    m_scene.PostStep(kLidShut, 0.26f);
    m_scene.PostStep(kSeedVanish, 0.26f);
}

void cScene2::Bird::EnablePerched(bool on)
{
    // Picture 69 fades with the others in TakeOff, but its clicks are not switched here.
    for (int id : {68, 70, 71})
        m_scene.Enable(kLocation, id, on);
}

void cScene2::Bird::RefreshPerched()
{
    EnablePerched(false);
    Schedule(10, 0.01f);
}

void cScene2::Bird::ShowSeedComment()
{
    // The step receives a bare pointer. String literals last for the whole run, so it is still
    // valid when the step is handled.
    m_scene.PostStep(kComment, 0.0f, -1,
                     const_cast<wchar_t*>(m_seedToggle == 0 ? L"need_bird_seed_1" : L"need_bird_seed_2"));
    m_seedToggle = 1 - m_seedToggle;
}

// Pose angles are stored as the x positions of holder windows. With pose 1 selected, 5 degrees
// adds 0.0873 to segment 1 and subtracts it from segment 4, keeping the wings symmetrical.
void cScene2::Bird::NudgePose(float degrees)
{
    if (m_poseTable && m_selection >= 0 && m_selection < m_poseCount) {
        const float delta = degToRad(degrees);
        auto nudge = [this](int i, float d) {
            if (iGUIComponent* w = ValueWindow(i))
                w->SetPosition({w->GetPosition()->x + d, w->GetPosition()->y});
        };
        for (const int* p = m_poseTable[m_selection]; p && *p != -1; ++p) {
            nudge(*p, delta);
            if (*p >= 1 && *p <= 3)
                nudge(*p + 3, -delta);
        }
    }
    DumpPositions();
}

void cScene2::Bird::Update(float t)
{
    iGUIComponent* body = GetSegment(0).GetWindow();
    iGUIComponent* carrier = m_scene.Component(kLocation, kCarrier);
    // The body is placed first, so that the wings and tail hang on where it is this frame.
    if (carrier && body) {
        // The bob is added to a copy of the carrier's position, so it never accumulates or
        // disturbs the flight curve: 3 pixels either way every 1.2 s in state 4, 1.5 pixels every
        // 0.66 s in state 5.
        Vec2 p = *carrier->GetPosition();
        if (m_pendingEvent == 4)
            p.y += std::sin(kTwoPi * t / 1.2f) * m_scene.PixelWidth(3.0f);
        else if (m_pendingEvent == 5)
            p.y += std::sin(kTwoPi * t / 0.66f) * m_scene.PixelWidth(1.5f);
        body->SetPosition(p);
        if (m_pendingEvent == 9)
            if (iGUIComponent* caged = m_scene.Component(kLocation, 87))
                caged->SetPosition(p);
    }
    ApplyValues();

    if (iGUIComponent* glow = m_scene.Component(kLocation, 81); glow && body) {
        std::optional<Vec2>& offset = GlowOffset();
        // Measured after the body has been placed for this frame, so it must stay below the
        // carrier block.
        if (!offset)
            offset = *glow->GetPosition() - *body->GetPosition();
        glow->SetPosition(*body->GetPosition() + *offset);
        // The product of the sines lies between -1 and 1, so pulse stays within 0 to 1 and the
        // alpha within 0.7 to 1. At t = 0 the alpha is 0.85.
        const float pulse = 0.5f * std::sin(kTwoPi * t / 5.29f + 1.5f) * std::sin(kTwoPi * t / 3.0f) + 0.5f;
        glow->SetAlpha(m_scene.GetBit(kBitPhoenixCaught) ? 0.0f : pulse * 0.3f + 0.7f);
    }
    ResetTint();
}
