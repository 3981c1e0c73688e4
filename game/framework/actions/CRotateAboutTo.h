#pragma once
#include "game/framework/actions/CRotateAbout.h"

namespace Actions {

// "rotateaboutto": as rotateabout, starting from the angle the component has when played.
class CRotateAboutTo : public CRotateAbout {
public:
    CRotateAboutTo()
        : CRotateAbout(EVT_ACTION_ROTATEABOUTTO)
    {
    }

protected:
    float StartAngle() const override;
};

} // namespace Actions
