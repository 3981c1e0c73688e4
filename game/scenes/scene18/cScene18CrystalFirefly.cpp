/*
 * Moves one firefly through a chain of flights: roaming round its cluster, a nearly straight
 * flight to a first target, circling there, a flight to a second target, and settling round it.
 * Launch fills in the settings and calls Move; after that the callback with param 1 picks the next
 * state, circle and duration and calls Move again. BuildPath chooses the shape of a flight from
 * the state, so the state has to change before Move. The targets, the follower flag and the wide
 * flag are set before Launch.
 */
#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cWindow.h"
#include "game/framework/sceneCoords.h"
#include "game/scenes/scene18/cScene18.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kCirclePoints = 10;
constexpr float kJitterToFirst = 0.2f;
constexpr float kJitterToSecond = 0.05f;

} // namespace

cScene18::CrystalFirefly& cScene18::CrystalFirefly::Reset()
{
    cVFXRoamingCreature::Reset();
    m_state = kSettled;
    m_startTime = SceneClock();
    // Launch leaves this value alone, so it stays part of the circling time that OnCallback adds
    // up.
    m_secondWait = 1.0f;
    return *this;
}

void cScene18::CrystalFirefly::Launch(const sLaunch& l)
{
    // Reset forgets nothing the scene set before: follower, targets and the wide flag.
    Reset();
    SetGroup(l.group);
    SetId(l.id);
    SetUserValue(l.indexInRow);
    CreateWindow(l.texture);
    SetScale(l.scale);
    SetCircle(l.circleX, l.circleY, l.radius);
    PlaceRandomly();
    SetTurnAngle(50.0f);
    SetTurnStep(10.0f);
    SetStepLength(9.0f);
    SetMoveDuration(l.moveTime);
    SetFixedOrientation(false);
    SetPathPointCount(9);
    m_state = l.state;
    m_wait = l.wait;
    SetClusterCentre(l.clusterX, l.clusterY);
    // Comes last because BuildPath reads the state and the cluster centre set above.
    Move();
}

void cScene18::CrystalFirefly::SetClusterCentre(float x, float y)
{
    m_clusterX = x;
    m_clusterY = y;
}

void cScene18::CrystalFirefly::SetTargets(float firstX, float firstY, float secondX, float secondY)
{
    m_firstX = firstX;
    m_firstY = firstY;
    m_secondX = secondX;
    m_secondY = secondY;
}

void cScene18::CrystalFirefly::SetCircle(float x, float y, float radius)
{
    m_polygon.clear();
    for (int k = 0; k < kCirclePoints; ++k) {
        // The ten corners stand 36 degrees apart: k = 9 gives 324 degrees, so the first corner is
        // not repeated.
        const float a = 0.2f * kPi * static_cast<float>(k);
        m_polygon.push_back(ToScenePointF(x + radius * std::cos(a), y + radius * std::sin(a)));
    }
}

void cScene18::CrystalFirefly::BuildPath()
{
    if (m_state == kToFirst)
        BuildStraightPath(m_clusterX, m_clusterY, m_firstX, m_firstY, kJitterToFirst);
    else if (m_state == kToSecond)
        BuildStraightPath(m_firstX, m_firstY, m_secondX, m_secondY, kJitterToSecond);
    else
        cVFXRoamingCreature::BuildPath();
}

void cScene18::CrystalFirefly::BuildStraightPath(float ax, float ay, float bx, float by, float jitter)
{
    if (!m_window) {
        m_stuck = true;
        return;
    }
    const int n = m_pathCount;
    const Vec2 a = ToScenePointF(ax, ay);
    const Vec2 b = ToScenePointF(bx, by);
    m_path.resize(static_cast<size_t>(n));
    // The path starts where the firefly is now and not at the cluster centre, so it does not jump
    // when it leaves.
    m_path[0] = m_window->GetCentre();
    for (int i = 1; i < n; ++i)
        m_path[static_cast<size_t>(i)] = a + (b - a) * (static_cast<float>(i) / static_cast<float>(n - 1));
    // The ends stay exact. With the 9 points that Launch sets, points 3 to 6 are shaken, and the
    // last segment, from 7 to 8, keeps the true direction. The jitter is added after the
    // conversion, so it is in converted units, not scene pixels.
    for (int i = 3; i <= n - 3; ++i) {
        m_path[static_cast<size_t>(i)].x += randomFloat(-jitter, jitter);
        m_path[static_cast<size_t>(i)].y += randomFloat(-jitter, jitter);
    }
    // The roaming that follows goes on in the direction of the last segment.
    const Vec2 p = m_path[static_cast<size_t>(n - 2)];
    const Vec2 q = m_path[static_cast<size_t>(n - 1)];
    const float length = distance2D(p, q);
    // Two equal points have no direction, so the old heading stays and nothing is divided by zero.
    if (length > 0.0f) {
        // Rounding can push the quotient just past 1, where acos has no result. It returns 0 to
        // pi, so the sign of y picks the half: the direction (0, -1) gives 2 pi - pi / 2 = 3 pi /
        // 2.
        const float angle = std::acos(std::clamp((q.x - p.x) / length, -1.0f, 1.0f));
        m_heading = q.y - p.y < 0.0f ? 2.0f * kPi - angle : angle;
    }
}

void cScene18::CrystalFirefly::OnCallback(int param)
{
    if (param != 1) {
        cVFXRoamingCreature::OnCallback(param);
        return;
    }
    switch (m_state) {
    case kRoaming:
        if (m_follower && FirefliesGathered()) {
            // A duration of 0.3 becomes 1.2 for this flight, 0.4 while circling and 0.8 for the
            // flight to the second target.
            m_moveDuration *= 4.0f;
            m_state = kToFirst;
        }
        break;
    case kToFirst:
        m_state = kCircling;
        SetCircle(m_firstX, m_firstY, 40.0f);
        m_moveDuration /= 3.0f;
        break;
    case kCircling:
        // The time counts from Launch, so roaming uses it up too. With a wait of 1.4, a duration
        // of 0.4 and a second wait of 1.0 the firefly moves on once more than 1.4 + 2.4 + 1.0 =
        // 4.8 has passed.
        if (m_wait + 6.0f * m_moveDuration + m_secondWait < SceneClock() - m_startTime) {
            m_moveDuration *= 2.0f;
            m_state = kToSecond;
        }
        break;
    case kToSecond:
        m_state = kSettled;
        SetCircle(m_secondX, m_secondY, m_wide ? 40.0f : 10.0f);
        break;
    default:
        break;
    }
    // Runs in the settled state too, which keeps the firefly flying round its last circle.
    Move();
}
