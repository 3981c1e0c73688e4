#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "scale": sizes the component between two factors of its current size.
class CScale : public CComponentAction {
public:
    CScale()
        : CComponentAction(EVT_ACTION_SCALE)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

protected:
    Vec2 m_from{1.0f, 1.0f};
    Vec2 m_to{1.0f, 1.0f};
};

} // namespace Actions
