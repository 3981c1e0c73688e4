#pragma once
#include "Engine/dev/core/vectors.h"
#include "game/framework/actions/CComponentAction.h"

namespace Actions {

// "moverel": by a pixel delta (y downward) from the turned centre.
class CMoveRel : public CComponentAction {
public:
    CMoveRel()
        : CComponentAction(EVT_ACTION_MOVEREL)
    {
    }

    void Load(const tinyxml2::XMLElement* element) override;
    void Play() override;
    void Cancel() override;

protected:
    Vec2 m_delta;
};

} // namespace Actions
