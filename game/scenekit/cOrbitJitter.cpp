/*
 * Places a window at random points of a circle, turning half way round before each pick. The angle
 * is kept between calls, so a jump builds on the one before.
 */
#include "game/scenekit/cOrbitJitter.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}

cOrbitJitter::cOrbitJitter(float angleLimit, float radius, iGUIComponent* window)
    : m_angleLimit(std::clamp(angleLimit, -kPi, kPi))
    , m_radius(radius)
    , m_window(window)
    , m_angle(kPi / 2.0f)
{
    // A limit of -1 becomes about 5.28, which keeps the lower end of the random range first.
    if (m_angleLimit < 0.0f)
        m_angleLimit += 2.0f * kPi;
    if (m_window)
        m_centre = m_window->GetCentre();
}

float cOrbitJitter::Jump()
{
    // From the initial pi/2 this gives 3 pi/2; another half turn from there gives 5 pi/2, wrapped
    // to pi/2.
    m_angle += kPi;
    if (m_angle > 2.0f * kPi)
        m_angle -= 2.0f * kPi;
    const float turned = m_angle;
    m_angle = randomFloat(m_angle - m_angleLimit, m_angle + m_angleLimit);
    if (m_window)
        m_window->SetCentre({m_centre.x + m_radius * std::cos(m_angle), m_centre.y + m_radius * std::sin(m_angle)});
    return turned;
}

void cOrbitJitter::Step()
{
    Jump();
}

void cOrbitJitter::StepKeepAngle()
{
    // Jump leaves the random angle in m_angle; putting the turned one back keeps random offsets
    // from adding up.
    m_savedAngle = Jump();
    m_angle = m_savedAngle;
}
