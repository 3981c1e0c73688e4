/*
 * Moves a firefly as a small state machine: a callback with parameter 1 may advance the state,
 * then starts another move. A bottle firefly waits, rises to the hover point, circles there, flies
 * to its target and finally roams around it. The state also selects the path: rising and flying
 * follow nearly straight lines, while the other states use the base class's path inside the
 * current polygon. SetTarget must therefore be called before the flight begins.
 */
#include "game/scenes/scene06/cScene6CrystalFirefly.h"

#include "Engine/dev/core/sceneClock.h"
#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/cGUITransform.h"
#include "Engine/dev/gui/cWindow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kCirclePoints = 10;

float Now()
{
    return GameClockTimer().GetElapsed();
}

} // namespace

cScene6CrystalFirefly& cScene6CrystalFirefly::Reset()
{
    cVFXRoamingCreature::Reset();
    // Roaming is the end state, so a firefly meant for the bottle must be put in kInBottle after
    // this call.
    m_state = kRoaming;
    m_startTime = Now();
    m_extraWait = 1.0f;
    m_targetRadius = 15.0f;
    m_sizeFactor = 1.0f;
    return *this;
}

void cScene6CrystalFirefly::SetTarget(float x, float y, float radius, float sizeFactor)
{
    m_targetX = x;
    m_targetY = y;
    m_targetRadius = radius;
    m_sizeFactor = sizeFactor;
}

cScene6CrystalFirefly& cScene6CrystalFirefly::SetCirclePolygon(float x, float y, float radius)
{
    m_polygon.clear();
    for (int k = 0; k < kCirclePoints; ++k) {
        // Steps of 0.2 pi are 36 degrees, so ten points close the circle. It is laid out in pixels
        // and converted point by point.
        const float a = 0.2f * kPi * static_cast<float>(k);
        m_polygon.push_back(pixelToWorldF(x + radius * std::cos(a), y + radius * std::sin(a)));
    }
    return *this;
}

void cScene6CrystalFirefly::BuildPath()
{
    if (m_state == kRising)
        BuildStraightPath(pixelToWorldF(kBottleX, kBottleY), pixelToWorldF(kHoverX, kHoverY));
    else if (m_state == kFlying)
        BuildStraightPath(pixelToWorldF(kHoverX, kHoverY), pixelToWorldF(m_targetX, m_targetY));
    else
        cVFXRoamingCreature::BuildPath();
}

void cScene6CrystalFirefly::BuildStraightPath(const Vec2& from, const Vec2& to)
{
    if (!m_window) {
        m_stuck = true;
        return;
    }
    const int n = m_pathCount;
    m_path.resize(static_cast<size_t>(n));
    m_path[0] = m_window->GetCentre();
    // Continuing one step along the old heading avoids a kink where the legs join. The path needs
    // at least two points.
    m_path[1] = m_path[0] + Vec2{std::cos(m_heading), std::sin(m_heading)} * m_step;
    for (int i = 2; i < n - 1; ++i)
        m_path[static_cast<size_t>(i)] = from + (to - from) * (static_cast<float>(i) / static_cast<float>(n - 1));
    m_path[static_cast<size_t>(n - 1)] = to;

    // The column wavers less than the flight, and neither touches the end point.
    const bool rising = m_state == kRising;
    const float jitter = rising ? 0.08f : 0.2f;
    const int first = rising ? 5 : 3;
    // With n = 10, rising shifts points 5 to 8 and flying 3 to 7.
    const int end = rising ? n - 1 : n - 2;
    for (int i = first; i < end; ++i) {
        m_path[static_cast<size_t>(i)].x += randomFloat(-jitter, jitter);
        m_path[static_cast<size_t>(i)].y += randomFloat(-jitter, jitter);
    }

    const Vec2 a = m_path[static_cast<size_t>(n - 2)];
    const Vec2 b = m_path[static_cast<size_t>(n - 1)];
    const float length = distance2D(a, b);
    if (length > 0.0f) {
        // Clamping keeps rounding errors out of acos, which covers only 0 to pi; a falling y
        // mirrors the angle, so straight down gives 1.5 pi.
        const float angle = std::acos(std::clamp((b.x - a.x) / length, -1.0f, 1.0f));
        m_heading = a.y > b.y ? 2.0f * kPi - angle : angle;
    }
}

void cScene6CrystalFirefly::OnCallback(int param)
{
    if (param != 1) {
        cVFXRoamingCreature::OnCallback(param);
        return;
    }
    const float elapsed = Now() - m_startTime;
    switch (m_state) {
    case kInBottle:
        if (elapsed > m_delay) {
            m_state = kRising;
            m_moveDuration = m_moveDuration * 4.0f + 0.2f * static_cast<float>(m_userValue);
        }
        break;
    case kRising:
        m_state = kHovering;
        SetCirclePolygon(kHoverX, kHoverY, kHoverRadius);
        m_moveDuration /= 3.0f;
        break;
    case kHovering:
        // Time still counts from m_startTime, not from the start of hovering. With delay 2,
        // duration 1.5 and extra wait 1, the flight starts after 12 seconds.
        if (elapsed > m_delay + 6.0f * m_moveDuration + m_extraWait) {
            m_state = kFlying;
            m_moveDuration *= 4.0f;
            if (m_window)
                if (cGUITransform* t = m_window->GetTransform()) {
                    const Vec2 size = textureWorldSize(m_texture);
                    // Uses the already lengthened duration, so resizing lasts as long as the
                    // flight.
                    t->SizeTo(size * m_scale, size * m_sizeFactor, m_moveDuration, -1, 0, 0.0f);
                }
        }
        break;
    case kFlying:
        m_state = kRoaming;
        SetCirclePolygon(m_targetX, m_targetY, m_targetRadius);
        m_moveDuration *= 0.5f;
        break;
    default:
        break;
    }
    Move();
}
