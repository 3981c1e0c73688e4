#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "animtexture": scrolls the texture (group 0 unless sceneGuid says otherwise).
class CAnimTexture : public CComponentAction {
public:
    CAnimTexture()
        : CComponentAction(EVT_ACTION_ANIMTEXTURE)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

protected:
    Vec2 m_direction;
};

} // namespace Actions
