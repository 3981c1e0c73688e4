/*
 * Starts from the target's current angle, or the loaded one without a target.
 */
#include "game/framework/actions/CRotateAboutTo.h"

#include "Engine/dev/gui/iGUIComponent.h"

namespace Actions {

float CRotateAboutTo::StartAngle() const
{
    return m_target ? m_target->GetRotation() : m_angleStart;
}

} // namespace Actions
