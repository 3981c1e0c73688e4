#pragma once
#include "game/framework/actions/CComponentAction.h"

class cAnimatedWindowUV2;

namespace Actions {

// "spriteanim": plays the component's frame animation once (or looping, until cancelled).
class CSpriteAnimation : public CComponentAction {
public:
    CSpriteAnimation()
        : CComponentAction(EVT_ACTION_SPRITEANIM)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

private:
    cAnimatedWindowUV2* m_animation = nullptr;
    bool m_loop = false;
};

} // namespace Actions
