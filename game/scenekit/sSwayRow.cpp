/*
 * Turns a table row and a time into a rotation and sets it on a component. SwayComponents pairs
 * rows with components by index, SwayComponent handles one pair, and SwayRadians and
 * SwayPivotWorld supply its angle and pivot. No state is kept here between calls, so the angle
 * follows from the row, the form and t alone.
 */
#include "game/scenekit/sSwayRow.h"

#include "Engine/dev/core/utils.h"
#include "Engine/dev/gui/iGUIComponent.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kScenePictureLeftPixels = 128.0f;

} // namespace

float SwaySine(float t, float periodSeconds, float phaseTurns)
{
    // The period must not be zero. With t = 1, a period of 4 and phase 0 the argument is pi / 2
    // and the result 1; a phase of 0.25 turns gives the same at t = 0.
    return std::sin(kTwoPi * t / periodSeconds + kTwoPi * phaseTurns);
}

float SwayRadians(const sSwayRow& row, float t, eSwayAngle angle)
{
    const float sine = SwaySine(t, row.periodSeconds, row.phaseTurns);
    switch (angle) {
    case eSwayAngle::kRadiansOfProduct:
        return degToRad(row.amplitudeDegrees * sine);
    case eSwayAngle::kPiOver180TimesSine:
        return row.amplitudeDegrees * kPi / 180.0f * sine;
    case eSwayAngle::kRadiansTimesSine:
        break;
    }
    return degToRad(row.amplitudeDegrees) * sine;
}

Vec2 SwayPivotWorld(const sSwayRow& row, eSwayPivot pivot)
{
    if (pivot == eSwayPivot::kScenePixels)
        return pixelToWorldF(row.pivotXPixels - kScenePictureLeftPixels, row.pivotYPixels);
    return pixelToWorldF(row.pivotXPixels, row.pivotYPixels);
}

void SwayComponent(iGUIComponent* component, const sSwayRow& row, float t, sSwayForm form)
{
    if (component)
        component->SetRotationAboutPivot(SwayRadians(row, t, form.angle), SwayPivotWorld(row, form.pivot));
}

void SwayComponents(std::span<const sSwayRow> rows, std::span<iGUIComponent* const> components, float t,
                    sSwayForm form)
{
    // Stops at the shorter span, so surplus rows or components are left untouched.
    for (std::size_t i = 0; i < rows.size() && i < components.size(); ++i)
        SwayComponent(components[i], rows[i], t, form);
}
