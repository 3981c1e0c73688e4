#pragma once
#include "Engine/dev/core/cTimer.h"
#include "game/framework/actions/CComponentAction.h"
#include "game/state/xmlUtils.h"

namespace Actions {

// "tilt": tints the component from colorStart to colorEnd (style 125: there and back).
class CTilt : public CComponentAction {
public:
    CTilt()
        : CComponentAction(EVT_ACTION_TILT)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Update() override;
    void Cancel() override;

private:
    sColorRGB m_from{0.0f, 0.0f, 0.0f};
    sColorRGB m_to{0.0f, 0.0f, 0.0f};
    bool m_endPosted = false;
    cTimer m_timer;
};

} // namespace Actions
