// The needle on its thread at the snowshoe bench, and its lacing swing.
#include "game/scenes/scene84/cScene84.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <cmath>
#include <numbers>

namespace {

// Drives a two-piece jointed figure, a needle and its thread, through the swings that lace one
// shoe. StartLacing picks the shoe's offsets and schedules the first Step; from there
// m_pendingEvent names the stage to run, and a swing is handed the number of the stage after it.
// While the joints turn through a table of angles, the needle's window moves along a matching
// curve. StopLacing breaks the chain at whatever stage it has reached.
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

const int kPoseNeedle[2] = {0, -1};
const int kPoseThread[2] = {1, -1};
const int* const kPoseTable[2] = {kPoseNeedle, kPoseThread};
// Scene pixels of the 1280-wide picture.
constexpr Ragdoll::sJoint kNeedleJoints[2] = {{88, -1, 479, 218, 420, 217}, {89, 0, 420, 217, 359, 235}};

constexpr float kRest[2] = {-2.4784f, -3.0718f};

constexpr float kA0[2] = {-0.9599f, 0.6981f};
constexpr float kA1[2] = {-0.7505f, 0.0262f};
constexpr float kA2[2] = {-0.1222f, -0.1745f};
constexpr float kA3[2] = {0.7068f, 0.4189f};
constexpr float kB0[2] = {-2.5482f, -0.3054f};
constexpr float kB1[2] = {-2.6966f, -0.7505f};
constexpr float kB2[2] = {-3.447f, -2.8274f};
constexpr float kB3[2] = {-4.2063f, -4.0753f};
// A path is four angle pairs, one value per segment. SwingAlong gets no count, so the closing
// nullptr has to stay as the end mark.
const float* const kPathA[5] = {kA0, kA1, kA2, kA3, nullptr};
const float* const kPathB[5] = {kB0, kB1, kB2, kB3, nullptr};
const float* const* const kPaths[2] = {kPathA, kPathB};

// Where the needle's window centre travels, logical pixels.
constexpr Vec2 kCurves[2][4] = {
    {{278.5f, 162.5f}, {313.5f, 220.5f}, {361.5f, 217.5f}, {412.5f, 162.5f}},
    {{375, 192}, {332, 223}, {271.5f, 195.5f}, {251, 128}},
};

// First index is the shoe, second the pass. For shoe 1 on its first pass the curve start (278.5,
// 162.5) becomes (496.5, 207.5).
constexpr Vec2 kPassOffsets[2][2] = {{{-8, 12}, {0, 0}}, {{218, 45}, {226, 33}}};

} // namespace

void cScene84::Needle::Setup(int groupId)
{
    m_pass = 0;
    m_offsets[0] = m_offsets[1] = {};
    Rebuild(groupId, 2, 90, -1, kPoseTable, 2);
    BindJoints(kNeedleJoints, 2);
}

void cScene84::Needle::RestPose()
{
    SetSegmentOffsets(kRest, 0);
}

void cScene84::Needle::StartLacing(int shoe)
{
    const int s = shoe == 1 ? 1 : 0;
    m_offsets[0] = kPassOffsets[s][0];
    m_offsets[1] = kPassOffsets[s][1];
    m_pass = 0;
    m_pendingEvent = 1;
    // Drops a call still waiting from an earlier start, so two chains can't run side by side.
    CancelCallback(0);
    Schedule(0, 0.2f);
}

void cScene84::Needle::StopLacing()
{
    // With the stage at 0, a late Step falls to the default case and does nothing.
    m_pendingEvent = 0;
    CancelAllCallbacks();
    StopTweens();
}

void cScene84::Needle::OnCallback(int param)
{
    if (param == 0)
        Step();
}

void cScene84::Needle::Update(float t)
{
    if (GetSegmentCount() < 2)
        return;
    GetSegment(0).SetAngle(GetValue(0));
    // The thread sways by 0 to 0.05 on top of its tweened angle, once in 1.2 s: at t = 0.3 the
    // sine is 1 and adds 0.05, at t = 0.9 it adds 0.
    GetSegment(1).SetAngle(GetValue(1) + 0.05f * (0.5f + 0.5f * std::sin(kTwoPi * t / 1.2f)));
    ResetTint();
}

void cScene84::Needle::Step()
{
    switch (m_pendingEvent) {
    case 1: m_pass = 0; SwingToStart(0, 2); break;
    case 2: SwingAlongCurve(0, 3); break;
    case 3: SwingToStart(1, 4); break;
    case 4: SwingAlongCurve(1, 5); break;
    case 5: m_pass = 1; SwingToStart(0, 6); break;
    case 6: SwingAlongCurve(0, 7); break;
    case 7: SwingToStart(1, 8); break;
    case 8: SwingAlongCurve(1, 9); break;
    case 9:
        m_pendingEvent = 0;
        m_scene.PostStep(kLacingDone, 0.2f);
        break;
    default: break;
    }
}

void cScene84::Needle::SwingToStart(int path, int next)
{
    SwingTo(kPaths[path][0], 0.2f, 0.1f, next, 131);
    iGUIComponent* needle = GetSegment(0).GetWindow();
    if (cGUITransform* t = needle ? needle->GetTransform() : nullptr) {
        const Vec2 to = kCurves[path][0] + m_offsets[m_pass];
        t->Move(needle->GetCentre(), pixelToWorldF(to.x, to.y), 0.2f, -1, 131, true, 0.0f);
    }
}

void cScene84::Needle::SwingAlongCurve(int path, int next)
{
    // Joints and window both take 0.7 s, so angle and place reach the end together; change the two
    // durations as a pair.
    SwingAlong(kPaths[path], 0.7f, 0.0f, next, 113);
    iGUIComponent* needle = GetSegment(0).GetWindow();
    if (cGUITransform* t = needle ? needle->GetTransform() : nullptr) {
        Vec2 p[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 q = kCurves[path][i] + m_offsets[m_pass];
            p[i] = pixelToWorldF(q.x, q.y);
        }
        t->MoveAlongBezier(p[0], p[1], p[2], p[3], 0.7f, -1, 113, true, 0.0f);
    }
}
