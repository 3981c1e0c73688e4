#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/IAction.h"

class iGUIComponent;

namespace Actions {

// "enable": switches a component's input on or off; switching on can show a sparkle on it.
class CEnable : public IAction {
public:
    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;

private:
    iGUIComponent* m_target = nullptr;
    bool m_enable = true;
    bool m_sparkle = false;
    int m_sparkleGuid = 10000;
    Vec2 m_point;
    int m_type = 1;
};

} // namespace Actions
